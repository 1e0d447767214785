#include "sequencepanelwidget.h"

#include "sequencehighlighter.h"
#include "trace.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace {

// Letters coloured around the visible ones. The read is one block, laid out as a whole, and
// each coloured run of equal letters splits its layout: colouring all of a long read costs
// seconds, colouring this many a few dozen milliseconds, and a panel shows a few thousand.
constexpr int kColouredSpan = 4096;

} // namespace

SequencePanelWidget::SequencePanelWidget(QWidget *parent)
    : AbstractPanelWidget(parent)
{
    mEdit = new QPlainTextEdit;
    mHighlighter = new SequenceHighlighter(mEdit->document());
    setCentralWidget(mEdit);
    setWindowTitle(tr("Sequence"));
    connect(mEdit, &QPlainTextEdit::selectionChanged, this, &SequencePanelWidget::test);
    mEdit->viewport()->installEventFilter(this);
    mEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text is the read's calls, and a selection in it selects the bases of the same indexes:
    // a letter typed here would change neither the read nor the view, only shift every base
    // after it away from its index. Calls are edited in the view; here they are selected (with
    // the mouse or the keys) and copied.
    mEdit->setReadOnly(true);
    mEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The bases hold no spaces: looking for a word boundary before breaking a line anywhere
    // makes the layout of a long read quadratic in its length.
    mEdit->setWordWrapMode(QTextOption::WrapAnywhere);
    // Scrolled by the bar, the wheel or the keys: the editor asks for the whole viewport.
    connect(mEdit, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int dy) {
        if (dy != 0)
            colourVisible();
    });
    connect(mEdit->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SequencePanelWidget::colourVisible);
}

bool SequencePanelWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only once the button is let go: moving the keys away while a drag still selects would
    // leave the drag to an editor without them. A selection made with the keys stays here.
    if (watched == mEdit->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit basesChosen();
    return AbstractPanelWidget::eventFilter(watched, event);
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
    // A new text shows from its start.
    mHighlighter->setColouredRange(0, kColouredSpan);
    // A text far longer than the editor shows gets its scroll bar before it is laid out:
    // the bar appearing after the layout narrows the lines, and the whole read is laid out
    // again. (A hidden editor's size is not yet the one it will show at.)
    const QFontMetrics metrics(mEdit->font());
    const QSize shown = mEdit->viewport()->size();
    const qint64 shownCharacters = qint64(shown.width()) * shown.height() /
        std::max(1, metrics.averageCharWidth() * metrics.lineSpacing());
    mEdit->setVerticalScrollBarPolicy(isVisible() && mWaiting.size() > 2 * shownCharacters
                                          ? Qt::ScrollBarAlwaysOn
                                          : Qt::ScrollBarAsNeeded);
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
    colourVisible();
}

void SequencePanelWidget::resizeEvent(QResizeEvent *event)
{
    AbstractPanelWidget::resizeEvent(event);
    colourVisible();
}

void SequencePanelWidget::colourVisible()
{
    if (mWaits || !isVisible() || mEdit->document()->characterCount() <= kColouredSpan)
        return;
    const QWidget *viewport = mEdit->viewport();
    const int first = mEdit->cursorForPosition(QPoint(0, 0)).position();
    const int last =
        mEdit->cursorForPosition(QPoint(viewport->width() - 1, viewport->height() - 1)).position();
    if (first >= mHighlighter->colouredFrom() && last < mHighlighter->colouredTo())
        return;
    // The visible letters in the middle of the span, so that scrolling either way stays inside
    // it for a while.
    const int span = std::max(kColouredSpan, 2 * (last - first + 1));
    const int from = std::max(0, first - (span - (last - first + 1)) / 2);
    mHighlighter->setColouredRange(from, from + span);
    mHighlighter->rehighlight();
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
