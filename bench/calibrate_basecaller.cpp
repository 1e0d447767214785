// How well the base caller's quality values predict its errors, on reads whose truth is known.
//
//   calibrate_basecaller [--fit] TRUTH READ... [-- TRUTH READ...]
//
// TRUTH is a FASTA file (its first record; a name ending in @circular makes it circular) or
// "self": the read's own calls where the instrument gave them a quality of at least 40 (the
// longest stretch the trimmer keeps at an error of 1 in 10,000), or "self20": the same at 1 in
// 100, the instrument's Q20 range. The caller's calls of each
// read are aligned to the truth with their qualities; a substituted, ambiguous or inserted
// call is an error, and so is the call after a deleted truth base. Calls outside the aligned
// range are not counted. Prints, per quality bin, the calls, errors, observed and predicted
// error rates and their ratio; with --fit, the observed error of each raw score made rising,
// as the table of Phred values the caller's calibration holds.
#include "basecaller.h"
#include "qualitytrimmer.h"
#include "readaligner.h"
#include "reference.h"
#include "trace.h"
#include "tracefactory.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Tally
{
    std::vector<long> calls = std::vector<long>(BaseCaller::rawScores, 0);
    std::vector<long> errors = std::vector<long>(BaseCaller::rawScores, 0);
    std::vector<long> qualityCalls = std::vector<long>(100, 0);
    std::vector<long> qualityErrors = std::vector<long>(100, 0);
};

void count(const QString &truthName, const QString &path, Tally &tally)
{
    std::unique_ptr<Trace> trace(TraceFactory::createTrace(path));
    if (!trace || !trace->isValid()) {
        std::fprintf(stderr, "%s: cannot read\n", qPrintable(path));
        return;
    }
    Reference reference;
    if (truthName == QLatin1String("self") || truthName == QLatin1String("self20")) {
        const double cutoff = truthName == QLatin1String("self") ? 0.0001 : 0.01;
        const QualityTrimmer::Range kept =
            QualityTrimmer::keptRange(trace->baseScores(), trace->baseCount(), cutoff);
        reference = Reference(QStringLiteral("self"),
                              trace->sequence().byteArray().mid(kept.start, kept.length));
    } else {
        QString file = truthName;
        const bool circular = file.endsWith(QLatin1String("@circular"));
        if (circular)
            file.chop(9);
        QString error;
        reference = Reference::load(file, &error);
        reference.setCircular(circular);
    }
    if (reference.isNull()) {
        std::fprintf(stderr, "%s: no truth\n", qPrintable(path));
        return;
    }
    const BaseCaller::Result called = BaseCaller::call(*trace);
    ReadAligner::Settings settings;
    settings.trim = false;
    const ReadAlignment alignment =
        ReadAligner(reference, settings).align(called.bases, called.qualities);
    if (!alignment.aligned) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(alignment.failure));
        return;
    }
    std::vector<bool> wrong(called.bases.size(), false);
    for (const ReadAlignment::Difference &d : alignment.differences) {
        if (d.kind == ReadAlignment::Insertion) {
            for (int k = 0; k < d.readBases.size(); ++k)
                wrong[d.readIndex + k] = true;
        } else {
            wrong[d.readIndex] = true;
        }
    }
    for (int i = alignment.readStart; i <= alignment.readEnd; ++i) {
        if (called.bases.at(i) == 'N')
            continue;
        if (std::getenv("CALIBRATE_FEATURES")) {
            const BaseCaller::Features &f = called.features.at(i);
            std::fprintf(stderr, "F\t%d\t%.4f\t%.4f\t%.4f\t%d\n", int(wrong[i]), f.ratio,
                         f.deviation, f.level, int(f.filled));
        }
        ++tally.calls[called.rawScores.at(i)];
        tally.errors[called.rawScores.at(i)] += wrong[i];
        ++tally.qualityCalls[called.qualities.at(i)];
        tally.qualityErrors[called.qualities.at(i)] += wrong[i];
    }
    std::fprintf(stderr, "%s: %d calls, aligned %d..%d at %.2f %%\n", qPrintable(path),
                 int(called.bases.size()), alignment.readStart + 1, alignment.readEnd + 1,
                 alignment.identity * 100.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool fit = args.removeAll(QStringLiteral("--fit")) > 0;
    Tally tally;
    QString truth;
    for (const QString &arg : qAsConst(args)) {
        if (arg == QLatin1String("--")) {
            truth.clear();
            continue;
        }
        if (truth.isEmpty()) {
            truth = arg;
            continue;
        }
        count(truth, arg, tally);
    }

    std::printf("quality\tcalls\terrors\tobserved\tpredicted\tratio\n");
    const int bins[][2] = {{10, 14}, {15, 19}, {20, 24}, {25, 29}, {30, 34}, {35, 39}, {40, 99}};
    for (const auto &bin : bins) {
        long calls = 0;
        long errors = 0;
        double predicted = 0.0;
        for (int q = bin[0]; q <= bin[1]; ++q) {
            calls += tally.qualityCalls[q];
            errors += tally.qualityErrors[q];
            predicted += tally.qualityCalls[q] * std::pow(10.0, -q / 10.0);
        }
        if (calls == 0)
            continue;
        predicted /= calls;
        const double observed = double(errors) / calls;
        std::printf("Q%d-%d\t%ld\t%ld\t%.5f\t%.5f\t%.2f\n", bin[0], bin[1], calls, errors, observed,
                    predicted, observed / predicted);
    }
    if (fit) {
        // Pools of neighbouring raw scores until each pool's error falls as the score rises.
        struct Pool
        {
            int first, last;
            double calls, errors;
        };
        std::vector<Pool> pools;
        for (int r = 0; r < BaseCaller::rawScores; ++r) {
            pools.push_back({r, r, double(tally.calls[r]), double(tally.errors[r])});
            while (pools.size() > 1) {
                Pool &b = pools.back();
                Pool &a = pools[pools.size() - 2];
                // Rates compared with half an error of room, so that empty pools merge.
                const double ra = (a.errors + 0.5) / (a.calls + 1.0);
                const double rb = (b.errors + 0.5) / (b.calls + 1.0);
                if (rb < ra)
                    break;
                a.last = b.last;
                a.calls += b.calls;
                a.errors += b.errors;
                pools.pop_back();
            }
        }
        std::printf("raw\tcalls\terrors\tphred\n");
        for (const Pool &p : pools) {
            const double rate = (p.errors + 0.5) / (p.calls + 1.0);
            const int phred = int(std::lround(-10.0 * std::log10(rate)));
            for (int r = p.first; r <= p.last; ++r)
                std::printf("%d\t%ld\t%ld\t%d\n", r, tally.calls[r], tally.errors[r], phred);
        }
    }
    return 0;
}
