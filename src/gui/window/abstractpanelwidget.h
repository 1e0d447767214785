#ifndef VELUTRA_ABSTRACTPANELWIDGET_H
#define VELUTRA_ABSTRACTPANELWIDGET_H

#include <QWidget>

class Trace;

/// A side panel beside the trace view: it shows one trace through a single content widget.
/// The trace belongs to the view; the panel reads it only while loading.
class AbstractPanelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AbstractPanelWidget(QWidget *parent = nullptr);

    /// Stores trace (not taken over; null is allowed) and refills the panel from it.
    void setTrace(const Trace *trace);
    /// The trace of the last setTrace; null before the first one.
    const Trace *trace() const { return mTrace; }
    /// Makes widget the panel's only content, without margins; only the first call counts.
    void setCentralWidget(QWidget *widget);
    /// The content widget; null before setCentralWidget.
    QWidget *centralWidget() const { return mCentralWidget; }

    /// Fills the panel from trace(); called by setTrace.
    virtual void load() = 0;

private:
    const Trace *mTrace = nullptr;
    QWidget *mCentralWidget = nullptr;
};

#endif
