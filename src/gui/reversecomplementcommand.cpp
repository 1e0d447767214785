/*
 * Undoable step that reverse-complements the trace in a window's view. The operation is its own
 * inverse, so undo and redo run the same code.
 */
#include "reversecomplementcommand.h"

#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "trace.h"
#include "traceview.h"

ReverseComplementCommand::ReverseComplementCommand(MainWindow *window)
    : mWindow(window)
    , mTrace(window->view()->trace())
{
    setText(QStringLiteral("Reverse complement"));
}

void ReverseComplementCommand::apply()
{
    TraceView *view = mWindow->view();
    // Does nothing once the view shows another trace than the one the step was made for.
    if (view->trace() != mTrace || !view->isValid())
        return;
    // Reversing twice gives back every letter a reader calls: the complements pair up.
    view->revert();
    mWindow->panel()->setText(view->trace()->sequence().toString(Sequence::OneLetter));
}

void ReverseComplementCommand::undo()
{
    apply();
}

void ReverseComplementCommand::redo()
{
    apply();
}
