#include "differencewriter.h"

#include "callletters.h"
#include "outputbuffer.h"
#include "readalignment.h"

void DifferenceWriter::writeHeader(OutputBuffer &out)
{
    out.append(QByteArrayLiteral("file\tstrand\tref_pos\tref\tread\tread_pos\tquality\tkind\n"));
}

QByteArray DifferenceWriter::strandName(Sequence::Strand strand)
{
    return strand == Sequence::Reverse ? QByteArrayLiteral("reverse")
                                       : QByteArrayLiteral("forward");
}

void DifferenceWriter::write(const QString &file, const ReadAlignment &alignment, OutputBuffer &out)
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
        out.appendNumber(d.readIndex + 1);
        out.append('\t');
        for (int i = 0; i < d.qualities.size(); ++i) {
            if (i > 0)
                out.append(',');
            if (d.qualities.at(i) >= 0)
                out.appendNumber(d.qualities.at(i));
        }
        out.append('\t');
        out.append(ReadAlignment::kindName(d.kind).toLatin1());
        out.append('\n');
    }
}

QByteArray DifferenceWriter::table(const QString &file, const ReadAlignment &alignment)
{
    return OutputBuffer::bytesOf([&](OutputBuffer &out) {
        writeHeader(out);
        write(file, alignment, out);
    });
}
