#include "cuttracecommand.h"

#include "mainwindow.h"
#include "trace.h"
#include "traceview.h"

CutTraceCommand::CutTraceCommand(MainWindow *window, int pos, int length, QUndoCommand *parent)
    : TraceEditCommand(window->view(), parent)
    , mPos(pos)
    , mLength(length)
{
    // Counting from 0 the range is half-open, [10:15]; counting from 1 it names the first and
    // the last base, [11:15]: the second number is the same either way.
    setText(QStringLiteral("Remove [%1:%2]")
                .arg(mPos + window->view()->firstBaseNumber())
                .arg(mPos + mLength));
}

// Out of line: the piece's destructor is known here.
CutTraceCommand::~CutTraceCommand() = default;

bool CutTraceCommand::applyRedo()
{
    // Not a test of validity for undo: a cut of every base leaves the trace without bases, and
    // its undo must still put them back.
    if (!view()->isValid())
        return false;
    mCutTrace = view()->cutTrace(mPos, mLength);
    return bool(mCutTrace);
}

bool CutTraceCommand::applyUndo()
{
    if (!mCutTrace)
        return false;
    view()->pasteTrace(mCutTrace.get());
    return true;
}
