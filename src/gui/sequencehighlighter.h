#ifndef VELUTRA_SEQUENCEHIGHLIGHTER_H
#define VELUTRA_SEQUENCEHIGHLIGHTER_H

#include <QSyntaxHighlighter>
#include <QVector>

class QTextDocument;

/// Colours every upper-case base letter of a document in a darkened form of its trace colour;
/// other characters keep the default format.
class SequenceHighlighter : public QSyntaxHighlighter
{
public:
    /// Attaches to document (which owns the highlighter when it is its parent).
    explicit SequenceHighlighter(QTextDocument *document);

    /// Characters whose base call was edited by hand, by position in the document (one mark a
    /// character; none at start): they show bold and underlined on the view's edit colour. Takes
    /// effect with the next highlighting (a new text does that).
    void setEditedMarks(const QVector<bool> &marks) { mEdited = marks; }

protected:
    void highlightBlock(const QString &text) override;

private:
    QVector<bool> mEdited;
};

#endif
