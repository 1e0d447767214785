#ifndef VELUTRA_SEQUENCEPANELWIDGET_H
#define VELUTRA_SEQUENCEPANELWIDGET_H

#include "abstractpanelwidget.h"

#include <QString>

class QPlainTextEdit;
class SequenceHighlighter;

/// The "Sequence" panel: the called bases as coloured text; a text selection selects the bases
/// with the same indexes in the view (through selectionChanged).
class SequencePanelWidget : public AbstractPanelWidget
{
    Q_OBJECT
public:
    explicit SequencePanelWidget(QWidget *parent = nullptr);
    ~SequencePanelWidget() override;

    /// Replaces the whole text; emits no selectionChanged for the selection the old text loses.
    /// While the panel is hidden the text only waits: laying out and colouring a long read
    /// costs more than everything else a load does, and a hidden panel shows nothing.
    void setText(const QString &text);
    /// The editor's whole text (the one waiting, while the panel is hidden).
    QString text() const;
    /// The text editor, the panel's content, holding the text set last.
    QPlainTextEdit *editor() const;

    /// Shows the called bases of trace() (nothing for a null trace).
    void load() override;

public slots:
    /// Emits selectionChanged with the editor's selection (start, number of characters).
    void test();

signals:
    /// A text selection: first character index and number of characters.
    void selectionChanged(int pos, int length);
    /// The mouse has finished choosing bases (a click or a drag let go): what the user types
    /// next is for them, in the view.
    void basesChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Hands the waiting text to the editor, if any waits.
    void fill() const;
    // Colours the letters around the visible ones when the view has moved past those coloured.
    void colourVisible();

    QPlainTextEdit *mEdit = nullptr;
    SequenceHighlighter *mHighlighter = nullptr;
    bool mReplacing = false;
    // The text set while the panel was hidden, not yet in the editor.
    mutable QString mWaiting;
    mutable bool mWaits = false;
};

#endif
