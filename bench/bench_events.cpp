// What one input event costs in the window, from the event's delivery to the end of the paint it
// causes: a zoom step (Control and one notch of the wheel over the view), a scroll step (Shift
// and one notch) and a key press that no child takes, at the scale slider's stops, for 3730.ab1
// of the corpus and the same read tiled 10x and 100x. The budget is one frame at 60 Hz
// (16.7 ms) for every row.
//
// Run it on an X server (Xvfb) for the figures a user sees: QT_QPA_PLATFORM=xcb DISPLAY=:N;
// without DISPLAY the offscreen platform is used. The window fills the screen's free area (on a
// settings store of its own, its key capture written into a temporary folder).

#include "glyphicons.h"
#include "mainwindow.h"
#include "tiledread.h"
#include "traceview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kNotch = 120;
constexpr qint64 kPaintTimeoutMs = 2000;

QTemporaryDir *gHome = nullptr;

// Counts the paints of the view's viewport.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Shown
{
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<PaintCounter> counter;
    QSlider *scale = nullptr;
};

// One window per read, built on first use and kept for every row of that read.
std::map<int, Shown> gWindows;

QString readFile(int copies)
{
    if (copies == 1)
        return TiledRead::sourceFile();
    const QString path = gHome->filePath(QStringLiteral("tiled%1x.scf").arg(copies));
    if (!QFile::exists(path) && !TiledRead::writeScf(copies, path))
        return QString();
    return path;
}

Shown *windowFor(int copies)
{
    auto found = gWindows.find(copies);
    if (found != gWindows.end())
        return &found->second;
    Shown shown;
    const QString file = readFile(copies);
    if (file.isEmpty())
        return nullptr;
    shown.window = std::make_unique<MainWindow>();
    shown.window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    shown.window->setFilename(file);
    shown.window->show();
    QApplication::processEvents();
    if (!shown.window->view()->isValid())
        return nullptr;
    shown.counter = std::make_unique<PaintCounter>();
    shown.window->view()->viewport()->installEventFilter(shown.counter.get());
    for (QSlider *slider : shown.window->findChildren<QSlider *>()) {
        if (slider->toolTip() == QLatin1String("Scale"))
            shown.scale = slider;
    }
    if (!shown.scale)
        return nullptr;
    return &gWindows.emplace(copies, std::move(shown)).first->second;
}

// Lets the event loop run until the viewport has been painted once more than before; false when
// it is not within the timeout.
bool waitForPaint(Shown *shown, int before)
{
    QElapsedTimer clock;
    clock.start();
    while (shown->counter->paints == before) {
        QApplication::processEvents(QEventLoop::AllEvents);
        if (clock.elapsed() > kPaintTimeoutMs)
            return false;
    }
    // The rest of what the event brought about (a second paint, a flush) within this turn.
    QApplication::processEvents(QEventLoop::AllEvents);
    return true;
}

// The window of the read of the row, at the row's scale, scrolled to the middle of the read,
// every pending event handled.
Shown *prepare(benchmark::State &state)
{
    Shown *shown = windowFor(int(state.range(0)));
    if (!shown) {
        state.SkipWithError("3730.ab1 of the corpus cannot be read");
        return nullptr;
    }
    shown->scale->setValue(int(state.range(1)));
    QScrollBar *bar = shown->window->view()->horizontalScrollBar();
    bar->setValue((bar->minimum() + bar->maximum()) / 2);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return shown;
}

void wheelStep(benchmark::State &state, Qt::KeyboardModifier modifier)
{
    Shown *shown = prepare(state);
    if (!shown)
        return;
    QWidget *viewport = shown->window->view()->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    int sign = 1;
    for (auto _ : state) {
        // In and out, or right and left, by turns: the scale and the place stay.
        QWheelEvent wheel(at, QPointF(viewport->mapToGlobal(at.toPoint())), QPoint(),
                          QPoint(0, sign * kNotch), Qt::NoButton, modifier, Qt::NoScrollPhase,
                          false);
        sign = -sign;
        const int before = shown->counter->paints;
        QApplication::sendEvent(viewport, &wheel);
        if (!waitForPaint(shown, before)) {
            state.SkipWithError("the step did not repaint the view");
            return;
        }
    }
    state.counters["scale"] = shown->window->view()->xFactor();
}

void BM_ZoomStep(benchmark::State &state)
{
    wheelStep(state, Qt::ControlModifier);
}

void BM_ScrollStep(benchmark::State &state)
{
    wheelStep(state, Qt::ShiftModifier);
}

// A key that no child takes, sent to the window as the focus widget passes it up; the time is
// the key's handling and whatever the event loop does at once after it.
void BM_UnhandledKey(benchmark::State &state)
{
    Shown *shown = prepare(state);
    if (!shown)
        return;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F20, Qt::NoModifier);
        QApplication::sendEvent(shown->window.get(), &press);
        QApplication::processEvents();
    }
}

void scaleStops(benchmark::internal::Benchmark *bench)
{
    bench->ArgNames({"copies", "slider"});
    for (int copies : {1, 10, 100}) {
        for (int slider : {10, 25, 50, 100, 200, 500, 1000})
            bench->Args({copies, slider});
    }
}

} // namespace

BENCHMARK(BM_ZoomStep)->Apply(scaleStops)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollStep)->Apply(scaleStops)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnhandledKey)
    ->ArgNames({"copies", "slider"})
    ->Args({1, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    gHome = &home;
    QCoreApplication::setOrganizationName(QStringLiteral("Fennwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Velutra"));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QSettings().setValue(QStringLiteral("capture/path"),
                         home.filePath(QStringLiteral("capture.svg")));
    Q_INIT_RESOURCE(resources);
    GlyphIcons::addFont(QStringLiteral(":/font/fontawesome.ttf"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWindows.clear();
    return 0;
}
