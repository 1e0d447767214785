/*
 * Gathers the values that one paint works from. picture() fills a fresh set from the size, scale
 * and scroll, takes the trace's own properties from TraceFacts::of(), and turns the mean cell
 * width from samples into pixels.
 */
#include "paintparameters.h"

#include "trace.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

PaintParameters::TraceFacts PaintParameters::TraceFacts::of(const Trace *trace)
{
    TraceFacts facts;
    if (!trace)
        return facts;
    const QVector<int> &shifts = trace->shiftBaseLocations();
    const QVector<int> &locations = trace->baseLocations();
    facts.boundariesAscend = std::is_sorted(shifts.constBegin(), shifts.constEnd());
    facts.locationsAscend = std::is_sorted(locations.constBegin(), locations.constEnd());
    facts.keptRange = QualityTrimmer::keptRange(trace->baseScores(), trace->baseCount());
    // n cells need n + 1 boundaries. Without boundaries the minimum is -1, so the test for n >= 1
    // guards both the indexing and the division.
    const int n = std::min(locations.size(), shifts.size() - 1);
    if (n >= 1) {
        // Boundaries are file values: their difference may exceed an int.
        const qint64 span = static_cast<qint64>(shifts[n]) - shifts[0];
        // Boundaries 0, 10, 24 with two locations give 24 / 2 = 12 samples a cell.
        facts.meanCellSamples = static_cast<qreal>(span) / n;
    }
    return facts;
}

PaintParameters PaintParameters::picture(const Trace *trace, const QSize &size, float xFactor,
                                         int scrollX, Layers layers)
{
    PaintParameters parameters;
    parameters.rect = QRect(QPoint(0, 0), size);
    parameters.geometry = TraceGeometry(scrollX, xFactor, size.width());
    parameters.layers = layers;
    parameters.highlight = QGuiApplication::palette().color(QPalette::Highlight);
    parameters.facts = TraceFacts::of(trace);
    parameters.meanCellWidth = parameters.facts.meanCellSamples * static_cast<qreal>(xFactor);
    return parameters;
}
