#ifndef VELUTRA_SEQUENCEHIGHLIGHTER_H
#define VELUTRA_SEQUENCEHIGHLIGHTER_H

#include <QSyntaxHighlighter>

class QTextDocument;

/// Colours every upper-case base letter of a document in a darkened form of its trace colour;
/// other characters keep the default format.
class SequenceHighlighter : public QSyntaxHighlighter
{
public:
    /// Attaches to document (which owns the highlighter when it is its parent).
    explicit SequenceHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;
};

#endif
