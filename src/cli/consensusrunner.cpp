#include "consensusrunner.h"

#include "atomicfile.h"
#include "batchloader.h"
#include "batchrunner.h"
#include "conflictwriter.h"
#include "consensusbuilder.h"
#include "fastawriter.h"
#include "fastqwriter.h"
#include "orderedpool.h"
#include "outputbuffer.h"
#include "progressline.h"
#include "readpairing.h"
#include "trace.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace {

// As for the batch mode's other outputs: beyond these the files are too small to gain.
constexpr int maxThreads = 8;
// With 8 threads the window is 32 results: a slow amplicon lets the workers go on until that many
// wait behind it.
constexpr int resultsAheadPerThread = 4;

// The name a read of standard input is paired and named by.
const QString standardInputName = QStringLiteral("stdin");

struct Amplicon
{
    QString name; ///< the record's name, made unique
    QVector<int> inputs; ///< indexes into the inputs, the consensus's first read first
};

struct Result
{
    QByteArray records;
    QByteArray conflicts;
    QByteArray errors;
    // Stays false when records holds nothing to print, so that such an amplicon gets no separator
    // and is not counted.
    bool written = false;
    // Set for an input that could not be loaded; the other messages in errors leave it false.
    bool failed = false;
};

// Called from the calling thread, never from a job, so the lines of two amplicons cannot mix.
void writeErrors(const QByteArray &errors)
{
    if (!errors.isEmpty())
        std::fwrite(errors.constData(), 1, std::size_t(errors.size()), stderr);
}

// The inputs that take part in the pairing, and the names they are paired by.
struct Usable
{
    QVector<int> inputs; ///< indexes into the inputs
    QStringList names;
    bool failed = false; ///< an input was no file
};

// Inputs that are no file (a folder without traces, standard input named twice) are told at
// once and take no part in the pairing. A file named twice, or named and found in a folder
// named too, is one read: counted twice it would agree with itself and add its qualities twice.
Usable usableInputs(const QVector<BatchRunner::Input> &inputs)
{
    Usable usable;
    QSet<std::pair<dev_t, ino_t>> seen;
    for (int i = 0; i < inputs.size(); ++i) {
        const BatchRunner::Input &input = inputs.at(i);
        if (!input.error.isEmpty()) {
            writeErrors(input.path.toUtf8() + ": " + input.error.toUtf8() + '\n');
            usable.failed = true;
            continue;
        }
        struct stat info;
        if (!input.standardInput && ::stat(input.nativePath.constData(), &info) == 0) {
            const std::pair<dev_t, ino_t> file(info.st_dev, info.st_ino);
            if (seen.contains(file)) {
                writeErrors(input.path.toUtf8() + ": named more than once; used once\n");
                continue;
            }
            seen.insert(file);
        }
        usable.inputs.append(i);
        usable.names << (input.standardInput ? standardInputName : input.path);
    }
    return usable;
}

// The amplicons of the usable inputs, each named uniquely: exactly two files named are one,
// otherwise the pattern or the naming rule groups them.
QVector<Amplicon> ampliconsOf(const QStringList &names, const Usable &usable,
                              const QRegularExpression *pattern)
{
    const bool twoFiles = names.size() == 2 && usable.names.size() == 2 &&
        std::none_of(names.begin(), names.end(),
                     [](const QString &name) { return QFileInfo(name).isDir(); });
    QVector<ReadPairing::Group> groups;
    if (twoFiles)
        groups = {ReadPairing::asOne(usable.names, pattern)};
    else
        groups = pattern ? ReadPairing::byPattern(usable.names, *pattern)
                         : ReadPairing::byNames(usable.names);

    QVector<Amplicon> amplicons;
    QSet<QString> used;
    for (const ReadPairing::Group &group : qAsConst(groups)) {
        Amplicon amplicon;
        amplicon.name = group.name;
        for (int n = 2; used.contains(amplicon.name); ++n)
            amplicon.name = group.name + QLatin1Char('_') + QString::number(n);
        used.insert(amplicon.name);
        for (int member : group.members)
            amplicon.inputs.append(usable.inputs.at(member));
        amplicons.append(amplicon);
    }
    return amplicons;
}

// The reads of one amplicon, loaded, called again with --call and ready for the consensus.
struct AmpliconReads
{
    QVector<ConsensusBuilder::Read> reads;
    QStringList paths;
    QString unreadable; ///< the status of the first read that gave no trace
};

AmpliconReads loadReads(const Amplicon &amplicon, const QVector<BatchRunner::Input> &inputs,
                        const QByteArray &standardInput, bool call, Result *result)
{
    AmpliconReads loadedReads;
    for (int i : amplicon.inputs) {
        const BatchRunner::Input &input = inputs.at(i);
        // The signal too: a read without quality values is trimmed by called ones.
        const TraceFactory::Contents contents = TraceFactory::Bases | TraceFactory::Scores |
            TraceFactory::Locations | TraceFactory::Channels;
        BatchLoader::Result loaded = input.standardInput
            ? BatchLoader::load(standardInput, contents)
            : BatchLoader::loadFile(input.nativePath, contents);
        loadedReads.paths << input.path;
        for (const QString &warning : loaded.warnings)
            result->errors += input.path.toUtf8() + ": " + warning.toUtf8() + '\n';
        if (!loaded.trace) {
            result->errors += input.path.toUtf8() + ": " + loaded.failure() + '\n';
            result->failed = true;
            if (loadedReads.unreadable.isEmpty())
                loadedReads.unreadable = loaded.statusName();
            continue;
        }
        Trace &trace = *loaded.trace;
        BatchRunner::callBases(trace, call, true, input.path, &result->errors);
        if (!QualityTrimmer::hasQualities(trace.baseScores(), trace.baseCount()))
            result->errors += input.path.toUtf8() + ": no quality values, used untrimmed\n";
        loadedReads.reads.append(ConsensusBuilder::readOf(input.path, trace));
    }
    return loadedReads;
}

// The status of an amplicon whose consensus was made, after telling each read left out.
QString statusOf(const Amplicon &amplicon, const AmpliconReads &loaded, const Consensus &consensus,
                 Result *result)
{
    bool leftOut = false;
    for (const Consensus::Read &read : qAsConst(consensus.reads)) {
        if (read.used)
            continue;
        leftOut = true;
        result->errors += amplicon.name.toUtf8() + ": " + read.name.toUtf8() +
            " left out: " + read.failure.toUtf8() + '\n';
    }
    if (amplicon.inputs.size() == 1)
        result->errors += loaded.paths.first().toUtf8() + ": no partner; printed trimmed alone\n";
    if (!loaded.unreadable.isEmpty())
        return loaded.unreadable;
    return leftOut                    ? QStringLiteral("reads left out")
        : amplicon.inputs.size() == 1 ? QStringLiteral("no partner")
                                      : QStringLiteral("ok");
}

// The record of one amplicon in the chosen output; none for a consensus that could not be made,
// but for the report, whose row tells why.
void writeRecord(const ConsensusRunner::Settings &settings, const QString &name,
                 const ReportWriter::PairEntry &entry, Result *result)
{
    OutputBuffer records(&result->records);
    switch (settings.output) {
    case ConsensusRunner::Output::Fasta:
        if (entry.consensus) {
            FastaWriter::write(name, entry.consensus->sequence(name), records);
            records.append('\n');
            result->written = true;
        }
        break;
    case ConsensusRunner::Output::Fastq:
        if (entry.consensus) {
            FastqWriter::write(name, entry.consensus->sequence(name), entry.consensus->qualities,
                               records);
            result->written = true;
        }
        break;
    case ConsensusRunner::Output::Report:
        ReportWriter::writePairRow(settings.reportFormat, entry, records);
        result->written = true;
        break;
    case ConsensusRunner::Output::Conflicts:
        break;
    }
    records.finish();
}

// Writes the --conflicts table whole to its file; false after a one-line error.
bool saveConflicts(const QString &file, const QByteArray &table)
{
    QString error;
    if (AtomicFile::save(file, table, &error))
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", file.toLocal8Bit().constData(),
                 error.toLocal8Bit().constData());
    return false;
}

} // namespace

ConsensusRunner::ConsensusRunner(const Settings &settings)
    : mSettings(settings)
{ }

bool ConsensusRunner::run(const QStringList &names)
{
    QByteArray standardInput;
    const QVector<BatchRunner::Input> inputs = BatchRunner::expand(names, false, &standardInput);
    const Usable usable = usableInputs(inputs);
    bool failed = usable.failed;
    const QVector<Amplicon> amplicons =
        ampliconsOf(names, usable, mSettings.pattern ? &*mSettings.pattern : nullptr);

    ConsensusBuilder::Settings builderSettings;
    builderSettings.trimCutoff = mSettings.trimCutoff;
    const bool conflictsToFile = !mSettings.conflictsFile.isEmpty();
    const bool wantsConflicts = conflictsToFile || mSettings.output == Output::Conflicts;

    const auto job = [&](int a) {
        const Amplicon &amplicon = amplicons.at(a);
        Result result;
        const AmpliconReads loaded =
            loadReads(amplicon, inputs, standardInput, mSettings.call, &result);
        ReportWriter::PairEntry entry;
        entry.pair = amplicon.name;
        entry.files = loaded.paths;
        entry.status = loaded.unreadable;
        Consensus consensus;
        if (!loaded.reads.isEmpty()) {
            consensus = ConsensusBuilder::build(loaded.reads, builderSettings);
            entry.consensus = &consensus;
            entry.status = statusOf(amplicon, loaded, consensus, &result);
        }
        writeRecord(mSettings, amplicon.name, entry, &result);
        if (wantsConflicts && entry.consensus) {
            OutputBuffer conflicts(&result.conflicts);
            ConflictWriter::write(amplicon.name, consensus, conflicts);
            conflicts.finish();
        }
        return result;
    };

    OutputBuffer out(stdout);
    QByteArray conflictTable;
    OutputBuffer conflicts(&conflictTable);
    if (wantsConflicts)
        ConflictWriter::writeHeader(mSettings.output == Output::Conflicts ? out : conflicts);
    const bool report = mSettings.output == Output::Report;
    if (report)
        ReportWriter::writePairBegin(mSettings.reportFormat, out);
    int written = 0;
    ProgressLine progress(inputs.size(), amplicons.size());
    const auto consume = [&](int i, Result &result) {
        if (!result.errors.isEmpty())
            progress.hide();
        if (result.written) {
            if (report && written > 0)
                ReportWriter::writeBetween(mSettings.reportFormat, out);
            out.append(result.records);
            ++written;
        }
        if (mSettings.output == Output::Conflicts)
            out.append(result.conflicts);
        else if (conflictsToFile)
            conflicts.append(result.conflicts);
        writeErrors(result.errors);
        failed = failed || result.failed;
        progress.step(i + 1);
    };
    const int threads = OrderedPool<Result>::workerCount(maxThreads);
    OrderedPool<Result>(threads, threads * resultsAheadPerThread)
        .run(amplicons.size(), job, consume);
    progress.hide();
    if (report)
        ReportWriter::writeEnd(mSettings.reportFormat, written, out);

    if (!out.finish()) {
        std::fprintf(stderr, "cannot write to standard output: %s\n", std::strerror(errno));
        failed = true;
    }
    conflicts.finish();
    if (conflictsToFile && !saveConflicts(mSettings.conflictsFile, conflictTable))
        failed = true;
    return !failed;
}
