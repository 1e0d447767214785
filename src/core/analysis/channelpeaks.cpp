#include "channelpeaks.h"

#include "trace.h"

#include <QChar>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Whether the signal falls to floor on one side of the sample peak (stepping by step, no further
// than limit) before it rises above the peak again.
bool fallsTo(const int *signal, int peak, double floor, int step, int limit)
{
    const int height = signal[peak];
    for (int t = peak + step; step < 0 ? t >= limit : t <= limit; t += step) {
        const int value = signal[t];
        if (value > height)
            return false;
        if (value <= floor)
            return true;
    }
    return false;
}

// A ripple on the flank of a taller peak has a shallow valley on the side of that peak: the
// signal must fall by a share of the height on both sides before it rises above it.
bool isTruePeak(const QVector<int> &signal, int peak, int leftLimit, int rightLimit)
{
    const double height = signal[peak];
    const double floor = height - ChannelPeaks::minimumProminence * height;
    return fallsTo(signal.constData(), peak, floor, -1, leftLimit) &&
        fallsTo(signal.constData(), peak, floor, 1, rightLimit);
}

// The curvature of signal at k, negative second difference: above 0 where the signal bends
// down, as over the top of a peak.
int bend(const int *v, int k)
{
    // In 64 bits, and kept off INT_MIN so that it can be negated: samples from a file may lie
    // anywhere in the int range.
    return int(qBound<qint64>(-INT_MAX, 2 * qint64(v[k]) - v[k - 1] - v[k + 1], INT_MAX));
}

// Whether the signal, walked from the shoulder at k by step (no further than limit), bends up
// (by at least bendFloor) and then reaches a top taller than the shoulder, before it falls
// below half of the shoulder's height.
bool risesToTallerPeak(const int *v, int k, int step, int limit, double bendFloor)
{
    bool bentUp = false;
    for (int t = k + step; step > 0 ? t < limit : t > limit; t += step) {
        if (2 * qint64(v[t]) < v[k])
            return false;
        if (-bend(v, t) >= bendFloor)
            bentUp = true;
        // A top before the signal bends up is the shoulder's own.
        if (bentUp && v[t] > v[k] && v[t + step] < v[t])
            return true;
    }
    return false;
}

// A peak merged into the flank of a taller one of its channel: where the signal bends down at
// k as over a top of its own (a local maximum of the bend, at least shoulderBend of the height),
// then, on the way to the taller peak, bends up again (at least shoulderBend of the height)
// before it rises to that peak's top. A plain flank bends down only near the taller peak's top.
bool isShoulder(const int *v, int k, int leftLimit, int rightLimit)
{
    const double height = v[k];
    const double bendFloor = ChannelPeaks::shoulderBend * height;
    const int curvature = bend(v, k);
    if (height <= 0 || curvature < bendFloor || curvature < bend(v, k - 1) ||
        curvature < bend(v, k + 1))
        return false;
    // A top as wide as a peak's: a ripple of a sample or two bends down more sharply still.
    int span = 1;
    for (int t = k - 1; t > leftLimit && bend(v, t) > 0; --t)
        ++span;
    for (int t = k + 1; t < rightLimit && bend(v, t) > 0; ++t)
        ++span;
    if (span < ChannelPeaks::minimumShoulderWidth)
        return false;
    return risesToTallerPeak(v, k, 1, rightLimit, bendFloor) ||
        risesToTallerPeak(v, k, -1, leftLimit, bendFloor);
}

// The highest shoulder of signal in [first, last] (see isShoulder); -1 for none.
int highestShoulder(const QVector<int> &signal, int first, int last, int leftLimit, int rightLimit)
{
    // The bend on each side of a candidate reads two samples beyond it.
    first = std::max({first, leftLimit + 2, 2});
    last = std::min({last, rightLimit - 2, int(signal.size()) - 3});
    const int *v = signal.constData();
    int best = -1;
    for (int k = first; k <= last; ++k) {
        if ((best < 0 || v[k] > v[best]) && isShoulder(v, k, leftLimit, rightLimit))
            best = k;
    }
    return best;
}

// The highest true peak of signal whose top lies in [first, last], walking for its valleys no
// further than [leftLimit, rightLimit]. Returns its sample index, or -1.
int highestPeak(const QVector<int> &signal, int first, int last, int leftLimit, int rightLimit,
                std::vector<int> &candidates)
{
    // A peak needs a sample on each side; a plateau counts once, at its rising edge.
    first = std::max(first, 1);
    last = std::min(last, int(signal.size()) - 2);
    const int *v = signal.constData();
    // The tallest local maximum is found without branches (noise makes them unpredictable);
    // in a clean cell it is the peak, and the list of all of them is needed only when it is not.
    int tallest = -1;
    int tallestValue = 0;
    for (int k = first; k <= last; ++k) {
        const bool candidate = (v[k] > tallestValue) & (v[k] > v[k - 1]) & (v[k] >= v[k + 1]);
        tallest = candidate ? k : tallest;
        tallestValue = candidate ? v[k] : tallestValue;
    }
    if (tallest < 0)
        return -1;
    if (isTruePeak(signal, tallest, leftLimit, rightLimit))
        return tallest;
    candidates.clear();
    for (int k = first; k <= last; ++k) {
        if (k != tallest && v[k] > 0 && v[k] > v[k - 1] && v[k] >= v[k + 1])
            candidates.push_back(k);
    }
    // The others, tallest first; the first true peak wins.
    while (!candidates.empty()) {
        const auto next = std::max_element(candidates.begin(), candidates.end(),
                                           [v](int a, int b) { return v[a] < v[b]; });
        const int k = *next;
        if (isTruePeak(signal, k, leftLimit, rightLimit))
            return k;
        candidates.erase(next);
    }
    return -1;
}

} // namespace

int ChannelPeaks::channelIndex(char letter)
{
    switch (letter) {
    case 'A':
        return 0;
    case 'C':
        return 1;
    case 'G':
        return 2;
    case 'T':
        return 3;
    default:
        return -1;
    }
}

QVector<ChannelPeaks::Base> ChannelPeaks::measure(const Trace &trace)
{
    const QVector<int> &bounds = trace.shiftBaseLocations();
    const QVector<int> &locations = trace.baseLocations();
    const int count = std::min(int(locations.size()), int(bounds.size()) - 1);
    QVector<Base> result;
    if (count <= 0)
        return result;
    result.resize(count);

    std::vector<int> candidates;
    for (int c = 0; c < channelCount; ++c) {
        const auto found = trace.datas().constFind(QLatin1Char(letters()[c]));
        if (found == trace.datas().constEnd() || found->size() < 3)
            continue;
        const QVector<int> &signal = *found;
        const int lastSample = int(signal.size()) - 1;
        const auto clamp = [lastSample](int sample) { return std::clamp(sample, 0, lastSample); };
        for (int i = 0; i < count; ++i) {
            Base &base = result[i];
            const int location = locations[i];
            if (location >= 0 && location <= lastSample)
                base.atLocation[c] = signal[location];
            // Boundaries from a damaged file may run backwards or past the signal.
            const int start = clamp(std::min(bounds[i], bounds[i + 1]));
            const int end = clamp(std::max(bounds[i], bounds[i + 1]));
            // The cell is half open, so a peak on a boundary belongs to the base on its right;
            // the last cell keeps the last sample.
            const int last = i + 1 == count ? end : end - 1;
            // Valleys are looked for as far as the neighbours' cells: a shoulder's taller peak
            // lies there.
            const int leftLimit = clamp(i > 0 ? std::min(bounds[i - 1], start) : 0);
            const int rightLimit =
                clamp(i + 2 < bounds.size() ? std::max(bounds[i + 2], end) : lastSample);
            int peak = highestPeak(signal, start, last, leftLimit, rightLimit, candidates);
            if (peak < 0)
                peak = highestShoulder(signal, start, last, leftLimit, rightLimit);
            if (peak >= 0) {
                base.height[c] = signal[peak];
                base.location[c] = peak;
            }
        }
    }
    return result;
}
