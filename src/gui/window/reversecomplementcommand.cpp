#include "reversecomplementcommand.h"

#include "mainwindow.h"
#include "trace.h"
#include "traceview.h"

ReverseComplementCommand::ReverseComplementCommand(MainWindow *window)
    : TraceEditCommand(window->view())
{
    setText(QStringLiteral("Reverse complement"));
}

QString ReverseComplementCommand::refusal(const Trace &trace)
{
    if (trace.data(QLatin1Char('T')).isEmpty())
        return tr("This read has no T channel to become its A channel: it cannot be "
                  "reverse-complemented");
    return QString();
}

bool ReverseComplementCommand::apply()
{
    if (!view()->isValid() || !refusal(*ownTrace()).isEmpty())
        return false;
    view()->revert();
    return true;
}

bool ReverseComplementCommand::applyUndo()
{
    if (!apply())
        return false;
    // The complements of the IUPAC codes pair up, so reversing again gives back every letter
    // a base caller writes; U (to A) and letters without a complement (to '?') do not come
    // back that way, so the calls are put back as they were.
    if (ownTrace()->sequence().byteArray() != mLetters)
        view()->restoreCalls(0, mCalls);
    return true;
}

bool ReverseComplementCommand::applyRedo()
{
    mLetters = ownTrace()->sequence().byteArray();
    mCalls = ownTrace()->calls(0, ownTrace()->baseCount());
    return apply();
}
