/*
 * Writes one read as a four-line FASTQ record, either into a given buffer or as a byte array of
 * its own.
 */
#include "fastqwriter.h"

#include "outputbuffer.h"
#include "sequence.h"

void FastqWriter::write(const QString &name, const Sequence &sequence, const QVector<int> &scores,
                        OutputBuffer &out)
{
    const QByteArray &bases = sequence.byteArray();
    out.append('@');
    out.append(name.toUtf8());
    out.append('\n');
    out.append(bases);
    out.append(QByteArrayLiteral("\n+\n"));
    for (int i = 0; i < bases.size(); ++i) {
        // Exactly one character is written per base, since both lines must be equally long;
        // missing scores count as 0.
        const int quality = i < scores.size() ? qBound(0, scores.at(i), maxQuality) : 0;
        // Quality 40 becomes character 73, 'I'.
        out.append(char(33 + quality));
    }
    out.append('\n');
}

QByteArray FastqWriter::record(const QString &name, const Sequence &sequence,
                               const QVector<int> &scores)
{
    QByteArray bytes;
    bytes.reserve(name.size() + 2 * sequence.length() + 8);
    OutputBuffer out(&bytes);
    write(name, sequence, scores, out);
    out.finish();
    return bytes;
}
