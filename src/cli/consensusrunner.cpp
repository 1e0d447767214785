#include "consensusrunner.h"

#include "atomicfile.h"
#include "batchloader.h"
#include "batchrunner.h"
#include "conflictwriter.h"
#include "consensusbuilder.h"
#include "fastawriter.h"
#include "fastqwriter.h"
#include "orderedpool.h"
#include "progressline.h"
#include "outputbuffer.h"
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
    bool written = false;
    bool failed = false;
};

void writeErrors(const QByteArray &errors)
{
    if (!errors.isEmpty())
        std::fwrite(errors.constData(), 1, std::size_t(errors.size()), stderr);
}

} // namespace

ConsensusRunner::ConsensusRunner(const Settings &settings)
    : mSettings(settings)
{ }

bool ConsensusRunner::run(const QStringList &names)
{
    QByteArray standardInput;
    const QVector<BatchRunner::Input> inputs = BatchRunner::expand(names, false, &standardInput);

    // Inputs that are no file (a folder without traces, standard input named twice) are told
    // at once and take no part in the pairing.
    bool failed = false;
    QVector<int> usable;
    QStringList files;
    // A file named twice, or named and found in a folder named too, is one read: counted twice
    // it would agree with itself and add its qualities twice.
    QSet<std::pair<dev_t, ino_t>> seen;
    for (int i = 0; i < inputs.size(); ++i) {
        const BatchRunner::Input &input = inputs.at(i);
        if (!input.error.isEmpty()) {
            writeErrors(input.path.toUtf8() + ": " + input.error.toUtf8() + '\n');
            failed = true;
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
        usable.append(i);
        files << (input.standardInput ? standardInputName : input.path);
    }

    const bool twoFiles = names.size() == 2 && files.size() == 2 &&
        std::none_of(names.begin(), names.end(),
                     [](const QString &name) { return QFileInfo(name).isDir(); });
    const QRegularExpression *pattern = mSettings.pattern ? &*mSettings.pattern : nullptr;
    QVector<ReadPairing::Group> groups;
    if (twoFiles)
        groups = {ReadPairing::asOne(files, pattern)};
    else
        groups = pattern ? ReadPairing::byPattern(files, *pattern) : ReadPairing::byNames(files);

    QVector<Amplicon> amplicons;
    QSet<QString> used;
    for (const ReadPairing::Group &group : qAsConst(groups)) {
        Amplicon amplicon;
        amplicon.name = group.name;
        for (int n = 2; used.contains(amplicon.name); ++n)
            amplicon.name = group.name + QLatin1Char('_') + QString::number(n);
        used.insert(amplicon.name);
        for (int member : group.members)
            amplicon.inputs.append(usable.at(member));
        amplicons.append(amplicon);
    }

    ConsensusBuilder::Settings builderSettings;
    builderSettings.trimCutoff = mSettings.trimCutoff;
    const bool conflictsToFile = !mSettings.conflictsFile.isEmpty();
    const bool wantsConflicts = conflictsToFile || mSettings.output == Output::Conflicts;

    const auto job = [&](int a) {
        const Amplicon &amplicon = amplicons.at(a);
        Result result;
        QVector<ConsensusBuilder::Read> reads;
        QStringList paths;
        QString unreadable;
        for (int i : amplicon.inputs) {
            const BatchRunner::Input &input = inputs.at(i);
            // The signal too: a read without quality values is trimmed by called ones.
            const TraceFactory::Contents contents = TraceFactory::Bases | TraceFactory::Scores |
                TraceFactory::Locations | TraceFactory::Channels;
            BatchLoader::Result loaded = input.standardInput
                ? BatchLoader::load(standardInput, contents)
                : BatchLoader::loadFile(input.nativePath, contents);
            paths << input.path;
            for (const QString &warning : loaded.warnings)
                result.errors += input.path.toUtf8() + ": " + warning.toUtf8() + '\n';
            if (!loaded.trace) {
                result.errors += input.path.toUtf8() + ": " + loaded.failure() + '\n';
                result.failed = true;
                if (unreadable.isEmpty())
                    unreadable = loaded.statusName();
                continue;
            }
            Trace &trace = *loaded.trace;
            BatchRunner::callBases(trace, mSettings.call, true, input.path, &result.errors);
            if (!QualityTrimmer::hasQualities(trace.baseScores(), trace.baseCount()))
                result.errors += input.path.toUtf8() + ": no quality values, used untrimmed\n";
            reads.append(ConsensusBuilder::readOf(input.path, trace));
        }

        ReportWriter::PairEntry entry;
        entry.pair = amplicon.name;
        entry.files = paths;
        entry.status = unreadable;
        Consensus consensus;
        if (!reads.isEmpty()) {
            consensus = ConsensusBuilder::build(reads, builderSettings);
            entry.consensus = &consensus;
            bool leftOut = false;
            for (const Consensus::Read &read : qAsConst(consensus.reads)) {
                if (read.used)
                    continue;
                leftOut = true;
                result.errors += amplicon.name.toUtf8() + ": " + read.name.toUtf8() +
                    " left out: " + read.failure.toUtf8() + '\n';
            }
            if (amplicon.inputs.size() == 1)
                result.errors += paths.first().toUtf8() + ": no partner; printed trimmed alone\n";
            if (entry.status.isEmpty()) {
                entry.status = leftOut            ? QStringLiteral("reads left out")
                    : amplicon.inputs.size() == 1 ? QStringLiteral("no partner")
                                                  : QStringLiteral("ok");
            }
        }

        OutputBuffer records(&result.records);
        switch (mSettings.output) {
        case Output::Fasta:
            if (entry.consensus) {
                FastaWriter::write(amplicon.name, consensus.sequence(amplicon.name), records);
                records.append('\n');
                result.written = true;
            }
            break;
        case Output::Fastq:
            if (entry.consensus) {
                FastqWriter::write(amplicon.name, consensus.sequence(amplicon.name),
                                   consensus.qualities, records);
                result.written = true;
            }
            break;
        case Output::Report:
            ReportWriter::writePairRow(mSettings.reportFormat, entry, records);
            result.written = true;
            break;
        case Output::Conflicts:
            break;
        }
        records.finish();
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
    if (conflictsToFile) {
        QString error;
        if (!AtomicFile::save(mSettings.conflictsFile, conflictTable, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n",
                         mSettings.conflictsFile.toLocal8Bit().constData(),
                         error.toLocal8Bit().constData());
            failed = true;
        }
    }
    return !failed;
}
