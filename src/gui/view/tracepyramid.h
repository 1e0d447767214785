#ifndef VELUTRA_TRACEPYRAMID_H
#define VELUTRA_TRACEPYRAMID_H

#include "rangeextremes.h"

#include <QChar>
#include <QHash>

class Trace;

/// The lowest and highest samples of each channel of a trace, and the lowest and highest quality
/// scores, over blocks of every size (see RangeExtremes): where thousands of samples or bases
/// share a pixel column, a paint asks for their extremes per column instead of visiting each.
/// Made for one state of a trace; whoever changes the trace makes it again.
class TracePyramid
{
public:
    /// The blocks of trace's channels and scores.
    explicit TracePyramid(const Trace &trace);

    /// The blocks of the channel of letter; null for a letter the trace has no channel for.
    const RangeExtremes *channel(QChar letter) const;
    /// The blocks of the quality scores.
    const RangeExtremes &scores() const { return mScores; }
    /// Bytes held by all blocks.
    qint64 bytes() const;

private:
    QHash<QChar, RangeExtremes> mChannels;
    RangeExtremes mScores;
};

#endif
