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
// range, and calls over an N of the truth, are not counted. Prints, per quality bin, the calls,
// errors, observed and predicted error rates and their ratio, under the caller's weights and under
// weights fitted without the read's truth group (the groups split in four folds); with --fit, the
// weights fitted on every read.
#include "basecaller.h"
#include "qualitytrimmer.h"
#include "readaligner.h"
#include "reference.h"
#include "trace.h"
#include "tracefactory.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// One call in the aligned range of a read of known truth.
struct Observation
{
    int unit = 0; ///< the truth group the read came in (reads of one truth are held out together)
    BaseCaller::Features features;
    bool wrong = false;
};

void count(const QString &truthName, const QString &path, int unit,
           std::vector<Observation> &observations)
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
    // Where the truth is N it is not known: the calls there are not counted.
    std::vector<bool> unknown(called.bases.size(), false);
    for (const ReadAlignment::Column &column : alignment.columns) {
        if (column.readIndex >= 0 && column.refIndex >= 0 &&
            column.refIndex < reference.bases().size() &&
            reference.bases().at(column.refIndex) == 'N')
            unknown[column.readIndex] = true;
    }
    for (int i = alignment.readStart; i <= alignment.readEnd; ++i) {
        if (called.bases.at(i) == 'N' || unknown[i])
            continue;
        if (std::getenv("CALIBRATE_CALLS"))
            std::fprintf(stderr, "C\t%d\t%d\t%c\t%d\t%d\n", i, called.locations.at(i),
                         called.bases.at(i), called.qualities.at(i), int(wrong[i]));
        if (std::getenv("CALIBRATE_FEATURES")) {
            const BaseCaller::Features &f = called.features.at(i);
            std::fprintf(
                stderr,
                "F\t%d\t%d\t%d\t%d\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%d\t%.4f\t%.4f\t%.4f\n",
                unit, i, int(called.bases.size()), int(wrong[i]), f.ratio, f.deviation,
                f.neighbourDeviation, f.neighbourRatio, f.level, f.resolution, int(f.filled),
                f.surroundingRatio, f.surroundingDeviation, f.decay);
        }
        observations.push_back({unit, called.features.at(i), bool(wrong[i])});
    }
    std::fprintf(stderr, "%s: %d calls, aligned %d..%d at %.2f %%\n", qPrintable(path),
                 int(called.bases.size()), alignment.readStart + 1, alignment.readEnd + 1,
                 alignment.identity * 100.0);
}

using Weights = std::array<double, BaseCaller::predictorCount>;

// Logistic regression of wrong on the predictors by Newton's steps, with a small ridge so
// that a predictor that separates the few errors completely stays finite.
Weights fitted(const std::vector<const Observation *> &train)
{
    constexpr int m = BaseCaller::predictorCount;
    Weights w {};
    long errors = 0;
    for (const Observation *o : train)
        errors += o->wrong;
    w[0] = std::log((errors + 0.5) / (train.size() - errors + 0.5));
    for (int step = 0; step < 50; ++step) {
        double hessian[m][m] = {};
        double gradient[m] = {};
        for (const Observation *o : train) {
            const Weights x = BaseCaller::predictors(o->features);
            const double p = BaseCaller::errorProbability(o->features, w);
            const double v = std::max(p * (1.0 - p), 1e-12);
            for (int a = 0; a < m; ++a) {
                gradient[a] += (double(o->wrong) - p) * x[a];
                for (int b = 0; b < m; ++b)
                    hessian[a][b] += v * x[a] * x[b];
            }
        }
        for (int a = 1; a < m; ++a) {
            hessian[a][a] += 1.0;
            gradient[a] -= w[a];
        }
        // Solve hessian * delta = gradient (Gauss-Jordan with pivoting).
        double delta[m];
        for (int a = 0; a < m; ++a)
            delta[a] = gradient[a];
        for (int c = 0; c < m; ++c) {
            int pivot = c;
            for (int r = c + 1; r < m; ++r) {
                if (std::abs(hessian[r][c]) > std::abs(hessian[pivot][c]))
                    pivot = r;
            }
            for (int k = 0; k < m; ++k)
                std::swap(hessian[c][k], hessian[pivot][k]);
            std::swap(delta[c], delta[pivot]);
            for (int r = 0; r < m; ++r) {
                if (r == c || hessian[c][c] == 0.0)
                    continue;
                const double f = hessian[r][c] / hessian[c][c];
                for (int k = 0; k < m; ++k)
                    hessian[r][k] -= f * hessian[c][k];
                delta[r] -= f * delta[c];
            }
        }
        double change = 0.0;
        for (int a = 0; a < m; ++a) {
            const double d = hessian[a][a] != 0.0 ? delta[a] / hessian[a][a] : 0.0;
            w[a] += d;
            change = std::max(change, std::abs(d));
        }
        if (change < 1e-7)
            break;
    }
    return w;
}

void printTable(const char *title, const std::vector<long> &calls, const std::vector<long> &errors)
{
    std::printf("%s\nquality\tcalls\terrors\tobserved\tpredicted\tratio\n", title);
    const int bins[][2] = {{1, 9},   {10, 14}, {15, 19}, {20, 24},
                           {25, 29}, {30, 34}, {35, 39}, {40, BaseCaller::highestQuality}};
    for (const auto &bin : bins) {
        long n = 0;
        long e = 0;
        double predicted = 0.0;
        for (int q = bin[0]; q <= bin[1]; ++q) {
            n += calls[q];
            e += errors[q];
            predicted += calls[q] * std::pow(10.0, -q / 10.0);
        }
        if (n == 0) {
            std::printf("Q%d-%d\t0\t0\t-\t-\t-\n", bin[0], bin[1]);
            continue;
        }
        predicted /= n;
        const double observed = double(e) / n;
        std::printf("Q%d-%d\t%ld\t%ld\t%.5f\t%.5f\t%.2f\n", bin[0], bin[1], n, e, observed,
                    predicted, observed / predicted);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool fit = args.removeAll(QStringLiteral("--fit")) > 0;
    std::vector<Observation> observations;
    QString truth;
    int unit = 0;
    for (const QString &arg : qAsConst(args)) {
        if (arg == QLatin1String("--")) {
            truth.clear();
            ++unit;
            continue;
        }
        if (truth.isEmpty()) {
            truth = arg;
            continue;
        }
        count(truth, arg, unit, observations);
    }
    const int units = unit + 1;

    // The caller's own weights on every read.
    std::vector<long> calls(BaseCaller::highestQuality + 1, 0);
    std::vector<long> errors(calls.size(), 0);
    for (const Observation &o : observations) {
        const int q =
            BaseCaller::phred(BaseCaller::errorProbability(o.features, BaseCaller::weights()));
        ++calls[q];
        errors[q] += o.wrong;
    }
    printTable("the caller's weights, all reads", calls, errors);

    // Held out: the truth groups in folds; each fold's calls get weights fitted without it.
    constexpr int folds = 4;
    std::fill(calls.begin(), calls.end(), 0);
    std::fill(errors.begin(), errors.end(), 0);
    for (int fold = 0; fold < std::min(folds, units); ++fold) {
        std::vector<const Observation *> train;
        for (const Observation &o : observations) {
            if (o.unit % folds != fold)
                train.push_back(&o);
        }
        const Weights w = fitted(train);
        for (const Observation &o : observations) {
            if (o.unit % folds != fold)
                continue;
            const int q = BaseCaller::phred(BaseCaller::errorProbability(o.features, w));
            ++calls[q];
            errors[q] += o.wrong;
        }
    }
    printTable("\nweights fitted without the read's truth group (4 folds)", calls, errors);

    if (fit) {
        std::vector<const Observation *> all;
        for (const Observation &o : observations)
            all.push_back(&o);
        const Weights w = fitted(all);
        std::printf("\nweights fitted on all reads:\n");
        for (double v : w)
            std::printf("%.4f, ", v);
        std::printf("\n");
    }
    return 0;
}
