#ifndef VELUTRA_BATCHPRINTER_H
#define VELUTRA_BATCHPRINTER_H

#include "qualitytrimmer.h"
#include "reportwriter.h"
#include "secondarycaller.h"
#include "tracefactory.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class OutputBuffer;
class GenomeAligner;
class ReadAligner;
class Trace;

/// The option values that the printers read, set from the command line.
struct BatchSettings
{
    bool trim = false; ///< --trim or --trim-cutoff
    bool call = false; ///< --call: the caller's calls, locations and qualities replace the file's
    double trimCutoff = QualityTrimmer::defaultCutoff;
    ReportWriter::Format reportFormat = ReportWriter::Format::Tsv;
    const ReadAligner *aligner = nullptr; ///< --ref: each read is checked against it
    /// --ref of many records or of genome size: each read is placed on it instead
    const GenomeAligner *genome = nullptr;
    bool secondary = false; ///< --secondary: the ambiguity code at every mixed base
    double secondaryRatio = SecondaryCaller::defaultRatio; ///< --secondary-ratio
    /// What the options beside the output read of each trace (--secondary: the peaks).
    TraceFactory::Contents moreContents;
};

/// One output option of the batch mode: the option, what it writes for each file, whether
/// --trim applies and how the records of several files are put together. The rows of table()
/// are the batch outputs in their order of priority (when several options are given the first
/// row wins); adding an output is one row there.
struct BatchPrinter
{
    /// What a printer writes about one input.
    struct Record
    {
        QString path; ///< as the user named it; "-" for standard input
        QString name; ///< "sequence" for a single file name; the base name among several
        bool many = false; ///< whether the run has several inputs (a folder counts as several)
        const Trace *trace = nullptr; ///< null for an input that gave no trace (see failure)
        QString format; ///< "ABIF" or "SCF" once known
        QString failure; ///< for an input without a trace: "damaged", "not a trace", ...
        QByteArray *errors = nullptr; ///< lines for standard error about this input
    };
    using Writer = void (*)(const Record &record, const BatchSettings &settings, OutputBuffer &out);
    /// What comes before the first record, or between two (may be null).
    using Framing = void (*)(const BatchSettings &settings, OutputBuffer &out);
    /// What closes the output after records records (may be null).
    using Closing = void (*)(const BatchSettings &settings, int records, OutputBuffer &out);
    /// The whole content of a file that an output writes to the name given as its value;
    /// empty when the trace cannot be written so.
    using FileWriter = QByteArray (*)(const Trace &trace);
    /// The options beside an output that a row reads; any other row refuses them with the
    /// line of needsText().
    enum Companion {
        Trim = 1, ///< --trim: the row's reads are cut (the row's trims)
        Reference = 2, ///< --ref (and --circular, --no-trim)
        Secondary = 4, ///< --secondary
        SecondaryRatio = 8, ///< --secondary-ratio
        ReportFormat = 16, ///< --report-format
        ConsensusOutput = 32, ///< says what --consensus writes of each consensus
    };

    const char *option; ///< long name, without the dashes
    const char *help; ///< help text, translated in the context CommandLineInterpreter
    const char *valueName; ///< the option's value in the help ("OUT"); null when it takes none
    Writer write; ///< null for the pictures, which the picture module draws, and for files
    bool trims; ///< whether --trim applies
    bool oneFile; ///< refuses several inputs
    bool writesFailures; ///< an input that gives no trace gets its record too (a report's row)
    Framing begin;
    Framing between;
    Closing end;
    FileWriter file = nullptr; ///< for an output to the file named by the value, not stdout
    /// What the writer reads of a trace: nothing else is decoded (trimming adds what it needs).
    TraceFactory::Contents needs = TraceFactory::AllContents;
    /// The inputs are read in groups of one amplicon and a consensus is written for each
    /// (ConsensusRunner); the other outputs then say what is written of it.
    bool pairs = false;
    /// With Metadata in needs, the only metadata keys the writer reads; null for every key.
    QStringList (*metadataKeys)() = nullptr;
    /// The Companion options the row reads, besides Trim (which trims says).
    int companions = 0;
    /// The Companion options without which the row refuses to run.
    int required = 0;

    /// Whether the row reads the companion option.
    bool accepts(Companion companion) const;
    /// Whether the row cannot run without the companion option.
    bool runsOnlyWith(Companion companion) const { return required & companion; }
    /// The companion option's name with its dashes ("--ref").
    static const char *optionOf(Companion companion);
    /// The line that refuses a companion option beside a row that does not read it: the rows
    /// that do, those that cannot run without it first ("--ref needs --differences, --report
    /// or --alleles").
    static QByteArray needsText(Companion companion);

    /// Every output option in order of priority.
    static const BatchPrinter *table(int *count);
    /// The row of an option; null when there is none.
    static const BatchPrinter *find(const QString &option);
    /// The line that refuses option beside this row, which does not read it: "--consensus
    /// cannot go with --ref".
    QByteArray refusalOf(const char *option) const;
};

/// An output that runs on its own rather than through a printer's row (--bam, --vcf, --html,
/// --verify, --assemble, --features and the editing analyses): the companion options it reads,
/// those it cannot run without and the outputs it takes beside it to say what it writes. Each
/// runner checks its companions by its row.
struct OwnOutput
{
    const char *option; ///< long name, without the dashes
    int companions; ///< the BatchPrinter::Companion options it reads (Trim: --trim-cutoff)
    int required; ///< those it cannot run without
    QStringList (*outputs)(); ///< the outputs it takes beside it; null for none

    bool accepts(BatchPrinter::Companion companion) const { return companions & companion; }
    bool runsOnlyWith(BatchPrinter::Companion companion) const { return required & companion; }
    /// The line for a run without a companion it cannot run without: "--verify needs --ref".
    QByteArray missingText(BatchPrinter::Companion companion) const;

    /// Every output that runs on its own.
    static const OwnOutput *table(int *count);
    /// The row of an option; null when there is none.
    static const OwnOutput *find(const char *option);
};

#endif
