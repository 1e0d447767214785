#ifndef VELUTRA_FASTAWRITER_H
#define VELUTRA_FASTAWRITER_H

#include <QByteArray>
#include <QString>

class OutputBuffer;
class Sequence;

/// FASTA text of a sequence: the bytes of Sequence::toFasta() in UTF-8, written without
/// building the text twice.
class FastaWriter
{
public:
    /// Writes ">name", a newline and the residues, a newline before residue i whenever i + 1 is
    /// a multiple of 71 (lines of 70, then 71); nothing after the last residue. A line end in
    /// the name is written as a space.
    static void write(const QString &name, const Sequence &sequence, OutputBuffer &out);
    /// The same record as bytes.
    static QByteArray record(const QString &name, const Sequence &sequence);
};

#endif
