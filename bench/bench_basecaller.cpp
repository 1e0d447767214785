// Time to call the bases and qualities of a 1,000-base read from its four signals: a real
// read of the corpus cut to its first 1,000 called bases' samples when it is at hand, else a
// made signal of 1,000 Gaussian peaks 12 samples apart.
#include "basecaller.h"
#include "trace.h"
#include "tracefactory.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <cmath>
#include <memory>

namespace {

std::array<QVector<int>, 4> madeSignal()
{
    QRandomGenerator random(1);
    constexpr int bases = 1000;
    constexpr int spacing = 12;
    std::array<QVector<int>, 4> channels;
    for (QVector<int> &c : channels)
        c.fill(0, bases * spacing + 40);
    for (int b = 0; b < bases; ++b) {
        const int channel = random.bounded(4);
        const int centre = 20 + b * spacing;
        const double height = 400 + random.bounded(800);
        for (int t = -8; t <= 8; ++t)
            channels[channel][centre + t] += int(height * std::exp(-t * t / 8.0));
    }
    return channels;
}

std::array<QVector<int>, 4> corpusSignal()
{
    std::unique_ptr<Trace> trace(
        TraceFactory::createTrace(QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1")));
    if (!trace || !trace->isValid() || trace->baseCount() < 1000)
        return madeSignal();
    const int end = trace->baseLocations().at(999) + 6;
    std::array<QVector<int>, 4> channels;
    for (int c = 0; c < 4; ++c)
        channels[c] = trace->datas().value(QLatin1Char("ACGT"[c])).mid(0, end);
    return channels;
}

void callRead(benchmark::State &state)
{
    const std::array<QVector<int>, 4> channels = corpusSignal();
    for (auto _ : state) {
        BaseCaller::Result result = BaseCaller::call(channels);
        benchmark::DoNotOptimize(result);
    }
}

} // namespace

BENCHMARK(callRead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
