/*
 * Makes a letter change undoable: redo() and undo() both go through PairWindow::applyOverride()
 * for the same column and differ only in the letter passed.
 */
#include "consensusoverridecommand.h"

#include "pairwindow.h"

ConsensusOverrideCommand::ConsensusOverrideCommand(PairWindow *window, int column, char before,
                                                   char after, const QString &text)
    : mWindow(window)
    , mColumn(column)
    , mBefore(before)
    , mAfter(after)
{
    setText(text);
}

void ConsensusOverrideCommand::redo()
{
    mWindow->applyOverride(mColumn, mAfter);
}

void ConsensusOverrideCommand::undo()
{
    mWindow->applyOverride(mColumn, mBefore);
}
