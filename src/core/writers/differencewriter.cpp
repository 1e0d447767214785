/*
 * Turns the differences of one aligned read into tab-separated rows. The file name and strand are
 * prepared once, then each difference is written field by field, with its coding consequence
 * worked out from the reference on the way. Free text has its tabs and line breaks replaced before
 * it is appended, and bases pass through CallLetters. Header and rows are written by separate
 * calls, which must agree on whether there is a contig column.
 */
#include "differencewriter.h"

#include "callletters.h"
#include "codingconsequence.h"
#include "outputbuffer.h"
#include "readalignment.h"
#include "reference.h"

void DifferenceWriter::writeHeader(OutputBuffer &out, bool contigs)
{
    out.append(QByteArrayLiteral(
        "file\tstrand\tref_pos\tref\tread\tread_pos\tquality\tkind\tconsequence"));
    out.append(contigs ? QByteArrayLiteral("\tcontig\n") : QByteArrayLiteral("\n"));
}

QByteArray DifferenceWriter::strandName(Sequence::Strand strand)
{
    return strand == Sequence::Reverse ? QByteArrayLiteral("reverse")
                                       : QByteArrayLiteral("forward");
}

void DifferenceWriter::write(const QString &file, const ReadAlignment &alignment, OutputBuffer &out,
                             const Reference *reference, const QString &contig)
{
    if (!alignment.aligned)
        return;
    QByteArray name = file.toUtf8();
    for (char &c : name) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    const QByteArray strand = strandName(alignment.strand);
    for (const ReadAlignment::Difference &d : alignment.differences) {
        out.append(name);
        out.append('\t');
        out.append(strand);
        out.append('\t');
        out.appendNumber(d.refPos);
        out.append('\t');
        out.append(CallLetters::writable(d.refBases, true));
        out.append('\t');
        out.append(CallLetters::writable(d.readBases, true));
        out.append('\t');
        // readIndex counts from 0 and the column from 1, so index 0 is printed as 1.
        out.appendNumber(d.readIndex + 1);
        out.append('\t');
        // The commas are written even around a missing (negative) quality, so each value keeps its
        // place: 30, -1, 20 becomes "30,,20".
        for (int i = 0; i < d.qualities.size(); ++i) {
            if (i > 0)
                out.append(',');
            if (d.qualities.at(i) >= 0)
                out.appendNumber(d.qualities.at(i));
        }
        out.append('\t');
        out.append(ReadAlignment::kindName(d.kind).toLatin1());
        out.append('\t');
        // Without features the field is left empty; its tab is already out, so the row keeps its
        // nine columns.
        if (reference && !reference->features().isEmpty()) {
            QByteArray text =
                CodingConsequence::describe(CodingConsequence::of(*reference, d)).toUtf8();
            for (char &c : text) {
                if (c == '\t' || c == '\n' || c == '\r')
                    c = ' ';
            }
            out.append(text);
        }
        // The tab belongs to the optional column: a contig given here needs a header written with
        // contigs set, and an empty contig gives a row one field shorter than that header.
        if (!contig.isEmpty()) {
            QByteArray text = contig.toUtf8();
            for (char &c : text) {
                if (c == '\t' || c == '\n' || c == '\r')
                    c = ' ';
            }
            out.append('\t');
            out.append(text);
        }
        out.append('\n');
    }
}

QByteArray DifferenceWriter::table(const QString &file, const ReadAlignment &alignment,
                                   const Reference *reference)
{
    return OutputBuffer::bytesOf([&](OutputBuffer &out) {
        writeHeader(out);
        write(file, alignment, out, reference);
    });
}
