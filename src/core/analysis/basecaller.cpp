#include "basecaller.h"

#include "qualitytrimmer.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr char channelLetters[] = "ACGT";
// How far a peak's valleys are looked for, in samples.
constexpr int valleyReach = 60;
// Spacing assumed until the read shows its own, and the bounds it is kept within.
constexpr double fallbackSpacing = 12.0;
constexpr double narrowestSpacing = 3.0;
constexpr double widestSpacing = 60.0;
// Share of the read's typical block height below which a call at an end of the read is noise.
constexpr double endShare = 0.1;
// Calls on each side whose spacing deviation, and whose ratio, count for a call.
constexpr int deviationReach = 2;
constexpr int ratioReach = 3;
// Share of the local envelope a peak must reach to measure the spacing by.
constexpr double strongShare = 0.25;
// Peaks closer than this share of the spacing are one base.
constexpr double mergeShare = 0.6;
// The bound on the spacing: trendCap times a line through the distances between the
// trendWindow bases around that are no longer than trendRoom times their trendShare quantile.
constexpr int trendWindow = 200;
constexpr double trendShare = 0.5;
constexpr double trendRoom = 1.15;
constexpr double trendCap = 1.06;
constexpr int trendStep = 8;
// Calls on each side whose distances give the spacing a call's deviation is measured against.
constexpr int closeReach = 6;
// Bases on each side whose called heights give a base's local level.
constexpr int levelReach = 10;

struct Peak
{
    int position = 0;
    int channel = 0;
    int height = 0;
    bool filled = false; ///< put in to fill a gap, on no peak of its own
};

// Whether the signal falls to floor on the side of peak given by step (no further than
// valleyReach) before it rises above the peak.
bool fallsTo(const int *signal, int length, int peak, double floor, int step)
{
    const int height = signal[peak];
    const int limit =
        step < 0 ? std::max(0, peak - valleyReach) : std::min(length - 1, peak + valleyReach);
    for (int t = peak + step; step < 0 ? t >= limit : t <= limit; t += step) {
        if (signal[t] > height)
            return false;
        if (signal[t] <= floor)
            return true;
    }
    // The signal's own end is a valley.
    return step < 0 ? limit == 0 : limit == length - 1;
}

double median(std::vector<double> &values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The expected spacing at each base: the median distance between neighbouring bases over the
// spacingWindow bases around it.
std::vector<double> localSpacing(const std::vector<Peak> &bases)
{
    const int n = int(bases.size());
    std::vector<double> spacing(n, fallbackSpacing);
    if (n < 3)
        return spacing;
    std::vector<double> window;
    const int reach = BaseCaller::spacingWindow / 2;
    for (int i = 0; i < n; ++i) {
        window.clear();
        const int first = std::max(1, i - reach);
        const int last = std::min(n - 1, i + reach);
        for (int k = first; k <= last; ++k)
            window.push_back(bases[k].position - bases[k - 1].position);
        spacing[i] = std::clamp(median(window), narrowestSpacing, widestSpacing);
    }
    // Where peaks merge (runs of one letter late in the read) the distances between them grow
    // and so would the median, which then merges more. Distances of merged peaks are the long
    // ones: a line through the shorter distances over a wider window (a line, since the
    // spacing drifts along the read and the window is one-sided at its ends) bounds the
    // spacing.
    const int wide = trendWindow / 2;
    std::vector<double> spread;
    double bound = widestSpacing;
    for (int i = 0; i < n; ++i) {
        // The line changes slowly: it is drawn again every trendStep bases.
        if (i % trendStep != 0) {
            spacing[i] = std::clamp(std::min(spacing[i], bound), narrowestSpacing, widestSpacing);
            continue;
        }
        bound = widestSpacing;
        spread.clear();
        const int first = std::max(1, i - wide);
        const int last = std::min(n - 1, i + wide);
        for (int k = first; k <= last; ++k)
            spread.push_back(bases[k].position - bases[k - 1].position);
        const auto at = spread.begin() + long(trendShare * double(spread.size() - 1));
        std::nth_element(spread.begin(), at, spread.end());
        const double shortOnes = *at * trendRoom;
        double sw = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        for (int k = first; k <= last; ++k) {
            const double y = bases[k].position - bases[k - 1].position;
            if (y > shortOnes)
                continue;
            const double x = k - i;
            sw += 1.0;
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        if (sw < 3.0)
            continue;
        const double det = sw * sxx - sx * sx;
        const double slope = det > 0.0 ? (sw * sxy - sx * sy) / det : 0.0;
        const double here = (sy - slope * sx) / sw;
        bound = here * trendCap;
        spacing[i] = std::clamp(std::min(spacing[i], bound), narrowestSpacing, widestSpacing);
    }
    return spacing;
}

// Peaks closer than half the spacing at them are one base; the tallest decides.
std::vector<Peak> merged(const std::vector<Peak> &peaks, const std::vector<Peak> &guide,
                         const std::vector<double> &guideSpacing, double spacing)
{
    std::vector<Peak> out;
    size_t g = 0;
    for (const Peak &p : peaks) {
        double s = spacing;
        if (!guide.empty()) {
            while (g + 1 < guide.size() && guide[g + 1].position <= p.position)
                ++g;
            s = guideSpacing[g];
        }
        if (!out.empty() && p.position - out.back().position < mergeShare * s) {
            if (p.height > out.back().height)
                out.back() = p;
            continue;
        }
        out.push_back(p);
    }
    return out;
}

} // namespace

const std::array<double, BaseCaller::predictorCount> &BaseCaller::weights()
{
    // Fitted by bench/calibrate_basecaller --fit on the reads of known truth listed in
    // bench/calibration-basecaller (logistic regression of a call being wrong on its
    // predictors).
    static const std::array<double, predictorCount> fitted = {
        -2.4518, -0.3997, 1.7856,  0.6783, -1.7747, -0.3694,
        -0.7598, 0.2726,  -0.4159, 0.7276, 0.7196,
    };
    return fitted;
}

std::array<double, BaseCaller::predictorCount> BaseCaller::predictors(const Features &f)
{
    return {1.0,
            std::log(f.ratio),
            f.deviation,
            f.neighbourDeviation,
            std::log(f.neighbourRatio),
            std::log(f.level),
            f.resolution,
            f.filled ? 1.0 : 0.0,
            std::log(f.surroundingRatio),
            f.surroundingDeviation,
            std::log(f.decay)};
}

double BaseCaller::errorProbability(const Features &features,
                                    const std::array<double, predictorCount> &w)
{
    const std::array<double, predictorCount> x = predictors(features);
    double z = 0.0;
    for (int k = 0; k < predictorCount; ++k)
        z += w[k] * x[k];
    return 1.0 / (1.0 + std::exp(-z));
}

int BaseCaller::phred(double errorProbability)
{
    const double p = std::max(errorProbability, 1e-12);
    return std::clamp(int(std::lround(-10.0 * std::log10(p))), 1, highestQuality);
}

BaseCaller::Result BaseCaller::call(const Trace &trace)
{
    std::array<QVector<int>, 4> channels;
    for (int c = 0; c < 4; ++c) {
        const QChar letter = QLatin1Char(channelLetters[c]);
        if (!trace.datas().contains(letter)) {
            Result result;
            result.failure = QStringLiteral("the trace has no signal for %1").arg(letter);
            return result;
        }
        channels[c] = trace.datas().value(letter);
    }
    return call(channels);
}

BaseCaller::Result BaseCaller::call(const std::array<QVector<int>, 4> &channels)
{
    Result result;
    int length = channels[0].size();
    for (const QVector<int> &channel : channels)
        length = std::min(length, int(channel.size()));
    if (length < minimumSamples) {
        result.failure = QStringLiteral("the signal is too short to call bases from");
        return result;
    }

    // The local envelope: the highest signal of any channel in blocks of half the window; a
    // sample's envelope is the highest of its block and the two beside it.
    const int block = envelopeWindow / 2;
    const int blocks = (length + block - 1) / block;
    std::vector<int> blockMax(blocks, 0);
    for (const QVector<int> &channel : channels) {
        const int *v = channel.constData();
        for (int i = 0; i < length; ++i)
            blockMax[i / block] = std::max(blockMax[i / block], v[i]);
    }
    // Where the run has no signal left, noise is no read: the envelope is at least a share
    // of the read's typical block height.
    std::vector<double> heights(blockMax.begin(), blockMax.end());
    const int typical = int(median(heights));
    const auto envelope = [&](int sample) {
        const int b = sample / block;
        int e = blockMax[b];
        if (b > 0)
            e = std::max(e, blockMax[b - 1]);
        if (b + 1 < blocks)
            e = std::max(e, blockMax[b + 1]);
        return e;
    };

    // 1. True peaks of each channel, then all of them in sample order.
    std::vector<Peak> peaks;
    peaks.reserve(length / 4);
    for (int c = 0; c < 4; ++c) {
        const int *v = channels[c].constData();
        for (int i = 1; i + 1 < length; ++i) {
            if (!(v[i] > v[i - 1] && v[i] >= v[i + 1]) || v[i] <= 0)
                continue;
            if (v[i] < floorShare * envelope(i))
                continue;
            const double floor = v[i] * (1.0 - prominence);
            if (fallsTo(v, length, i, floor, -1) && fallsTo(v, length, i, floor, 1))
                peaks.push_back({i, c, v[i], false});
        }
    }
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const Peak &a, const Peak &b) { return a.position < b.position; });
    // Before the read's first and after its last strong peak, noise is no read; its peaks would
    // set the spacing of the read's ends.
    {
        const double least = endShare * typical;
        const auto first = std::find_if(peaks.begin(), peaks.end(),
                                        [&](const Peak &p) { return p.height >= least; });
        const auto last = std::find_if(peaks.rbegin(), peaks.rend(),
                                       [&](const Peak &p) { return p.height >= least; });
        if (first == peaks.end())
            peaks.clear();
        else
            peaks = std::vector<Peak>(first, last.base());
    }
    if (peaks.empty()) {
        result.failure = QStringLiteral("no channel has a peak");
        return result;
    }

    // 2. A first spacing from peaks a few samples apart, then the read's own spacing twice.
    // The spacing is measured on strong peaks only: weak ones between the bases (noise in a
    // valley, another channel's bleed) would make it look narrower than it is.
    const auto strongOf = [&](const std::vector<Peak> &all) {
        std::vector<Peak> strong;
        for (const Peak &p : all) {
            if (p.height >= strongShare * envelope(p.position))
                strong.push_back(p);
        }
        return strong;
    };
    std::vector<Peak> bases = merged(peaks, {}, {}, 6.0);
    std::vector<Peak> guide = strongOf(bases);
    std::vector<double> guideSpacing = localSpacing(guide);
    for (int pass = 0; pass < 2; ++pass) {
        bases = merged(peaks, guide, guideSpacing, fallbackSpacing);
        guide = strongOf(bases);
        guideSpacing = localSpacing(guide);
    }
    std::vector<double> spacing(bases.size(), fallbackSpacing);
    for (size_t i = 0, g = 0; i < bases.size() && !guide.empty(); ++i) {
        while (g + 1 < guide.size() && guide[g + 1].position <= bases[i].position)
            ++g;
        spacing[i] = guideSpacing[g];
    }

    // The call at each base is the channel highest there: the tallest peak of a group may be
    // another channel's bleed riding on a true peak whose own top is not distinct.
    for (Peak &b : bases) {
        for (int c = 0; c < 4; ++c) {
            if (channels[c][b.position] > b.height) {
                b.channel = c;
                b.height = channels[c][b.position];
            }
        }
    }

    // 3. Gaps filled at even steps.
    std::vector<Peak> calls;
    std::vector<double> callSpacing;
    calls.reserve(bases.size() + bases.size() / 8);
    callSpacing.reserve(calls.capacity());
    for (size_t i = 0; i < bases.size(); ++i) {
        if (i > 0) {
            const int a = bases[i - 1].position;
            const int gap = bases[i].position - a;
            const double s = 0.5 * (spacing[i - 1] + spacing[i]);
            if (gap > 1.5 * s) {
                const int missing = int(std::lround(gap / s)) - 1;
                for (int k = 1; k <= missing; ++k) {
                    const int at = a + int(std::lround(double(k) * gap / (missing + 1)));
                    Peak filled {at, 0, channels[0][at], true};
                    for (int c = 1; c < 4; ++c) {
                        if (channels[c][at] > filled.height) {
                            filled.channel = c;
                            filled.height = channels[c][at];
                        }
                    }
                    if (filled.height < floorShare * envelope(at))
                        filled.channel = -1;
                    calls.push_back(filled);
                    callSpacing.push_back(s);
                }
            }
        }
        calls.push_back(bases[i]);
        callSpacing.push_back(spacing[i]);
    }

    // Past the end of the signal (and before its start) noise is no read: calls at the ends
    // lower than endShare of the read's typical block height go.
    while (!calls.empty() && calls.back().height < endShare * typical) {
        calls.pop_back();
        callSpacing.pop_back();
    }
    size_t lead = 0;
    while (lead < calls.size() && calls[lead].height < endShare * typical)
        ++lead;
    calls.erase(calls.begin(), calls.begin() + lead);
    callSpacing.erase(callSpacing.begin(), callSpacing.begin() + lead);
    if (calls.empty()) {
        result.failure = QStringLiteral("no channel has a peak");
        return result;
    }

    // Quality from the features of each call.
    const int n = int(calls.size());
    result.bases.resize(n);
    result.locations.resize(n);
    result.qualities.resize(n);
    result.features.resize(n);
    std::vector<double> window;
    // The median called height of the calls within levelReach of each call.
    std::vector<double> localHeight(n, 1.0);
    for (int i = 0; i < n; ++i) {
        const Peak &p = calls[i];
        result.locations[i] = p.position;
        if (p.channel < 0) {
            result.bases[i] = 'N';
            continue;
        }
        result.bases[i] = channelLetters[p.channel];
        const double s = callSpacing[i];
        const int half = std::max(1, int(s / 4));
        const int first = std::max(0, p.position - half);
        const int last = std::min(length - 1, p.position + half);
        int other = 0;
        for (int c = 0; c < 4; ++c) {
            if (c == p.channel)
                continue;
            const int *v = channels[c].constData();
            for (int t = first; t <= last; ++t)
                other = std::max(other, v[t]);
        }
        Features &f = result.features[i];
        f.ratio = std::clamp(double(p.height) / std::max(other, 1), 1.0, 100.0);
        // Against the spacing of the calls close around: near the read's start the spacing
        // changes faster than the wide window follows.
        window.clear();
        for (int k = std::max(1, i - closeReach); k <= std::min(n - 1, i + closeReach); ++k)
            window.push_back(calls[k].position - calls[k - 1].position);
        const double close = window.size() >= 4 ? std::max(1.0, median(window)) : s;
        const double before = i > 0 ? p.position - calls[i - 1].position : close;
        const double after = i + 1 < n ? calls[i + 1].position - p.position : close;
        f.deviation = std::min(2.0, (std::abs(before - close) + std::abs(after - close)) / close);
        window.clear();
        for (int k = std::max(0, i - levelReach); k <= std::min(n - 1, i + levelReach); ++k) {
            if (calls[k].channel >= 0)
                window.push_back(calls[k].height);
        }
        localHeight[i] = std::max(1.0, median(window));
        f.level = std::clamp(double(p.height) / localHeight[i], 0.01, 1.0);
        // How far the called channel falls between this call and each neighbour, as a share
        // of its height: the shallower valley counts.
        const int *v = channels[p.channel].constData();
        const int from = i > 0 ? calls[i - 1].position : std::max(0, p.position - int(s));
        const int to =
            i + 1 < n ? calls[i + 1].position : std::min(length - 1, p.position + int(s));
        int lowBefore = p.height;
        for (int t = from; t < p.position; ++t)
            lowBefore = std::min(lowBefore, v[t]);
        int lowAfter = p.height;
        for (int t = p.position + 1; t <= to; ++t)
            lowAfter = std::min(lowAfter, v[t]);
        f.resolution = p.height > 0 ? 1.0 - double(std::max(lowBefore, lowAfter)) / p.height : 0.0;
        f.resolution = std::clamp(f.resolution, 0.0, 1.0);
        f.filled = p.filled;
    }
    // The neighbourhood: the worst spacing of the calls around and the weakest ratio, since
    // errors come where the run of peaks breaks down; and the read around: the mean of the
    // ratios and spacing deviations of the calls within levelReach, and their signal against
    // the read's typical height.
    window.clear();
    for (int i = 0; i < n; ++i) {
        if (calls[i].channel >= 0)
            window.push_back(calls[i].height);
    }
    const double readLevel = std::max(1.0, median(window));
    const std::array<double, predictorCount> &w = weights();
    for (int i = 0; i < n; ++i) {
        if (calls[i].channel < 0)
            continue;
        Features &f = result.features[i];
        f.neighbourDeviation = 0.0;
        for (int k = std::max(0, i - deviationReach); k <= std::min(n - 1, i + deviationReach); ++k)
            f.neighbourDeviation = std::max(f.neighbourDeviation, result.features[k].deviation);
        f.neighbourRatio = f.ratio;
        for (int k = std::max(0, i - ratioReach); k <= std::min(n - 1, i + ratioReach); ++k) {
            if (calls[k].channel >= 0)
                f.neighbourRatio = std::min(f.neighbourRatio, result.features[k].ratio);
        }
        double logRatios = 0.0;
        double deviations = 0.0;
        int counted = 0;
        for (int k = std::max(0, i - levelReach); k <= std::min(n - 1, i + levelReach); ++k) {
            if (calls[k].channel < 0)
                continue;
            logRatios += std::log(result.features[k].ratio);
            deviations += result.features[k].deviation;
            ++counted;
        }
        f.surroundingRatio = std::exp(logRatios / counted);
        f.surroundingDeviation = deviations / counted;
        f.decay = std::clamp(localHeight[i] / readLevel, 0.01, 10.0);
        result.qualities[i] = phred(errorProbability(f, w));
    }
    return result;
}

QVector<Trace::Call> BaseCaller::records(const Result &result, bool edited)
{
    QVector<Trace::Call> out(result.bases.size());
    for (int i = 0; i < out.size(); ++i)
        out[i] = {result.bases.at(i), result.locations.at(i), result.qualities.at(i), edited};
    return out;
}

QVector<int> BaseCaller::qualitiesFor(const Trace &trace, const Result &result)
{
    QVector<int> out;
    if (result.isEmpty())
        return out;
    const QByteArray own = trace.sequence().byteArray().toUpper();
    const QVector<int> &locations = trace.baseLocations();
    out.fill(0, trace.baseCount());
    const int n = result.bases.size();
    int k = 0;
    for (int i = 0; i < out.size() && i < locations.size(); ++i) {
        const int at = locations.at(i);
        while (k + 1 < n &&
               std::abs(result.locations.at(k + 1) - at) <= std::abs(result.locations.at(k) - at))
            ++k;
        const int before = k > 0 ? result.locations.at(k) - result.locations.at(k - 1) : 0;
        const int after = k + 1 < n ? result.locations.at(k + 1) - result.locations.at(k) : 0;
        const int spacing = std::max({before, after, 2});
        if (std::abs(result.locations.at(k) - at) * 2 <= spacing && result.bases.at(k) == own.at(i))
            out[i] = result.qualities.at(k);
    }
    return out;
}

bool BaseCaller::supplyQualities(Trace &trace)
{
    if (QualityTrimmer::hasQualities(trace.baseScores(), trace.baseCount()) ||
        trace.baseCount() == 0)
        return false;
    const Result result = call(trace);
    const QVector<int> qualities = qualitiesFor(trace, result);
    if (!QualityTrimmer::hasQualities(qualities, trace.baseCount()))
        return false;
    QVector<Trace::Call> calls = trace.calls(0, trace.baseCount());
    for (int i = 0; i < calls.size(); ++i)
        calls[i].score = qualities.at(i);
    return trace.setCalls(calls);
}

bool BaseCaller::callAgain(Trace &trace, bool markEdited)
{
    const Result result = call(trace);
    if (result.isEmpty())
        return false;
    return trace.setCalls(records(result, markEdited));
}
