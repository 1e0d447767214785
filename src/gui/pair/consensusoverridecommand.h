#ifndef VELUTRA_CONSENSUSOVERRIDECOMMAND_H
#define VELUTRA_CONSENSUSOVERRIDECOMMAND_H

#include <QUndoCommand>

class PairWindow;

/// The user's letter for one consensus column, one step on the pair window's undo stack: redo
/// sets it, undo gives the column back the letter (or the reads' decision) it had before.
class ConsensusOverrideCommand : public QUndoCommand
{
public:
    /// Sets column's override from before to after (see Consensus::setOverride: an IUPAC code,
    /// '-' to drop the column, 0 for the reads' decision), named text in the Edit menu. Touches
    /// nothing until redone.
    ConsensusOverrideCommand(PairWindow *window, int column, char before, char after,
                             const QString &text);

    void redo() override;
    void undo() override;

private:
    PairWindow *mWindow;
    int mColumn;
    char mBefore;
    char mAfter;
};

#endif
