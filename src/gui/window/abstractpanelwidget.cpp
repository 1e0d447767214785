#include "abstractpanelwidget.h"

#include <QVBoxLayout>

AbstractPanelWidget::AbstractPanelWidget(QWidget *parent)
    : QWidget(parent)
{ }

void AbstractPanelWidget::setTrace(const Trace *trace)
{
    mTrace = trace;
    load();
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
