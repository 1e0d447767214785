#ifndef VELUTRA_REVERSECOMPLEMENTCOMMAND_H
#define VELUTRA_REVERSECOMPLEMENTCOMMAND_H

#include "trace.h"
#include "traceeditcommand.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVector>

class MainWindow;

/// The undoable reverse complement of the window's whole trace. Its undo reverses again (and
/// puts back the calls that have no complement to return from), so that the undo stack stays
/// one line: a cut made before it is undone on the trace it was made
/// on. Like a cut, it works only on the trace that was shown when it was made.
class ReverseComplementCommand : public TraceEditCommand
{
    Q_DECLARE_TR_FUNCTIONS(ReverseComplementCommand)
public:
    /// Remembers the window and the trace shown now; touches neither view nor trace.
    explicit ReverseComplementCommand(MainWindow *window);

    /// Why trace cannot be reverse-complemented, for the status bar; empty when it can. The
    /// samples of channel T become channel A, without which a read can be neither shown nor
    /// reversed back: a read without T keeps its orientation.
    static QString refusal(const Trace &trace);

protected:
    /// Reverse-complements the trace back.
    bool applyUndo() override;
    /// Reverse-complements the trace.
    bool applyRedo() override;

private:
    // Reverses the trace through the view; false when it cannot be reversed.
    bool apply();

    // The calls as they were before the reverse complement, for letters it cannot give back.
    QByteArray mLetters;
    QVector<Trace::Call> mCalls;
};

#endif
