/*
 * Flattens a read's alignment into arrays indexed by called base, so that the letter, mark,
 * position and difference over a base are direct lookups. The constructor fills them once; the
 * accessors only read, and answer an index outside the arrays as they do a base outside the
 * alignment. Differences go by their index in the alignment's own list, whatever order they are
 * stepped through.
 */
#include "referencetrack.h"

#include "iupaccode.h"

#include <algorithm>

ReferenceTrack::ReferenceTrack(const ReadAlignment &alignment, const QByteArray &reference,
                               int baseCount)
{
    if (!alignment.aligned || baseCount <= 0)
        return;
    const bool reverse = alignment.strand == Sequence::Reverse;
    mLetters = QByteArray(baseCount, ' ');
    mMarks = QVector<Mark>(baseCount, Outside);
    mRefPositions = QVector<int>(baseCount, 0);
    mDifferenceAt = QVector<int>(baseCount, -1);

    const QVector<ReadAlignment::Difference> &differences = alignment.differences;
    mStarts.resize(differences.size());
    mLengths.resize(differences.size());
    for (int i = 0; i < differences.size(); ++i) {
        const ReadAlignment::Difference &d = differences.at(i);
        mStarts[i] = d.readIndex;
        mLengths[i] = d.kind == ReadAlignment::Deletion ? 0 : d.readBases.size();
        // A deletion has length 0 and so claims no base here; its Gap carries its index instead.
        for (int k = 0; k < mLengths.at(i); ++k) {
            if (d.readIndex + k >= 0 && d.readIndex + k < baseCount)
                mDifferenceAt[d.readIndex + k] = i;
        }
        if (d.kind == ReadAlignment::Deletion) {
            Gap gap;
            gap.index = d.readIndex;
            gap.letters = reverse ? IupacCode::reverseComplement(d.refBases) : d.refBases;
            gap.difference = i;
            mGaps.append(gap);
        }
    }
    std::sort(mGaps.begin(), mGaps.end(),
              [](const Gap &a, const Gap &b) { return a.index < b.index; });
    mByStart.resize(differences.size());
    for (int i = 0; i < mByStart.size(); ++i)
        mByStart[i] = i;
    // A gap before a base comes before the base.
    std::stable_sort(mByStart.begin(), mByStart.end(), [this](int a, int b) {
        // With a deletion and a substitution both at base 7, lengths 0 and 1 put the deletion
        // first.
        return mStarts.at(a) != mStarts.at(b) ? mStarts.at(a) < mStarts.at(b)
                                              : mLengths.at(a) < mLengths.at(b);
    });

    for (const ReadAlignment::Column &c : alignment.columns) {
        if (c.readIndex < 0 || c.readIndex >= baseCount)
            continue;
        // The base keeps reference position 0 from the initial fill, as no reference base lies
        // over it.
        if (c.refIndex < 0 || c.refIndex >= reference.size()) {
            mLetters[c.readIndex] = '-';
            mMarks[c.readIndex] = Inserted;
            continue;
        }
        const char code = reference.at(c.refIndex);
        mLetters[c.readIndex] = reverse ? IupacCode::complement(code) : code;
        mRefPositions[c.readIndex] = c.refIndex + 1;
        // The difference list decides, not a comparison of letters, so mDifferenceAt must be
        // filled before this loop.
        mMarks[c.readIndex] = mDifferenceAt.at(c.readIndex) >= 0 ? Different : Match;
    }
}

char ReferenceTrack::letter(int index) const
{
    return index >= 0 && index < mLetters.size() ? mLetters.at(index) : ' ';
}

ReferenceTrack::Mark ReferenceTrack::mark(int index) const
{
    return index >= 0 && index < mMarks.size() ? mMarks.at(index) : Outside;
}

int ReferenceTrack::refPos(int index) const
{
    return index >= 0 && index < mRefPositions.size() ? mRefPositions.at(index) : 0;
}

int ReferenceTrack::differenceAt(int index) const
{
    return index >= 0 && index < mDifferenceAt.size() ? mDifferenceAt.at(index) : -1;
}

int ReferenceTrack::nextDifference(int index) const
{
    // The comparison is strict, so stepping on from a difference's own start moves forward: with
    // starts 3 and 7, index 3 gives the one at 7 and index 7 gives -1.
    for (const int d : mByStart) {
        if (mStarts.at(d) > index)
            return d;
    }
    return -1;
}

int ReferenceTrack::previousDifference(int index) const
{
    for (int i = mByStart.size() - 1; i >= 0; --i) {
        if (mStarts.at(mByStart.at(i)) < index)
            return mByStart.at(i);
    }
    return -1;
}

int ReferenceTrack::differenceStart(int difference) const
{
    return difference >= 0 && difference < mStarts.size() ? mStarts.at(difference) : -1;
}

int ReferenceTrack::differenceLength(int difference) const
{
    // A deletion has length 0 too, so this value alone does not show that the index is unknown.
    return difference >= 0 && difference < mLengths.size() ? mLengths.at(difference) : 0;
}
