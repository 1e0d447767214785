#include "callmixedbasescommand.h"

#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "traceview.h"

CallMixedBasesCommand::CallMixedBasesCommand(MainWindow *window, const QVector<int> &bases,
                                             const QByteArray &codes)
    : mWindow(window)
    , mTrace(window->view()->trace())
    , mBases(bases)
    , mCodes(codes)
{
    setText(bases.size() == 1 ? QStringLiteral("Call 1 mixed base")
                              : QStringLiteral("Call %1 mixed bases").arg(bases.size()));
}

bool CallMixedBasesCommand::onOwnTrace() const
{
    return mWindow->view()->trace() == mTrace;
}

void CallMixedBasesCommand::redo()
{
    if (!onOwnTrace() || mApplied)
        return;
    TraceView *view = mWindow->view();
    mRecords.clear();
    for (int k = 0; k < mBases.size() && k < mCodes.size(); ++k) {
        const QVector<Trace::Call> record = mTrace->calls(mBases[k], 1);
        if (record.size() != 1 || !view->replaceCalls(mBases[k], mCodes.mid(k, 1)))
            break;
        mRecords.append(record.constFirst());
    }
    mApplied = true;
    mWindow->panel()->load();
}

void CallMixedBasesCommand::undo()
{
    if (!onOwnTrace() || !mApplied)
        return;
    TraceView *view = mWindow->view();
    // Backwards, so that each base gets back exactly what it had.
    for (int k = mRecords.size() - 1; k >= 0; --k)
        view->restoreCalls(mBases[k], {mRecords[k]});
    mApplied = false;
    mWindow->panel()->load();
}
