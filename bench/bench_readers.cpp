// Time to turn one trace file into a Trace: BM_load goes through the factory with the file's
// name (opening the file, as the batch mode does), BM_parse through the factory with a buffer
// holding the bytes already in memory.
#include "trace.h"
#include "tracefactory.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

void loadFile(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        std::unique_ptr<Trace> trace(TraceFactory::createTrace(path));
        benchmark::DoNotOptimize(trace.get());
    }
}

void parseBytes(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        std::unique_ptr<Trace> trace(TraceFactory::createTrace(&buffer));
        benchmark::DoNotOptimize(trace.get());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

int main(int argc, char **argv)
{
    // Damaged or foreign files are logged; keep the timings' output clean.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QDir corpus(QString::fromLocal8Bit(qgetenv("VELUTRA_CORPUS_DIR")).isEmpty()
                          ? QStringLiteral(VELUTRA_CORPUS_DIR)
                          : QString::fromLocal8Bit(qgetenv("VELUTRA_CORPUS_DIR")));
    const QStringList names =
        corpus.entryList({QStringLiteral("*.ab1"), QStringLiteral("*.scf")}, QDir::Files);
    for (const QString &name : names) {
        const QString path = corpus.filePath(name);
        const int type = TraceFactory::filetype(path);
        if (type == TraceFactory::UnsupportedFile)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_load/") + name), loadFile, path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_parse/") + name), parseBytes,
                                     bytes)
            ->Unit(benchmark::kMicrosecond);
    }
    if (names.isEmpty())
        fprintf(stderr, "no trace files in %s (set VELUTRA_CORPUS_DIR)\n",
                qPrintable(corpus.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
