#ifndef VELUTRA_SEQUENCEPANELWIDGET_H
#define VELUTRA_SEQUENCEPANELWIDGET_H

#include "abstractpanelwidget.h"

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
    void setText(const QString &text);
    /// The editor's whole text.
    QString text() const;
    /// The text editor, the panel's content.
    QPlainTextEdit *editor() const { return mEdit; }

    /// Shows the called bases of trace() (nothing for a null trace).
    void load() override;

public slots:
    /// Emits selectionChanged with the editor's selection (start, number of characters).
    void test();

signals:
    /// A text selection: first character index and number of characters.
    void selectionChanged(int pos, int length);

private:
    QPlainTextEdit *mEdit = nullptr;
    SequenceHighlighter *mHighlighter = nullptr;
    bool mReplacing = false;
};

#endif
