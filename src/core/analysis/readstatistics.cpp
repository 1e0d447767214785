/*
 * Reduces a read's scores and its trace samples to single figures. The functions are independent
 * and keep no state. The three quality figures fetch each score through one helper, so missing and
 * negative scores weigh the same in all of them, while the peak height uses the trace alone.
 */
#include "readstatistics.h"

#include "trace.h"

#include <QtGlobal>

namespace {

// Only the upper end is checked, so i must not be negative.
int qualityAt(const QVector<int> &scores, int i)
{
    return i < scores.size() ? qMax(scores.at(i), 0) : 0;
}

} // namespace

double ReadStatistics::meanQuality(const QVector<int> &scores, int from, int count)
{
    if (count <= 0)
        return 0.0;
    qint64 sum = 0;
    for (int i = from; i < from + count; ++i)
        sum += qualityAt(scores, i);
    // The divisor is count, not the number of scores present: scores {30, 30} with count 3 give
    // 20.
    return double(sum) / count;
}

int ReadStatistics::countAtLeast(const QVector<int> &scores, int baseCount, int quality)
{
    int count = 0;
    for (int i = 0; i < baseCount; ++i) {
        if (qualityAt(scores, i) >= quality)
            ++count;
    }
    return count;
}

int ReadStatistics::contiguousReadLength(const QVector<int> &scores, int baseCount)
{
    if (baseCount <= 0)
        return 0;
    // Prefix sums make each window's sum one subtraction; in 64 bits, as scores come from
    // files.
    QVector<qint64> prefix(baseCount + 1, 0);
    for (int i = 0; i < baseCount; ++i)
        prefix[i + 1] = prefix.at(i) + qualityAt(scores, i);
    int longest = 0;
    int run = 0;
    for (int i = 0; i < baseCount; ++i) {
        const int first = qMax(0, i - crlHalfWindow);
        const int last = qMin(baseCount - 1, i + crlHalfWindow);
        // A cut window needs a smaller sum: at i = 0 of a 30-base read it holds bases 0 to 10, so
        // 11 * 20 = 220 is enough, against 21 * 20 = 420 in the middle.
        const qint64 sum = prefix.at(last + 1) - prefix.at(first);
        // sum / width >= goodQuality, without rounding.
        if (sum >= qint64(goodQuality) * (last - first + 1))
            longest = qMax(longest, ++run);
        else
            run = 0;
    }
    return longest;
}

double ReadStatistics::meanPeakHeight(const Trace &trace, char letter, int *count)
{
    // Clearing bit 0x20 turns an ASCII lower-case letter into its capital: 'a' (0x61) becomes 'A'
    // (0x41).
    const char upper = char(letter & ~0x20);
    const auto channel = trace.datas().constFind(QLatin1Char(upper));
    const QByteArray &bases = trace.sequence().byteArray();
    const QVector<int> &locations = trace.baseLocations();
    const int n = qMin(bases.size(), locations.size());
    qint64 sum = 0;
    int taken = 0;
    if (channel != trace.datas().constEnd()) {
        const QVector<int> &samples = channel.value();
        for (int i = 0; i < n; ++i) {
            const int location = locations.at(i);
            if (char(bases.at(i) & ~0x20) != upper || location < 0 || location >= samples.size())
                continue;
            sum += samples.at(location);
            ++taken;
        }
    }
    *count = taken;
    return taken > 0 ? double(sum) / taken : 0.0;
}
