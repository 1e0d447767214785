#ifndef VELUTRA_READREPORT_H
#define VELUTRA_READREPORT_H

#include "qualitytrimmer.h"
#include "readalignment.h"

#include <QString>
#include <QStringList>

#include <array>

class GenomeAligner;
class ReadAligner;
class Trace;

/// The figures of one read in the quality report of a plate: where it comes from, its quality
/// figures, trimmed range and signal strength, and with a reference how it lies on it. The
/// writers only format it (ReportWriter's table and JSON, the HTML page, the plate window).
struct ReadReport
{
    struct Settings
    {
        double trimCutoff = QualityTrimmer::defaultCutoff; ///< of the trimmed range
        /// When set, the read is aligned to its reference.
        const ReadAligner *aligner = nullptr;
        /// A reference of many records or of genome size: instead of aligner, the read is
        /// placed on it, and the record it lies on is named.
        const GenomeAligner *genome = nullptr;
    };

    QString file; ///< as the user named it
    QString format; ///< "ABIF" or "SCF"; empty when not known
    bool traced = false; ///< whether the file gave a usable trace: else only status is known
    QString sample;
    QString instrument; ///< the model and the serial number
    QString runDate; ///< yyyy-MM-dd where the file says which day the run started
    int bases = 0;
    bool scored = false; ///< whether the read has quality values: else no quality figure
    double meanQuality = 0.0;
    int q20Bases = 0;
    int contiguousReadLength = 0;
    QualityTrimmer::Range kept; ///< the trimmed range, 0-based
    double trimmedMeanQuality = 0.0; ///< of kept; only with kept.length > 0
    /// The mean peak height of A, C, G and T, and how many peaks each mean is of (none: no
    /// figure).
    std::array<double, 4> peakHeights {};
    std::array<int, 4> peakCounts {};
    bool referenceChecked = false; ///< whether an aligner or a genome was given
    bool onGenome = false; ///< whether the read was placed on a genome
    QString contig; ///< the genome's record the read lies on
    /// How the read lies on the reference; alignment.failure says why it does not.
    ReadAlignment alignment;
    /// "ok", "no quality values", "no alignment", or the failure of a file without a trace.
    QString status;

    /// The report of a trace, or of a file that gave none (trace null, failure its status).
    static ReadReport of(const QString &file, const QString &format, const Trace *trace,
                         const QString &failure, const Settings &settings);
    /// The metadata keys that the figures read, ABIF's and SCF's: a trace loaded for the
    /// report needs no other metadata item.
    static QStringList metadataKeys();
};

#endif
