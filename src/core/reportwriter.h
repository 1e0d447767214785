#ifndef VELUTRA_REPORTWRITER_H
#define VELUTRA_REPORTWRITER_H

#include "qualitytrimmer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class OutputBuffer;
class Trace;

/// The quality report of a plate: one row per read with its source, quality figures, trimmed
/// range and signal strength, as a tab-separated table or a JSON array. Numbers are written in
/// the C locale with fixed decimals: qualities with 2, signals with 1.
class ReportWriter
{
public:
    enum class Format { Tsv, Json };

    /// One read of the report.
    struct Entry
    {
        QString file; ///< as the user named it
        QString format; ///< "ABIF" or "SCF"; empty when not known
        const Trace *trace = nullptr; ///< null when the file gave no usable trace
        QString failure; ///< the status of a file without a trace ("damaged", "not a trace")
    };

    struct Options
    {
        double trimCutoff = QualityTrimmer::defaultCutoff; ///< of trim_start and trim_end
    };

    /// The column names, in order.
    static QStringList columns();
    /// What comes before the first row: the header line, or the array's opening.
    static void writeBegin(Format format, OutputBuffer &out);
    /// What separates two rows (nothing, or the comma between two JSON objects).
    static void writeBetween(Format format, OutputBuffer &out);
    /// One row. A read without quality values gets the status "no quality values" and empty
    /// quality fields; an entry without a trace gets its failure as status and empty fields.
    static void writeRow(Format format, const Entry &entry, const Options &options,
                         OutputBuffer &out);
    /// What closes the report after rows rows.
    static void writeEnd(Format format, int rows, OutputBuffer &out);
};

#endif
