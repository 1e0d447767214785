/*
 * Carries out one edit of base calls and takes it back. The constructor only fixes the range and
 * the menu text; applyRedo makes the change through the view and keeps the calls it displaces, and
 * applyUndo puts those back. mApplied links the two: undo acts only after a redo that succeeded.
 */
#include "editcallscommand.h"

#include "mainwindow.h"
#include "traceview.h"

namespace {

const QString arrow = QStringLiteral("\u2192");
const QString dash = QStringLiteral("\u2013");

} // namespace

EditCallsCommand::EditCallsCommand(MainWindow *window, Kind kind, int pos, int length, char letter)
    : TraceEditCommand(window->view())
    , mKind(kind)
    , mPos(pos)
    , mLength(kind == Replace ? length : 1)
    , mLetter(letter)
{
    // With counting from 1, pos 9 and length 5 are named "10–14", the last number being 9 + 5 - 1
    // + 1.
    const int first = window->view()->firstBaseNumber();
    const QString number = QString::number(pos + first);
    const QString newLetter = QString(QLatin1Char(letter));
    const Trace *trace = ownTrace();
    // The old letter stays empty without a trace or when pos is no existing base, as when
    // inserting after the last one.
    const QString oldLetter = trace && pos >= 0 && pos < trace->baseCount()
        ? QString(QLatin1Char(trace->sequence().at(pos)))
        : QString();
    switch (kind) {
    case Replace:
        if (mLength == 1)
            setText(
                QStringLiteral("Edit base %1: %2 %3 %4").arg(number, oldLetter, arrow, newLetter));
        else
            setText(QStringLiteral("Edit bases %1%2%3 %4 %5")
                        .arg(number, dash, QString::number(pos + mLength - 1 + first), arrow,
                             newLetter));
        break;
    case Insert:
        setText(QStringLiteral("Insert base %1: %2").arg(number, newLetter));
        break;
    case Remove:
        setText(QStringLiteral("Remove base %1: %2").arg(number, oldLetter));
        break;
    }
}

bool EditCallsCommand::applyRedo()
{
    TraceView *view = this->view();
    bool done = false;
    switch (mKind) {
    case Replace:
        // The calls must be copied before replaceCalls overwrites them. The new letter is repeated
        // for the whole range: length 3 and N give "NNN".
        mRecords = ownTrace()->calls(mPos, mLength);
        done = view->replaceCalls(mPos, QByteArray(mLength, mLetter));
        break;
    case Insert:
        done = view->insertCall(mPos, mLetter);
        break;
    case Remove: {
        Trace::Call removed;
        done = view->removeCall(mPos, &removed);
        mRecords = {removed};
        break;
    }
    }
    mApplied = done;
    return done;
}

bool EditCallsCommand::applyUndo()
{
    // After a failed redo the records may not describe any change, so they must not be written
    // back.
    if (!mApplied)
        return false;
    TraceView *view = this->view();
    switch (mKind) {
    case Replace:
        view->restoreCalls(mPos, mRecords);
        break;
    case Insert:
        view->removeCall(mPos);
        break;
    case Remove:
        view->insertCall(mPos, mRecords.constFirst());
        break;
    }
    mApplied = false;
    return true;
}
