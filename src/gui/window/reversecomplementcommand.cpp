#include "reversecomplementcommand.h"

#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "trace.h"
#include "traceview.h"

ReverseComplementCommand::ReverseComplementCommand(MainWindow *window)
    : mWindow(window)
    , mTrace(window->view()->trace())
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
    TraceView *view = mWindow->view();
    if (view->trace() != mTrace || !view->isValid() || !refusal(*mTrace).isEmpty())
        return false;
    view->revert();
    return true;
}

void ReverseComplementCommand::refreshPanel()
{
    mWindow->panel()->setText(mTrace->sequence().toString(Sequence::OneLetter));
}

void ReverseComplementCommand::undo()
{
    if (!apply())
        return;
    // The complements of the IUPAC codes pair up, so reversing again gives back every letter
    // a base caller writes; U (to A) and letters without a complement (to '?') do not come
    // back that way, so the calls are put back as they were.
    if (mTrace->sequence().byteArray() != mLetters)
        mWindow->view()->restoreCalls(0, mCalls);
    refreshPanel();
}

void ReverseComplementCommand::redo()
{
    if (mTrace && mWindow->view()->trace() == mTrace) {
        mLetters = mTrace->sequence().byteArray();
        mCalls = mTrace->calls(0, mTrace->baseCount());
    }
    if (apply())
        refreshPanel();
}
