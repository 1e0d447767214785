// Time to align a 1,000-base read to a reference of 10 kb to 1 Mb (a plasmid, a BAC, a small
// genome): both strands scored, the better one traced. The read is a stretch of the reference
// with ten substitutions and two indels; its qualities are those of a good read.
#include "readaligner.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

constexpr int readLength = 1000; // bases

QByteArray randomBases(QRandomGenerator &random, int count)
{
    QByteArray out(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        out[i] = "ACGT"[random.bounded(4)];
    return out;
}

void alignRead(benchmark::State &state, bool circular)
{
    QRandomGenerator random(1);
    const int referenceLength = int(state.range(0));
    Reference reference(QStringLiteral("bench"), randomBases(random, referenceLength));
    reference.setCircular(circular);
    // Across the origin for a circular reference, in the middle of a linear one.
    const int start = circular ? referenceLength - readLength / 2 : referenceLength / 3;
    QByteArray read;
    for (int i = 0; i < readLength; ++i)
        read.append(reference.bases().at((start + i) % referenceLength));
    for (int i = 50; i < readLength; i += 95)
        read[i] = read.at(i) == 'A' ? 'C' : 'A';
    read.remove(300, 1);
    read.insert(700, 'G');
    const QVector<int> scores(read.size(), 40);

    const ReadAligner aligner(reference);
    // The first alignment also loads the library; it is not timed.
    if (!aligner.align(read, scores).aligned) {
        state.SkipWithError("the read does not align");
        return;
    }
    for (auto _ : state) {
        ReadAlignment result = aligner.align(read, scores);
        benchmark::DoNotOptimize(result.differences.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(referenceLength) * read.size());
}

void BM_alignLinear(benchmark::State &state)
{
    alignRead(state, false);
}

void BM_alignCircular(benchmark::State &state)
{
    alignRead(state, true);
}

} // namespace

BENCHMARK(BM_alignLinear)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_alignCircular)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
