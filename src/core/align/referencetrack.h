#ifndef VELUTRA_REFERENCETRACK_H
#define VELUTRA_REFERENCETRACK_H

#include "readalignment.h"

#include <QByteArray>
#include <QVector>

/// What a reference band shows over each called base of a read, from the read's alignment: the
/// reference letter over the base and whether it differs, and where the read lacks reference
/// bases. Letters are given as the read is shown, in its own orientation: for a read on the
/// reverse strand they are the complements of the reference's.
class ReferenceTrack
{
public:
    enum Mark : unsigned char {
        Outside, ///< the base is outside the alignment (trimmed, or past a reference end)
        Match,
        Different, ///< a substitution or an ambiguity
        Inserted, ///< the read has the base, the reference does not: the band shows '-'
    };

    /// Reference bases the read lacks, shown between the bases index - 1 and index.
    struct Gap
    {
        int index = 0;
        QByteArray letters; ///< in the read's orientation
        int difference = -1; ///< its index in the alignment's differences
    };

    /// An empty track (no reference).
    ReferenceTrack() = default;
    /// The track of an alignment of a read of baseCount bases to the reference of these bases;
    /// empty when the read did not align.
    ReferenceTrack(const ReadAlignment &alignment, const QByteArray &reference, int baseCount);

    bool isEmpty() const { return mMarks.isEmpty(); }
    /// The number of bases the track covers (the read's at the time of the alignment).
    int baseCount() const { return mMarks.size(); }
    /// The letter over base index: a reference code, '-' for an inserted base, ' ' outside the
    /// alignment or the track.
    char letter(int index) const;
    /// The mark of base index; Outside past the track.
    Mark mark(int index) const;
    /// The 1-based reference position over base index; 0 for an inserted base or outside.
    int refPos(int index) const;
    /// The index in the alignment's differences of the difference at base index (the base
    /// itself differs or is inserted); -1 for none.
    int differenceAt(int index) const;
    /// The gaps, in the order of the bases.
    const QVector<Gap> &gaps() const { return mGaps; }

    /// The index in the alignment's differences of the first one whose first base lies after
    /// base index (a gap counts at its index); -1 when there is none.
    int nextDifference(int index) const;
    /// The same for the last one before base index; -1 when there is none.
    int previousDifference(int index) const;
    /// The indexes of the alignment's differences in the order of their first bases (a gap
    /// before the base it lies in front of): the order in which to step through them.
    const QVector<int> &order() const { return mByStart; }
    /// The first base of a difference and the number of bases it covers (0 for a deletion,
    /// which lies before its base).
    int differenceStart(int difference) const;
    int differenceLength(int difference) const;

private:
    QByteArray mLetters;
    QVector<Mark> mMarks;
    QVector<int> mRefPositions;
    QVector<int> mDifferenceAt;
    QVector<Gap> mGaps;
    // Per difference: first base and length, and all of them in the order of their first base.
    QVector<int> mStarts;
    QVector<int> mLengths;
    QVector<int> mByStart;
};

#endif
