#ifndef VELUTRA_CHANNELPEAKS_H
#define VELUTRA_CHANNELPEAKS_H

#include <QVector>

#include <array>

class Trace;

/// The peak of each of the four channels in each called base's cell (the samples between the
/// base's boundaries). A peak is a true local maximum of the channel: it rises above the
/// signal around it by a share of its height, so a ripple on a neighbour's flank is not one;
/// where a cell has none, a shoulder (a peak merged into the flank of a taller one, which the
/// signal's curvature shows) stands for it. Measuring needs no threshold; the secondary calls and
/// the allele separation read the same table at any ratio.
class ChannelPeaks
{
public:
    static constexpr int channelCount = 4;
    /// How far, as a share of its height, a local maximum must rise above the lower of the
    /// two valleys around it to count as a peak.
    static constexpr double minimumProminence = 0.1;
    /// A cell without a true peak of a channel may hold a shoulder of it: a peak merged into the
    /// flank of a taller one, too shallow a valley between them to count. The signal bends down
    /// over it and up again on the way to the taller peak, each by at least this share of its
    /// height (in the second difference of the samples); a plain flank bends down only over
    /// the taller peak's top.
    static constexpr double shoulderBend = 0.08;
    /// Samples over which a shoulder's top bends down, at least: a ripple of noise is narrower.
    static constexpr int minimumShoulderWidth = 4;

    /// The peaks of one base, indexed as letters(): A, C, G, T.
    struct Base
    {
        std::array<int, channelCount> height {}; ///< highest true peak in the cell; 0 for none
        std::array<int, channelCount> location {-1, -1, -1, -1}; ///< its sample index; -1 for none
        std::array<int, channelCount> atLocation {}; ///< the channel's value at the base's location
    };

    /// The channel letters in the order of the arrays: "ACGT".
    static const char *letters() { return "ACGT"; }
    /// Index of an upper-case channel letter in letters(); -1 for any other letter.
    static int channelIndex(char letter);

    /// The peaks of every called base of trace, one entry per base location. A channel the
    /// trace lacks, or a cell outside the signal, gives heights of 0; an empty table when the
    /// trace has no base boundaries.
    static QVector<Base> measure(const Trace &trace);
};

#endif
