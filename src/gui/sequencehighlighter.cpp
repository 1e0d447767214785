#include "sequencehighlighter.h"

#include "tracecolor.h"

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
}
