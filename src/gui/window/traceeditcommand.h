#ifndef VELUTRA_TRACEEDITCOMMAND_H
#define VELUTRA_TRACEEDITCOMMAND_H

#include <QUndoCommand>

class Trace;
class TraceView;

/// The base of every undoable edit of the view's trace. It binds the edit to the trace shown
/// when it was made (once the view shows another one, undo and redo do nothing) and, after each
/// redo or undo that changed the trace, tells the view's observers once
/// (TraceView::announceTraceChange): a new edit cannot forget a panel. A step nested in
/// another edit leaves the telling to the outer one.
class TraceEditCommand : public QUndoCommand
{
public:
    /// Remembers the view and the trace it shows now; touches neither.
    explicit TraceEditCommand(TraceView *view, QUndoCommand *parent = nullptr);

    void redo() final;
    void undo() final;

protected:
    /// Makes the edit; true when the trace changed.
    virtual bool applyRedo() = 0;
    /// Takes the edit back; true when the trace changed.
    virtual bool applyUndo() = 0;

    TraceView *view() const { return mView; }
    /// The trace the edit was made on; only to be read while onOwnTrace().
    const Trace *ownTrace() const { return mTrace; }
    /// Whether the view still shows the trace this edit was made on (valid or not).
    bool onOwnTrace() const;

private:
    TraceView *mView = nullptr;
    const Trace *mTrace = nullptr;
    bool mNested = false;
};

#endif
