#include "cuttracecommand.h"

#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "trace.h"
#include "traceview.h"

CutTraceCommand::CutTraceCommand(MainWindow *window, int pos, int length, QUndoCommand *parent)
    : QUndoCommand(parent)
    , mWindow(window)
    , mPos(pos)
    , mLength(length)
    , mTrace(window->view()->trace())
{
    // Counting from 0 the range is half-open, [10:15]; counting from 1 it names the first and
    // the last base, [11:15]: the second number is the same either way.
    setText(QStringLiteral("Remove [%1:%2]")
                .arg(mPos + window->view()->firstBaseNumber())
                .arg(mPos + mLength));
}

// Out of line: the piece's destructor is known here.
CutTraceCommand::~CutTraceCommand() = default;

bool CutTraceCommand::onOwnTrace() const
{
    // The window empties its undo stack whenever it loads a file; this covers a trace handed
    // to the view by other means.
    // Not a test of validity: a cut of every base leaves the trace without bases, and its undo
    // must still put them back.
    return mWindow->view()->trace() == mTrace;
}

void CutTraceCommand::refreshPanel() const
{
    mWindow->panel()->setText(mWindow->view()->trace()->sequence().toString(Sequence::OneLetter));
}

void CutTraceCommand::redo()
{
    if (!onOwnTrace() || !mWindow->view()->isValid())
        return;
    mCutTrace = mWindow->view()->cutTrace(mPos, mLength);
    refreshPanel();
}

void CutTraceCommand::undo()
{
    if (!onOwnTrace() || !mCutTrace)
        return;
    mWindow->view()->pasteTrace(mCutTrace.get());
    refreshPanel();
}
