#ifndef VELUTRA_RANGEEXTREMES_H
#define VELUTRA_RANGEEXTREMES_H

#include <QVector>

#include <vector>

/// The first lowest and the first highest of a row of values over any stretch of it, read from
/// blocks of 64, 128, 256, ... values where the stretch holds whole blocks: the cost of a stretch
/// follows the logarithm of its length, not the length. Made once for the values it is asked
/// about; they must not change while it is used.
class RangeExtremes
{
public:
    /// Indexes into the values.
    struct Extremes
    {
        int lowest = 0;
        int highest = 0;
    };

    RangeExtremes() = default;
    /// The blocks of values (none for fewer than one block).
    explicit RangeExtremes(const QVector<int> &values);

    /// The index of the first lowest and of the first highest of values[first] ..
    /// values[end - 1], for 0 <= first < end <= values.size(), values the ones it was made of.
    Extremes find(const int *values, int first, int end) const;

    /// Bytes held by the blocks.
    qint64 bytes() const;

private:
    static constexpr int kBlockShift = 6;
    static constexpr int kBlock = 1 << kBlockShift;

    // A block keeps its extremes' values next to their indexes: neighbouring columns read
    // neighbouring blocks, where the values themselves lie far apart in a long trace.
    struct Block
    {
        int lowest;
        int highest;
        int low;
        int high;
    };
    // Level k: the extremes of values[j << (kBlockShift + k)] and of the next 64 << k - 1
    // values, for every whole block j.
    std::vector<std::vector<Block>> mLevels;
};

#endif
