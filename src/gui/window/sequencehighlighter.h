#ifndef VELUTRA_SEQUENCEHIGHLIGHTER_H
#define VELUTRA_SEQUENCEHIGHLIGHTER_H

#include <QSyntaxHighlighter>
#include <QVector>

#include <climits>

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
    /// Colours only the letters at document positions from to to - 1 (the edited marks show
    /// everywhere); every letter by default. Takes effect with the next highlighting.
    void setColouredRange(int from, int to)
    {
        mFrom = from;
        mTo = to;
    }
    /// The positions setColouredRange gave: first, and one past the last.
    int colouredFrom() const { return mFrom; }
    int colouredTo() const { return mTo; }

protected:
    void highlightBlock(const QString &text) override;

private:
    QVector<bool> mEdited;
    int mFrom = 0;
    int mTo = INT_MAX;
};

#endif
