#ifndef VELUTRA_READSTATISTICS_H
#define VELUTRA_READSTATISTICS_H

#include <QVector>

class Trace;

/// Figures of a read's quality and signal, as a sequencing core reports them per read. A base
/// without a score, or with a negative one, counts as quality 0.
class ReadStatistics
{
public:
    /// The quality that q20 counts and that the contiguous read length's average must reach.
    static constexpr int goodQuality = 20;
    /// Bases on each side of a base in the contiguous read length's moving average.
    static constexpr int crlHalfWindow = 10;

    /// The mean quality of bases from..from+count-1; 0 when count is 0 or less.
    static double meanQuality(const QVector<int> &scores, int from, int count);
    /// How many of the first baseCount bases have a quality of at least quality.
    static int countAtLeast(const QVector<int> &scores, int baseCount, int quality);
    /// The contiguous read length: the length of the longest run of bases whose moving average
    /// quality is at least goodQuality, the average taken over the bases up to crlHalfWindow on
    /// each side of the base (fewer near the read's ends, where the window is cut).
    static int contiguousReadLength(const QVector<int> &scores, int baseCount);
    /// The mean peak height under the called bases of letter (A, C, G or T; lower case
    /// counts): the sample of that letter's channel at each such base's location. Bases whose
    /// location lies outside the channel are left out; count receives how many were taken.
    static double meanPeakHeight(const Trace &trace, char letter, int *count);
};

#endif
