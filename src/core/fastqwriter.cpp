#include "fastqwriter.h"

#include "sequence.h"

QByteArray FastqWriter::record(const QString &name, const Sequence &sequence,
                               const QVector<int> &scores)
{
    const QByteArray &bases = sequence.byteArray();
    const QByteArray header = name.toUtf8();
    QByteArray out;
    out.reserve(header.size() + 2 * bases.size() + 8);
    out.append('@').append(header).append('\n');
    out.append(bases).append('\n');
    out.append("+\n");
    for (int i = 0; i < bases.size(); ++i) {
        const int quality = i < scores.size() ? qBound(0, scores.at(i), maxQuality) : 0;
        out.append(char(33 + quality));
    }
    out.append('\n');
    return out;
}
