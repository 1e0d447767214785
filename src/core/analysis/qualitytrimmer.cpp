#include "qualitytrimmer.h"

#include <QtMath>

#include <array>

namespace {

// Scores of real reads stay below this; the table saves a power per base on a plate.
constexpr int tabulatedQualities = 128;

double errorProbability(int quality)
{
    static const auto table = [] {
        std::array<double, tabulatedQualities> values {};
        for (int q = 0; q < tabulatedQualities; ++q)
            values[std::size_t(q)] = qPow(10.0, -q / 10.0);
        return values;
    }();
    const int q = qMax(quality, 0);
    return q < tabulatedQualities ? table[std::size_t(q)] : qPow(10.0, -q / 10.0);
}

} // namespace

QualityTrimmer::Range QualityTrimmer::keptRange(const QVector<int> &scores, int baseCount,
                                                double cutoff)
{
    // Without quality values every base would score as q0 and the whole read would go.
    if (!hasQualities(scores, baseCount))
        return {0, qMax(baseCount, 0)};
    Range best;
    double bestScore = 0.0;
    double running = 0.0;
    int start = 0;
    for (int i = 0; i < baseCount; ++i) {
        const int quality = i < scores.size() ? scores.at(i) : 0;
        running += cutoff - errorProbability(quality);
        // A prefix that adds nothing is dropped, so the kept segment is the shortest.
        if (running <= 0.0) {
            running = 0.0;
            start = i + 1;
            continue;
        }
        // Strictly greater: an equal score later on does not move the segment.
        if (running > bestScore) {
            bestScore = running;
            best.start = start;
            best.length = i - start + 1;
        }
    }
    return best;
}

bool QualityTrimmer::hasQualities(const QVector<int> &scores, int baseCount)
{
    const int n = qMin(scores.size(), baseCount);
    for (int i = 0; i < n; ++i) {
        if (scores.at(i) > 0)
            return true;
    }
    return false;
}
