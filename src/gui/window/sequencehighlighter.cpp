#include "sequencehighlighter.h"

#include "tracecolor.h"

#include <QTextBlock>
#include <QTextCharFormat>

#include <algorithm>

namespace {
// Halves the brightness: the curve colours are too light to read as text on white.
constexpr int darkerFactor = 200;

// The format of each letter of the colour table, made once.
const QHash<QChar, QTextCharFormat> &letterFormats()
{
    static const QHash<QChar, QTextCharFormat> formats = [] {
        QHash<QChar, QTextCharFormat> table;
        for (auto it = TraceColor::colorsHash.cbegin(); it != TraceColor::colorsHash.cend(); ++it) {
            QTextCharFormat format;
            format.setForeground(QBrush(it.value().darker(darkerFactor), Qt::SolidPattern));
            table.insert(it.key(), format);
        }
        return table;
    }();
    return formats;
}

} // namespace

SequenceHighlighter::SequenceHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{ }

void SequenceHighlighter::highlightBlock(const QString &text)
{
    // One format per run of equal letters rather than one per letter, and only over the
    // coloured range: each format splits the block's layout, whose cost follows their number.
    const QHash<QChar, QTextCharFormat> &formats = letterFormats();
    const int offset = currentBlock().position();
    const int n = int(std::clamp<qint64>(qint64(mTo) - offset, 0, text.size()));
    for (int start = int(std::clamp<qint64>(qint64(mFrom) - offset, 0, n)); start < n;) {
        const QChar letter = text.at(start);
        int end = start + 1;
        while (end < n && text.at(end) == letter)
            ++end;
        const auto format = formats.constFind(letter);
        if (format != formats.constEnd())
            setFormat(start, end - start, *format);
        start = end;
    }

    // Edited bases on top of their colour: the same marks as in the view's base band.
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
