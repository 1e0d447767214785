#ifndef VELUTRA_CLONEVERIFIER_H
#define VELUTRA_CLONEVERIFIER_H

#include "codingconsequence.h"
#include "consensus.h"
#include "readaligner.h"
#include "reference.h"

#include <QByteArray>
#include <QString>
#include <QVector>

/// Checks a clone with many reads against its map: every read is aligned to the reference
/// (ReadAligner: both strands, across the origin of a circular one), the reads are stacked
/// column by column over the reference (a column per reference base, and columns for bases
/// that reads have between two reference bases), and each column is decided by the consensus
/// rules of Consensus (the summed quality of each letter decides). What comes out is the
/// consensus of every covered base, the coverage along the reference, the differences of the
/// consensus from the reference with the reads for and against each and its consequences in
/// the coding features, and a verdict.
class CloneVerifier
{
public:
    /// The quality from which a read's base counts as good coverage.
    static constexpr int goodQuality = 20;
    /// Good reads a base needs to count as confirmed.
    static constexpr int confirmingReads = 2;
    /// Columns a read must cover on both sides of a difference for its vote to count: at its
    /// very end an aligner cannot tell an indel from a mismatch.
    static constexpr int voteAnchor = 5;

    /// One read: its name, called bases and quality scores (fewer scores than bases: the rest
    /// have none).
    struct Read
    {
        QString name;
        QByteArray bases;
        QVector<int> scores;
    };

    /// A stretch of the reference whose bases are covered alike.
    struct Coverage
    {
        int start = 0; ///< 1-based first and last reference position
        int end = 0;
        int reads = 0; ///< reads that cover each base (with a base or a gap)
        int goodReads = 0; ///< of them, those whose base (or gap) there has goodQuality or more
    };

    /// One read's word on a difference.
    struct Vote
    {
        int read = 0; ///< index in reads
        QByteArray bases; ///< its letters on the reference strand there, "-" for a gap
        int quality = -1; ///< the lowest quality of them; -1 without one
    };

    /// A difference of the consensus from the reference.
    struct Difference
    {
        /// As a read's: kind, refPos, refBases; readBases are the consensus letters and
        /// qualities their consensus qualities.
        ReadAlignment::Difference change;
        /// Reads that have the consensus letters, and covering reads that have something else;
        /// a read that ends within voteAnchor columns of the difference is in neither.
        QVector<Vote> supporting;
        QVector<Vote> contradicting;
        QVector<CodingConsequence> consequences;
    };

    struct Result
    {
        Reference reference;
        QVector<Read> reads; ///< as given (names, bases, scores)
        QVector<ReadAlignment> alignments; ///< one per read; not aligned says why
        /// The columns over the reference; reads that do not align have no cells.
        Consensus consensus;
        /// For each column, its 0-based reference index; for a column of bases between two
        /// reference bases, the index of the reference base before it.
        QVector<int> referenceIndex;
        QVector<bool> inserted; ///< for each column, whether it lies between reference bases
        QVector<Coverage> coverage; ///< in reference order, every base of the reference
        QVector<Difference> differences; ///< in reference order

        /// Reference bases covered by at least one read, and by confirmingReads good reads.
        int coveredBases() const;
        int confirmedBases() const;
        /// Reads that align.
        int alignedReads() const;
        /// The stretches of the reference (1-based, inclusive) covered by no read.
        QVector<QPair<int, int>> gaps() const;
        /// The consensus of each covered stretch, in reference order: its first and last
        /// reference position, bases and qualities.
        struct Stretch
        {
            int start = 0;
            int end = 0;
            QByteArray bases;
            QVector<int> qualities;
        };
        QVector<Stretch> stretches() const;
        /// "6,594 of 6,594 bases covered by ≥ 2 reads at Q ≥ 20; no difference", or
        /// "…; 3 differences, 1 in CDS bla: p.Gly238Ser".
        QString verdict() const;
    };

    /// Aligns every read with these aligner settings and combines them.
    static Result verify(const Reference &reference, const QVector<Read> &reads,
                         const ReadAligner::Settings &settings);
    /// verify() with the aligner's default settings.
    static Result verify(const Reference &reference, const QVector<Read> &reads);
};

#endif
