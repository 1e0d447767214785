// Painting a full 1920 x 600 frame of the longest corpus trace at the scale slider's stops,
// next to a bare stroke of the same four channel paths, which no view can avoid.

#include "tiledread.h"
#include "trace.h"
#include "tracecolor.h"
#include "tracepainter.h"
#include "traceview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 600;

class PaintedView : public TraceView
{
public:
    using TraceView::drawAll;
    using TraceView::paintParameters;
    void jumpTo(int sample) { scrollTo(sample, false); }
};

// The views of the rows, built on first use, after the application object exists, and gone
// before it is (a widget must not outlive it).
std::unique_ptr<PaintedView> gView;
std::map<int, std::unique_ptr<PaintedView>> gTiledViews;

// One view for every row; built on first use, after the application object exists.
PaintedView *view()
{
    std::unique_ptr<PaintedView> &instance = gView;
    if (!instance) {
        instance = std::make_unique<PaintedView>();
        instance->resize(kWidth, kHeight);
        instance->setFilename(QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1"));
        instance->show();
        QApplication::processEvents();
        // Grow the widget by its frame and scroll bar so that the viewport is the frame.
        const QSize extra = instance->size() - instance->viewport()->size();
        instance->resize(QSize(kWidth, kHeight) + extra);
        QApplication::processEvents();
    }
    return instance.get();
}

void prepare(benchmark::State &state, float scale)
{
    PaintedView *v = view();
    if (!v->isValid()) {
        state.SkipWithError("3730.ab1 of the corpus cannot be read");
        return;
    }
    v->setScaleFactor(scale);
    // A full frame from the middle of the trace; at 0.1 the whole trace fits and stays at 0.
    v->jumpTo(4000);
}

float scaleOf(const benchmark::State &state)
{
    return static_cast<float>(state.range(0)) / 100.0f;
}

void BM_DrawAll(benchmark::State &state)
{
    const float scale = scaleOf(state);
    prepare(state, scale);
    PaintedView *v = view();
    if (v->viewport()->size() != QSize(kWidth, kHeight)) {
        state.SkipWithError("the viewport is not 1920 x 600");
        return;
    }
    v->showQuality(true);
    v->showAminoAcid(true);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        v->drawAll(&painter);
    }
}

// One layer at a time, on the painter state drawAll gives it, to see where a frame's time goes.
enum Layer { Bases, Positions, Selection, AminoAcid, Traces, Confident };
const TracePainter::LayerRoutine kRoutines[] = {
    &TracePainter::drawBases,     &TracePainter::drawPositions, &TracePainter::drawSelection,
    &TracePainter::drawAminoAcid, &TracePainter::drawTraces,    &TracePainter::drawConfident,
};

void BM_Layer(benchmark::State &state)
{
    const float scale = scaleOf(state);
    prepare(state, scale);
    PaintedView *v = view();
    if (!v->isValid())
        return;
    const auto layer = static_cast<Layer>(state.range(1));
    const PaintParameters parameters = v->paintParameters();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (layer == Traces || layer == Confident) {
            painter.translate(0, kHeight - 1);
            painter.scale(1, -1);
        }
        kRoutines[layer](&painter, parameters, *v->trace());
    }
}

// The four curves alone: one lineTo per visible sample, a width-1 round-joined pen, the
// same transform; the paths are built beforehand, so only the stroking is timed.
class BareStroke
{
public:
    explicit BareStroke(const PaintedView *v)
    {
        const Trace *trace = v->trace();
        const float scale = v->xFactor();
        const int scroll = v->horizontalScrollBar()->value();
        const float visibleEnd = static_cast<float>(scroll) + kWidth / scale;
        for (const QChar &letter : trace->basesAvaible()) {
            const QVector<int> &values = trace->datas()[letter];
            QPainterPath path(QPointF(0, 0));
            for (int i = scroll; i < values.size() && static_cast<float>(i) < visibleEnd; ++i)
                path.lineTo((i - scroll) * double(scale), values[i] * double(v->yFactor()));
            mPaths.append(path);
            mColours.append(TraceColor::color(letter));
        }
    }

    void paint(QImage *image) const
    {
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(0, kHeight - 1);
        painter.scale(1, -1);
        painter.setBrush(Qt::NoBrush);
        for (int c = 0; c < mPaths.size(); ++c) {
            painter.setPen(
                QPen(QBrush(mColours[c]), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
            painter.drawPath(mPaths[c]);
        }
    }

private:
    QVector<QPainterPath> mPaths;
    QVector<QColor> mColours;
};

void BM_BareStroke(benchmark::State &state)
{
    prepare(state, scaleOf(state));
    PaintedView *v = view();
    if (!v->isValid())
        return;
    const BareStroke bare(v);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state)
        bare.paint(&image);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// drawAll and the bare stroke one after the other in every iteration: on a shared machine the
// load changes between two rows, but hardly within one pair, so the median of the pairs'
// ratios ("ratio") is the figure to hold against the budget; drawAll_ms and bare_ms are the
// medians of each.
void BM_DrawAllOverBareStroke(benchmark::State &state)
{
    prepare(state, scaleOf(state));
    PaintedView *v = view();
    if (!v->isValid())
        return;
    v->showQuality(true);
    v->showAminoAcid(true);
    const BareStroke bare(v);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage reference(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::white);
    std::vector<double> all;
    std::vector<double> strokes;
    std::vector<double> ratios;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            QPainter painter(&image);
            v->drawAll(&painter);
        }
        const auto middle = Clock::now();
        bare.paint(&reference);
        const auto end = Clock::now();
        const double a = std::chrono::duration<double, std::milli>(middle - start).count();
        const double b = std::chrono::duration<double, std::milli>(end - middle).count();
        all.push_back(a);
        strokes.push_back(b);
        ratios.push_back(a / b);
    }
    state.counters["drawAll_ms"] = median(all);
    state.counters["bare_ms"] = median(strokes);
    state.counters["ratio"] = median(ratios);
}

// One shown view per tiled read, its viewport 1920 x 600.
PaintedView *tiledView(int copies)
{
    std::unique_ptr<PaintedView> &instance = gTiledViews[copies];
    if (!instance) {
        std::unique_ptr<Trace> read = TiledRead::trace(copies);
        if (!read)
            return nullptr;
        instance = std::make_unique<PaintedView>();
        instance->resize(kWidth, kHeight);
        instance->setTrace(read.release());
        instance->show();
        QApplication::processEvents();
        const QSize extra = instance->size() - instance->viewport()->size();
        instance->resize(QSize(kWidth, kHeight) + extra);
        QApplication::processEvents();
    }
    return instance.get();
}

// The view of the read tiled range(0) times at range(1) hundredths of a pixel per sample (0: the
// scale at which the whole read fills the frame), scrolled to the middle of the read, every
// layer on, a selection in view; null after SkipWithError.
PaintedView *tiledFrame(benchmark::State &state)
{
    const int copies = static_cast<int>(state.range(0));
    PaintedView *v = tiledView(copies);
    if (!v || !v->isValid()) {
        state.SkipWithError("3730.ab1 of the corpus cannot be read");
        return nullptr;
    }
    const int samples = v->trace()->length();
    const float scale = state.range(1) > 0 ? static_cast<float>(state.range(1)) / 100.0f
                                           : static_cast<float>(kWidth) / samples;
    v->setScaleFactor(scale);
    v->showQuality(true);
    v->showAminoAcid(true);
    v->showTrimmed(true);
    const int middleBase = v->trace()->baseCount() / 2;
    v->setSelection(middleBase, 3);
    v->jumpTo(std::max(0, samples / 2 - static_cast<int>(kWidth / scale / 2)));
    state.counters["samples"] = samples;
    return v;
}

// A whole 1920 x 600 frame.
void BM_TiledFrame(benchmark::State &state)
{
    PaintedView *v = tiledFrame(state);
    if (!v)
        return;
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        v->drawAll(&painter);
    }
}

// One layer of that frame, range(2) from Layer.
void BM_TiledLayer(benchmark::State &state)
{
    PaintedView *v = tiledFrame(state);
    if (!v)
        return;
    const auto layer = static_cast<Layer>(state.range(2));
    const PaintParameters parameters = v->paintParameters();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (layer == Traces || layer == Confident) {
            painter.translate(0, kHeight - 1);
            painter.scale(1, -1);
        }
        kRoutines[layer](&painter, parameters, *v->trace());
    }
}

} // namespace

BENCHMARK(BM_TiledFrame)
    ->ArgNames({"copies", "scale%"})
    ->ArgsProduct({{1, 10, 100}, {200, 50, 35, 25, 15, 10, 5, 2, 1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledLayer)
    ->ArgNames({"copies", "scale%", "layer"})
    ->ArgsProduct({{1, 100},
                   {200, 50, 35, 25, 15, 10, 5, 2, 1, 0},
                   {Bases, Positions, Selection, AminoAcid, Traces, Confident}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAll)->ArgName("scale%")->Arg(200)->Arg(50)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStroke)
    ->ArgName("scale%")
    ->Arg(200)
    ->Arg(50)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DrawAllOverBareStroke)
    ->ArgName("scale%")
    ->Arg(200)
    ->Arg(50)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer)
    ->ArgNames({"scale%", "layer"})
    ->ArgsProduct({{200, 50, 10}, {Bases, Positions, Selection, AminoAcid, Traces, Confident}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gView.reset();
    gTiledViews.clear();
    return 0;
}
