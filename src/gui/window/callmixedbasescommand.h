#ifndef VELUTRA_CALLMIXEDBASESCOMMAND_H
#define VELUTRA_CALLMIXEDBASESCOMMAND_H

#include "trace.h"
#include "traceeditcommand.h"

#include <QByteArray>
#include <QVector>

class MainWindow;

/// One undoable step that puts an ambiguity code into the calls of the mixed bases of the
/// window's trace: only the called letters change (and are marked edited), not the channels,
/// the peaks or the qualities. Like the other edits it works only on the trace shown when it
/// was made.
class CallMixedBasesCommand : public TraceEditCommand
{
public:
    /// Remembers the bases (0-based) and their new letters, one each, and the trace shown now;
    /// touches neither view nor trace.
    CallMixedBasesCommand(MainWindow *window, const QVector<int> &bases, const QByteArray &codes);

protected:
    bool applyRedo() override;
    bool applyUndo() override;

private:
    QVector<int> mBases;
    QByteArray mCodes;
    // The calls the last redo replaced, in the order of mBases, for undo.
    QVector<Trace::Call> mRecords;
    bool mApplied = false;
};

#endif
