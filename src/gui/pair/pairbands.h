#ifndef VELUTRA_PAIRBANDS_H
#define VELUTRA_PAIRBANDS_H

#include "consensus.h"

#include <QVector>

#include <memory>

class Trace;

/// The consensus of an amplicon and each of its reads laid on one axis of alignment columns, as
/// traces that the trace painter draws: column c takes the samples c x samplesPerColumn to
/// (c + 1) x samplesPerColumn - 1 in every band, so the bands line up column by column.
///
/// A read's trace spans the columns the read covers (firstColumn..lastColumn; its sample 0 is
/// the axis's sample firstSample) and holds, for each column where the read has a base, the
/// samples of that base's cell resampled to the column's width, and the base at the column's
/// centre; a reverse read is shown reverse-complemented, on the consensus strand. Columns where
/// the read has a gap carry no base, and their samples only repeat the last one: the painter
/// leaves them out (gapColumns), so the curves stop and resume there.
class PairBands
{
public:
    static constexpr int samplesPerColumn = 10;

    /// One band: its trace and which columns it shows.
    struct Band
    {
        std::unique_ptr<Trace> trace; ///< null for a read left out
        QVector<int> baseColumns; ///< ascending: the columns with a base
        QVector<int> gapColumns; ///< ascending: columns inside the band without a base
        int firstColumn = -1; ///< the first and last column the band covers; -1 for none
        int lastColumn = -1;
        /// The sample of the columns' axis where the trace's sample 0 lies: firstColumn x
        /// samplesPerColumn for a read, 0 for the consensus.
        int firstSample = 0;
        /// The number of the trace's first base as the position labels give it: the read's own
        /// base index (0-based, in its shown orientation); 1 for the consensus.
        int firstBaseNumber = 0;
        /// The signal height that fills the curve area (AmplitudeFit); 0 without signal.
        int referenceHeight = 0;
    };

    /// The band of read r of consensus, whose trace as read from its file is original; a read
    /// that was left out gives a band without trace.
    static Band readBand(const Consensus &consensus, int r, const Trace &original);
    /// The band of the consensus itself: its letters (lower case where marked low) and
    /// qualities over the columns it keeps, no signal.
    static Band consensusBand(const Consensus &consensus);
    /// The column under sample (columns of samplesPerColumn samples); -1 left of the first.
    static int columnOfSample(qint64 sample);
    /// The 0-based index, in the orientation a band shows it (reverse-complemented for a
    /// reverse read), of base index (0-based, as in its file) of read; what the band's labels
    /// count from.
    static int shownIndex(const Consensus::Read &read, int index);
    /// The share of agreeing letters where read overlaps the other reads used, column by column
    /// and read by read: a base agrees with the same base only; an N, an ambiguity code or a
    /// gap against a base is a difference, two gaps are not compared. compared gets the number
    /// of letters compared; 0 (and identity 0) for a read that overlaps no other.
    static double overlapIdentity(const Consensus &consensus, int read, int *compared);
};

#endif
