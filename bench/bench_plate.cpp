// A plate of 96 and of 384 reads (links to the corpus plate's ten reads, in wells named by their
// files): the time from opening the plate window until its first well shows, until every read
// is in, and the whole process of --html for the plate.

#include "platemapwidget.h"
#include "platewindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Fills a temporary folder with links, reusing the sources in turn when there are fewer than the
// reads asked for. The folder goes with the returned object, so callers hold it for as long as the
// plate is in use; null means no source reads.
std::unique_ptr<QTemporaryDir> plateOf(int reads)
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QDir plate(QStringLiteral(VELUTRA_CORPUS_DIR "/plate"));
    const QStringList sources = plate.entryList({QStringLiteral("*.ab1")}, QDir::Files, QDir::Name);
    if (sources.isEmpty())
        return nullptr;
    // Gives 8 rows of 12 or 16 rows of 24: read 95 of 96 becomes H12, read 383 of 384 becomes P24.
    const int columns = reads > 96 ? 24 : 12;
    for (int i = 0; i < reads; ++i) {
        const QString name =
            QStringLiteral("read_%1%2.ab1").arg(QChar('A' + i / columns)).arg(i % columns + 1);
        QFile::link(plate.filePath(sources.at(i % sources.size())), dir->filePath(name));
    }
    return dir;
}

void BM_PlateWindow(benchmark::State &state)
{
    const auto plate = plateOf(int(state.range(0)));
    if (!plate) {
        state.SkipWithError("the corpus plate is needed");
        return;
    }
    // Sums over the iterations, turned into means after the loop.
    double first = 0;
    double all = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<PlateWindow>(QStringList {plate->path()});
        // The unique_ptr owns the window; deletion on close as well would free it twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // Events are handled in turns of about 5 ms at most, so the count is looked at often while
        // the window stays live.
        while (window->readCount() == 0)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // repaint() draws at once instead of queueing, so the first time includes the painting of
        // the map.
        window->map()->repaint();
        first += timer.nsecsElapsed() / 1e6;
        while (window->isLoading())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // The timer is not restarted, so this time contains the first one.
        all += timer.nsecsElapsed() / 1e6;
    }
    state.counters["first_well_ms"] = first / double(state.iterations());
    state.counters["all_reads_ms"] = all / double(state.iterations());
}
BENCHMARK(BM_PlateWindow)->Arg(96)->Arg(384)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HtmlReport(benchmark::State &state)
{
    const auto plate = plateOf(int(state.range(0)));
    if (!plate) {
        state.SkipWithError("the corpus plate is needed");
        return;
    }
    // Written beside the links, so it is removed with the folder; each iteration uses the same
    // path.
    const QString page = plate->filePath(QStringLiteral("report.html"));
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(VELUTRA_EXECUTABLE),
                      {QStringLiteral("--html"), page, plate->path()});
        // Waiting here puts the child's whole run into the wall-clock time; the CPU column covers
        // this process only.
        process.waitForFinished(60000);
    }
}
BENCHMARK(BM_HtmlReport)->Arg(96)->Arg(384)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
