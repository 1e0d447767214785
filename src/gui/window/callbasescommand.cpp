/*
 * Replaces the trace's complete set of calls on redo and puts the earlier ones back on undo, with
 * mApplied keeping the two in strict alternation.
 */
#include "callbasescommand.h"

#include "mainwindow.h"
#include "traceview.h"

CallBasesCommand::CallBasesCommand(MainWindow *window, const QVector<Trace::Call> &calls)
    : TraceEditCommand(window->view())
    , mCalls(calls)
{
    setText(QStringLiteral("Call bases again (%1 bases)").arg(calls.size()));
}

bool CallBasesCommand::applyRedo()
{
    if (mApplied)
        return false;
    const QVector<Trace::Call> records = ownTrace()->calls(0, ownTrace()->baseCount());
    if (!view()->setCalls(mCalls))
        return false;
    // Kept only after setCalls succeeded, so a failed redo changes no member.
    mRecords = records;
    mApplied = true;
    return true;
}

bool CallBasesCommand::applyUndo()
{
    if (!mApplied)
        return false;
    view()->setCalls(mRecords);
    mApplied = false;
    return true;
}
