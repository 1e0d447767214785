/*
 * Decides for each base of a trace which channel is its primary, which its secondary, and whether
 * the two make it mixed. Measured peaks go in, one call per peak entry comes out, and those calls
 * can then be written back over the read's letters as ambiguity codes. Nothing is kept between
 * calls, so peaks measured once can be judged again at another ratio.
 */
#include "secondarycaller.h"

#include "iupaccode.h"
#include "trace.h"

#include <cctype>

namespace {

// Heights are whole signal units, so a ratio typed as 0.33 must accept 33 over 100 even where
// the division rounds the other way.
constexpr double ratioTolerance = 1e-9;

} // namespace

char SecondaryCaller::ambiguityCode(char first, char second)
{
    if (ChannelPeaks::channelIndex(first) < 0 || ChannelPeaks::channelIndex(second) < 0)
        return 'N';
    // Each letter is a set of bases and the codes are looked up by the union: A and G give R, A
    // and A stay A.
    return IupacCode::code(IupacCode::bases(first) | IupacCode::bases(second));
}

QVector<SecondaryCaller::Call> SecondaryCaller::call(const Trace &trace, double ratio)
{
    return call(trace, ChannelPeaks::measure(trace), ratio);
}

QVector<SecondaryCaller::Call>
SecondaryCaller::call(const Trace &trace, const QVector<ChannelPeaks::Base> &peaks, double ratio)
{
    const QByteArray &bases = trace.sequence().byteArray();
    const QVector<int> &locations = trace.baseLocations();
    QVector<Call> calls(peaks.size());
    for (int i = 0; i < peaks.size(); ++i) {
        const ChannelPeaks::Base &peak = peaks[i];
        Call &result = calls[i];
        result.called = i < bases.size() ? bases.at(i) : 'N';
        result.code = result.called;

        int primary = ChannelPeaks::channelIndex(char(std::toupper(uchar(result.called))));
        // An N or an ambiguity code names no channel, so the highest peak is taken; on equal
        // heights the earlier channel stays.
        if (primary < 0) {
            for (int c = 0; c < ChannelPeaks::channelCount; ++c) {
                if (peak.height[c] > 0 && (primary < 0 || peak.height[c] > peak.height[primary]))
                    primary = c;
            }
        }
        // No letter and no peak: the call keeps its defaults, with code equal to the called
        // letter.
        if (primary < 0)
            continue;
        result.primary = ChannelPeaks::letters()[primary];
        if (peak.height[primary] > 0) {
            result.primaryHeight = peak.height[primary];
            result.primaryLocation = peak.location[primary];
        } else {
            // The called channel has no peak of its own in the cell (a shoulder in a run of one
            // letter, say): its signal where the base was called stands for it.
            result.primaryHeight = std::max(0, peak.atLocation[primary]);
            result.primaryLocation = result.primaryHeight > 0 ? locations.value(i, -1) : -1;
        }

        int secondary = -1;
        for (int c = 0; c < ChannelPeaks::channelCount; ++c) {
            if (c != primary && peak.height[c] > 0 &&
                (secondary < 0 || peak.height[c] > peak.height[secondary]))
                secondary = c;
        }
        if (secondary < 0)
            continue;
        result.secondary = ChannelPeaks::letters()[secondary];
        result.secondaryHeight = peak.height[secondary];
        result.secondaryLocation = peak.location[secondary];
        // The secondary stays recorded, but without a primary height there is nothing to divide
        // by, so ratio stays 0 and the base is not mixed.
        if (result.primaryHeight <= 0)
            continue;
        result.ratio = double(result.secondaryHeight) / double(result.primaryHeight);
        result.mixed = result.ratio >= ratio - ratioTolerance;
        // With A at 100, G at 40 and a ratio of 0.33, 0.4 passes and the code is R.
        if (result.mixed)
            result.code = ambiguityCode(result.primary, result.secondary);
    }
    return calls;
}

QByteArray SecondaryCaller::mixedSequence(const Trace &trace, const QVector<Call> &calls)
{
    QByteArray bases = trace.sequence().byteArray();
    // This works on a copy, so the trace keeps its letters; bases beyond the calls stay as they
    // were read.
    for (int i = 0; i < calls.size() && i < bases.size(); ++i) {
        if (calls[i].mixed)
            bases[i] = calls[i].code;
    }
    return bases;
}
