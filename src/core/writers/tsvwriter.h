#ifndef VELUTRA_TSVWRITER_H
#define VELUTRA_TSVWRITER_H

#include <QByteArray>

class OutputBuffer;
class Trace;

/// The tab-separated table of a trace's channel signals, as the batch mode prints it and the
/// "CSV dataset" export saves it.
class TsvWriter
{
public:
    /// Writes the header "#A<tab>C..." (channels in the order of Trace::basesAvaible()) and one
    /// row per sample of the first channel; a channel without sample i leaves its field empty.
    static void write(const Trace &trace, OutputBuffer &out);
    /// The same table as bytes.
    static QByteArray table(const Trace &trace);
};

#endif
