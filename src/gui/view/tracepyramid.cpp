/*
 * Builds one RangeExtremes per channel and one for the scores, then serves them read-only.
 */
#include "tracepyramid.h"

#include "trace.h"

TracePyramid::TracePyramid(const Trace &trace)
    : mScores(trace.baseScores())
{
    for (auto it = trace.datas().constBegin(); it != trace.datas().constEnd(); ++it)
        mChannels.insert(it.key(), RangeExtremes(it.value()));
}

const RangeExtremes *TracePyramid::channel(QChar letter) const
{
    // The pointer returned refers into mChannels, so it must not outlive this pyramid.
    const auto it = mChannels.constFind(letter);
    return it == mChannels.constEnd() ? nullptr : &it.value();
}

qint64 TracePyramid::bytes() const
{
    qint64 total = mScores.bytes();
    for (const RangeExtremes &channel : mChannels)
        total += channel.bytes();
    return total;
}
