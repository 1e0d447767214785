// Showing the sequence panel of a read and of the same read tiled 10x and 100x: the text handed
// over while the panel is hidden, then the panel shown and painted once, as when the user opens
// it from the View menu.

#include "sequencepanelwidget.h"
#include "tiledread.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ShowSequencePanel(benchmark::State &state)
{
    const std::unique_ptr<Trace> read = TiledRead::trace(static_cast<int>(state.range(0)));
    if (!read) {
        state.SkipWithError("3730.ab1 of the corpus cannot be read");
        return;
    }
    const QString text = read->sequence().toString(Sequence::OneLetter);
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<SequencePanelWidget>();
        panel->resize(300, 700);
        panel->setText(text);
        state.ResumeTiming();
        panel->show();
        panel->editor()->viewport()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    state.counters["bases"] = text.size();
}

} // namespace

BENCHMARK(BM_ShowSequencePanel)
    ->ArgName("copies")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
