#ifndef VELUTRA_REPORTWRITER_H
#define VELUTRA_REPORTWRITER_H

#include "qualitytrimmer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class OutputBuffer;
struct Consensus;
class GenomeAligner;
class ReadAligner;
class Trace;
struct ReadReport;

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
        /// When set, each read is aligned to its reference and the row gains ref_start,
        /// ref_end, strand, identity (percent), substitutions, insertions and deletions before
        /// the status, which is "no alignment" for a read that does not align (its reference
        /// fields then empty).
        const ReadAligner *aligner = nullptr;
        /// A reference of many records or of genome size: instead of aligner, each read is
        /// placed on it, and the row gains contig (the record it lies on) before ref_start.
        const GenomeAligner *genome = nullptr;
        /// When set, receives why a read does not align to the aligner's reference (empty
        /// for a read that aligns).
        QString *alignmentFailure = nullptr;
    };

    /// The column names, in order, without the reference's.
    static QStringList columns();
    /// The column names of a report made with these options.
    static QStringList columns(const Options &options);
    /// The metadata keys that the columns read, ABIF's and SCF's: a trace loaded for the
    /// report needs no other metadata item.
    static QStringList metadataKeys();
    /// What comes before the first row: the header line, or the array's opening.
    static void writeBegin(Format format, OutputBuffer &out);
    /// The same for a report made with these options.
    static void writeBegin(Format format, const Options &options, OutputBuffer &out);
    /// What separates two rows (nothing, or the comma between two JSON objects).
    static void writeBetween(Format format, OutputBuffer &out);
    /// One row. A read without quality values gets the status "no quality values" and empty
    /// quality fields; an entry without a trace gets its failure as status and empty fields.
    static void writeRow(Format format, const Entry &entry, const Options &options,
                         OutputBuffer &out);
    /// One row of a report already worked out (by reportOf(), with the same options).
    static void writeRow(Format format, const ReadReport &report, const Options &options,
                         OutputBuffer &out);
    /// The figures of entry's row, with the options' trim cutoff and reference.
    static ReadReport reportOf(const Entry &entry, const Options &options);
    /// The row of a report by column name, with the values that the JSON report holds (null
    /// for an empty field).
    static QJsonObject rowOf(const ReadReport &report, const Options &options);
    /// What closes the report after rows rows.
    static void writeEnd(Format format, int rows, OutputBuffer &out);

    /// One amplicon of the consensus report (the report of a run with --consensus).
    struct PairEntry
    {
        QString pair; ///< the amplicon's name
        QStringList files; ///< its files, as the user named them
        const Consensus *consensus = nullptr; ///< null when none of its files could be read
        /// "ok", "no partner", "reads left out", or the status of a file that could not be read
        QString status;
    };
    /// The columns of the consensus report: pair, files (joined by ", "), reads_used,
    /// consensus_length, conflicts, mean_quality (of the consensus, 2 decimals), both_covered
    /// (consensus positions covered by two reads or more), status.
    static QStringList pairColumns();
    /// What comes before the first row of a consensus report.
    static void writePairBegin(Format format, OutputBuffer &out);
    /// One row of a consensus report; the figures are empty without a consensus, the mean
    /// quality also when the consensus has no base. Rows are separated and closed as those of
    /// the report of reads.
    static void writePairRow(Format format, const PairEntry &entry, OutputBuffer &out);
};

#endif
