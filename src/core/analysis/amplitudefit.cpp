/*
 * Reduces the channels to their tallest value at each sample, picks a high quantile of those by
 * partial sorting, and divides a pixel height by it to get the drawing scale.
 */
#include "amplitudefit.h"

#include "trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

int AmplitudeFit::referenceHeight(const Trace &trace)
{
    return referenceHeight(trace, 0, std::numeric_limits<int>::max());
}

int AmplitudeFit::referenceHeight(const Trace &trace, int first, int last)
{
    const QHash<QChar, QVector<int>> &datas = trace.datas();
    int samples = 0;
    for (const QVector<int> &channel : datas)
        samples = qMax(samples, channel.size());
    first = qMax(first, 0);
    last = qMin(last, samples - 1);
    // Without samples last is -1, so this also keeps the selection below from running on an empty
    // vector.
    if (first > last)
        return 0;
    const int count = last - first + 1;

    // Channels may differ in length; the longest one reaches every position, so no starting value
    // survives.
    QVector<int> tallest(count, std::numeric_limits<int>::min());
    for (const QVector<int> &channel : datas) {
        const int end = qMin(last + 1, int(channel.size()));
        for (int i = first; i < end; ++i)
            tallest[i - first] = qMax(tallest.at(i - first), channel.at(i));
    }
    // The height below which all but the top fraction of the positions lie.
    const int ignored = int(std::floor(count * ignoredFraction));
    // With 250 positions, ignored is 2 and kept is index 247; below 100 positions nothing is
    // ignored and the maximum is taken.
    const auto kept = tallest.begin() + (count - 1 - ignored);
    std::nth_element(tallest.begin(), kept, tallest.end());
    return *kept;
}

double AmplitudeFit::amplitude(const Trace &trace, int heightPx)
{
    const int reference = referenceHeight(trace);
    if (reference <= 0 || heightPx <= 0)
        return 0.0;
    return double(heightPx) / reference;
}
