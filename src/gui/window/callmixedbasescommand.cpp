/*
 * Replaces single calls at listed bases and restores them on undo. mApplied makes redo and undo
 * alternate.
 */
#include "callmixedbasescommand.h"

#include "mainwindow.h"
#include "traceview.h"

CallMixedBasesCommand::CallMixedBasesCommand(MainWindow *window, const QVector<int> &bases,
                                             const QByteArray &codes)
    : TraceEditCommand(window->view())
    , mBases(bases)
    , mCodes(codes)
{
    setText(bases.size() == 1 ? QStringLiteral("Call 1 mixed base")
                              : QStringLiteral("Call %1 mixed bases").arg(bases.size()));
}

bool CallMixedBasesCommand::applyRedo()
{
    if (mApplied)
        return false;
    mRecords.clear();
    for (int k = 0; k < mBases.size() && k < mCodes.size(); ++k) {
        const QVector<Trace::Call> record = ownTrace()->calls(mBases[k], 1);
        // Stops at the first base that cannot be changed instead of skipping it, so that
        // mRecords[k] still belongs to mBases[k]. If the third of five fails, two records are kept
        // and undo restores those two.
        if (record.size() != 1 || !view()->replaceCalls(mBases[k], mCodes.mid(k, 1)))
            break;
        mRecords.append(record.constFirst());
    }
    mApplied = true;
    return true;
}

bool CallMixedBasesCommand::applyUndo()
{
    if (!mApplied)
        return false;
    // Backwards, so that each base gets back exactly what it had.
    for (int k = mRecords.size() - 1; k >= 0; --k)
        view()->restoreCalls(mBases[k], {mRecords[k]});
    mApplied = false;
    return true;
}
