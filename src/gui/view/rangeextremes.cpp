/*
 * Finds where the lowest and the highest value of a stretch stand without reading every value. The
 * constructor reduces the row to blocks of kBlock values, then joins them in pairs, level upon
 * level. find() walks the stretch from left to right, taking single values up to a block boundary,
 * then the largest aligned blocks that fit, then single values again. Both steps keep the earlier
 * of equal values, so the answer is the one a plain scan gives.
 */
#include "rangeextremes.h"

RangeExtremes::RangeExtremes(const QVector<int> &values)
{
    const int *value = values.constData();
    const int n = values.size();
    std::vector<Block> level;
    level.reserve(static_cast<size_t>(n >> kBlockShift));
    // Values after the last whole block get none: 200 values make three blocks, for 0 to 191, and
    // find() reads the other eight singly.
    for (int start = 0; start + kBlock <= n; start += kBlock) {
        Block block {start, start, value[start], value[start]};
        for (int i = start + 1; i < start + kBlock; ++i) {
            // Strict comparisons: the first of equal values stays.
            if (value[i] < block.low) {
                block.lowest = i;
                block.low = value[i];
            }
            if (value[i] > block.high) {
                block.highest = i;
                block.high = value[i];
            }
        }
        level.push_back(block);
    }
    while (!level.empty()) {
        std::vector<Block> above;
        above.reserve(level.size() / 2);
        // A last block without a partner has no block above it. Three blocks give one on the next
        // level, and that one gives none, which ends the outer loop.
        for (size_t j = 0; j + 1 < level.size(); j += 2) {
            const Block &left = level[j];
            const Block &right = level[j + 1];
            const bool lower = right.low < left.low;
            const bool higher = right.high > left.high;
            above.push_back({lower ? right.lowest : left.lowest,
                             higher ? right.highest : left.highest, lower ? right.low : left.low,
                             higher ? right.high : left.high});
        }
        mLevels.push_back(std::move(level));
        level = std::move(above);
    }
}

RangeExtremes::Extremes RangeExtremes::find(const int *values, int first, int end) const
{
    Extremes found {first, first};
    int low = values[first];
    int high = low;
    const int levels = static_cast<int>(mLevels.size());
    for (int i = first + 1; i < end;) {
        // For 0 to 200 of 200 values, 1 to 63 are read singly, then come the blocks at 64 and 128,
        // then 192 to 199 singly. The blocks at 64 and 128 are not joined, because a block of 128
        // must start at a multiple of 128.
        if ((i & (kBlock - 1)) == 0 && levels > 0 && i + kBlock <= end) {
            // The largest block that starts here and ends within the stretch.
            int k = 0;
            while (k + 1 < levels && (i & ((kBlock << (k + 1)) - 1)) == 0 &&
                   qint64(i) + (qint64(kBlock) << (k + 1)) <= end)
                ++k;
            const Block &block =
                mLevels[static_cast<size_t>(k)][static_cast<size_t>(i >> (kBlockShift + k))];
            // Strict comparisons: of equal values, the earlier one stays.
            if (block.low < low) {
                low = block.low;
                found.lowest = block.lowest;
            }
            if (block.high > high) {
                high = block.high;
                found.highest = block.highest;
            }
            i += kBlock << k;
            continue;
        }
        const int value = values[i];
        if (value < low) {
            low = value;
            found.lowest = i;
        }
        if (value > high) {
            high = value;
            found.highest = i;
        }
        ++i;
    }
    return found;
}

qint64 RangeExtremes::bytes() const
{
    // Counts the reserved capacity, not just the blocks in use.
    qint64 total = 0;
    for (const std::vector<Block> &level : mLevels)
        total += static_cast<qint64>(level.capacity() * sizeof(Block));
    return total;
}
