// The writers of the batch outputs on 3730.ab1: the channel table with the standard library's
// integer formatter against the digit loop it replaced, FASTA and FASTQ records, and the
// SCF file of the read.

#include "fastawriter.h"
#include "fastqwriter.h"
#include "outputbuffer.h"
#include "scfwriter.h"
#include "trace.h"
#include "tracefactory.h"
#include "tsvwriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// A function-local static, so a benchmark that a filter leaves out costs no load, and all
// benchmarks share one Trace.
const Trace &corpusTrace()
{
    // The first call comes from skipWithoutCorpus, ahead of the timed loop, so opening and parsing
    // the file stay out of the measured times.
    static const std::unique_ptr<Trace> trace(
        TraceFactory::createTrace(QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1")));
    return *trace;
}

// The formatter the buffer used before std::to_chars: digits written backwards by hand.
void appendByHand(OutputBuffer &out, int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters; no terminator is stored, since
    // append is given the length.
    char digits[12];
    char *end = digits + sizeof(digits);
    char *p = end;
    // Negating after the cast is defined for the smallest int too: -2147483648 becomes 2147483648,
    // where -value would overflow.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    // The body runs before the test, so 0 still gives one digit. For -507 the digits 7, 0 and 5
    // are stored from the end backwards, then the sign, which leaves p at the first of 4
    // characters.
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    out.append(p, std::size_t(end - p));
}

// The table as TsvWriter lays it out, with the hand formatter.
void tableByHand(const Trace &trace, OutputBuffer &out)
{
    const QList<QChar> letters = trace.basesAvaible();
    // Each channel is looked up once, in the order of the header's letters, so column j belongs to
    // letter j and the row loop does no hash lookup.
    QVector<const QVector<int> *> channels;
    out.append('#');
    for (int j = 0; j < letters.size(); ++j) {
        if (j > 0)
            out.append('\t');
        out.append(QString(letters.at(j)).toUtf8());
        channels.append(&trace.datas().find(letters.at(j)).value());
    }
    out.append('\n');
    const int rows = trace.length();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < channels.size(); ++j) {
            if (j > 0)
                out.append('\t');
            const QVector<int> &channel = *channels.at(j);
            // A channel shorter than the trace leaves its cell empty; its tab is already written,
            // so later columns keep their place.
            if (i < channel.size())
                appendByHand(out, channel.at(i));
        }
        out.append('\n');
    }
}

// SkipWithError does not leave the calling benchmark: it makes the loop that follows run no
// iterations, so this must be called before that loop.
void skipWithoutCorpus(benchmark::State &state)
{
    if (!corpusTrace().isValid())
        state.SkipWithError("the trace corpus is not at hand");
}

void BM_TableToChars(benchmark::State &state)
{
    skipWithoutCorpus(state);
    // Writing to /dev/null keeps the cost of a disk out of the comparison.
    std::FILE *sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        OutputBuffer out(sink);
        TsvWriter::write(corpusTrace(), out);
        out.finish();
    }
    std::fclose(sink);
}
BENCHMARK(BM_TableToChars)->Unit(benchmark::kMicrosecond);

// Differs from BM_TableToChars only in the call that fills the buffer, so the two times can be set
// against each other.
void BM_TableByHand(benchmark::State &state)
{
    skipWithoutCorpus(state);
    std::FILE *sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        OutputBuffer out(sink);
        tableByHand(corpusTrace(), out);
        out.finish();
    }
    std::fclose(sink);
}
BENCHMARK(BM_TableByHand)->Unit(benchmark::kMicrosecond);

// Takes the table as a returned value instead of through a stream; DoNotOptimize keeps the
// compiler from dropping the unused result.
void BM_TableInMemory(benchmark::State &state)
{
    skipWithoutCorpus(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(TsvWriter::table(corpusTrace()));
}
BENCHMARK(BM_TableInMemory)->Unit(benchmark::kMicrosecond);

void BM_FastaRecord(benchmark::State &state)
{
    skipWithoutCorpus(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FastaWriter::record(QStringLiteral("sequence"), corpusTrace().sequence()));
}
BENCHMARK(BM_FastaRecord)->Unit(benchmark::kMicrosecond);

// The same name and letters as BM_FastaRecord, but with a conversion to UTF-8 as a separate last
// step.
void BM_FastaThroughText(benchmark::State &state)
{
    skipWithoutCorpus(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            corpusTrace().sequence().toFasta(QStringLiteral("sequence")).toUtf8());
}
BENCHMARK(BM_FastaThroughText)->Unit(benchmark::kMicrosecond);

void BM_FastqRecord(benchmark::State &state)
{
    skipWithoutCorpus(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(FastqWriter::record(
            QStringLiteral("sequence"), corpusTrace().sequence(), corpusTrace().baseScores()));
}
BENCHMARK(BM_FastqRecord)->Unit(benchmark::kMicrosecond);

void BM_ScfFile(benchmark::State &state)
{
    skipWithoutCorpus(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScfWriter::toBytes(corpusTrace()));
}
BENCHMARK(BM_ScfFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
