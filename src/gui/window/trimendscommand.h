#ifndef VELUTRA_TRIMENDSCOMMAND_H
#define VELUTRA_TRIMENDSCOMMAND_H

#include "traceeditcommand.h"

class MainWindow;

/// The undoable cut of both low-quality ends of the window's trace, one step on the undo stack.
/// It is made of two cuts (the right end first, so that the left one keeps its indexes), each
/// bound like any cut to the trace that was shown when the command was made: on another trace
/// undo and redo do nothing.
class TrimEndsCommand : public TraceEditCommand
{
public:
    /// Keeps bases keptStart..keptStart+keptLength-1 of the trace shown now; an end of no base
    /// gets no cut. Touches neither view nor trace.
    TrimEndsCommand(MainWindow *window, int keptStart, int keptLength);

protected:
    /// The cuts, one change for both.
    bool applyRedo() override;
    bool applyUndo() override;
};

#endif
