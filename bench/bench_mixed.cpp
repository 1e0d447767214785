// Secondary calls and allele separation. BM_calls measures the peaks and makes the calls, as a
// first look at a read does; BM_recall makes the calls again from peaks already measured, as a
// change of the ratio does; BM_separate separates the alleles from scratch. Rows per corpus read
// (bases in the name), and a planted heterozygous deletion in 3730.ab1, where the separation
// has a run to follow.
#include "alleleseparator.h"
#include "channelpeaks.h"
#include "secondarycaller.h"
#include "trace.h"
#include "tracefactory.h"
#ifdef VELUTRA_HAVE_MIXTURES
#include "heterozygousmixture.h"
#endif

#include <benchmark/benchmark.h>

#include <QDir>

#include <memory>

namespace {

void calls(benchmark::State &state, std::shared_ptr<const Trace> trace)
{
    for (auto _ : state) {
        const QVector<SecondaryCaller::Call> result = SecondaryCaller::call(*trace);
        benchmark::DoNotOptimize(result.constData());
    }
    state.SetItemsProcessed(state.iterations() * trace->baseCount());
}

void recall(benchmark::State &state, std::shared_ptr<const Trace> trace)
{
    const QVector<ChannelPeaks::Base> peaks = ChannelPeaks::measure(*trace);
    for (auto _ : state) {
        const QVector<SecondaryCaller::Call> result = SecondaryCaller::call(*trace, peaks, 0.4);
        benchmark::DoNotOptimize(result.constData());
    }
    state.SetItemsProcessed(state.iterations() * trace->baseCount());
}

void separate(benchmark::State &state, std::shared_ptr<const Trace> trace)
{
    for (auto _ : state) {
        const AlleleSeparator::Result result = AlleleSeparator::separate(*trace);
        benchmark::DoNotOptimize(result.allele1.constData());
    }
    state.SetItemsProcessed(state.iterations() * trace->baseCount());
}

void registerRows(const QString &name, std::shared_ptr<const Trace> trace)
{
    const QString suffix = QStringLiteral("/%1 (%2 bases)").arg(name).arg(trace->baseCount());
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_calls") + suffix), calls, trace)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_recall") + suffix), recall, trace)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_separate") + suffix), separate,
                                 trace)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QByteArray fromEnvironment = qgetenv("VELUTRA_CORPUS_DIR");
    const QDir corpus(fromEnvironment.isEmpty() ? QStringLiteral(VELUTRA_CORPUS_DIR)
                                                : QString::fromLocal8Bit(fromEnvironment));
    const QStringList names =
        corpus.entryList({QStringLiteral("*.ab1"), QStringLiteral("*.scf")}, QDir::Files);
    for (const QString &name : names) {
        std::shared_ptr<const Trace> trace(TraceFactory::createTrace(corpus.filePath(name)));
        if (!trace || !trace->isValid() || trace->baseCount() < 100)
            continue;
        registerRows(name, trace);
#ifdef VELUTRA_HAVE_MIXTURES
        if (name == QLatin1String("3730.ab1")) {
            auto mixture =
                std::make_shared<const Trace>(HeterozygousMixture::make(*trace, 300, 7, 0.5));
            registerRows(QStringLiteral("3730.ab1 with 7 bases deleted on one allele"), mixture);
        }
#endif
    }
    if (names.isEmpty())
        fprintf(stderr, "no trace files in %s (set VELUTRA_CORPUS_DIR)\n",
                qPrintable(corpus.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
