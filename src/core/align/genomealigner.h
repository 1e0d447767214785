#ifndef VELUTRA_GENOMEALIGNER_H
#define VELUTRA_GENOMEALIGNER_H

#include "genometools.h"
#include "readaligner.h"
#include "readalignment.h"
#include "reference.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class Trace;

/// Where a read lies in a reference of one or many records, and how it differs there.
struct GenomePlacement
{
    bool placed = false;
    QString failure; ///< why the read has no place, when not placed
    int contig = -1; ///< index into GenomeAligner::contigs()
    QString contigName;
    qint64 contigLength = 0;
    /// The alignment on the contig: refStart, refEnd and the differences' refPos count from 1
    /// on the whole contig, the columns' refIndex from 0.
    ReadAlignment alignment;
    /// Whether another place is as good as this one (a repeat): the read cannot tell them apart.
    bool repeat = false;
    /// The places as good as this one, this one first, as "contig:start-end" (1-based).
    QStringList equalPlaces;
    int mapq = 0; ///< 60 for a place of its own, 0 in a repeat

    /// "chr2:1,234,567–1,235,420": the contig and the 1-based range, with thousands separators.
    QString placeName() const;
};

/// Places reads on a reference of one or many records. Small references (below indexThreshold
/// bases in all) are aligned record by record with ReadAligner; a large one goes through a
/// GenomeIndex, whose candidate places are then aligned exactly by ReadAligner in a window
/// around each, so a read's differences are the same as on a small reference.
class GenomeAligner
{
public:
    /// References of this many bases in all or more are searched through an index.
    static constexpr qint64 indexThreshold = 100000;
    /// How many candidate places of the index are aligned exactly.
    static constexpr int maxCandidates = 5;
    /// Bases of reference taken on each side of a candidate beyond the read's own length.
    static constexpr int windowMargin = 200;

    /// Aligns to each of these records (each circular or not by its own flag).
    GenomeAligner(const QVector<Reference> &records, const ReadAligner::Settings &settings);
    /// Aligns through index, which must outlive the aligner.
    GenomeAligner(const GenomeIndex *index, const ReadAligner::Settings &settings);

    /// Places reads on that contig only (NAME@FILE); -1, the default, for every contig.
    void setOnlyContig(int contig) { mOnlyContig = contig; }

    QVector<GenomeContig> contigs() const;
    /// The upper-case bases start..end-1 (0-based) of a contig, clamped to it.
    QByteArray fetch(int contig, qint64 start, qint64 end) const;

    /// The best place of the read's bases with their scores (fewer scores than bases: the rest
    /// count as unknown).
    GenomePlacement place(const QByteArray &bases, const QVector<int> &scores) const;
    GenomePlacement place(const Trace &trace) const;

    const ReadAligner::Settings &settings() const { return mSettings; }

private:
    GenomePlacement placeInRecords(const QByteArray &bases, const QVector<int> &scores) const;
    GenomePlacement placeInIndex(const QByteArray &bases, const QVector<int> &scores) const;

    QVector<Reference> mRecords;
    const GenomeIndex *mIndex = nullptr;
    ReadAligner::Settings mSettings;
    int mOnlyContig = -1;
};

#endif
