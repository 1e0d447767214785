// Time to check a clone: nine 1,000-base reads tiled over a 7 kb circular map on both strands
// (one across the origin), each with a few errors, aligned and combined with their
// consequences worked out; and the same reads assembled without the map.
#include "cloneverifier.h"
#include "genbankreader.h"
#include "iupaccode.h"
#include "readassembler.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

constexpr int mapLength = 7000;
constexpr int readCount = 9;
constexpr int readLength = 1000;

struct Material
{
    Reference reference;
    QVector<CloneVerifier::Read> reads;
};

// The reads are cut from the same bases that go into the GenBank text, so each read's true place
// on the map is known. The fixed seed gives every run the same material.
Material material()
{
    QRandomGenerator random(3);
    QByteArray bases(mapLength, 'A');
    for (char &c : bases)
        c = "ACGT"[random.bounded(4)];
    // The length is spelled out in this text, so a change of mapLength has to be made here too.
    QByteArray text = "LOCUS       bench   7000 bp    DNA     circular\nFEATURES             "
                      "Location/Qualifiers\n";
    // Six genes of 900 bases, a whole number of codons, from 101..1000 to 5601..6500; odd ones lie
    // on the complement strand.
    for (int k = 0; k < 6; ++k)
        text += "     CDS             " + QByteArray(k % 2 ? "complement(" : "") +
            QByteArray::number(k * 1100 + 101) + ".." + QByteArray::number(k * 1100 + 1000) +
            (k % 2 ? ")" : "") + "\n                     /gene=\"g" + QByteArray::number(k) +
            "\"\n";
    text += "ORIGIN\n";
    for (int i = 0; i < mapLength; i += 60)
        text += QByteArray::number(i + 1).rightJustified(9) + ' ' + bases.mid(i, 60) + '\n';
    text += "//\n";
    QString error;
    Material m;
    m.reference = Reference::fromBytes(text, QString(), QStringLiteral("bench"), &error);
    // Doubling the bases lets mid() run past the end: read 8 starts at 6440 and takes its last 440
    // bases from the start of the map.
    const QByteArray twice = bases + bases;
    for (int k = 0; k < readCount; ++k) {
        // Starts every 780 bases: the last read runs across the origin.
        QByteArray read = twice.mid(k * 780 + 200, readLength);
        // Five substitutions a read, at 40 + k, 270 + k and so on. The offset and the tiling keep
        // neighbours from having errors at the same map position.
        for (int i = 40 + k; i < read.size(); i += 230)
            read[i] = read.at(i) == 'A' ? 'G' : 'A';
        QVector<int> scores(read.size(), 40);
        // Only the bases are turned round; the scores are all 40, so their order does not matter.
        if (k % 2) {
            read = IupacCode::reverseComplement(read);
        }
        m.reads.append({QStringLiteral("read%1").arg(k), read, scores});
    }
    return m;
}

void BM_verify(benchmark::State &state)
{
    const Material m = material();
    // Checked once before timing, so that the figure stands for nine aligned reads and not for
    // less work.
    if (CloneVerifier::verify(m.reference, m.reads).alignedReads() != readCount) {
        state.SkipWithError("a read does not align");
        return;
    }
    for (auto _ : state) {
        CloneVerifier::Result result = CloneVerifier::verify(m.reference, m.reads);
        benchmark::DoNotOptimize(result.differences.data());
    }
}

void BM_assemble(benchmark::State &state)
{
    const Material m = material();
    QVector<ConsensusBuilder::Read> reads;
    for (const CloneVerifier::Read &r : m.reads)
        reads.append({r.name, r.bases, r.scores});
    // Neighbouring reads share 220 bases (1000 - 780), which is what can join all nine into one
    // contig.
    if (ReadAssembler::assemble(reads).contigs.size() != 1) {
        state.SkipWithError("the reads do not make one contig");
        return;
    }
    for (auto _ : state) {
        ReadAssembler::Result result = ReadAssembler::assemble(reads);
        benchmark::DoNotOptimize(result.contigs.data());
    }
}

} // namespace

BENCHMARK(BM_verify)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assemble)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
