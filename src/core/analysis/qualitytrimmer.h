#ifndef VELUTRA_QUALITYTRIMMER_H
#define VELUTRA_QUALITYTRIMMER_H

#include <QVector>

/// Quality trimming of a read's ends by the modified Mott algorithm: each base
/// scores cutoff - 10^(-q/10), and the bases of the maximal-scoring segment are
/// kept. A base without a score counts as quality 0.
class QualityTrimmer
{
public:
    static constexpr double defaultCutoff = 0.05;

    /// The kept bases: the first one and their number (0 when no segment scores above 0).
    struct Range
    {
        int start = 0;
        int length = 0;
        bool operator==(const Range &other) const
        {
            return start == other.start && length == other.length;
        }
    };

    /// The maximal-scoring segment of baseCount bases. Among segments of equal
    /// score the one that ends first wins, and the shortest of those: a base
    /// whose error probability equals the cutoff adds nothing and is left out
    /// at either end of the segment. A read without quality values (see
    /// hasQualities()) is not trimmed: every base is kept.
    static Range keptRange(const QVector<int> &scores, int baseCount,
                           double cutoff = defaultCutoff);

    /// Whether the scores tell anything about the first baseCount bases: false when there are
    /// none or all of them are 0, as instruments write for reads they did not score.
    static bool hasQualities(const QVector<int> &scores, int baseCount);
};

#endif
