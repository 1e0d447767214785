/*
 * Writes what the batch mode says about each input, in the output chosen on the command line. Each
 * output is a row of function pointers in one constant table: the runner calls begin once, write
 * for each record, between ahead of each later record, and end with the number of records written.
 * The writers keep no state of their own; the trace and its names come in the record, the options
 * in the settings, and text leaves through the OutputBuffer or, for error lines, through
 * record.errors. A second table describes the outputs that run on their own. The refusal messages
 * are built from the same rows, so they follow a changed row.
 */
#include "batchprinter.h"

#include "alleleseparator.h"
#include "allelewriter.h"
#include "differencewriter.h"
#include "fastawriter.h"
#include "fastqwriter.h"
#include "genomealigner.h"
#include "metadatawriter.h"
#include "outputbuffer.h"
#include "peakswriter.h"
#include "readaligner.h"
#include "reportwriter.h"
#include "scfwriter.h"
#include "trace.h"
#include "tsvwriter.h"

#include <QCoreApplication>

#include <cstring>
#include <iterator>

namespace {

// The read's letters, with --secondary the ambiguity code at every mixed base.
Sequence lettersOf(const BatchPrinter::Record &record, const BatchSettings &settings)
{
    Sequence letters = record.trace->sequence();
    // The fasta and fastq rows ask for no signal in their needs, so the peaks read here have to be
    // requested through settings.moreContents when --secondary is given.
    if (settings.secondary)
        letters.setByteArray(SecondaryCaller::mixedSequence(
            *record.trace, SecondaryCaller::call(*record.trace, settings.secondaryRatio)));
    return letters;
}

void writeFasta(const BatchPrinter::Record &record, const BatchSettings &settings,
                OutputBuffer &out)
{
    FastaWriter::write(record.name, lettersOf(record, settings), out);
    // The fasta row has no between function, so this newline is all that this code puts after a
    // record before the next one.
    out.append('\n');
}

void writeFastq(const BatchPrinter::Record &record, const BatchSettings &settings,
                OutputBuffer &out)
{
    // The scores stay the trace's own even when --secondary changes the letters, so
    // mixedSequence() has to keep one letter per base for the two to match.
    FastqWriter::write(record.name, lettersOf(record, settings), record.trace->baseScores(), out);
}

void writePeaks(const BatchPrinter::Record &record, const BatchSettings &settings,
                OutputBuffer &out)
{
    // The same call with the same ratio as in lettersOf(), so the table shows the peaks behind the
    // codes that --secondary writes.
    PeaksWriter::write(*record.trace, SecondaryCaller::call(*record.trace, settings.secondaryRatio),
                       out);
}

void writeAlleles(const BatchPrinter::Record &record, const BatchSettings &settings,
                  OutputBuffer &out)
{
    AlleleSeparator::Result result =
        AlleleSeparator::separate(*record.trace, settings.secondaryRatio);
    // With --ref the reference says which allele is which.
    if (settings.aligner)
        result = AlleleSeparator::againstReference(result, settings.aligner->reference());
    // Among several files the records carry the file's name.
    AlleleWriter::write(record.many ? record.name : QString(), result, out);
}

void writeTsv(const BatchPrinter::Record &record, const BatchSettings &, OutputBuffer &out)
{
    TsvWriter::write(*record.trace, out);
}

void writeMetadatas(const BatchPrinter::Record &record, const BatchSettings &, OutputBuffer &out)
{
    // Among several files each listing is headed by its file's name, as head(1) does.
    if (record.many) {
        out.append(QByteArrayLiteral("==> "));
        // The path "-" means standard input, whose heading becomes "==> standard input <=="; a
        // file keeps the path the user gave.
        out.append(record.path == QLatin1String("-") ? QByteArrayLiteral("standard input")
                                                     : record.path.toUtf8());
        out.append(QByteArrayLiteral(" <==\n"));
    }
    MetadataWriter::write(*record.trace, out);
}

// Runs only between two written listings: three listings get two of these newlines, and a failed
// input, which writes no listing, gets none.
void betweenListings(const BatchSettings &, OutputBuffer &out)
{
    out.append('\n');
}

void writeReportRow(const BatchPrinter::Record &record, const BatchSettings &settings,
                    OutputBuffer &out)
{
    ReportWriter::Options options;
    options.trimCutoff = settings.trimCutoff;
    options.aligner = settings.aligner;
    options.genome = settings.genome;
    QString failure;
    // Options holds only the address, so failure must live until writeRow() returns; it is read
    // just after, and an empty text means there is nothing to tell.
    options.alignmentFailure = &failure;
    ReportWriter::writeRow(settings.reportFormat,
                           {record.path, record.format, record.trace, record.failure}, options,
                           out);
    // As --differences tells it: the row says "no alignment", the line says why.
    if (!failure.isEmpty() && record.errors)
        *record.errors += record.path.toUtf8() + ": no alignment (" + failure.toUtf8() + ")\n";
}

// The aligner and genome given here must be those that writeReportRow() gives for each row, so
// that the opening and the rows are written for the same reference.
void beginReport(const BatchSettings &settings, OutputBuffer &out)
{
    ReportWriter::Options options;
    options.aligner = settings.aligner;
    options.genome = settings.genome;
    ReportWriter::writeBegin(settings.reportFormat, options, out);
}

void betweenReportRows(const BatchSettings &settings, OutputBuffer &out)
{
    ReportWriter::writeBetween(settings.reportFormat, out);
}

// The count includes the rows of inputs that failed. It is 0 when no row was written, and the
// report is still opened and closed then.
void endReport(const BatchSettings &settings, int rows, OutputBuffer &out)
{
    ReportWriter::writeEnd(settings.reportFormat, rows, out);
}

// Needs settings.genome or settings.aligner to be set, as the row's required Reference says:
// without a genome the aligner is dereferenced unchecked. When both are set, the genome is used.
void writeDifferences(const BatchPrinter::Record &record, const BatchSettings &settings,
                      OutputBuffer &out)
{
    if (settings.genome) {
        // Three outcomes: a read that is not placed gives an error line and no rows, one in a
        // repeat gives its rows and a line naming the equal places, and one placed uniquely gives
        // rows alone.
        const GenomePlacement placement = settings.genome->place(*record.trace);
        if (!placement.placed && record.errors)
            *record.errors +=
                record.path.toUtf8() + ": no alignment (" + placement.failure.toUtf8() + ")\n";
        else if (placement.repeat && record.errors)
            *record.errors += record.path.toUtf8() + ": in a repeat, equally good at " +
                placement.equalPlaces.join(QStringLiteral(", ")).toUtf8() + '\n';
        if (placement.placed)
            DifferenceWriter::write(record.path, placement.alignment, out, nullptr,
                                    placement.contigName);
        return;
    }
    const ReadAlignment alignment = settings.aligner->align(*record.trace);
    // No rows, and no failure either: a read unlike its reference is a finding, told here.
    if (!alignment.aligned && record.errors)
        *record.errors +=
            record.path.toUtf8() + ": no alignment (" + alignment.failure.toUtf8() + ")\n";
    // Unlike the genome branch, this calls the writer for an unaligned read too and leaves it to
    // the writer to put out no rows.
    DifferenceWriter::write(record.path, alignment, out, &settings.aligner->reference());
}

void beginDifferences(const BatchSettings &settings, OutputBuffer &out)
{
    // The flag must agree with the branch taken in writeDifferences(), where only rows placed on a
    // genome are given a contig name.
    DifferenceWriter::writeHeader(out, settings.genome != nullptr);
}

// QT_TRANSLATE_NOOP marks the text for translation but leaves the plain literal in the table;
// whoever shows it must translate it in this same context.
#define VELUTRA_HELP(text) QT_TRANSLATE_NOOP("CommandLineInterpreter", text)

// The rows are filled by position, so a new field belongs at the end of the struct with a default.
// Fields left out take their defaults: scf, png and svg name no needs and so decode AllContents.
const BatchPrinter printers[] = {
    // First: with it, --fastq and --report tell what is written of each consensus.
    {"consensus", VELUTRA_HELP("write the consensus of each amplicon's reads, paired by name"),
     nullptr, nullptr, false, false, false, nullptr, nullptr, nullptr, nullptr,
     TraceFactory::Bases | TraceFactory::Scores, true},
    {"metadatas", VELUTRA_HELP("print metadatas"), nullptr, writeMetadatas, false, false, false,
     nullptr, betweenListings, nullptr, nullptr, TraceFactory::Bases | TraceFactory::Metadata},
    {"fasta", VELUTRA_HELP("export sequence"), nullptr, writeFasta, true, false, false, nullptr,
     nullptr, nullptr, nullptr, TraceFactory::Bases, false, nullptr,
     BatchPrinter::Secondary | BatchPrinter::SecondaryRatio | BatchPrinter::ConsensusOutput},
    {"fastq", VELUTRA_HELP("export sequence and quality scores as FASTQ"), nullptr, writeFastq,
     true, false, false, nullptr, nullptr, nullptr, nullptr,
     TraceFactory::Bases | TraceFactory::Scores, false, nullptr,
     BatchPrinter::Secondary | BatchPrinter::SecondaryRatio | BatchPrinter::ConsensusOutput},
    {"tsv", VELUTRA_HELP("export trace data as tabular"), nullptr, writeTsv, true, true, false,
     nullptr, nullptr, nullptr, nullptr, TraceFactory::Channels},
    {"report", VELUTRA_HELP("write a quality report, one row per file"), nullptr, writeReportRow,
     false, false, true, beginReport, betweenReportRows, endReport, nullptr,
     TraceFactory::AllContents, false, ReportWriter::metadataKeys,
     BatchPrinter::Reference | BatchPrinter::ReportFormat | BatchPrinter::ConsensusOutput},
    {"differences", VELUTRA_HELP("list how each read differs from the --ref reference"), nullptr,
     writeDifferences, false, false, false, beginDifferences, nullptr, nullptr, nullptr,
     TraceFactory::Bases | TraceFactory::Scores, false, nullptr, BatchPrinter::Reference,
     BatchPrinter::Reference},
    {"peaks",
     VELUTRA_HELP("print each base's peaks as a table: called, primary and secondary "
                  "letters, heights, ratio, quality"),
     nullptr, writePeaks, false, true, false, nullptr, nullptr, nullptr, nullptr,
     TraceFactory::Bases | TraceFactory::Scores | TraceFactory::Locations | TraceFactory::Channels,
     false, nullptr, BatchPrinter::SecondaryRatio},
    {"alleles",
     VELUTRA_HELP("separate the two alleles of a heterozygous insertion or deletion "
                  "as FASTA"),
     nullptr, writeAlleles, false, false, false, nullptr, nullptr, nullptr, nullptr,
     TraceFactory::Bases | TraceFactory::Locations | TraceFactory::Channels, false, nullptr,
     BatchPrinter::Reference | BatchPrinter::SecondaryRatio},
    {"scf", VELUTRA_HELP("write the read as an SCF file (- for standard output)"), "OUT", nullptr,
     true, true, false, nullptr, nullptr, nullptr, ScfWriter::toBytes},
    {"png", VELUTRA_HELP("draw the trace into a PNG picture (- for standard output)"), "OUT",
     nullptr, false, true, false, nullptr, nullptr, nullptr},
    {"svg", VELUTRA_HELP("draw the trace into an SVG picture (- for standard output)"), "OUT",
     nullptr, false, true, false, nullptr, nullptr, nullptr},
};

#undef VELUTRA_HELP

// Shared by the bam and vcf rows, so each row's list also holds its own name.
QStringList genomeOutputs()
{
    return {QStringLiteral("bam"), QStringLiteral("vcf")};
}

QStringList cloneOutputs()
{
    return {QStringLiteral("fasta"), QStringLiteral("fastq")};
}

QStringList assemblyOutputs()
{
    return {QStringLiteral("fastq"), QStringLiteral("report")};
}

constexpr int alignerCompanions = BatchPrinter::Reference | BatchPrinter::Trim;

// The companions are bits: alignerCompanions is 2 | 1 = 3, and verify adds 16 to make 19. Testing
// it for ReportFormat gives 19 & 16 = 16, accepted; for Secondary 19 & 4 = 0, refused.
const OwnOutput ownOutputs[] = {
    {"bam", alignerCompanions, BatchPrinter::Reference, genomeOutputs},
    {"vcf", alignerCompanions, BatchPrinter::Reference, genomeOutputs},
    {"html", alignerCompanions, 0, nullptr},
    {"verify", alignerCompanions | BatchPrinter::ReportFormat, BatchPrinter::Reference,
     cloneOutputs},
    {"assemble", BatchPrinter::Trim, 0, assemblyOutputs},
    {"features", 0, 0, nullptr},
    {"edit", BatchPrinter::ReportFormat, 0, nullptr},
    {"base-edits", BatchPrinter::ReportFormat, 0, nullptr},
    {"edit-sheet", BatchPrinter::ReportFormat, 0, nullptr},
};

} // namespace

QByteArray OwnOutput::missingText(BatchPrinter::Companion companion) const
{
    // Starting from a QByteArray makes + join the texts; two plain char pointers cannot be added.
    return QByteArray("--") + option + " needs " + BatchPrinter::optionOf(companion);
}

// The count is written unconditionally, so it must not be null. The rows are static and stay owned
// here.
const OwnOutput *OwnOutput::table(int *count)
{
    *count = int(std::size(ownOutputs));
    return ownOutputs;
}

const OwnOutput *OwnOutput::find(const char *option)
{
    for (const OwnOutput &output : ownOutputs) {
        // An exact match, case included, on the name without dashes: "bam" finds a row, "--bam"
        // does not.
        if (std::strcmp(option, output.option) == 0)
            return &output;
    }
    return nullptr;
}

const BatchPrinter *BatchPrinter::table(int *count)
{
    *count = int(std::size(printers));
    return printers;
}

bool BatchPrinter::accepts(Companion companion) const
{
    // Trim is answered by the trims field, so a Trim bit in a printer's companions would have no
    // effect. For fasta the companions are 4 + 8 + 32 = 44: 44 & 8 accepts --secondary-ratio, 44 &
    // 2 = 0 refuses --ref.
    return companion == Trim ? trims : (companions & companion) != 0;
}

const char *BatchPrinter::optionOf(Companion companion)
{
    switch (companion) {
    case Trim:
        return "--trim";
    case Reference:
        return "--ref";
    case Secondary:
        return "--secondary";
    case SecondaryRatio:
        return "--secondary-ratio";
    case ReportFormat:
        return "--report-format";
    case ConsensusOutput:
        return "--consensus";
    }
    // Reached only by a value that is no single enumerator, such as Trim | Reference = 3.
    return "";
}

QByteArray BatchPrinter::needsText(Companion companion)
{
    // Those that cannot run without the option first: they are why it exists.
    QList<QByteArray> names;
    // Two passes over the table, each accepted row joining in exactly one of them; within a pass
    // the table's order holds. For Reference the first finds differences, the second report and
    // alleles.
    for (const bool requiring : {true, false}) {
        for (const BatchPrinter &printer : printers) {
            if (printer.accepts(companion) && printer.runsOnlyWith(companion) == requiring)
                names << QByteArray("--") + printer.option;
        }
    }
    QByteArray text = QByteArray(optionOf(companion)) + " needs ";
    // --trim has always listed its outputs as a choice of equals.
    if (companion == Trim)
        return text + "one of " + names.join(", ");
    // The last name is taken off before the list is tested below, and takeLast() must not run on
    // an empty list. ReportFormat has one row, which leaves names empty and gives "--report-format
    // needs --report"; ConsensusOutput gives "--consensus needs --fasta, --fastq or --report".
    const QByteArray last = names.isEmpty() ? QByteArray() : names.takeLast();
    return text + (names.isEmpty() ? last : names.join(", ") + " or " + last);
}

QByteArray BatchPrinter::refusalOf(const char *companion) const
{
    // The dashes are added here, so companion comes without them; a name from optionOf() already
    // has its own.
    return QByteArray("--") + option + " cannot go with --" + companion;
}

const BatchPrinter *BatchPrinter::find(const QString &option)
{
    for (const BatchPrinter &printer : printers) {
        if (option == QLatin1String(printer.option))
            return &printer;
    }
    return nullptr;
}
