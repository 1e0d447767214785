#ifndef VELUTRA_READASSEMBLER_H
#define VELUTRA_READASSEMBLER_H

#include "consensus.h"
#include "consensusbuilder.h"

#include <QString>
#include <QVector>

/// Joins reads into contigs without a reference: every pair of reads is aligned (both
/// strands, both ends free, with ConsensusBuilder's scores and floors) to find which overlap;
/// the reads that overlap, directly or through others, make one contig. Within a contig the
/// reads are laid down starting from the read with the most overlap, each next read being the
/// one that overlaps the placed reads most, and joined by ConsensusBuilder, so a contig's
/// consensus follows the same rules as a pair's (the summed quality of each letter decides).
/// A read that overlaps no other is left alone.
class ReadAssembler
{
public:
    /// Where one read went.
    struct Placement
    {
        int contig = -1; ///< index in contigs; -1 for a read that joins nothing
        Sequence::Strand strand = Sequence::Forward; ///< on the contig's strand
        int start = 0; ///< 1-based first and last consensus positions it covers
        int end = 0;
        QString failure; ///< why it joins nothing
    };

    struct Contig
    {
        Consensus consensus; ///< its reads in the order they were laid down
        QVector<int> order; ///< for each read of consensus, its index in the reads given
        QVector<int> reads; ///< the indexes of the reads it holds, in that order
    };

    struct Result
    {
        QVector<Contig> contigs; ///< longest first
        QVector<Placement> placements; ///< one per read given
    };

    static Result assemble(const QVector<ConsensusBuilder::Read> &reads,
                           const ConsensusBuilder::Settings &settings);
    static Result assemble(const QVector<ConsensusBuilder::Read> &reads);
};

#endif
