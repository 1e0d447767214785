/*
 * Keeps a panel tied to either a live view or a fixed trace, never both: each setter drops the
 * other source and ends with load(), which the subclass supplies.
 */
#include "abstractpanelwidget.h"

#include "traceview.h"

#include <QVBoxLayout>

AbstractPanelWidget::AbstractPanelWidget(QWidget *parent)
    : QWidget(parent)
{ }

void AbstractPanelWidget::setView(TraceView *view)
{
    if (mView)
        disconnect(mView, &TraceView::readChanged, this, &AbstractPanelWidget::load);
    mView = view;
    // With this cleared, trace() turns null once the view is destroyed, as mView is a QPointer.
    mTrace = nullptr;
    if (view)
        connect(view, &TraceView::readChanged, this, &AbstractPanelWidget::load);
    load();
}

void AbstractPanelWidget::setTrace(const Trace *trace)
{
    if (mView)
        disconnect(mView, &TraceView::readChanged, this, &AbstractPanelWidget::load);
    mView = nullptr;
    mTrace = trace;
    load();
}

const Trace *AbstractPanelWidget::trace() const
{
    return mView ? mView->trace() : mTrace;
}

void AbstractPanelWidget::setCentralWidget(QWidget *widget)
{
    if (mCentralWidget || !widget)
        return;
    mCentralWidget = widget;
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    setLayout(layout);
}
