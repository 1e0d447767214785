/*
 * Measures how a read's signal splits among the four bases at each position of a guide, and marks
 * positions where a base other than the guide's stands out. Peak heights at the calls become
 * percentages per read channel, and the bases flanking the guide, in the control if one is given,
 * supply each channel's mean and spread. Thresholds follow from these. Working arrays stay in read
 * channel order; only the stored positions are turned to the guide's strand.
 */
#include "baseeditanalysis.h"

#include "trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int channelCount = 4;
const char channelLetters[] = "ACGT";

// The share (percent) of each channel's peak height at every called base, on the read's strand.
QVector<std::array<double, 4>> sharesOf(const Trace &trace)
{
    const QVector<int> &locations = trace.baseLocations();
    QVector<std::array<double, 4>> shares(locations.size());
    // A channel the trace lacks stays null and counts as height 0, so the others still share out
    // 100 percent.
    const QVector<int> *channels[channelCount] = {};
    for (int c = 0; c < channelCount; ++c) {
        const auto it = trace.datas().constFind(QChar::fromLatin1(channelLetters[c]));
        channels[c] = it == trace.datas().constEnd() ? nullptr : &it.value();
    }
    for (int i = 0; i < locations.size(); ++i) {
        std::array<double, 4> h {};
        double sum = 0.0;
        for (int c = 0; c < channelCount; ++c) {
            if (!channels[c])
                continue;
            const QVector<int> &signal = *channels[c];
            // The highest of three samples tolerates a location one sample off the top. Starting
            // from 0 makes negative samples count as 0, and the bounds test covers calls at the
            // signal's ends.
            for (int t = locations[i] - 1; t <= locations[i] + 1; ++t) {
                if (t >= 0 && t < signal.size())
                    h[c] = std::max(h[c], double(signal[t]));
            }
            sum += h[c];
        }
        // Heights 300, 0, 100, 0 give 75, 0, 25, 0; a base without signal gets four zeros instead
        // of a division by zero.
        for (int c = 0; c < channelCount; ++c)
            shares[i][c] = sum > 0 ? 100.0 * h[c] / sum : 0.0;
    }
    return shares;
}

// The mean and standard deviation of each channel's share at the bases around the guide that
// are not called by that channel (the guide itself left out).
void background(const QVector<std::array<double, 4>> &shares, const QByteArray &calls,
                const GuideSite &site, int flank, std::array<double, 4> *mean,
                std::array<double, 4> *deviation)
{
    const int from = std::max(0, site.start - flank);
    const int to = std::min(int(shares.size()), site.start + site.guide.size() + flank);
    for (int c = 0; c < channelCount; ++c) {
        double sum = 0.0;
        double squares = 0.0;
        int count = 0;
        for (int i = from; i < to; ++i) {
            // Edited bases inside the guide would raise the background and hide themselves.
            if (i >= site.start && i < site.start + site.guide.size())
                continue;
            if (calls[i] == channelLetters[c])
                continue;
            // Running sums suffice for the sample variance: shares 1 and 3 give sum 4, squares 10
            // and (10 - 16 / 2) / 1 = 2. Rounding can push the difference just below zero, hence
            // the clamp before the root.
            sum += shares[i][c];
            squares += shares[i][c] * shares[i][c];
            ++count;
        }
        (*mean)[c] = count ? sum / count : 0.0;
        (*deviation)[c] =
            count > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / count) / (count - 1))) : 0.0;
    }
}

// The channel index on the guide's strand of read channel c.
int strandChannel(int c, bool reverse)
{
    return reverse ? channelCount - 1 - c : c; // A<->T, C<->G in the order ACGT
}

} // namespace

BaseEditAnalysis::Result BaseEditAnalysis::analyse(const Trace &edited, const QByteArray &guide,
                                                   const Trace *control, const Settings &settings)
{
    Result result;
    const QByteArray calls = edited.sequence().byteArray().toUpper();
    // Equal sizes let one base index serve both the calls and the shares.
    if (calls.isEmpty() || edited.baseLocations().size() != calls.size()) {
        result.error = QStringLiteral("a read without called bases and their peaks");
        return result;
    }
    result.site = findGuide(calls, guide, Nuclease(), settings.maxMismatches, false, &result.error);
    if (!result.site.isValid())
        return result;
    const QVector<std::array<double, 4>> shares = sharesOf(edited);

    // The background: the control's at the same positions, or the read's own.
    std::array<double, 4> mean {};
    std::array<double, 4> deviation {};
    QVector<std::array<double, 4>> controlShares;
    GuideSite controlSite;
    if (control) {
        const QByteArray controlCalls = control->sequence().byteArray().toUpper();
        if (controlCalls.isEmpty() || control->baseLocations().size() != controlCalls.size()) {
            result.error = QStringLiteral("a control without called bases and their peaks");
            return result;
        }
        // The control is held to one mismatch, whatever settings.maxMismatches allows for the
        // edited read.
        controlSite = findGuide(controlCalls, guide, Nuclease(), 1, false, &result.error);
        if (!controlSite.isValid()) {
            result.error.replace(QStringLiteral("the read's calls"),
                                 QStringLiteral("the control's calls"));
            return result;
        }
        controlShares = sharesOf(*control);
        background(controlShares, controlCalls, controlSite, settings.backgroundFlank, &mean,
                   &deviation);
    } else {
        background(shares, calls, result.site, settings.backgroundFlank, &mean, &deviation);
    }

    const GuideSite &site = result.site;
    result.positions.resize(site.guide.size());
    for (int p = 1; p <= site.guide.size(); ++p) {
        Position &position = result.positions[p - 1];
        position.position = p;
        position.readIndex = site.readIndex(p);
        position.reference = site.guide[p - 1];
        const int reference = int(std::strchr(channelLetters, position.reference) - channelLetters);
        for (int c = 0; c < channelCount; ++c) {
            const int g = strandChannel(c, site.reverse);
            position.shares[g] = shares[position.readIndex][c];
            double base = mean[c];
            // Applying strandChannel again turns g into the control's own channel, as the control
            // may be read from the other strand.
            if (control)
                base =
                    controlShares[controlSite.readIndex(p)][strandChannel(g, controlSite.reverse)];
            // With mean 1, deviation 0.5 and the default settings, a base of 1 gives max(2.5, 3) =
            // 3, while a control share of 5 gives max(6.5, 3) = 6.5.
            position.threshold[g] =
                std::max(base + settings.deviations * deviation[c], mean[c] + settings.minExcess);
        }
        const bool inWindow =
            p >= settings.windowFrom && (settings.windowTo <= 0 || p <= settings.windowTo);
        for (int g = 0; g < channelCount; ++g) {
            // The guide's own base is skipped because a high share is normal for it. A share equal
            // to its threshold does not count.
            if (inWindow && g != reference && position.shares[g] > position.threshold[g])
                position.significant = true;
        }
    }
    return result;
}
