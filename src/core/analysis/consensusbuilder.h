#ifndef VELUTRA_CONSENSUSBUILDER_H
#define VELUTRA_CONSENSUSBUILDER_H

#include "consensus.h"
#include "qualitytrimmer.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class Trace;

/// Makes the consensus of two or more reads of one amplicon (see Consensus for the rules of
/// each column).
///
/// Each read is first cut to the bases the quality trimmer keeps (a read without quality values
/// is kept whole). The first read with bases left is laid down as it is: the consensus is on
/// its strand. Every further read is aligned on both strands to the consensus of the reads
/// placed before it (for a pair: to the first read), both ends free, and placed on the strand
/// that aligns better; its names play no part. The scores are the reference aligner's with
/// mismatches weighed mismatchWeight times and gaps costing gapOpen + (k - 1) * gapExtend: with
/// both ends free, the reference aligner's own scores let a long alignment of unrelated bases
/// (about 60% identity) outscore a true overlap of up to 100 bases. A read
/// is left out, with the reason, when its identity over the overlap is below
/// ReadAligner::identityFloor or when fewer than minimumOverlap of its bases pair with the
/// consensus. A read's bases beyond an end of the consensus extend it; its bases outside the
/// alignment that face consensus bases (which the alignment left unpaired) are not used.
class ConsensusBuilder
{
public:
    /// Bases of a read that must pair with the consensus for it to be placed.
    static constexpr int minimumOverlap = 30;
    static constexpr int mismatchWeight = 2;
    static constexpr int gapOpen = 16;
    static constexpr int gapExtend = 4;

    /// One read: its name, called bases and quality scores (fewer scores than bases: the rest
    /// have none).
    struct Read
    {
        QString name;
        QByteArray bases;
        QVector<int> scores;
    };

    struct Settings
    {
        bool trim = true; ///< cut each read to the bases the quality trimmer keeps
        double trimCutoff = QualityTrimmer::defaultCutoff; ///< error probability per base
    };

    /// The read of a trace: its called bases and scores.
    static Read readOf(const QString &name, const Trace &trace);

    /// The consensus of the reads, in their order. Reads left out keep their place in
    /// Consensus::reads with used false and a failure; when no read has a base left the
    /// consensus is empty.
    static Consensus build(const QVector<Read> &reads, const Settings &settings);
    /// build() with the default settings.
    static Consensus build(const QVector<Read> &reads);
};

#endif
