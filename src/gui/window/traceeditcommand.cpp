#include "traceeditcommand.h"

#include "traceview.h"

TraceEditCommand::TraceEditCommand(TraceView *view, QUndoCommand *parent)
    : QUndoCommand(parent)
    , mView(view)
    , mTrace(view->trace())
    , mNested(dynamic_cast<TraceEditCommand *>(parent) != nullptr)
{ }

bool TraceEditCommand::onOwnTrace() const
{
    // The window empties its undo stack whenever it loads a file; this covers a trace handed
    // to the view by other means.
    return mTrace && mView->trace() == mTrace;
}

void TraceEditCommand::redo()
{
    if (onOwnTrace() && applyRedo() && !mNested)
        mView->announceTraceChange();
}

void TraceEditCommand::undo()
{
    if (onOwnTrace() && applyUndo() && !mNested)
        mView->announceTraceChange();
}
