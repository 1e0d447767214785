/*
 * Builds one HTML page from a set of trace files. Jobs on a pool of threads load each input and
 * reduce it to an HtmlReportWriter::Read, consume collects these, and the page is made once the
 * pool is done. An input that cannot be read still yields an entry with its failure, so the page
 * is written even though the run then returns false.
 */
#include "htmlreportrunner.h"

#include "atomicfile.h"
#include "batchloader.h"
#include "batchrunner.h"
#include "htmlreportwriter.h"
#include "orderedpool.h"
#include "platewell.h"
#include "reportwriter.h"
#include "trace.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

constexpr unsigned maxThreads = 8;
constexpr int resultsAheadPerThread = 4;
// A run of this many files or fewer goes without a progress line.
constexpr int quietRunFiles = 8;

// What a job hands to consume: read is filled for failed inputs too, while errors holds complete
// lines for standard error.
struct Result
{
    HtmlReportWriter::Read read;
    QByteArray errors;
    bool failed = false;
};

} // namespace

HtmlReportRunner::HtmlReportRunner(const Settings &settings)
    : mSettings(settings)
{ }

bool HtmlReportRunner::run(const QStringList &names)
{
    QByteArray standardInput;
    const QVector<BatchRunner::Input> inputs = BatchRunner::expand(names, false, &standardInput);
    ReportWriter::Options options;
    options.trimCutoff = mSettings.trimCutoff;
    options.aligner = mSettings.aligner;
    options.genome = mSettings.genome;
    QStringList keys = ReportWriter::metadataKeys();
    // The well's key is added to the report's own, so that the loader is asked for it as well.
    keys << PlateWell::metadataKey();

    const auto job = [&](int i) {
        const BatchRunner::Input &input = inputs.at(i);
        Result result;
        ReportWriter::Entry entry;
        entry.file = input.path;
        // Declared outside the branch because it owns the trace that entry.trace points to; it has
        // to live until readOf has finished.
        BatchLoader::Result loaded;
        if (!input.error.isEmpty()) {
            result.errors = input.path.toUtf8() + ": " + input.error.toUtf8() + '\n';
            result.failed = true;
            entry.failure = QStringLiteral("unreadable");
        } else {
            loaded = input.standardInput
                ? BatchLoader::load(standardInput, TraceFactory::AllContents, keys)
                : BatchLoader::load(input.path, TraceFactory::AllContents, keys);
            if (!loaded.trace) {
                result.errors = input.path.toUtf8() + ": " + loaded.failure() + '\n';
                result.failed = true;
                entry.failure = loaded.statusName();
            }
            entry.format = loaded.format;
            // Null after a failed load, in which case entry.failure is set.
            entry.trace = loaded.trace.get();
        }
        result.read = HtmlReportWriter::readOf(entry, options);
        return result;
    };

    // Control sequences would clutter a redirected log, so progress needs a terminal. Nine inputs
    // show it, eight do not.
    const bool progress = isatty(STDERR_FILENO) && inputs.size() > quietRunFiles;
    QVector<HtmlReportWriter::Read> reads;
    bool failed = false;
    const auto consume = [&](int i, Result &result) {
        if (progress)
            std::fprintf(stderr, "\r\033[Kreading %d of %d", i + 1, int(inputs.size()));
        if (!result.errors.isEmpty()) {
            // Wipes the progress line first, or the message would be appended to it.
            if (progress)
                std::fputs("\r\033[K", stderr);
            std::fwrite(result.errors.constData(), 1, std::size_t(result.errors.size()), stderr);
        }
        failed = failed || result.failed;
        reads.append(std::move(result.read));
    };
    // An unknown core count is reported as 0 and becomes 1. Four cores give 4 threads and a second
    // pool argument of 16.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = int(std::min(cores, maxThreads));
    OrderedPool<Result>(threads, threads * resultsAheadPerThread).run(inputs.size(), job, consume);
    if (progress)
        std::fputs("\r\033[K", stderr);

    HtmlReportWriter::Page page;
    page.commandLine = mSettings.commandLine;
    page.version = QCoreApplication::applicationVersion();
    page.generated = QDateTime::currentDateTime().toString(Qt::ISODate);
    page.columns = ReportWriter::columns(options);
    const QByteArray html = HtmlReportWriter::page(reads, page);
    if (mSettings.file == QLatin1String("-")) {
        // Both a short write and a failed flush count, as buffered output may fail only when
        // flushed.
        if (std::fwrite(html.constData(), 1, std::size_t(html.size()), stdout) !=
                std::size_t(html.size()) ||
            std::fflush(stdout) != 0) {
            std::fprintf(stderr, "cannot write to standard output\n");
            return false;
        }
        // The page is out by now, but an input that failed still makes the run fail.
        return !failed;
    }
    QString error;
    if (!AtomicFile::save(mSettings.file, html, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", mSettings.file.toLocal8Bit().constData(),
                     error.toLocal8Bit().constData());
        return false;
    }
    return !failed;
}
