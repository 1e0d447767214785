#ifndef VELUTRA_DIFFERENCEWRITER_H
#define VELUTRA_DIFFERENCEWRITER_H

#include "sequence.h"

#include <QByteArray>
#include <QString>

class OutputBuffer;
class Reference;
struct ReadAlignment;

/// The tab-separated table of a read's differences from its reference, as the batch mode
/// prints it and the Differences panel saves it.
///
/// Columns: file, strand ("forward" or "reverse"), ref_pos (1-based), ref, read (letters on the
/// reference's strand, "-" on the side of a gap), read_pos (1-based, as every table of the
/// batch mode counts bases, whatever the view's numbering), quality (one per read letter, joined
/// by commas; empty where the read has none), kind (substitution, insertion, deletion,
/// ambiguity), consequence (what the difference does in each coding feature of an annotated
/// reference, "bla: missense p.Gly238Ser", joined by "; "; empty outside coding features and for
/// a reference without features).
class DifferenceWriter
{
public:
    /// Writes the header line; with contigs (a reference of many records or of genome size)
    /// a last column, contig, names the record each difference lies on.
    static void writeHeader(OutputBuffer &out, bool contigs = false);
    /// Writes one line per difference of alignment, the first column being file (tabs and line
    /// breaks in it become spaces, so they cannot break the table); nothing for a read that
    /// does not align. The consequences are those in the features of reference, when given.
    static void write(const QString &file, const ReadAlignment &alignment, OutputBuffer &out,
                      const Reference *reference = nullptr, const QString &contig = QString());
    /// The header and the lines of write() as bytes.
    static QByteArray table(const QString &file, const ReadAlignment &alignment,
                            const Reference *reference = nullptr);
    /// "forward" or "reverse".
    static QByteArray strandName(Sequence::Strand strand);
};

#endif
