#include "heterozygousmixture.h"

#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// The sample of the read that the copy shows at sample t: the read itself up to the boundary
// after afterBase, from there on base j of the copy is base j + removed of the read, placed
// piecewise linearly between the base locations.
double sourceSample(const Trace &read, int afterBase, int removed, int t)
{
    const QVector<int> &locations = read.baseLocations();
    const QVector<int> &bounds = read.shiftBaseLocations();
    const int count = locations.size();
    const int cut = afterBase + 1;
    if (t < bounds[cut])
        return t;
    // Knots (output sample, source sample) for the bases the copy still has.
    QVector<QPair<double, double>> knots;
    knots.append({double(bounds[cut]), double(bounds[std::min(cut + removed, count)])});
    for (int j = cut; j + removed < count; ++j)
        knots.append({double(locations[j]), double(locations[j + removed])});
    for (int k = 1; k < knots.size(); ++k) {
        if (t <= knots[k].first) {
            const auto &a = knots[k - 1];
            const auto &b = knots[k];
            const double span = b.first - a.first;
            return span > 0 ? a.second + (t - a.first) * (b.second - a.second) / span : b.second;
        }
    }
    // Past the copy's last base it runs on at the offset of that base.
    return t + (knots.last().second - knots.last().first);
}

int sampleAt(const QVector<int> &signal, double position)
{
    if (position < 0 || position > signal.size() - 1)
        return 0;
    const int left = int(std::floor(position));
    const int right = std::min(left + 1, int(signal.size()) - 1);
    const double share = position - left;
    return int(std::lround(signal[left] * (1 - share) + signal[right] * share));
}

} // namespace

Trace HeterozygousMixture::make(const Trace &read, int afterBase, int removed, double fraction,
                                bool calledFromCopy)
{
    QHash<QChar, QVector<int>> channels;
    const int samples = read.length();
    QVector<double> sources(samples);
    for (int t = 0; t < samples; ++t)
        sources[t] = sourceSample(read, afterBase, removed, t);
    for (auto it = read.datas().constBegin(); it != read.datas().constEnd(); ++it) {
        const QVector<int> &signal = it.value();
        QVector<int> mixed(signal.size());
        for (int t = 0; t < signal.size(); ++t) {
            const int copy = t < samples ? sampleAt(signal, sources[t]) : 0;
            mixed[t] = int(std::lround((1 - fraction) * signal[t] + fraction * copy));
        }
        channels.insert(it.key(), mixed);
    }
    Sequence called = read.sequence();
    if (calledFromCopy) {
        QByteArray letters = shorterAllele(read, afterBase, removed);
        letters.append(QByteArray(read.baseCount() - letters.size(), 'N'));
        called.setByteArray(letters);
    }
    return Trace(channels, read.baseLocations(), read.baseScores(), called, read.metadatas());
}

QByteArray HeterozygousMixture::shorterAllele(const Trace &read, int afterBase, int removed)
{
    QByteArray letters = read.sequence().byteArray();
    letters.remove(afterBase + 1, removed);
    return letters;
}
