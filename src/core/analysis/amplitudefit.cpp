#include "amplitudefit.h"

#include "trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

int AmplitudeFit::referenceHeight(const Trace &trace)
{
    const QHash<QChar, QVector<int>> &datas = trace.datas();
    int samples = 0;
    for (const QVector<int> &channel : datas)
        samples = qMax(samples, channel.size());
    if (samples == 0)
        return 0;

    QVector<int> tallest(samples, std::numeric_limits<int>::min());
    for (const QVector<int> &channel : datas) {
        for (int i = 0; i < channel.size(); ++i)
            tallest[i] = qMax(tallest.at(i), channel.at(i));
    }
    // The height below which all but the top fraction of the positions lie.
    const int ignored = int(std::floor(samples * ignoredFraction));
    const auto kept = tallest.begin() + (samples - 1 - ignored);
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
