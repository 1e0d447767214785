#ifndef VELUTRA_SEARCHPATTERN_H
#define VELUTRA_SEARCHPATTERN_H

#include <QFlags>
#include <QRegularExpression>
#include <QString>
#include <QVector>

/// A case-insensitive regular expression searched for in called bases, optionally with the
/// IUPAC ambiguity codes of the pattern expanded and on the reverse-complement strand too.
///
/// With IupacCodes each code letter outside an escape becomes the class of the called bases it
/// stands for: the codes whose bases are all among its own (R matches A, G and R), plus N, since
/// a base called N may be any base. Letters that are no nucleotide code stay as they are.
class SearchPattern
{
public:
    enum Option {
        NoOption = 0x0,
        IupacCodes = 0x1, ///< ambiguity codes in the pattern match the bases they stand for
        BothStrands = 0x2, ///< matches on the reverse complement are found too
    };
    Q_DECLARE_FLAGS(Options, Option)

    /// A match in base indexes of the forward strand.
    struct Match
    {
        int start = 0;
        int length = 0;
        bool operator==(const Match &other) const
        {
            return start == other.start && length == other.length;
        }
    };

    /// Builds the expression of pattern; check isValid() before searching.
    explicit SearchPattern(const QString &pattern, Options options = NoOption);

    /// Whether the pattern is a valid regular expression (after IUPAC expansion if asked).
    bool isValid() const { return mExpression.isValid(); }
    /// The regular expression that is searched for.
    QString expression() const { return mExpression.pattern(); }
    /// The switches the pattern was built with.
    Options options() const { return mOptions; }

    /// Every match in bases (one character per base). Without BothStrands: the matches in the
    /// order QRegularExpression::globalMatch yields them. With it: also the matches of the
    /// reverse complement, as the forward positions they cover, ordered by start then length,
    /// each range once. Empty for an invalid pattern.
    QVector<Match> matches(const QString &bases) const;

    /// pattern with every nucleotide code letter outside escapes replaced by its class
    /// ("[AN]" for A, members only inside a bracket class).
    static QString expandIupac(const QString &pattern);
    /// The reverse complement of bases by the IUPAC pairs (R with Y, K with M, B with V, D with
    /// H), upper case; a character that is no nucleotide code becomes '?'.
    static QString reverseComplement(const QString &bases);

private:
    QRegularExpression mExpression;
    Options mOptions;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SearchPattern::Options)

#endif
