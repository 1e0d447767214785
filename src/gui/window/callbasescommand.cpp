#include "callbasescommand.h"

#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "traceview.h"

CallBasesCommand::CallBasesCommand(MainWindow *window, const QVector<Trace::Call> &calls)
    : mWindow(window)
    , mTrace(window->view()->trace())
    , mCalls(calls)
{
    setText(QStringLiteral("Call bases again (%1 bases)").arg(calls.size()));
}

bool CallBasesCommand::onOwnTrace() const
{
    return mWindow->view()->trace() == mTrace;
}

void CallBasesCommand::redo()
{
    if (!onOwnTrace() || mApplied || !mTrace)
        return;
    const QVector<Trace::Call> records = mTrace->calls(0, mTrace->baseCount());
    if (!mWindow->view()->setCalls(mCalls))
        return;
    mRecords = records;
    mApplied = true;
    mWindow->panel()->load();
}

void CallBasesCommand::undo()
{
    if (!onOwnTrace() || !mApplied)
        return;
    mWindow->view()->setCalls(mRecords);
    mApplied = false;
    mWindow->panel()->load();
}
