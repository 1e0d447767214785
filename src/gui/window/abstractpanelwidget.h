#ifndef VELUTRA_ABSTRACTPANELWIDGET_H
#define VELUTRA_ABSTRACTPANELWIDGET_H

#include <QPointer>
#include <QWidget>

class Trace;
class TraceView;

/// A side panel beside the trace view: it shows one trace through a single content widget.
/// The trace belongs to the view; a panel given the view follows it (it loads again on every
/// TraceView::readChanged) and asks the view for its trace, so that it never points to one
/// the view no longer has.
class AbstractPanelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AbstractPanelWidget(QWidget *parent = nullptr);

    /// Follows the trace of view from now on (null: none), and refills the panel from it.
    void setView(TraceView *view);
    /// Shows trace, which stays the caller's and must outlive the panel's use of it (null is
    /// allowed), and refills the panel from it; for a panel of no view.
    void setTrace(const Trace *trace);
    /// The trace shown: the view's when the panel follows one, else that of the last setTrace;
    /// null before either.
    const Trace *trace() const;
    /// Makes widget the panel's only content, without margins; only the first call counts.
    void setCentralWidget(QWidget *widget);
    /// The content widget; null before setCentralWidget.
    QWidget *centralWidget() const { return mCentralWidget; }

    /// Fills the panel from trace(); called by setTrace.
    virtual void load() = 0;

private:
    QPointer<TraceView> mView;
    const Trace *mTrace = nullptr;
    QWidget *mCentralWidget = nullptr;
};

#endif
