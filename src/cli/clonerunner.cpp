/*
 * Runs the three clone outputs chosen on the command line: the feature table of a map, the check
 * of reads against a reference, and the joining of reads into contigs. run() checks the options
 * and hands over to one of them. The two that work on reads share loadReads(), which turns the
 * positional arguments into name, bases and qualities, and then pass those to the core and write
 * its result. Results are collected in an OutputBuffer on standard output, whose finish() tells
 * whether the writing worked, while complaints go line by line to standard error. A run in which
 * some inputs failed to load still writes what the others gave, but returns false at the end.
 */
#include "clonerunner.h"

#include "batchloader.h"
#include "batchprinter.h"
#include "batchrunner.h"
#include "cloneverifier.h"
#include "differencewriter.h"
#include "fastawriter.h"
#include "fastqwriter.h"
#include "genbankreader.h"
#include "optionrules.h"
#include "outputbuffer.h"
#include "readassembler.h"
#include "trace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Bytes for one TSV cell: tabs and line breaks become spaces.
QByteArray cell(const QString &text)
{
    // The replacement can go byte by byte: in UTF-8 the bytes of a longer character are all 0x80
    // or above, so a tab or line break found here is a real one. Each is replaced one for one, so
    // "a\r\nb" becomes "a", two spaces and "b".
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    // Backslashes and quotes pass through unchanged, so a reader splits rows on tabs and line
    // breaks alone and undoes no escaping.
    return bytes;
}

// Adds the line break itself, so callers pass one line without it. The text is converted to the
// local 8-bit encoding, unlike the results, which cell() writes as UTF-8.
void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The whole of a file that should be small enough to hold (a map, a list of reads); empty,
// after an error line, when it cannot be read.
bool readWhole(const QString &path, QByteArray *bytes)
{
    // Constructing the QFile opens nothing yet, so the folder test below still comes before any
    // attempt to read.
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        printError(QStringLiteral("cannot read '%1': it is a folder").arg(path));
        return false;
    }
    // The system's reason is given for a file that exists but cannot be opened; a name that leads
    // nowhere gets the plain "no such file" instead.
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("cannot read '%1': %2")
                       .arg(path,
                            QFileInfo::exists(path) ? file.errorString()
                                                    : QStringLiteral("no such file")));
        return false;
    }
    *bytes = file.readAll();
    // An empty file also ends here with true and no bytes; telling that it holds no record is left
    // to the caller's parser.
    return true;
}

} // namespace

bool CloneRunner::readTrimCutoff(double *cutoff) const
{
    if (!OptionRule::checkValue(mParser, "trim-cutoff"))
        return false;
    if (mParser.isSet(QStringLiteral("trim-cutoff")))
        *cutoff = mParser.value(QStringLiteral("trim-cutoff")).toDouble();
    return true;
}

// CommandLineInterpreter::process() asks this before it looks at its other outputs, so these three
// options take the run ahead of them. An output added to run() must be named here too, or it is
// never reached.
bool CloneRunner::wanted(const QCommandLineParser &parser)
{
    return parser.isSet(QStringLiteral("features")) || parser.isSet(QStringLiteral("verify")) ||
        parser.isSet(QStringLiteral("assemble"));
}

// The parser is kept by reference, so it must already have parsed the arguments and must outlive
// this object.
CloneRunner::CloneRunner(const QCommandLineParser &parser)
    : mParser(parser)
{ }

// Expects wanted() to have been true: assembling is the last branch, taken without a test of its
// own option.
bool CloneRunner::run()
{
    if (!OptionRule::check(mParser, OptionRule::Outputs))
        return false;
    // Comes before the test for file names because the map is the value of --features itself, so
    // this output needs no positional argument.
    if (mParser.isSet(QStringLiteral("features")))
        return listFeatures(mParser.value(QStringLiteral("features")));
    if (mParser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("filename not provided"));
        return false;
    }
    return mParser.isSet(QStringLiteral("verify")) ? verify() : assemble();
}

// Serves both CloneVerifier::Read and ConsensusBuilder::Read. ReadType must be constructible from
// a braced list of name, bases and base scores in that order, so reordering the fields of either
// type would break the append below. *failed is set on failure but never cleared, so the caller
// starts it as false.
template<typename ReadType> bool CloneRunner::loadReads(QVector<ReadType> *reads, bool *failed)
{
    // Filled by expand() when "-" is among the names; it has to stay alive through the loop, which
    // loads that input from it.
    QByteArray standardInput;
    // Passing false for single names the reads by the base name of their file even when there is
    // one file, so the rows and messages of the callers can tell them apart.
    const QVector<BatchRunner::Input> inputs =
        BatchRunner::expand(mParser.positionalArguments(), false, &standardInput);
    for (const BatchRunner::Input &input : inputs) {
        // A name that could not become an input is told and skipped, and the remaining ones are
        // still tried.
        if (!input.error.isEmpty()) {
            printError(QStringLiteral("%1: %2").arg(input.path, input.error));
            *failed = true;
            continue;
        }
        // The signal too: a read without quality values gets the caller's.
        const TraceFactory::Contents contents = TraceFactory::Bases | TraceFactory::Scores |
            TraceFactory::Locations | TraceFactory::Channels;
        const BatchLoader::Result loaded = input.standardInput
            ? BatchLoader::load(standardInput, contents)
            : BatchLoader::load(input.path, contents);
        if (!loaded.trace) {
            std::fprintf(stderr, "%s",
                         (input.path.toUtf8() + ": " + loaded.failure() + "\n").constData());
            *failed = true;
            continue;
        }
        // Collects what callBases() has to say about this read. With supply true, a read without
        // quality values gets the caller's while keeping its calls; --call replaces the calls,
        // locations and qualities of any read.
        QByteArray called;
        BatchRunner::callBases(*loaded.trace, mParser.isSet(QStringLiteral("call")), true,
                               input.path, &called);
        std::fputs(called.constData(), stderr);
        // Taken after callBases(), which changes the trace in place, so the bases and scores
        // stored are the ones the caller left there.
        reads->append(
            {input.name, loaded.trace->sequence().byteArray(), loaded.trace->baseScores()});
    }
    // With no read at all there is nothing to compute. With at least one the result is true even
    // if others failed: of three files with one unreadable, two reads go on and *failed tells the
    // rest.
    if (reads->isEmpty()) {
        printError(QStringLiteral("no read to work on"));
        return false;
    }
    return true;
}

// Writes one row per feature, with the record's columns repeated on each, so a record without
// features leaves no row. Returns false when the map cannot be read or holds no record, when one
// of its records had an error, or when the output could not be written.
bool CloneRunner::listFeatures(const QString &path)
{
    QByteArray bytes;
    if (!readWhole(path, &bytes))
        return false;
    QString error;
    const QVector<GenBankReader::Record> records = GenBankReader::read(bytes, &error);
    // The reader's error text is shown only when it gave no record at all; trouble inside a single
    // record travels in that record's own error field.
    if (records.isEmpty()) {
        printError(QStringLiteral("%1: %2").arg(path, error));
        return false;
    }
    // Turns false at the first broken record, yet the loop goes on, so the rows of the other
    // records are still written.
    bool good = true;
    OutputBuffer out(stdout);
    out.append(
        QByteArrayLiteral("record\tlength\ttopology\ttype\tstart\tend\tstrand\tlocation\tlabel\n"));
    for (const GenBankReader::Record &record : records) {
        if (!record.error.isEmpty()) {
            printError(QStringLiteral("%1: record '%2': %3").arg(path, record.name, record.error));
            good = false;
            continue;
        }
        // Warnings are told but do not count as a failure, and the record's features are listed
        // all the same.
        for (const QString &warning : record.warnings)
            printError(QStringLiteral("%1: record '%2': %3").arg(path, record.name, warning));
        // Cleaned once per record because the same name opens each of its rows.
        const QByteArray name = cell(record.name);
        const QByteArray topology = record.circular ? "circular" : "linear";
        for (const SequenceFeature &feature : record.features) {
            out.append(name);
            out.append('\t');
            out.appendNumber(record.length);
            out.append('\t');
            out.append(topology);
            out.append('\t');
            out.append(cell(feature.type));
            out.append('\t');
            if (!feature.segments.isEmpty()) {
                out.appendNumber(feature.start());
                out.append('\t');
                out.appendNumber(feature.end());
                out.append('\t');
                out.append(feature.strand() == Sequence::Reverse ? '-' : '+');
            } else {
                // A feature without segments has no start, end or strand. The two tabs keep those
                // three cells present but empty, so the row still has nine columns and the
                // location and label stay under their headings.
                out.append("\t\t", 2);
            }
            out.append('\t');
            out.append(cell(feature.location));
            out.append('\t');
            out.append(cell(feature.label()));
            out.append('\n');
        }
    }
    // finish() decides about the output as a whole: a failed write makes the run fail even when
    // all records were good.
    if (!out.finish()) {
        printError(QStringLiteral("cannot write to standard output"));
        return false;
    }
    return good;
}

namespace {

// Joins votes into one cell, each as name, optional bases and quality. A vote holds the read's
// index in reads, so the list must be the one the votes were made from. A read "r1" with bases T
// and quality 30 gives "r1:T:30", or "r1:30" without bases; a negative quality means none is known
// and gives "r1:T:-".
QString votes(const QVector<CloneVerifier::Vote> &list, const QVector<CloneVerifier::Read> &reads,
              bool withBases)
{
    QStringList parts;
    for (const CloneVerifier::Vote &v : list) {
        QString part = reads.at(v.read).name;
        if (withBases)
            part += QLatin1Char(':') + QString::fromLatin1(v.bases);
        part +=
            QLatin1Char(':') + (v.quality >= 0 ? QString::number(v.quality) : QStringLiteral("-"));
        parts += part;
    }
    return parts.join(QLatin1Char(','));
}

// Writes the qualities in their order, so 40, 38 and 12 become "40,38,12"; an empty list gives an
// empty cell.
QString qualitiesText(const QVector<int> &qualities)
{
    QStringList parts;
    for (int q : qualities)
        parts += QString::number(q);
    return parts.join(QLatin1Char(','));
}

// Judges a stretch by two counts: no read at all is a gap, and otherwise the number of good reads
// must reach confirmingReads. A stretch covered by reads of which none is good is therefore weak,
// not a gap. The TSV and the JSON both use this, so their words agree.
QString coverageStatus(const CloneVerifier::Coverage &c)
{
    if (c.reads == 0)
        return QStringLiteral("gap");
    return c.goodReads >= CloneVerifier::confirmingReads ? QStringLiteral("confirmed")
                                                         : QStringLiteral("weak");
}

// Keeps the aligner's reason in the status cell, so a read that found no place still explains
// itself in the table.
QString readStatus(const ReadAlignment &a)
{
    return a.aligned ? QStringLiteral("aligned") : QStringLiteral("no alignment: ") + a.failure;
}

// Passes each cell through cell(), so a name containing a tab cannot shift the columns after it.
// Empty strings are written as empty cells, which lets callers keep the column count of the
// heading.
void writeRow(OutputBuffer &out, const QStringList &cells)
{
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out.append('\t');
        out.append(cell(cells.at(i)));
    }
    out.append('\n');
}

// Writes four tables one after another, separated by blank lines, each with its own heading:
// reads, coverage, differences and the verdict. A table without rows keeps its heading, so a
// reader can rely on the order of the four.
void writeVerificationTsv(const CloneVerifier::Result &result, OutputBuffer &out)
{
    const QString name = result.reference.name();
    writeRow(out,
             {QStringLiteral("read"), QStringLiteral("strand"), QStringLiteral("ref_start"),
              QStringLiteral("ref_end"), QStringLiteral("identity"), QStringLiteral("status")});
    // The alignments run parallel to the reads: index r means the same read in both lists. Strand
    // and positions stay empty for a read that did not align, while the identity is written in
    // either case, as a percentage with one decimal, so 0.987 becomes 98.7.
    for (int r = 0; r < result.reads.size(); ++r) {
        const ReadAlignment &a = result.alignments.at(r);
        writeRow(
            out,
            {result.reads.at(r).name,
             a.aligned ? QString::fromLatin1(DifferenceWriter::strandName(a.strand)) : QString(),
             a.aligned ? QString::number(a.refStart) : QString(),
             a.aligned ? QString::number(a.refEnd) : QString(),
             QString::number(a.identity * 100.0, 'f', 1), readStatus(a)});
    }
    out.append('\n');
    writeRow(out,
             {QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("length"),
              QStringLiteral("reads"), QStringLiteral("reads_q20"), QStringLiteral("status")});
    // Start and end both belong to the stretch, hence the + 1: from 101 to 150 is 50 bases.
    for (const CloneVerifier::Coverage &c : result.coverage)
        writeRow(out,
                 {QString::number(c.start), QString::number(c.end),
                  QString::number(c.end - c.start + 1), QString::number(c.reads),
                  QString::number(c.goodReads), coverageStatus(c)});
    out.append('\n');
    writeRow(out,
             {QStringLiteral("ref_pos"), QStringLiteral("ref"), QStringLiteral("consensus"),
              QStringLiteral("quality"), QStringLiteral("kind"), QStringLiteral("supporting"),
              QStringLiteral("contradicting"), QStringLiteral("consequence")});
    // Supporting reads are listed without bases, while the contradicting ones show what they read
    // instead.
    for (const CloneVerifier::Difference &d : result.differences)
        writeRow(out,
                 {QString::number(d.change.refPos), QString::fromLatin1(d.change.refBases),
                  QString::fromLatin1(d.change.readBases), qualitiesText(d.change.qualities),
                  ReadAlignment::kindName(d.change.kind), votes(d.supporting, result.reads, false),
                  votes(d.contradicting, result.reads, true),
                  CodingConsequence::describe(d.consequences)});
    out.append('\n');
    writeRow(out, {QStringLiteral("reference"), QStringLiteral("verdict")});
    writeRow(out, {name, result.verdict()});
}

// The JSON form of votes(): the read's name is looked up by index in the same way, but a missing
// quality becomes null rather than "-", and the bases are given for supporting reads as well.
QJsonArray voteArray(const QVector<CloneVerifier::Vote> &list,
                     const QVector<CloneVerifier::Read> &reads)
{
    QJsonArray array;
    for (const CloneVerifier::Vote &v : list)
        array.append(QJsonObject {
            {QStringLiteral("read"), reads.at(v.read).name},
            {QStringLiteral("bases"), QString::fromLatin1(v.bases)},
            {QStringLiteral("quality"), v.quality >= 0 ? QJsonValue(v.quality) : QJsonValue()}});
    return array;
}

// Carries the same findings as the TSV, and adds the reference's length and topology and the list
// of gaps. QJsonObject sorts its keys, so the order in the text is alphabetical and not the order
// of insertion here.
QByteArray verificationJson(const CloneVerifier::Result &result)
{
    QJsonArray reads;
    for (int r = 0; r < result.reads.size(); ++r) {
        const ReadAlignment &a = result.alignments.at(r);
        // The identity stays the aligner's own number here, not a percentage: what the TSV shows
        // as 98.7 appears as 0.987.
        QJsonObject read {{QStringLiteral("read"), result.reads.at(r).name},
                          {QStringLiteral("aligned"), a.aligned},
                          {QStringLiteral("identity"), a.identity}};
        // The keys depend on the outcome: an aligned read has strand, ref_start and ref_end, any
        // other has failure instead, so a reader should test "aligned" first.
        if (a.aligned) {
            read.insert(QStringLiteral("strand"),
                        QString::fromLatin1(DifferenceWriter::strandName(a.strand)));
            read.insert(QStringLiteral("ref_start"), a.refStart);
            read.insert(QStringLiteral("ref_end"), a.refEnd);
        } else {
            read.insert(QStringLiteral("failure"), a.failure);
        }
        reads.append(read);
    }
    QJsonArray coverage;
    for (const CloneVerifier::Coverage &c : result.coverage)
        coverage.append(QJsonObject {{QStringLiteral("start"), c.start},
                                     {QStringLiteral("end"), c.end},
                                     {QStringLiteral("reads"), c.reads},
                                     {QStringLiteral("reads_q20"), c.goodReads},
                                     {QStringLiteral("status"), coverageStatus(c)}});
    QJsonArray gaps;
    for (const auto &gap : result.gaps())
        gaps.append(QJsonObject {{QStringLiteral("start"), gap.first},
                                 {QStringLiteral("end"), gap.second}});
    QJsonArray differences;
    for (const CloneVerifier::Difference &d : result.differences) {
        QJsonArray consequences;
        for (const CodingConsequence &c : d.consequences)
            consequences.append(
                QJsonObject {{QStringLiteral("feature"), c.feature},
                             {QStringLiteral("kind"), CodingConsequence::kindName(c.kind)},
                             {QStringLiteral("protein"), c.protein}});
        QJsonArray qualities;
        for (int q : d.change.qualities)
            qualities.append(q);
        differences.append(QJsonObject {
            {QStringLiteral("ref_pos"), d.change.refPos},
            {QStringLiteral("ref"), QString::fromLatin1(d.change.refBases)},
            {QStringLiteral("consensus"), QString::fromLatin1(d.change.readBases)},
            {QStringLiteral("quality"), qualities},
            {QStringLiteral("kind"), ReadAlignment::kindName(d.change.kind)},
            {QStringLiteral("supporting"), voteArray(d.supporting, result.reads)},
            {QStringLiteral("contradicting"), voteArray(d.contradicting, result.reads)},
            {QStringLiteral("consequences"), consequences}});
    }
    const QJsonObject root {
        {QStringLiteral("reference"), result.reference.name()},
        {QStringLiteral("length"), result.reference.length()},
        {QStringLiteral("topology"),
         result.reference.isCircular() ? QStringLiteral("circular") : QStringLiteral("linear")},
        {QStringLiteral("reads"), reads},
        {QStringLiteral("coverage"), coverage},
        {QStringLiteral("gaps"), gaps},
        {QStringLiteral("differences"), differences},
        {QStringLiteral("verdict"), result.verdict()}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

// Works from the cheap checks to the costly ones: the reference, the aligner's availability and
// the option rules come before any read is loaded. The result reflects loading and writing, so a
// verdict against the clone or a read that does not align does not make it false.
bool CloneRunner::verify()
{
    // The row is used without a test, so the table behind find() must keep an entry named
    // "verify".
    const OwnOutput &row = *OwnOutput::find("verify");
    if (row.runsOnlyWith(BatchPrinter::Reference) && !mParser.isSet(QStringLiteral("ref"))) {
        printError(QString::fromLatin1(row.missingText(BatchPrinter::Reference)));
        return false;
    }
    QString error;
    Reference reference = Reference::load(mParser.value(QStringLiteral("ref")), &error);
    if (reference.isNull()) {
        printError(error);
        return false;
    }
    if (!ReadAligner::available(&error)) {
        printError(error);
        return false;
    }
    // The option can only turn the circle on; a reference that is already circular after loading
    // stays so without it.
    if (mParser.isSet(QStringLiteral("circular")))
        reference.setCircular(true);
    bool json = false;
    if (mParser.isSet(QStringLiteral("report-format"))) {
        const QString format = mParser.value(QStringLiteral("report-format"));
        if (!OptionRule::checkValue(mParser, "report-format"))
            return false;
        json = format == QLatin1String("json");
    }
    // An option mistake is told before the reads are looked at.
    if (!OptionRule::check(mParser, OptionRule::Untrimmed))
        return false;
    bool failed = false;
    QVector<CloneVerifier::Read> reads;
    if (!loadReads(&reads, &failed))
        return false;
    ReadAligner::Settings settings;
    settings.trim = !mParser.isSet(QStringLiteral("no-trim"));
    if (!readTrimCutoff(&settings.trimCutoff))
        return false;
    const CloneVerifier::Result result = CloneVerifier::verify(reference, reads, settings);
    // Told on standard error for all formats, because the consensus written for --fasta or --fastq
    // has no place to say that a read was left out.
    for (int r = 0; r < reads.size(); ++r) {
        if (!result.alignments.at(r).aligned)
            printError(QStringLiteral("%1: no alignment (%2)")
                           .arg(reads.at(r).name, result.alignments.at(r).failure));
    }

    OutputBuffer out(stdout);
    const bool fastq = mParser.isSet(QStringLiteral("fastq"));
    // A request for the consensus comes before --report-format, and --fastq wins when both
    // sequence formats are set.
    if (fastq || mParser.isSet(QStringLiteral("fasta"))) {
        const QVector<CloneVerifier::Result::Stretch> stretches = result.stretches();
        for (const auto &s : stretches) {
            // The reference's plain name is used when a single stretch covers it completely. With
            // 3000 bases, one stretch from 1 to 3000 gives 3000 - 1 + 1 = 3000 and keeps the name;
            // a stretch from 1 to 1200 gets "_1-1200" added, which keeps several stretches apart.
            const bool whole = stretches.size() == 1 && s.end - s.start + 1 == reference.length();
            const QString name = whole
                ? reference.name()
                : QStringLiteral("%1_%2-%3").arg(reference.name()).arg(s.start).arg(s.end);
            if (fastq) {
                FastqWriter::write(name, Sequence(s.bases), s.qualities, out);
            } else {
                // A FASTA record ends without a line break: one goes between records.
                FastaWriter::write(name, Sequence(s.bases), out);
                out.append('\n');
            }
        }
    } else if (json) {
        out.append(verificationJson(result));
    } else {
        writeVerificationTsv(result, out);
    }
    if (!out.finish()) {
        printError(QStringLiteral("cannot write to standard output"));
        return false;
    }
    return !failed;
}

// Joins the reads and writes either where each one went (--report) or the consensus of each
// contig. Reads that join no contig are told but do not make the run fail; inputs that could not
// be loaded do.
bool CloneRunner::assemble()
{
    ConsensusBuilder::Settings settings;
    if (!readTrimCutoff(&settings.trimCutoff))
        return false;
    bool failed = false;
    QVector<ConsensusBuilder::Read> reads;
    if (!loadReads(&reads, &failed))
        return false;
    const ReadAssembler::Result result = ReadAssembler::assemble(reads, settings);
    for (int r = 0; r < reads.size(); ++r) {
        // Placements run parallel to the reads, and a negative contig marks a read that joined
        // none, with the reason in failure.
        const ReadAssembler::Placement &p = result.placements.at(r);
        if (p.contig < 0)
            printError(QStringLiteral("%1: joins no contig (%2)").arg(reads.at(r).name, p.failure));
    }
    // Contigs are counted from 0 inside and from 1 in the output, so index 0 is "contig1". Report
    // and sequences both use this, so their names match.
    const auto contigName = [](int c) { return QStringLiteral("contig%1").arg(c + 1); };
    OutputBuffer out(stdout);
    // --report is tested first, so --fastq has no effect beside it.
    if (mParser.isSet(QStringLiteral("report"))) {
        writeRow(out,
                 {QStringLiteral("read"), QStringLiteral("contig"), QStringLiteral("strand"),
                  QStringLiteral("start"), QStringLiteral("end")});
        for (int r = 0; r < reads.size(); ++r) {
            const ReadAssembler::Placement &p = result.placements.at(r);
            if (p.contig < 0) {
                // A read without a contig keeps its row, with four empty cells, so the table lists
                // all loaded reads in their order.
                writeRow(out, {reads.at(r).name, QString(), QString(), QString(), QString()});
                continue;
            }
            writeRow(out,
                     {reads.at(r).name, contigName(p.contig),
                      QString::fromLatin1(DifferenceWriter::strandName(p.strand)),
                      QString::number(p.start), QString::number(p.end)});
        }
    } else {
        const bool fastq = mParser.isSet(QStringLiteral("fastq"));
        for (int c = 0; c < result.contigs.size(); ++c) {
            const Consensus &consensus = result.contigs.at(c).consensus;
            // The number of joined reads is part of the record's title, as in "contig1 3 reads";
            // the first word alone is the name that the report uses.
            const QString name = QStringLiteral("%1 %2 reads")
                                     .arg(contigName(c))
                                     .arg(result.contigs.at(c).reads.size());
            if (fastq) {
                FastqWriter::write(name, consensus.sequence(name), consensus.qualities, out);
            } else {
                FastaWriter::write(name, consensus.sequence(name), out);
                out.append('\n');
            }
        }
    }
    if (!out.finish()) {
        printError(QStringLiteral("cannot write to standard output"));
        return false;
    }
    return !failed;
}
