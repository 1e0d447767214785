#ifndef VELUTRA_PEAKSWRITER_H
#define VELUTRA_PEAKSWRITER_H

#include "secondarycaller.h"

#include <QByteArray>
#include <QVector>

class OutputBuffer;
class Trace;

/// The tab-separated table of a read's peaks, one row per base, as --peaks prints it.
///
/// Columns: index (1-based), called, primary, secondary (empty where no other channel has a
/// peak in the cell), primary_height, secondary_height (signal units), ratio (secondary over
/// primary, 3 decimals), quality (empty where the read has no score), code (the IUPAC code of
/// primary and secondary where the base is mixed at the calls' ratio, else the called letter).
class PeaksWriter
{
public:
    /// Writes the header line and one row per call; calls come from SecondaryCaller on trace.
    static void write(const Trace &trace, const QVector<SecondaryCaller::Call> &calls,
                      OutputBuffer &out);
    /// The same table as bytes.
    static QByteArray table(const Trace &trace, const QVector<SecondaryCaller::Call> &calls);
};

#endif
