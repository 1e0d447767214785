#ifndef VELUTRA_DIFFERENCEWRITER_H
#define VELUTRA_DIFFERENCEWRITER_H

#include "sequence.h"

#include <QByteArray>
#include <QString>

class OutputBuffer;
struct ReadAlignment;

/// The tab-separated table of a read's differences from its reference, as the batch mode
/// prints it and the Differences panel saves it.
///
/// Columns: file, strand ("forward" or "reverse"), ref_pos (1-based), ref, read (letters on the
/// reference's strand, "-" on the side of a gap), read_pos (1-based, as every table of the
/// batch mode counts bases, whatever the view's numbering), quality (one per read letter, joined by commas; empty where the read has none),
/// kind (substitution, insertion, deletion, ambiguity).
class DifferenceWriter
{
public:
    /// Writes the header line.
    static void writeHeader(OutputBuffer &out);
    /// Writes one line per difference of alignment, the first column being file (tabs and line
    /// breaks in it become spaces, so they cannot break the table); nothing for a read that
    /// does not align.
    static void write(const QString &file, const ReadAlignment &alignment, OutputBuffer &out);
    /// The header and the lines of write() as bytes.
    static QByteArray table(const QString &file, const ReadAlignment &alignment);
    /// "forward" or "reverse".
    static QByteArray strandName(Sequence::Strand strand);
};

#endif
