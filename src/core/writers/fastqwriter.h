#ifndef VELUTRA_FASTQWRITER_H
#define VELUTRA_FASTQWRITER_H

#include <QByteArray>
#include <QString>
#include <QVector>

class OutputBuffer;
class Sequence;

/// FASTQ text of called bases and their quality scores.
class FastqWriter
{
public:
    /// Highest quality that Phred+33 encodes in printable ASCII ('~').
    static constexpr int maxQuality = 93;

    /// One record: "@name", the bases on one line, "+", the qualities in
    /// Phred+33 on one line; each line ends with a newline. Scores above 93
    /// print as 93, a base without a score (or a negative one) as 0. A line end in the name
    /// is written as a space.
    static QByteArray record(const QString &name, const Sequence &sequence,
                             const QVector<int> &scores);
    /// Writes the same record to out.
    static void write(const QString &name, const Sequence &sequence, const QVector<int> &scores,
                      OutputBuffer &out);
};

#endif
