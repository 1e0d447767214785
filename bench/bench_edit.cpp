// The genome-editing analyses of one sample, the trace files already read: BM_spectrum fits
// the indel spectrum of a pool planted into a corpus read (-1, +1 and -9 at a guide, with
// noise), with one guide and with two; BM_baseEdits measures the shares along a guide of a
// real base-editing read. The whole process of a sample, reading included, is timed by
// edit-plate, on the plate that "bench_edit --write-plate DIR" writes: a control and 96 pools
// of varied spectra as SCF files, and the sheet that names them.
#include "baseeditanalysis.h"
#include "editanalysis.h"
#include "editedpool.h"
#include "scfwriter.h"
#include "trace.h"
#include "tracefactory.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

std::shared_ptr<const Trace> corpusRead(const char *name)
{
    std::shared_ptr<const Trace> trace(
        TraceFactory::createTrace(QStringLiteral(VELUTRA_CORPUS_DIR "/") + QLatin1String(name)));
    return trace && trace->isValid() ? trace : nullptr;
}

void spectrum(benchmark::State &state, int guides)
{
    const std::shared_ptr<const Trace> control = corpusRead("A6_1-DB3.ab1");
    if (!control) {
        state.SkipWithError("the corpus is not available");
        return;
    }
    int cut = 0;
    int secondCut = 0;
    QVector<QByteArray> sites {EditedPool::guideNear(*control, 300, false, &cut)};
    if (guides > 1)
        sites << EditedPool::guideNear(*control, cut + 30, true, &secondCut);
    QVector<EditedPool::Allele> alleles(3);
    const int shifts[] = {-1, 1, -9};
    const double shares[] = {0.3, 0.2, 0.1};
    for (int i = 0; i < 3; ++i) {
        alleles[i].cut = cut;
        alleles[i].shift = shifts[i];
        alleles[i].share = shares[i];
    }
    const Trace edited = EditedPool::make(*control, alleles, 0.03);
    for (auto _ : state) {
        const EditAnalysis::Result result = EditAnalysis::analyse(*control, edited, sites);
        benchmark::DoNotOptimize(result.rSquared);
    }
}

void baseEdits(benchmark::State &state)
{
    const std::shared_ptr<const Trace> read = corpusRead("editing/BE_MAFB5.ab1");
    if (!read) {
        state.SkipWithError("the corpus is not available");
        return;
    }
    for (auto _ : state) {
        const BaseEditAnalysis::Result result =
            BaseEditAnalysis::analyse(*read, "AGCCGGCTGGCTGCAGGCGT");
        benchmark::DoNotOptimize(result.positions.constData());
    }
}

} // namespace

BENCHMARK_CAPTURE(spectrum, one guide, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spectrum, two guides, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(baseEdits)->Unit(benchmark::kMicrosecond);
namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int writePlate(const QString &folder)
{
    const std::shared_ptr<const Trace> control = corpusRead("A6_1-DB3.ab1");
    if (!control || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "the corpus is not available or %s cannot be made\n",
                     qPrintable(folder));
        return 1;
    }
    const QDir dir(folder);
    int cut = 0;
    const QByteArray guide = EditedPool::guideNear(*control, 300, false, &cut);
    QByteArray sheet = "control\tedited\tguide\n";
    if (!writeFile(dir.filePath("control.scf"), ScfWriter::toBytes(*control)))
        return 1;
    for (int well = 0; well < 96; ++well) {
        QVector<EditedPool::Allele> alleles(2);
        alleles[0].cut = alleles[1].cut = cut;
        alleles[0].shift = -1 - well % 20;
        alleles[0].share = 0.05 + 0.4 * (well % 7) / 6.0;
        alleles[1].shift = 1 + well % 10;
        alleles[1].share = 0.05 + 0.3 * (well % 5) / 4.0;
        const QString name = QStringLiteral("well%1.scf").arg(well + 1, 2, 10, QLatin1Char('0'));
        if (!writeFile(dir.filePath(name),
                       ScfWriter::toBytes(EditedPool::make(*control, alleles, 0.03, well + 1))))
            return 1;
        sheet += "control.scf\t" + name.toUtf8() + "\t" + guide + "\n";
    }
    return writeFile(dir.filePath("sheet.tsv"), sheet) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-plate") == 0)
        return writePlate(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
