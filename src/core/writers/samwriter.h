#ifndef VELUTRA_SAMWRITER_H
#define VELUTRA_SAMWRITER_H

#include "genomealigner.h"
#include "genometools.h"

#include <QByteArray>
#include <QString>
#include <QVector>

/// The text of a SAM file of Sanger reads placed on a reference: a header with the contigs, one
/// read group a file and the command line, then one record a read, sorted by place (reads
/// without a place last). Bases and qualities go out whole on the reference's strand, the ends
/// outside the alignment soft-clipped; NM and MD count a read base as matching its reference
/// letter only when both are the same letter and not N, as SAM tools do.
class SamWriter
{
public:
    struct Read
    {
        QString name; ///< the record's name (QNAME)
        QString readGroup; ///< the read group's ID
        QByteArray bases; ///< the called bases, as the file holds them
        QVector<int> scores; ///< their qualities; none (or all 0) gives QUAL "*"
        GenomePlacement placement;
    };
    struct ReadGroup
    {
        QString id;
        QString sample;
    };

    /// The header: @HD (sorted by coordinate), @SQ of every contig, @RG of every read group and
    /// @PG with the command line.
    static QByteArray header(const QVector<GenomeContig> &contigs,
                             const QVector<ReadGroup> &readGroups, const QString &version,
                             const QString &commandLine);
    /// The record of one read (with its line feed); aligner gives the reference's bases.
    static QByteArray record(const Read &read, const GenomeAligner &aligner);
    /// The whole text: header, then the reads' records sorted by place.
    static QByteArray text(const QVector<Read> &reads, const QVector<ReadGroup> &readGroups,
                           const GenomeAligner &aligner, const QString &version,
                           const QString &commandLine);

    /// The letter of a read or reference code as SAM holds it: upper case, and N for anything
    /// that is no IUPAC nucleotide code.
    static char samBase(char code);
};

#endif
