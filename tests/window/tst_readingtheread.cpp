// Reading a read in the window: the amplitude fitted to the height, bases counted from 1,
// zooming about the pointer or the selection, going to a base, and the tool tip of a base.

#include "amplitudefit.h"
#include "mainwindow.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <QUndoStack>
#include <QWheelEvent>

#include <cmath>

using namespace WindowTest;

// Drives whole MainWindow objects with menu entries, sliders, keys and wheel events, then checks
// what the view, status bar, undo stack and tool tip report. The file-local helpers find the
// controls by their visible text, turn samples into pixel columns and answer the modal input
// dialog. Trace files are looked up once in initTestCase, and init clears the settings before
// every test, so only windows made within one test share remembered choices. Expected values are
// mostly computed from the loaded trace and the view's own factors rather than written down as
// constants.
class TestReadingTheRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fitPeaksToHeight();
    void movingTheAmplitudeSliderEndsFitting();
    void countBasesFromOne();
    void goToBase();
    void wheelZoomKeepsTheSampleUnderThePointer_data();
    void wheelZoomKeepsTheSampleUnderThePointer();
    void keyboardAndSliderZoomKeepTheSelection_data();
    void keyboardAndSliderZoomKeepTheSelection();
    void shiftWheelScrollsAlongTheRead();
    void toolTipOfABase();

private:
    // A member, because a QTemporaryDir deletes its directory when destroyed and this one has to
    // last for all the tests.
    QTemporaryDir mConfig;
    // Both paths stay empty when the corpus file is not found, which is what init tests for.
    QString mRead;
    QString mBlob;
};

namespace {

// Finds a slider by its exact tool tip, the first match winning. The result is null when none
// matches, and callers use it unchecked, so a reworded tool tip has to be changed here too.
QSlider *slider(MainWindow &window, const QString &toolTip)
{
    for (QSlider *candidate : window.findChildren<QSlider *>()) {
        if (candidate->toolTip() == toolTip)
            return candidate;
    }
    return nullptr;
}

QAction *viewEntry(MainWindow &window, const QString &text)
{
    return findAction(window.menuBar(), {"&View", text});
}

// The bar counts samples, not pixels, which is why columnOf can subtract it from a sample before
// scaling.
int scrollValue(const TraceView *view)
{
    return view->horizontalScrollBar()->value();
}

// The pixel column of a sample, as the view places it.
double columnOf(const TraceView *view, double sample)
{
    // With the view scrolled to 5000 and a factor of 2, sample 5150 lies at column 300.
    return (sample - scrollValue(view)) * double(view->xFactor());
}

// The angle is in eighths of a degree, 120 to a notch, positive being away from the user. The
// event is delivered before the function returns, so callers can check the view at once.
void sendWheel(TraceView *view, const QPoint &at, const QPoint &angle, Qt::KeyboardModifiers keys)
{
    QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
}

// Accepts the next input dialog with value, as a user typing it would.
class InputDialogAnswer : public QObject
{
public:
    // Has to exist before the menu entry is triggered: a modal dialog blocks the caller, and only
    // this timer, running in the dialog's own event loop, can fill it in and close it.
    explicit InputDialogAnswer(int value)
    {
        mTimer.setInterval(20);
        connect(&mTimer, &QTimer::timeout, this, [this, value] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            // Ticks before the dialog is up, or with another modal widget in front, are passed
            // over and the timer tries again.
            if (!dialog)
                return;
            // What the dialog offered is noted before the value is overwritten, since the tests
            // check the proposed number as well as the result.
            shown = dialog->intValue();
            minimum = dialog->intMinimum();
            maximum = dialog->intMaximum();
            dialog->setIntValue(value);
            dialog->accept();
        });
        mTimer.start();
    }
    // These stay at -1 if no input dialog was ever seen, so a comparison with a real base number
    // then fails.
    int shown = -1;
    int minimum = -1;
    int maximum = -1;

private:
    QTimer mTimer;
};

} // namespace

void TestReadingTheRead::initTestCase()
{
    QVERIFY(mConfig.isValid());
    setUp(mConfig);
    mRead = corpusFile(QStringLiteral("3730.ab1"));
    mBlob = corpusFile(QStringLiteral("13-pilE-F.scf"));
}

void TestReadingTheRead::init()
{
    // Fitting and the counting base are remembered between windows, so without this a test would
    // start with what the one before it chose.
    clearSettings();
    if (mRead.isEmpty() || mBlob.isEmpty())
        QSKIP("the trace corpus is not at hand");
}

void TestReadingTheRead::fitPeaksToHeight()
{
    MainWindow window;
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // On at first: a tall window is filled, not left four fifths empty.
    QVERIFY(viewEntry(window, "Fit peaks to height")->isChecked());
    window.setFilename(mBlob);
    TraceView *view = window.view();
    // The expected factor comes from the same fitting function, fed with the height the view has
    // now.
    const double fitted = AmplitudeFit::amplitude(*view->trace(), view->curveAreaHeight());
    QVERIFY(fitted > 0);
    // The view keeps a float, so the expected double goes through float as well and both sides
    // have lost the same digits.
    QCOMPARE(double(view->yFactor()), double(float(fitted)));
    // The curves reach up to just under the numbers, the top 1% of the positions aside.
    QVERIFY(view->curveAreaHeight() > view->viewport()->height() - 90);
    // The slider shows the factor, as far as its range goes, without passing it back.
    QCOMPARE(slider(window, "Amplitude")->value(),
             qBound(slider(window, "Amplitude")->minimum(), int(std::lround(fitted * 1000)),
                    slider(window, "Amplitude")->maximum()));
    // Checked again because the slider holds whole thousandths: a fit of 0.1234 shows as 123, and
    // passing that back would turn the factor into 0.123.
    QCOMPARE(double(view->yFactor()), double(float(fitted)));

    // A taller window, taller curves; another read, its own fit.
    const float before = view->yFactor();
    window.resize(1000, 900);
    // The resize reaches the view through the event loop, so the larger factor is waited for
    // rather than expected at once.
    QTRY_VERIFY(view->yFactor() > before);
    QCOMPARE(double(view->yFactor()),
             double(float(AmplitudeFit::amplitude(*view->trace(), view->curveAreaHeight()))));
    window.setFilename(mRead);
    QCOMPARE(double(view->yFactor()),
             double(float(AmplitudeFit::amplitude(*view->trace(), view->curveAreaHeight()))));

    // The few positions taller than the area are cut off under the numbers instead of running
    // over them and the bands: 3100.ab1 starts with such peaks. Unfitted, they rise into that
    // row.
    const QString tall = corpusFile(QStringLiteral("3100.ab1"));
    window.setFilename(tall);
    view->scrollTo(0, false);
    // The grey over the trimmed start would pale the curves' colours.
    view->showTrimmed(false);
    // Counts the pixels in the 20 rows above the curve area that are close to the red, green or
    // blue listed below. Black matches none of the three and is not counted.
    const auto curveInk = [view] {
        const QImage image = view->viewport()->grab().toImage();
        const QRect labels(0, view->curveTop() - 20, image.width(), 20);
        int count = 0;
        for (const char *colour : {"#ff0000", "#009000", "#0000ff"})
            count += [&] {
                int n = 0;
                for (int y = labels.top(); y <= labels.bottom(); ++y)
                    for (int x = labels.left(); x <= labels.right(); ++x) {
                        // Each channel may be off by less than 40. A red stroke blended half with
                        // white, about (255, 128, 128), is already too pale to count.
                        const QColor pixel = image.pixelColor(x, y);
                        const QColor wanted(colour);
                        if (qAbs(pixel.red() - wanted.red()) < 40 &&
                            qAbs(pixel.green() - wanted.green()) < 40 &&
                            qAbs(pixel.blue() - wanted.blue()) < 40)
                            ++n;
                    }
                return n;
            }();
        return count;
    };
    QCOMPARE(curveInk(), 0);
    // The entry is a switch and is on here, so triggering it ends the fitting; the amplitude is
    // then raised to four times the fitted one to push the peaks into the label rows.
    viewEntry(window, "Fit peaks to height")->trigger();
    view->setAmplitudeFactor(view->yFactor() * 4);
    QVERIFY(curveInk() > 0);
}

void TestReadingTheRead::movingTheAmplitudeSliderEndsFitting()
{
    {
        // Each window lives in its own block, so it is gone before the next one starts and reads
        // the remembered choice.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFilename(mRead);
        QSlider *amplitude = slider(window, "Amplitude");
        const int value = amplitude->value();
        // The user's own move (drag, keys, wheel over the slider) is an action of the slider.
        amplitude->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY(!viewEntry(window, "Fit peaks to height")->isChecked());
        QVERIFY(!window.view()->fitsToHeight());
        QCOMPARE(amplitude->value(), value + 1);
        // The slider counts in thousandths: a move from 123 to 124 gives a factor of 0.124.
        QCOMPARE(window.view()->yFactor(), float((value + 1) / 1000.0));
        // A resize no longer changes the amplitude.
        window.resize(window.width(), window.height() + 200);
        QCOMPARE(window.view()->yFactor(), float((value + 1) / 1000.0));
    }
    // Remembered: the next window starts without fitting, until it is chosen again.
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!viewEntry(window, "Fit peaks to height")->isChecked());
        window.setFilename(mRead);
        // Without fitting, the read is expected at the plain factor of 0.1, not at one computed
        // from its peaks.
        QCOMPARE(window.view()->yFactor(), 0.1f);
        // Switches fitting on again, which must both rescale the loaded read at once and be
        // remembered for the third window.
        viewEntry(window, "Fit peaks to height")->trigger();
        QVERIFY(window.view()->fitsToHeight());
        QCOMPARE(double(window.view()->yFactor()),
                 double(float(AmplitudeFit::amplitude(*window.view()->trace(),
                                                      window.view()->curveAreaHeight()))));
    }
    MainWindow third;
    QVERIFY(viewEntry(third, "Fit peaks to height")->isChecked());
}

void TestReadingTheRead::countBasesFromOne()
{
    {
        MainWindow window;
        window.setFilename(mRead);
        TraceView *view = window.view();
        const int score = view->trace()->baseScores().at(12);
        // Selections are given as indexes from 0 whatever the numbering shown; only the texts
        // change with the setting.
        view->setSelection(12, 1);
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("position: 12 length: 1 Q %1").arg(score));
        QVERIFY(!viewEntry(window, "Count bases from 1")->isChecked());
        viewEntry(window, "Count bases from 1")->trigger();
        QCOMPARE(view->firstBaseNumber(), 1);
        // The status bar follows at once; the same base is the 13th.
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("position: 13 length: 1 Q %1").arg(score));

        // Taken before the key press, which replaces the base, because the undo text names the old
        // call.
        const char old = view->trace()->sequence().at(12);
        QTest::keyClick(view, 'n');
        QCOMPARE(window.undoStack()->text(0),
                 QStringLiteral("Edit base 13: %1 \u2192 N").arg(QLatin1Char(old)));
        // Indexes 12, 13 and 14 are the 13th to 15th bases, so counting from 1 the text is [13:15]
        // with the end included.
        view->setSelection(12, 3);
        window.removeSelection();
        QCOMPARE(window.undoStack()->text(1), QStringLiteral("Remove [13:15]"));
    }
    // Remembered, and off gives the numbering from 0 again.
    MainWindow window;
    QVERIFY(viewEntry(window, "Count bases from 1")->isChecked());
    window.setFilename(mRead);
    QCOMPARE(window.view()->firstBaseNumber(), 1);
    viewEntry(window, "Count bases from 1")->trigger();
    window.view()->setSelection(12, 3);
    window.removeSelection();
    // The same three bases counted from 0 read [12:15], where the end is the index after the last
    // one.
    QCOMPARE(window.undoStack()->text(0), QStringLiteral("Remove [12:15]"));
}

void TestReadingTheRead::goToBase()
{
    MainWindow window;
    window.setFilename(mRead);
    QAction *entry = findAction(window.menuBar(), {"&Edit", "Go to base..."});
    QVERIFY(entry);
    window.view()->setSelection(40, 1);
    {
        InputDialogAnswer answer(700);
        entry->trigger();
        QCOMPARE(answer.shown, 40);
        QCOMPARE(answer.minimum, 0);
        QCOMPARE(answer.maximum, window.view()->trace()->baseCount() - 1);
    }
    QCOMPARE(window.view()->currentSelection().pos, 700);
    QCOMPARE(window.view()->currentSelection().length, 1);
    // Counting from 1, the dialog asks for the 701st base and the last is the base count.
    viewEntry(window, "Count bases from 1")->trigger();
    {
        InputDialogAnswer answer(1);
        entry->trigger();
        QCOMPARE(answer.shown, 701);
        QCOMPARE(answer.minimum, 1);
        QCOMPARE(answer.maximum, window.view()->trace()->baseCount());
    }
    QCOMPARE(window.view()->currentSelection().pos, 0);

    // Chosen while another widget has the keys (the status bar's ratio box), the base gets
    // them: a letter typed next corrects it.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *box = window.statusBar()->findChild<QDoubleSpinBox *>();
    QVERIFY(box);
    box->setFocus();
    QVERIFY(box->hasFocus());
    {
        InputDialogAnswer answer(5);
        entry->trigger();
    }
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.view()->hasFocus());
}

void TestReadingTheRead::wheelZoomKeepsTheSampleUnderThePointer_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("notches");
    QTest::newRow("in, left third") << 300 << 2;
    QTest::newRow("out, right side") << 700 << -3;
    QTest::newRow("in, near the left edge") << 5 << 4;
}

void TestReadingTheRead::wheelZoomKeepsTheSampleUnderThePointer()
{
    QFETCH(int, x);
    QFETCH(int, notches);
    MainWindow window;
    window.resize(1000, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setFilename(mRead);
    TraceView *view = window.view();
    view->scrollTo(5000, false);
    // The sample under the pointer before zooming, kept as a fraction: at a factor of 2, column
    // 300 is sample 5150.
    const double sample = scrollValue(view) + x / double(view->xFactor());
    const float scale = view->xFactor();

    sendWheel(view, QPoint(x, 200), QPoint(0, 120 * notches), Qt::ControlModifier);
    // If the factor had not changed, the sample would trivially stay in place and the check on its
    // column would prove nothing.
    QVERIFY(view->xFactor() != scale);
    QCOMPARE(slider(window, "Scale")->value(), int(std::lround(view->xFactor() * 100)));
    // The view scrolls by whole samples: the sample stays within half of one under the pointer.
    const double column = columnOf(view, sample);
    // Half a sample is half the factor in pixels, and one pixel more is allowed for rounding. At a
    // factor of 4 the sample may move by up to 3 pixels.
    QVERIFY2(
        std::abs(column - x) <= view->xFactor() / 2 + 1,
        qPrintable(QStringLiteral("sample %1 moved from %2 to %3").arg(sample).arg(x).arg(column)));
}

void TestReadingTheRead::keyboardAndSliderZoomKeepTheSelection_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl++") << "in";
    QTest::newRow("Ctrl+-") << "out";
    QTest::newRow("slider") << "slider";
}

void TestReadingTheRead::keyboardAndSliderZoomKeepTheSelection()
{
    QFETCH(QString, how);
    MainWindow window;
    window.resize(1000, 500);
    window.show();
    // Waits for the window to be active, not just exposed, since the keyboard focus set below
    // depends on it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.setFilename(mRead);
    TraceView *view = window.view();
    view->setFocus();
    view->setSelection(300, 1);
    // Not in the middle, where the centring of the selection would put it anyway.
    view->scrollTo(view->trace()->baseLocations().at(300) - 100, false);
    const int location = view->trace()->baseLocations().at(300);
    // The column of the selected base's peak, 100 samples from the left edge unless the scroll
    // range stops the view earlier.
    const double before = columnOf(view, location);
    const float scale = view->xFactor();

    if (how == QLatin1String("in"))
        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    else if (how == QLatin1String("out"))
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    else
        slider(window, "Scale")->setValue(slider(window, "Scale")->value() + 37);
    // A key step multiplies or divides by 1.25 and rounds to hundredths, the slider's unit: 2.00
    // becomes 2.50 or 1.60. The slider's 37 steps add 0.37.
    if (how == QLatin1String("in"))
        QCOMPARE(view->xFactor(), float(std::lround(scale * 100 * 1.25) / 100.0));
    else if (how == QLatin1String("out"))
        QCOMPARE(view->xFactor(), float(std::lround(scale * 100 / 1.25) / 100.0));
    else
        QCOMPARE(view->xFactor(), scale + 0.37f);
    const double after = columnOf(view, location);
    QVERIFY2(std::abs(after - before) <= view->xFactor() / 2 + 1,
             qPrintable(QStringLiteral("from %1 to %2").arg(before).arg(after)));
}

void TestReadingTheRead::shiftWheelScrollsAlongTheRead()
{
    MainWindow window;
    window.resize(1000, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setFilename(mRead);
    TraceView *view = window.view();
    view->scrollTo(5000, false);
    const float scale = view->xFactor();
    // A notch towards the user shows later samples, as a turn along the read does.
    sendWheel(view, QPoint(300, 200), QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(view->xFactor(), scale);
    // A notch moves 60 pixels, turned into whole samples by cutting off the fraction: at a factor
    // of 2 the view goes from 5000 to 5030. Turning back takes off the same whole number, so it
    // ends exactly at 5000.
    QCOMPARE(scrollValue(view), 5000 + int(60 / scale));
    sendWheel(view, QPoint(300, 200), QPoint(0, 120), Qt::ShiftModifier);
    QCOMPARE(scrollValue(view), 5000);
}

void TestReadingTheRead::toolTipOfABase()
{
    MainWindow window;
    window.resize(1000, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setFilename(mRead);
    TraceView *view = window.view();
    view->scrollTo(view->trace()->baseLocations().at(123) - 100, false);
    const Trace &trace = *view->trace();
    const int peak = trace.baseLocations().at(123);
    // Sends the help event directly instead of hovering, and gives an empty string when no tip is
    // showing. The event goes out anew on each call, so the retrying checks below ask again every
    // time.
    const auto tipAt = [view](int column) {
        const QPoint at(column, 200);
        QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The four channels are read at the base's peak sample, the column the tip is asked for.
    const QString heights = QStringLiteral("A %1  C %2  G %3  T %4")
                                .arg(trace.data('A').at(peak))
                                .arg(trace.data('C').at(peak))
                                .arg(trace.data('G').at(peak))
                                .arg(trace.data('T').at(peak));
    // The heights are already filled in when appended, so the later arguments go only to the
    // number, the call and the quality.
    const QString expected = QStringLiteral("Base %1: %2\nQuality %3\n") + heights;
    QTRY_COMPARE(tipAt(int(columnOf(view, peak))),
                 expected.arg(123)
                     .arg(QLatin1Char(trace.sequence().at(123)))
                     .arg(trace.baseScores().at(123)));
    // Only the number shown changes to 124; the call and the quality still come from index 123.
    viewEntry(window, "Count bases from 1")->trigger();
    QTRY_COMPARE(tipAt(int(columnOf(view, peak))),
                 expected.arg(124)
                     .arg(QLatin1Char(trace.sequence().at(123)))
                     .arg(trace.baseScores().at(123)));
    // An edited call says so.
    view->setSelection(123, 1);
    // Puts the peak back at a known place after the selection, which may scroll the view itself.
    // The column is worked out afresh on each try.
    view->scrollTo(peak - 100, false);
    QTest::keyClick(view, 'n');
    QTRY_VERIFY(
        tipAt(int(columnOf(view, peak))).startsWith(QStringLiteral("Base 124: N (edited)\n")));

    // Past the read's last base there is none to tell about.
    MainWindow small;
    small.resize(1000, 500);
    small.show();
    QVERIFY(QTest::qWaitForWindowExposed(&small));
    // Four bases end far to the left of column 900, so the event below falls beyond the last of
    // them.
    small.view()->setTrace(makeTrace("ACGT"));
    const QPoint beyond(900, 200);
    QHelpEvent event(QEvent::ToolTip, beyond, small.view()->viewport()->mapToGlobal(beyond));
    QApplication::sendEvent(small.view()->viewport(), &event);
    // The tool tip is shared by the whole application, so the one shown for the first window must
    // be gone as well.
    QVERIFY(!QToolTip::isVisible());
}

// Runs the private slots in the order they are declared, with init before each test and before
// each row of the tests that have data.
QTEST_MAIN(TestReadingTheRead)
#include "tst_readingtheread.moc"
