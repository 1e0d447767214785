#include "sequencepanelwidget.h"

#include "sequencehighlighter.h"
#include "trace.h"

#include <QPlainTextEdit>
#include <QTextCursor>

SequencePanelWidget::SequencePanelWidget(QWidget *parent)
    : AbstractPanelWidget(parent)
{
    mEdit = new QPlainTextEdit;
    mHighlighter = new SequenceHighlighter(mEdit->document());
    setCentralWidget(mEdit);
    setWindowTitle(tr("Sequence"));
    connect(mEdit, &QPlainTextEdit::selectionChanged, this, &SequencePanelWidget::test);
    mEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The bases hold no spaces: looking for a word boundary before breaking a line anywhere
    // makes the layout of a long read quadratic in its length.
    mEdit->setWordWrapMode(QTextOption::WrapAnywhere);
}

// The highlighter is a child of the editor's document and goes with it.
SequencePanelWidget::~SequencePanelWidget() = default;

void SequencePanelWidget::setText(const QString &text)
{
    mWaiting = text;
    mWaits = true;
    if (isVisible())
        fill();
}

void SequencePanelWidget::fill() const
{
    if (!mWaits)
        return;
    mWaits = false;
    // Replacing the text drops the editor's selection; passing that on would move the view's
    // selection to base 0 right after a cut or an undo had set it.
    auto *self = const_cast<SequencePanelWidget *>(this);
    self->mReplacing = true;
    mEdit->setPlainText(mWaiting);
    self->mReplacing = false;
    mWaiting.clear();
}

QString SequencePanelWidget::text() const
{
    return mWaits ? mWaiting : mEdit->toPlainText();
}

QPlainTextEdit *SequencePanelWidget::editor() const
{
    fill();
    return mEdit;
}

void SequencePanelWidget::showEvent(QShowEvent *event)
{
    fill();
    AbstractPanelWidget::showEvent(event);
}

void SequencePanelWidget::load()
{
    if (!trace()) {
        mHighlighter->setEditedMarks({});
        setText(QString());
        return;
    }
    QVector<bool> marks;
    if (trace()->hasEditedBases()) {
        marks.resize(trace()->baseCount());
        for (int i = 0; i < marks.size(); ++i)
            marks[i] = trace()->isEdited(i);
    }
    mHighlighter->setEditedMarks(marks);
    const QByteArray &bytes = trace()->sequence().byteArray();
    setText(QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), bytes.size()))));
}

void SequencePanelWidget::test()
{
    if (mReplacing)
        return;
    const QTextCursor cursor = mEdit->textCursor();
    emit selectionChanged(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
}
