#ifndef VELUTRA_CUTTRACECOMMAND_H
#define VELUTRA_CUTTRACECOMMAND_H

#include "traceeditcommand.h"

#include <memory>

class MainWindow;
class Trace;

/// The undoable removal of bases pos..pos+length-1 from the window's trace. It works only on
/// the trace that was shown when it was made: once the view shows another one, undo and redo do
/// nothing.
class CutTraceCommand : public TraceEditCommand
{
public:
    /// Remembers the window, the range and the trace shown now; touches neither view nor trace.
    /// With a parent the command is one step of it (the parent owns it and runs it).
    CutTraceCommand(MainWindow *window, int pos, int length, QUndoCommand *parent = nullptr);
    ~CutTraceCommand() override;

    /// The piece of the last redo, owned by the command; null before the first one.
    const Trace *cutPiece() const { return mCutTrace.get(); }

protected:
    /// Cuts the bases out, keeping the piece for undo.
    bool applyRedo() override;
    /// Puts the cut piece back and selects it.
    bool applyUndo() override;

private:
    std::unique_ptr<Trace> mCutTrace;
    int mPos = 0;
    int mLength = 0;
};

#endif
