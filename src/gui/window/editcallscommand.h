#ifndef VELUTRA_EDITCALLSCOMMAND_H
#define VELUTRA_EDITCALLSCOMMAND_H

#include "trace.h"
#include "traceeditcommand.h"

#include <QVector>

class MainWindow;

/// An undoable change of base calls in the window's trace: calls replaced by a letter, a base
/// inserted, or a call removed. The channels never change. Like a cut, it works only on the
/// trace that was shown when it was made.
class EditCallsCommand : public TraceEditCommand
{
public:
    enum Kind {
        Replace, ///< the calls of bases pos..pos+length-1 become letter, their qualities kept
        Insert, ///< a base called letter comes before base pos, quality 0
        Remove, ///< the call of base pos goes, its samples stay
    };

    /// Remembers the edit and the trace shown now, and names the edit ("Edit base 123: C → T")
    /// with the base numbers the view shows; touches neither view nor trace.
    EditCallsCommand(MainWindow *window, Kind kind, int pos, int length, char letter);

protected:
    bool applyRedo() override;
    bool applyUndo() override;

private:
    Kind mKind;
    int mPos;
    int mLength;
    char mLetter;
    // What the last redo replaced or removed, for undo, and whether it changed the trace.
    QVector<Trace::Call> mRecords;
    bool mApplied = false;
};

#endif
