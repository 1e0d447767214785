#include "fastqwriter.h"

#include "callletters.h"
#include "outputbuffer.h"
#include "sequence.h"

namespace {

// The name on the header line: a line end in it (a file name may hold one) would end the
// header there and turn the rest of the name into a line of the record.
QByteArray headerOf(const QString &name)
{
    QByteArray bytes = name.toUtf8();
    bytes.replace('\n', ' ').replace('\r', ' ');
    return bytes;
}

} // namespace

void FastqWriter::write(const QString &name, const Sequence &sequence, const QVector<int> &scores,
                        OutputBuffer &out)
{
    const QByteArray bases = CallLetters::writable(sequence.byteArray());
    out.append('@');
    out.append(headerOf(name));
    out.append('\n');
    out.append(bases);
    out.append(QByteArrayLiteral("\n+\n"));
    for (int i = 0; i < bases.size(); ++i) {
        const int quality = i < scores.size() ? qBound(0, scores.at(i), maxQuality) : 0;
        out.append(char(33 + quality));
    }
    out.append('\n');
}

QByteArray FastqWriter::record(const QString &name, const Sequence &sequence,
                               const QVector<int> &scores)
{
    return OutputBuffer::bytesOf([&](OutputBuffer &out) { write(name, sequence, scores, out); },
                                 name.size() + 2 * sequence.length() + 8);
}
