#include "tsvwriter.h"

#include "outputbuffer.h"
#include "trace.h"

void TsvWriter::write(const Trace &trace, OutputBuffer &out)
{
    const QList<QChar> letters = trace.basesAvaible();
    QVector<const QVector<int> *> channels;
    out.append('#');
    for (int j = 0; j < letters.size(); ++j) {
        if (j > 0)
            out.append('\t');
        out.append(QString(letters.at(j)).toUtf8());
        channels.append(&trace.datas().find(letters.at(j)).value());
    }
    out.append('\n');

    // The rows follow the first channel; a shorter channel leaves its field
    // empty where it has no sample rather than being read past its end.
    const int rows = trace.length();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < channels.size(); ++j) {
            if (j > 0)
                out.append('\t');
            const QVector<int> &channel = *channels.at(j);
            if (i < channel.size())
                out.appendNumber(channel.at(i));
        }
        out.append('\n');
    }
}

QByteArray TsvWriter::table(const Trace &trace)
{
    // About four fields of five bytes a sample.
    return OutputBuffer::bytesOf([&](OutputBuffer &out) { write(trace, out); },
                                 trace.length() * 20 + 16);
}
