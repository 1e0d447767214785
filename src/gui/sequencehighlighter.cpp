#include "sequencehighlighter.h"

#include "tracecolor.h"

#include <QTextBlock>
#include <QTextCharFormat>

namespace {
// Halves the brightness: the curve colours are too light to read as text on white.
constexpr int darkerFactor = 200;
} // namespace

SequenceHighlighter::SequenceHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{ }

void SequenceHighlighter::highlightBlock(const QString &text)
{
    for (auto it = TraceColor::colorsHash.cbegin(); it != TraceColor::colorsHash.cend(); ++it) {
        const QChar letter = it.key();
        QTextCharFormat format;
        format.setForeground(QBrush(it.value().darker(darkerFactor), Qt::SolidPattern));
        for (int start = text.indexOf(letter); start >= 0; start = text.indexOf(letter, start + 1))
            setFormat(start, 1, format);
    }

    // Edited bases on top of their colour: the same marks as in the view's base band.
    const int offset = currentBlock().position();
    const int end = qMin(int(mEdited.size()) - offset, text.size());
    for (int i = 0; i < end; ++i) {
        if (!mEdited.at(offset + i))
            continue;
        QTextCharFormat edited = format(i);
        edited.setFontWeight(QFont::Bold);
        edited.setFontUnderline(true);
        edited.setBackground(TraceColor::editedBackground());
        setFormat(i, 1, edited);
    }
}
