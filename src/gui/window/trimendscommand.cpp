#include "trimendscommand.h"

#include "cuttracecommand.h"
#include "mainwindow.h"
#include "trace.h"
#include "traceview.h"

TrimEndsCommand::TrimEndsCommand(MainWindow *window, int keptStart, int keptLength)
    : TraceEditCommand(window->view())
{
    setText(QStringLiteral("Trim ends [%1:%2]")
                .arg(keptStart + window->view()->firstBaseNumber())
                .arg(keptStart + keptLength));
    const Trace *trace = window->view()->trace();
    const int bases = trace ? trace->baseCount() : 0;
    const int keptEnd = keptStart + keptLength;
    // The children run in order on redo and in reverse order on undo, so the left end goes back
    // into a trace whose right end is still cut, as it was when it was taken.
    if (bases > keptEnd)
        new CutTraceCommand(window, keptEnd, bases - keptEnd, this);
    if (keptStart > 0)
        new CutTraceCommand(window, 0, keptStart, this);
}

bool TrimEndsCommand::applyRedo()
{
    QUndoCommand::redo();
    return childCount() > 0;
}

bool TrimEndsCommand::applyUndo()
{
    QUndoCommand::undo();
    return childCount() > 0;
}
