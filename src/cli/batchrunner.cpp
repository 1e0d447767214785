#include "batchrunner.h"

#include "basecaller.h"
#include "batchloader.h"
#include "orderedpool.h"
#include "outputbuffer.h"
#include "progressline.h"
#include "readaligner.h"
#include "trace.h"
#include "tracefactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The words of the single-file mode, which scripts have matched for a long time.
const char *const notExistingText = "filename doesn't exist";
const char *const notSupportedText = "this trace file is not supported";
const QString standardInputName = QStringLiteral("-");

// Workers beyond this gain nothing on a plate: the files are small and the output is written
// by one thread.
constexpr int maxThreads = 8;
// Results that may wait for their turn, per worker: enough to keep every worker busy while one
// slow file holds up the output.
constexpr int resultsAheadPerThread = 4;
// Every worker shares the one reference, but each alignment under way needs working rows as long
// as the reference (the alignment library's, up to 4 bytes a base, and a circular reference
// unrolled, 1 more): against a chromosome that is far more than the reads. So many alignments
// run at once as fit in this much memory, at least one.
constexpr qint64 alignmentMemory = qint64(1) << 30;
constexpr qint64 alignmentBytesPerBase = 5;

// The workers of a run: those of the machine, fewer against a long reference.
int workersFor(const BatchSettings &settings, int maximum)
{
    int workers = OrderedPool<int>::workerCount(maximum);
    if (settings.aligner) {
        const qint64 perAlignment =
            std::max<qint64>(1, settings.aligner->reference().length() * alignmentBytesPerBase);
        workers = int(std::clamp<qint64>(alignmentMemory / perAlignment, 1, workers));
    }
    return workers;
}

// Whether a folder's entry (name, at path) is one of its traces: a file that starts as a trace
// file does. A file whose bytes cannot tell (no permission, a link to nothing, fewer bytes than
// a magic) counts when its name says it is a trace, so that it is reported rather than passed
// over. Pipes, sockets and devices are never opened: reading one could wait for ever.
bool isTraceEntry(const QByteArray &path, const QByteArray &name)
{
    static const QStringList suffixes = TraceFactory::suffixes();
    const int dot = name.lastIndexOf('.');
    const bool named =
        dot >= 0 && suffixes.contains(QString::fromLatin1(name.mid(dot + 1)).toLower());
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return named; // a link to nothing
    if (!S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return named;
    QByteArray start(TraceFactory::magicSize(), Qt::Uninitialized);
    const ssize_t count = ::read(fd, start.data(), std::size_t(start.size()));
    ::close(fd);
    // Too short to tell (a copy that stopped early, an empty file): a trace when named so.
    if (count < ssize_t(start.size()))
        return named;
    return TraceFactory::typeOfStart(start) != TraceFactory::UnsupportedFile;
}

// The names of a folder's entries as the system gives them, bytes that need not be text in
// the locale's encoding (a decoding would lose them), sorted; hidden entries left out. False,
// with errno set, when the folder cannot be listed.
bool folderEntries(const QByteArray &folder, QList<QByteArray> *names)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            names->append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

// The arguments of the process as the system passed them; empty where it does not tell.
QList<QByteArray> commandLineBytes()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> arguments = file.readAll().split('\0');
    if (!arguments.isEmpty())
        arguments.removeFirst(); // the program
    return arguments;
}

// The system's bytes of each of names. The command line reaches the program decoded, and a
// byte that is no character in the locale's encoding comes out as U+FFFD: such a name is
// found again among the process's own arguments, in order.
QVector<QByteArray> nativeNames(const QStringList &names)
{
    QVector<QByteArray> result;
    bool lossy = false;
    for (const QString &name : names) {
        result.append(QFile::encodeName(name));
        lossy = lossy || QFile::decodeName(result.last()) != name ||
            name.contains(QChar(QChar::ReplacementCharacter));
    }
    if (!lossy)
        return result;
    const QList<QByteArray> arguments = commandLineBytes();
    int from = 0;
    for (int i = 0; i < names.size(); ++i) {
        for (int j = from; j < arguments.size(); ++j) {
            if (QFile::decodeName(arguments.at(j)) == names.at(i)) {
                result[i] = arguments.at(j);
                from = j + 1;
                break;
            }
        }
    }
    return result;
}

// Cuts the bases outside the kept segment, with the signal under them. A cut
// never takes the trace's last sample (it closes the boundary table), so once
// the right end is cut that sample would dangle after the kept bases' signal:
// it is dropped too, and the table holds exactly the samples of the kept bases.
std::unique_ptr<Trace> cutEnds(std::unique_ptr<Trace> trace, double cutoff)
{
    const QualityTrimmer::Range kept =
        QualityTrimmer::keptRange(trace->baseScores(), trace->baseCount(), cutoff);
    const int right = trace->baseCount() - kept.start - kept.length;
    // The pieces are not kept: there is nothing to undo in the batch mode.
    const std::unique_ptr<Trace> rightEnd(trace->trimRight(right));
    const std::unique_ptr<Trace> leftEnd(trace->trimLeft(kept.start));
    if (right == 0)
        return trace;

    QHash<QChar, QVector<int>> datas = trace->datas();
    for (QVector<int> &channel : datas) {
        if (!channel.isEmpty())
            channel.removeLast();
    }
    return std::make_unique<Trace>(std::move(datas), trace->baseLocations(), trace->baseScores(),
                                   trace->sequence(), trace->metadatas());
}

} // namespace

BatchRunner::BatchRunner(const BatchPrinter &printer, const BatchSettings &settings)
    : mPrinter(printer)
    , mSettings(settings)
{ }

bool BatchRunner::run(const QStringList &names)
{
    // One file name keeps the outputs of a single file: the record named "sequence", the
    // listing without a heading, the errors without the name.
    mSingle = names.size() == 1 &&
        (names.first() == standardInputName || !QFileInfo(names.first()).isDir());
    if (mPrinter.oneFile && !mSingle) {
        // The report tells of many files what the table tells of one; no other output has such
        // a companion.
        const bool table = std::strcmp(mPrinter.option, "tsv") == 0;
        std::fprintf(stderr, "--%s takes one file%s\n", mPrinter.option,
                     table ? "; use --report for many" : "");
        return false;
    }
    const QVector<Input> inputs = expand(names, mSingle, &mStandardInput);

    bool failed = false;
    int written = 0;
    OutputBuffer out(stdout);
    if (mPrinter.begin)
        mPrinter.begin(mSettings, out);
    const auto hand = [&](Output &output) {
        if (output.written) {
            if (written > 0 && mPrinter.between)
                mPrinter.between(mSettings, out);
            out.append(output.records);
            ++written;
        }
        if (!output.errors.isEmpty())
            std::fwrite(output.errors.constData(), 1, std::size_t(output.errors.size()), stderr);
        failed = failed || output.failed;
    };

    if (inputs.size() == 1) {
        // One input streams straight to standard output: a table of a long read is never
        // held whole in memory.
        Output output;
        process(inputs.first(), out, output);
        written = output.written ? 1 : 0;
        if (!output.errors.isEmpty())
            std::fwrite(output.errors.constData(), 1, std::size_t(output.errors.size()), stderr);
        failed = output.failed;
    } else {
        const int threads = workersFor(mSettings, maxThreads);
        ProgressLine progress(inputs.size(), inputs.size());
        OrderedPool<Output> pool(threads, threads * resultsAheadPerThread);
        pool.run(
            inputs.size(),
            [&](int i) {
                Output output;
                OutputBuffer records(&output.records);
                process(inputs.at(i), records, output);
                records.finish();
                return output;
            },
            [&](int i, Output &output) {
                if (!output.errors.isEmpty())
                    progress.hide();
                hand(output);
                progress.step(i + 1);
            });
    }
    if (mPrinter.end)
        mPrinter.end(mSettings, written, out);
    if (!out.finish()) {
        std::fprintf(stderr, "cannot write to standard output: %s\n", std::strerror(errno));
        return false;
    }
    return !failed;
}

QVector<BatchRunner::Input> BatchRunner::expand(const QStringList &names, bool single,
                                                QByteArray *standardInput)
{
    QVector<Input> inputs;
    bool standardInputRead = false;
    const QVector<QByteArray> natives = nativeNames(names);
    for (int n = 0; n < names.size(); ++n) {
        const QString &name = names.at(n);
        Input input;
        input.path = name;
        input.nativePath = natives.at(n);
        if (name == standardInputName) {
            input.standardInput = true;
            if (standardInputRead) {
                input.error = QStringLiteral("standard input was read already");
            } else {
                standardInputRead = true;
                QFile in;
                if (in.open(stdin, QIODevice::ReadOnly))
                    *standardInput = in.readAll();
            }
            inputs.append(input);
            continue;
        }
        struct stat info;
        if (single || ::stat(input.nativePath.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            inputs.append(input);
            continue;
        }
        const QDir folder(name);
        QByteArray nativeFolder = input.nativePath;
        while (nativeFolder.size() > 1 && nativeFolder.endsWith('/'))
            nativeFolder.chop(1);
        if (!nativeFolder.endsWith('/'))
            nativeFolder += '/';
        QList<QByteArray> entries;
        if (!folderEntries(input.nativePath, &entries)) {
            QByteArray reason = std::strerror(errno);
            if (!reason.isEmpty())
                reason[0] = char(QChar::toLower(uint(uchar(reason.at(0)))));
            input.error = QString::fromLocal8Bit(reason);
            inputs.append(input);
            continue;
        }
        int found = 0;
        for (const QByteArray &entry : qAsConst(entries)) {
            const QByteArray path = nativeFolder + entry;
            if (!isTraceEntry(path, entry))
                continue;
            Input file;
            file.path = folder.filePath(QFile::decodeName(entry));
            file.nativePath = path;
            inputs.append(file);
            ++found;
        }
        if (found == 0) {
            input.error = QStringLiteral("no trace files in this folder");
            inputs.append(input);
        }
    }

    // Record names: the file's base name, and _2, _3, ... for a name seen before. Each name
    // keeps the next suffix to try, so that a plate of one name per sample folder (read.ab1
    // thousands of times) is named in linear time.
    QSet<QString> used;
    QHash<QString, int> nextSuffix;
    for (Input &input : inputs) {
        if (single) {
            input.name = QStringLiteral("sequence");
            continue;
        }
        const QString base = input.standardInput ? QStringLiteral("stdin")
                                                 : QFileInfo(input.path).completeBaseName();
        QString name = base;
        if (used.contains(name)) {
            int &n = nextSuffix[base];
            n = std::max(n, 2);
            do
                name = base + QLatin1Char('_') + QString::number(n++);
            while (used.contains(name));
        }
        used.insert(name);
        input.name = name;
    }
    return inputs;
}

void BatchRunner::process(const Input &input, OutputBuffer &out, Output &output) const
{
    const auto fail = [&](const QByteArray &reason, const char *singleText) {
        output.failed = true;
        if (mSingle && singleText)
            output.errors += QByteArray(singleText) + '\n';
        else
            output.errors += input.path.toUtf8() + ": " + reason + '\n';
    };
    if (!input.error.isEmpty()) {
        fail(input.error.toUtf8(), nullptr);
        return;
    }

    const bool trim = mSettings.trim && mPrinter.trims;
    // A cut keeps every part of the read in step, so trimming reads them all.
    // Calling needs the signal; so does a read without quality values where they decide:
    // trimming, the report and the alignment (an export writes what the file holds).
    const bool calls = mSettings.call || trim || std::strcmp(mPrinter.option, "report") == 0 ||
        std::strcmp(mPrinter.option, "differences") == 0;
    const TraceFactory::Contents contents = mPrinter.needs | mSettings.moreContents |
        (trim ? TraceFactory::Contents(TraceFactory::Bases | TraceFactory::Scores |
                                       TraceFactory::Locations | TraceFactory::Channels)
              : TraceFactory::Contents()) |
        (calls ? TraceFactory::Contents(TraceFactory::Bases | TraceFactory::Scores |
                                        TraceFactory::Locations | TraceFactory::Channels)
               : TraceFactory::Contents());
    const QStringList keys = mPrinter.metadataKeys ? mPrinter.metadataKeys() : QStringList();
    BatchLoader::Result loaded = input.standardInput
        ? BatchLoader::load(mStandardInput, contents, keys)
        : BatchLoader::loadFile(input.nativePath, contents, keys);
    BatchPrinter::Record record;
    record.path = input.path;
    record.name = input.name;
    record.many = !mSingle;
    record.format = loaded.format;
    record.errors = &output.errors;
    // What a limit left out is told, never dropped silently; the file is not failed for it.
    for (const QString &warning : qAsConst(loaded.warnings))
        output.errors += input.path.toUtf8() + ": " + warning.toUtf8() + '\n';
    if (loaded.status != BatchLoader::Status::Loaded) {
        fail(loaded.failure(),
             loaded.status == BatchLoader::Status::Missing ? notExistingText : notSupportedText);
        record.failure = loaded.statusName();
    }
    if (!loaded.trace) {
        if (mPrinter.writesFailures) {
            mPrinter.write(record, mSettings, out);
            output.written = true;
        }
        return;
    }

    std::unique_ptr<Trace> trace = std::move(loaded.trace);
    callBases(*trace, mSettings.call, calls, input.path, &output.errors);
    if (trim)
        trace = trimmed(std::move(trace), mSettings.trimCutoff, input.path, &output.errors);
    record.trace = trace.get();
    mPrinter.write(record, mSettings, out);
    output.written = true;
}

void BatchRunner::callBases(Trace &trace, bool call, bool supply, const QString &path,
                            QByteArray *errors)
{
    if (call) {
        if (!BaseCaller::callAgain(trace, false))
            *errors += path.toUtf8() + ": the signal cannot be called, the file's calls kept\n";
    } else if (supply && BaseCaller::supplyQualities(trace)) {
        *errors += path.toUtf8() + ": no quality values, called from the signal\n";
    }
}

std::unique_ptr<Trace> BatchRunner::trimmed(std::unique_ptr<Trace> trace, double cutoff,
                                            const QString &path, QByteArray *errors)
{
    // Printed whole, but never silently: the user asked for a trimmed read.
    if (!QualityTrimmer::hasQualities(trace->baseScores(), trace->baseCount())) {
        *errors += path.toUtf8() + ": no quality values, printed untrimmed\n";
        return trace;
    }
    return cutEnds(std::move(trace), cutoff);
}
