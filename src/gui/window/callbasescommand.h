#ifndef VELUTRA_CALLBASESCOMMAND_H
#define VELUTRA_CALLBASESCOMMAND_H

#include "trace.h"
#include "traceeditcommand.h"

#include <QVector>

class MainWindow;

/// One undoable step that calls the bases of the window's trace again from its signal: the
/// caller's calls, peak locations and qualities replace the trace's, marked edited; the
/// channels stay. Undo puts the trace's own calls back. Like the other edits it works only on
/// the trace shown when it was made.
class CallBasesCommand : public TraceEditCommand
{
public:
    /// Remembers the trace shown now and the calls to put in; touches neither view nor trace.
    CallBasesCommand(MainWindow *window, const QVector<Trace::Call> &calls);

protected:
    bool applyRedo() override;
    bool applyUndo() override;

private:
    QVector<Trace::Call> mCalls;
    // The calls the last redo replaced, for undo.
    QVector<Trace::Call> mRecords;
    bool mApplied = false;
};

#endif
