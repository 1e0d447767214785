// The main window: menus, loading and its errors, recent files, geometry, sliders, wheel zoom,
// transparency and the key-press capture.

#include "mainwindow.h"
#include "searchbar.h"
#include "sequencepanelwidget.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <climits>
#include <cmath>
#include <limits>

using namespace WindowTest;

class TestMainWindow : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mConfig;
    QTemporaryDir mFiles;
    QString mTrace;

    /// A copy of the corpus trace under another name, in the test's own directory.
    QString copyOfTrace(const QString &name)
    {
        const QString path = mFiles.filePath(name);
        // A copy made by an earlier test is used again, since the directory outlives the single
        // test; QFile::copy() would refuse to overwrite it anyway.
        if (!QFile::exists(path))
            QFile::copy(mTrace, path);
        return path;
    }
    // Reads the list through a fresh QSettings object, in its stored order, so tests see what the
    // window has written and not what it holds in memory. Without a stored array the count is 0
    // and the list comes back empty.
    static QList<QUrl> storedRecents()
    {
        QSettings settings;
        QList<QUrl> urls;
        const int n = settings.beginReadArray(QStringLiteral("recents"));
        for (int i = 0; i < n; ++i) {
            settings.setArrayIndex(i);
            urls.append(settings.value(QStringLiteral("url")).toUrl());
        }
        settings.endArray();
        return urls;
    }
    // The tool tip is what tells the sliders apart here, so a changed tip makes this return null.
    // Most callers use the result unchecked.
    static QSlider *slider(MainWindow &window, const QString &toolTip)
    {
        const QList<QSlider *> sliders = window.findChildren<QSlider *>();
        for (QSlider *s : sliders) {
            if (s->toolTip() == toolTip)
                return s;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid() && mFiles.isValid());
        setUp(mConfig);
        // Stays empty when the corpus is not installed. That is no failure: the tests that load it
        // check for an empty name and skip.
        mTrace = corpusFile(QStringLiteral("3730.ab1"));
    }
    // Runs before every test function and again before every data row, so geometry, recent files
    // or a capture path stored by one cannot reach the next.
    void init() { clearSettings(); }

    // Compares whole lists, so an entry that is added, renamed or moved fails here; "-" marks a
    // separator. The cleared settings matter: with stored recent files the "&File" menu would hold
    // one more entry.
    void menuBarLayout()
    {
        MainWindow window;
        QMenuBar *bar = window.menuBar();
        QStringList menus;
        for (const QAction *action : bar->actions())
            menus.append(action->text());
        QCOMPARE(menus, QStringList({"&File", "&Edit", "&View", "&Help"}));
        // Without recent files the "&File" menu has no submenu for them.
        QCOMPARE(
            menuTexts(bar, {"&File"}),
            QStringList({"&Open", "Open pair...", "Open plate...", "Genome editing...", "Save As",
                         "Export As", "Print...", "-", "Load reference...", "Circular reference",
                         "Clear reference", "Verify clone...", "-", "Close", "&Quit"}));
        QCOMPARE(menuTexts(bar, {"&File", "Save As"}), QStringList({"SCF trace"}));
        QCOMPARE(menuTexts(bar, {"&File", "Export As"}),
                 QStringList({"PNG Image", "SVG Image", "CSV dataset", "FASTA dna", "FASTA protein",
                              "FASTQ", "PDF"}));
        QCOMPARE(menuTexts(bar, {"&Edit"}),
                 QStringList({"Undo",
                              "Redo",
                              "-",
                              "Copy selection",
                              "-",
                              "Select all",
                              "-",
                              "Remove selection",
                              "Remove base call",
                              "Insert base",
                              "Revert Sequence",
                              "Trim ends",
                              "Call bases again",
                              "Call mixed bases",
                              "-",
                              "frame 1",
                              "frame 2",
                              "frame 3",
                              "-",
                              "Find Sequence ...",
                              "Go to base...",
                              "-",
                              "Next difference",
                              "Previous difference"}));
        QCOMPARE(menuTexts(bar, {"&View"}),
                 QStringList({"Show quality",
                              "Show aminoacid",
                              "Show trimmed ends",
                              "Fit peaks to height",
                              "Count bases from 1",
                              "Zoom in",
                              "Zoom out",
                              "Fit whole read",
                              "-",
                              "Show secondary peaks",
                              "Next mixed base",
                              "Previous mixed base",
                              "Separate alleles",
                              "-",
                              "Sequence",
                              "Metadata",
                              "Differences",
                              "Alleles",
                              "-",
                              "Window transparent"}));
        QCOMPARE(menuTexts(bar, {"&Help"}),
                 QStringList({"Check update", "Send issue", "-", "Join fennwick", "Donate", "-",
                              "&About", "About Qt"}));
        // The order must match the "Export As" list above, as entry and format are paired by
        // index: "CSV dataset" is at 2 and must carry "CSV". The "format" property is compared
        // apart from the visible text, so either can change without the other and is still caught.
        const QStringList formats = {"PNG", "SVG", "CSV", "DNA", "PROTEIN", "FASTQ", "PDF"};
        const QList<QAction *> exports = findAction(bar, {"&File", "Export As"})->menu()->actions();
        for (int i = 0; i < exports.size(); ++i)
            QCOMPARE(exports.at(i)->property("format").toString(), formats.at(i));
    }

    // Expected state of the entries, as the user meets it: "enabled" means that the entry and its
    // top menu are both enabled. That is why all rows of "&View" are false at the start, whatever
    // the single action says.
    void entries_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<uint>("glyph"); // code point of the icon font; 0: no icon
        QTest::addColumn<bool>("enabledAtStart");
        QTest::addColumn<bool>("enabledAfterLoad");
        QTest::addColumn<int>("checked"); // -1: not checkable

        // Joins the menu path into the row's name, such as "&File/Save As/SCF trace", so a failing
        // row names its entry. Leaving out the last argument gives -1, an entry that must not be
        // checkable; 0 and 1 mean checkable and off or on.
        const auto row = [](const QStringList &path, const QKeySequence &shortcut, uint glyph,
                            bool atStart, bool afterLoad, int checked = -1) {
            QTest::newRow(qPrintable(path.join(QLatin1Char('/'))))
                << path << shortcut << glyph << atStart << afterLoad << checked;
        };
        row({"&File", "&Open"}, QKeySequence::Open, 0xf115, true, true);
        row({"&File", "Open pair..."}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), 0, true,
            true);
        row({"&File", "Save As"}, {}, 0, false, true);
        // Bound on every platform, also where the platform's key theme binds none to Save As.
        row({"&File", "Save As", "SCF trace"}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            0xf0c7, true, true);
        // A reference can be loaded before any read; it waits for the next one.
        row({"&File", "Load reference..."}, QKeySequence(Qt::CTRL | Qt::Key_R), 0, true, true);
        row({"&File", "Circular reference"}, {}, 0, true, true, 0);
        // Off even after a load, because the rows load a read but no reference, so there is
        // nothing to clear.
        row({"&File", "Clear reference"}, {}, 0, false, false);
        row({"&File", "Export As"}, {}, 0, false, true);
        for (const char *format :
             {"PNG Image", "SVG Image", "CSV dataset", "FASTA dna", "FASTA protein", "FASTQ"})
            row({"&File", "Export As", format}, {},
                QString::fromLatin1(format).endsWith("Image") ? 0xf1c5 : 0xf0f6, true, true);
        row({"&File", "Export As", "PDF"}, {}, 0xf1c1, true, true);
        row({"&File", "Print..."}, QKeySequence::Print, 0xf02f, false, true);
        // A platform may bind several keys to Close, and the action's shortcut() gives one. The
        // first binding is expected; value(0) yields an empty sequence instead of failing where
        // the platform binds none.
        row({"&File", "Close"}, QKeySequence::keyBindings(QKeySequence::Close).value(0), 0xf00d,
            true, true);
        row({"&File", "&Quit"}, QKeySequence(Qt::CTRL | Qt::Key_Q), 0, true, true);
        // Nothing to undo right after a load: the entries follow the empty stack.
        row({"&Edit", "Undo"}, QKeySequence::Undo, 0xf0e2, false, false);
        row({"&Edit", "Redo"}, QKeySequence::Redo, 0xf01e, false, false);
        row({"&Edit", "Copy selection"}, QKeySequence::Copy, 0xf0c5, false, true);
        row({"&Edit", "Select all"}, QKeySequence::SelectAll, 0, false, true);
        row({"&Edit", "Remove selection"}, QKeySequence::Delete, 0xf0c4, false, true);
        // A read opens with ten bases selected: no one base whose call to remove.
        row({"&Edit", "Remove base call"}, {}, 0, false, false);
        row({"&Edit", "Insert base"}, QKeySequence(Qt::Key_Insert), 0, false, true);
        row({"&Edit", "Revert Sequence"}, QKeySequence(Qt::CTRL | Qt::Key_I), 0xf0ec, false, true);
        row({"&Edit", "Trim ends"}, {}, 0, false, true);
        row({"&Edit", "Call bases again"}, {}, 0, false, true);
        // Frame 1 is the one in force in a new window, so of the three entries it alone starts
        // checked.
        row({"&Edit", "frame 1"}, QKeySequence(Qt::CTRL | Qt::Key_1), 0, false, true, 1);
        row({"&Edit", "frame 2"}, QKeySequence(Qt::CTRL | Qt::Key_2), 0, false, true, 0);
        row({"&Edit", "frame 3"}, QKeySequence(Qt::CTRL | Qt::Key_3), 0, false, true, 0);
        row({"&Edit", "Find Sequence ..."}, QKeySequence::Find, 0xf002, false, true);
        row({"&Edit", "Go to base..."}, QKeySequence(Qt::CTRL | Qt::Key_G), 0, false, true);
        // No reference, no differences to step through.
        row({"&Edit", "Next difference"}, QKeySequence(Qt::Key_F8), 0, false, false);
        row({"&Edit", "Previous difference"}, QKeySequence(Qt::SHIFT | Qt::Key_F8), 0, false,
            false);
        // The whole "&View" menu waits for a trace.
        row({"&View", "Show quality"}, {}, 0, false, true, 1);
        row({"&View", "Show aminoacid"}, {}, 0, false, true, 1);
        row({"&View", "Show trimmed ends"}, {}, 0, false, true, 1);
        row({"&View", "Fit peaks to height"}, {}, 0, false, true, 1);
        row({"&View", "Count bases from 1"}, {}, 0, false, true, 0);
        row({"&View", "Zoom in"}, QKeySequence::ZoomIn, 0, false, true);
        row({"&View", "Zoom out"}, QKeySequence::ZoomOut, 0, false, true);
        row({"&View", "Fit whole read"}, QKeySequence(Qt::CTRL | Qt::Key_0), 0, false, true);
        // These entries start unchecked because their docks are hidden in a new window and stay so
        // over a load, which successfulLoad() checks on the docks themselves.
        row({"&View", "Sequence"}, {}, 0, false, true, 0);
        row({"&View", "Metadata"}, {}, 0, false, true, 0);
        row({"&View", "Differences"}, {}, 0, false, true, 0);
        row({"&View", "Window transparent"}, {}, 0, false, true, 0);
        for (const char *entry :
             {"Check update", "Send issue", "Join fennwick", "Donate", "&About", "About Qt"})
            row({"&Help", entry}, {}, 0, true, true);
    }
    // Each row gets its own window and looks at the same action twice, before and after a load.
    // The action is fetched once, so the load must change its state in place and not build the
    // entry anew.
    void entries()
    {
        QFETCH(QStringList, path);
        QFETCH(QKeySequence, shortcut);
        QFETCH(uint, glyph);
        QFETCH(bool, enabledAtStart);
        QFETCH(bool, enabledAfterLoad);
        QFETCH(int, checked);
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");

        MainWindow window;
        QAction *action = findAction(window.menuBar(), path);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), shortcut);
        // A glyph of 0 demands that there be no icon, so an icon added to a plain entry fails as
        // surely as one that is lost.
        QCOMPARE(action->icon().isNull(), glyph == 0);
        // The icon is the font's glyph: drawn alike, pixel for pixel, at a menu's size.
        if (glyph != 0) {
            const QSize size(16, 16);
            QCOMPARE(action->icon().pixmap(size).toImage(),
                     GlyphIcons::icon(QChar(glyph)).pixmap(size).toImage());
        }
        QCOMPARE(action->isCheckable(), checked >= 0);
        if (checked >= 0)
            QCOMPARE(action->isChecked(), checked == 1);
        // A disabled menu disables its entries for the user as well.
        QAction *menu = findAction(window.menuBar(), {path.first()});
        // Asks the top menu alone, not a submenu in between. "SCF trace" therefore counts as
        // enabled at the start while the "Save As" entry that leads to it has a row of its own
        // saying it is not.
        QCOMPARE(action->isEnabled() && menu->isEnabled(), enabledAtStart);

        window.setFilename(mTrace);
        QCOMPARE(action->isEnabled() && menu->isEnabled(), enabledAfterLoad);
    }

    // Goes from frame 1, the default, to 3 and then to 2, and after each step checks both the
    // view's frame and that the entry left behind lost its mark.
    void frameEntriesAreExclusive()
    {
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.setFilename(mTrace);
        findAction(window.menuBar(), {"&Edit", "frame 3"})->trigger();
        QCOMPARE(window.view()->frameShift(), Sequence::FrameThree);
        QVERIFY(!findAction(window.menuBar(), {"&Edit", "frame 1"})->isChecked());
        findAction(window.menuBar(), {"&Edit", "frame 2"})->trigger();
        QCOMPARE(window.view()->frameShift(), Sequence::FrameTwo);
        QVERIFY(!findAction(window.menuBar(), {"&Edit", "frame 3"})->isChecked());

        // Both entries start checked, so one trigger turns them off; a trigger that never reached
        // the view would leave quality and amino acids shown.
        findAction(window.menuBar(), {"&View", "Show quality"})->trigger();
        QVERIFY(!window.view()->qualityShown());
        findAction(window.menuBar(), {"&View", "Show aminoacid"})->trigger();
        QVERIFY(!window.view()->aminoAcidShown());
    }

    void successfulLoad()
    {
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        QSlider *scale = slider(window, QStringLiteral("Scale"));
        QSlider *amplitude = slider(window, QStringLiteral("Amplitude"));
        QVERIFY(scale && amplitude);
        // Both sliders stand at the bottom of their ranges before a load, 10 and 6, and say
        // nothing yet about the view.
        QCOMPARE(scale->value(), 10);
        QCOMPARE(amplitude->value(), 6);
        // The view keeps its own factors until a load sets the sliders from it.
        QCOMPARE(window.view()->xFactor(), 2.0f);

        const QString path = copyOfTrace(QStringLiteral("sample.ab1"));
        window.setFilename(path);
        QCOMPARE(window.windowTitle(), QStringLiteral("sample.ab1[*]"));
        QCOMPARE(window.view()->filename(), path);
        QVERIFY(window.view()->isValid());
        // The Scale slider counts hundredths and the Amplitude slider thousandths: the view's 2.0
        // becomes 200, and 100 stands for a factor of 0.1.
        QCOMPARE(scale->value(), 200);
        QCOMPARE(amplitude->value(), 100);
        QCOMPARE(storedRecents(), QList<QUrl>({QUrl::fromLocalFile(path)}));
        // The panel shows one letter for each base, so its length follows from the trace.
        QCOMPARE(window.panel()->text().size(), window.view()->trace()->baseCount());
        for (const QDockWidget *dock : window.findChildren<QDockWidget *>())
            QVERIFY(dock->isHidden());

        // A slider move reaches the view, and the next load reads the factor back.
        scale->setValue(450);
        // 450 / 100 = 4.5, which single precision holds exactly. The load that follows must take
        // this value over and not return to the 200 of a first load.
        QCOMPARE(window.view()->xFactor(), 4.5f);
        window.setFilename(mTrace);
        QCOMPARE(scale->value(), 450);
    }

    // Slider values that must come back unchanged from the trip to a factor and back. In single
    // precision 2.10 is 2.0999999, and times 100 it gives 209.99998: cutting off the fraction
    // would set the slider to 209.
    void slidersKeepTheirValuesOverLoads_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("amplitude");
        // Values whose factor times 100 (or 1000) in single precision falls just below them.
        QTest::newRow("scale 2.10") << 210 << 100;
        QTest::newRow("scale 0.59, amplitude 0.251") << 59 << 251;
        QTest::newRow("scale 4.18, amplitude 0.506") << 418 << 506;
        // The top of the Scale range and the bottom of the Amplitude range, where a step lost or
        // gained would leave the range.
        QTest::newRow("the ends") << 1000 << 6;
    }
    void slidersKeepTheirValuesOverLoads()
    {
        QFETCH(int, scale);
        QFETCH(int, amplitude);
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.setFilename(mTrace);
        slider(window, QStringLiteral("Scale"))->setValue(scale);
        slider(window, QStringLiteral("Amplitude"))->setValue(amplitude);
        // Several loads in a row, as each one converts the factor to a slider value again; an
        // error of one step a load would add up to three.
        for (int load = 0; load < 3; ++load)
            window.setFilename(mTrace);
        QCOMPARE(slider(window, QStringLiteral("Scale"))->value(), scale);
        QCOMPARE(slider(window, QStringLiteral("Amplitude"))->value(), amplitude);
    }

    // One factor is given to both scale and amplitude, and each slider must stop at its own end:
    // 1000 for both at the top, 10 and 6 at the bottom. Not-a-number is expected at the bottom
    // too; every ordered comparison with it is false, so a plain range check can let it through.
    void slidersFromExtremeFactors_data()
    {
        QTest::addColumn<float>("factor");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("amplitude");
        QTest::newRow("huge") << 1e30f << 1000 << 1000;
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 1000 << 1000;
        QTest::newRow("below every step") << -1e30f << 10 << 6;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 10 << 6;
    }
    void slidersFromExtremeFactors()
    {
        // The sliders take the view's factors after a load; whatever they are, each slider
        // ends inside its range, and the view with it.
        QFETCH(float, factor);
        QFETCH(int, scale);
        QFETCH(int, amplitude);
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        // The amplitude from the slider, not fitted to the window's height.
        QAction *fit = findAction(window.menuBar(), {"&View", "Fit peaks to height"});
        QVERIFY(fit);
        // Triggers the entry just when it is on, since a trigger toggles: done blindly, it would
        // switch the fitting on wherever it starts off.
        if (fit->isChecked())
            fit->trigger();
        // The factors go straight to the view, past the sliders' ranges, and before the load,
        // because it is the load that sets the sliders from the view.
        window.view()->setScaleFactor(factor);
        window.view()->setAmplitudeFactor(factor);
        window.setFilename(mTrace);
        QCOMPARE(slider(window, QStringLiteral("Scale"))->value(), scale);
        QCOMPARE(slider(window, QStringLiteral("Amplitude"))->value(), amplitude);
        // The view must be pulled back to what the sliders show, 10 giving 0.1 and 6 giving 0.006.
        // The division is done in double precision and narrowed once, as the comparison is with a
        // float.
        QCOMPARE(window.view()->xFactor(), float(scale / 100.0));
        QCOMPARE(window.view()->yFactor(), float(amplitude / 1000.0));
    }

    // Ways for a load to fail and the box each must raise. A file that does not exist has its own
    // title and sentence; the others share "Cannot read file" and differ in the reason after the
    // colon.
    void failedLoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("message"); // %1: the file's name
        QTest::newRow("missing") << "missing.ab1" << QByteArray() << "Error | Cannot find file %1";
        QTest::newRow("foreign") << "foreign.ab1" << QByteArray("This is a fake trace file\n")
                                 << "Error reading | Cannot read file %1: not an ABIF or SCF trace";
        // The length is passed because one of the bytes is zero: a constructor that takes a C
        // string would stop there and keep four bytes.
        QTest::newRow("damaged") << "damaged.ab1" << QByteArray("ABIF\x00\x65", 6)
                                 << "Error reading | Cannot read file %1: the file is damaged";
        QTest::newRow("empty") << "empty-file.scf" << QByteArray("")
                               << "Error reading | Cannot read file %1: not an ABIF or SCF trace";
        QTest::newRow("unreadable") << "unreadable.ab1" << QByteArray("ABIF")
                                    << "Error reading | Cannot read file %1: permission denied";
    }
    void failedLoad()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        QString path = mFiles.filePath(name);
        // The directory is shared by all tests, so a file of this name left from before would
        // spoil the "missing" row.
        QFile::remove(path);
        // Asks for null and not for empty: an array that is empty but not null still creates a
        // file, of zero bytes, which must be reported as no trace and not as missing.
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // A damaged file that starts like a real one: the real trace cut short.
        if (name == QLatin1String("damaged.ab1")) {
            QFile source(mTrace);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Opening with WriteOnly truncates, so these 300 bytes replace the content written
            // above from the row.
            file.write(source.read(300));
        }
        if (name == QLatin1String("unreadable.ab1")) {
            // Leaves the owner the right to write but not to read, so the file is found and its
            // opening refused.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            // The superuser reads every file of its own; a kernel setting that is only
            // written is refused to it as well.
            if (QFile(path).open(QIODevice::ReadOnly))
                path = QStringLiteral("/proc/sys/vm/drop_caches");
            // Checked once more for whichever path was chosen. Without a file that exists and
            // refuses to open, the expected message could not come up, so the row is skipped
            // instead of failing.
            if (!QFile::exists(path) || QFile(path).open(QIODevice::ReadOnly))
                QSKIP("no file here refuses to be read");
        }

        MainWindow window;
        window.setFilename(mTrace);
        // Makes an edit before the bad load, so the undo history has something to lose. Removing
        // the five bases also makes the trace on screen differ from its file: quietly reloading
        // the old file would not pass for keeping the window as it was.
        window.view()->setSelection(10, 5);
        window.removeSelection();
        // Kept as a pointer: the later comparison asks for the very same trace object, not for one
        // with equal content.
        const Trace *before = window.view()->trace();
        const QString text = window.panel()->text();
        const QList<QUrl> recents = storedRecents();
        QVERIFY(window.undoStack()->canUndo());

        MessageBoxWatcher boxes;
        window.setFilename(path);
        // Comparing the whole list demands exactly one box. The message is filled in with the path
        // in use, which may be the substitute chosen above.
        QCOMPARE(boxes.seen(), QStringList({message.arg(path)}));
        // The window is as it was: trace on screen, title, panels, recents, menus, history.
        QCOMPARE(window.view()->trace(), before);
        QCOMPARE(window.view()->filename(), mTrace);
        QVERIFY(window.view()->isValid());
        QVERIFY(window.view()->isEnabled());
        QCOMPARE(window.windowTitle(), QStringLiteral("3730.ab1[*]"));
        QCOMPARE(window.panel()->text(), text);
        QCOMPARE(window.panel()->trace(), before);
        QCOMPARE(storedRecents(), recents);
        QVERIFY(findAction(window.menuBar(), {"&Edit", "Copy selection"})->isEnabled());
        QVERIFY(window.undoStack()->canUndo());
    }

    void dropLoadsAsOpenDoes()
    {
        // Dropped files take the road of "&Open": loaded by the window, which reports a file
        // that does not load and keeps the read on screen, so that later drops still land.
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        const QString other = corpusFile(QStringLiteral("3100.ab1"));
        const QString damaged = mFiles.filePath(QStringLiteral("cut-short.ab1"));
        {
            // The block closes both files at its end, so the 300 bytes are on disk before the drop
            // is made.
            QFile source(mTrace);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(source.read(300));
        }
        const QString foreign = mFiles.filePath(QStringLiteral("notes.ab1"));
        {
            QFile file(foreign);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a trace\n");
        }
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *viewport = window.view()->viewport();

        QVERIFY(dropOnto(viewport, mTrace));
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("3730.ab1[*]"));
        QVERIFY(findAction(window.menuBar(), {"&Edit", "Copy selection"})->isEnabled());
        QCOMPARE(window.panel()->text().size(), window.view()->trace()->baseCount());
        // The list holds full paths, so the expected entry is made absolute even if the corpus was
        // named by a relative one.
        QCOMPARE(storedRecents(),
                 QList<QUrl>({QUrl::fromLocalFile(QFileInfo(mTrace).absoluteFilePath())}));
        const Trace *shown = window.view()->trace();

        for (const QString &bad : {damaged, foreign}) {
            // A new watcher for each bad file starts with an empty list, so "one box" means one
            // for this drop and not for both together.
            MessageBoxWatcher boxes;
            QVERIFY(dropOnto(viewport, bad));
            QTRY_COMPARE(boxes.seen().size(), 1);
            QVERIFY(boxes.seen().first().startsWith(QLatin1String("Error reading | ")));
            // Pointer equality again: the read on screen must be the same object after each
            // refused drop, and the view must stay enabled, or it could not take the next one.
            QCOMPARE(window.view()->trace(), shown);
            QVERIFY(window.view()->isValid());
            QVERIFY(window.view()->isEnabled());
            QCOMPARE(window.view()->filename(), mTrace);
            QCOMPARE(window.windowTitle(), QStringLiteral("3730.ab1[*]"));
        }

        // The second corpus trace is optional. A return keeps the result of the checks already
        // made, where QSKIP would report the whole test as skipped.
        if (other.isEmpty())
            return;
        QVERIFY(dropOnto(viewport, other));
        // The last drop follows two refused ones, so it also shows that a failure leaves the
        // window able to load.
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("3100.ab1[*]"));
        QCOMPARE(window.view()->trace()->baseCount(), 795);
        QCOMPARE(window.panel()->trace(), window.view()->trace());
    }

    // The answer has to be in place before the entry is triggered, as the dialog is expected to be
    // done with when trigger() returns: the count, the filters and the new title are all checked
    // right after it without waiting.
    void openDialogFiltersTraces()
    {
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        FileDialogAnswer answer(QFileInfo(mTrace).canonicalFilePath());
        findAction(window.menuBar(), {"&File", "&Open"})->trigger();
        QCOMPARE(answer.count, 1);
        QCOMPARE(answer.filters,
                 QStringList({"Trace files (*.ab1 *.abi *.abif *.scf)", "All files (*)"}));
        QCOMPARE(window.windowTitle(), QStringLiteral("3730.ab1[*]"));
    }

    // The typed name against the name that must appear on disk. A name without a suffix gets the
    // one of its form, so "channels" becomes "channels.tsv"; a suffix the user typed is kept, so
    // "read.fa" does not turn into "read.fa.fasta".
    void saveDialogSuggestsTheReadsName_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // The filter is the export form's, the same in the pair window.
        QTest::addColumn<QString>("filter");
        QTest::newRow("PNG") << "PNG Image"
                             << "view"
                             << "view.png"
                             << "PNG image (*.png)";
        QTest::newRow("SVG") << "SVG Image"
                             << "view"
                             << "view.svg"
                             << "SVG image (*.svg)";
        QTest::newRow("CSV") << "CSV dataset"
                             << "channels"
                             << "channels.tsv"
                             << "Tab-separated values (*.tsv)";
        QTest::newRow("DNA") << "FASTA dna"
                             << "read"
                             << "read.fasta"
                             << "FASTA (*.fasta)";
        QTest::newRow("PROTEIN") << "FASTA protein"
                                 << "protein"
                                 << "protein.fasta"
                                 << "FASTA (*.fasta)";
        QTest::newRow("FASTQ") << "FASTQ"
                               << "read"
                               << "read.fastq"
                               << "FASTQ (*.fastq)";
        QTest::newRow("PDF") << "PDF"
                             << "pages"
                             << "pages.pdf"
                             << "PDF (*.pdf)";
        QTest::newRow("a suffix of one's own") << "FASTA dna"
                                               << "read.fa"
                                               << "read.fa"
                                               << "FASTA (*.fasta)";
    }
    void saveDialogSuggestsTheReadsName()
    {
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, filter);
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        // A new directory for each row: the listing at the end then holds what this export wrote
        // and nothing else.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        MainWindow window;
        window.resize(800, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFilename(mTrace);
        QAction *action = findAction(window.menuBar(), {"&File", "Export As", entry});
        const QString suffix = QFileInfo(written).suffix();
        FileDialogAnswer answer(out.filePath(typed));
        // Watches for an error box. The list must still be empty after the export, so a failed
        // write cannot hide behind a file of the right name.
        MessageBoxWatcher boxes;
        action->trigger();
        QCOMPARE(boxes.seen(), QStringList());
        QCOMPARE(answer.count, 1);
        // The pictures folder, or the read's own when there is none.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // writableLocation() can return an empty string or a folder that was never created;
        // isDir() is false for both, and the fallback applies.
        if (!QFileInfo(folder).isDir())
            folder = QFileInfo(mTrace).absolutePath();
        // True for a typed name without a suffix. There the suffix of the written file is the
        // form's own, so the PNG row expects "3730.png" in the folder. For "read.fa" it is the
        // user's, which says nothing about the suggestion, and the check is left out.
        if (typed == QFileInfo(typed).completeBaseName()) {
            QCOMPARE(answer.suggested, QDir(folder).filePath("3730." + suffix));
        }
        QCOMPARE(answer.filters, QStringList {filter});
        // One file with exactly this name: a second file under the bare typed name, or a temporary
        // one left over, fails here.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList({written}));
        QVERIFY(QFileInfo(out.filePath(written)).size() > 0);
    }

    void emptyNameDoesNothing()
    {
        MainWindow window;
        MessageBoxWatcher boxes;
        window.setFilename(QString());
        // Gives a late box time to come up. That nothing happens cannot be polled for, so the test
        // waits a fixed while and then looks.
        QTest::qWait(50);
        QVERIFY(boxes.seen().isEmpty());
        QVERIFY(!window.view()->trace());
    }

    void recentFiles()
    {
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        QList<QUrl> opened;
        {
            MainWindow window;
            // Opens run0 to run10, one more than the list holds. Prepending keeps the expected
            // list newest first, so after the loop it begins with run10 and its first ten entries
            // end with run1; run0 has dropped out.
            for (int i = 0; i < 11; ++i) {
                const QString path = copyOfTrace(QStringLiteral("run%1.ab1").arg(i));
                window.setFilename(path);
                opened.prepend(QUrl::fromLocalFile(path));
            }
            // The eleventh file pushed the oldest one out.
            QCOMPARE(storedRecents(), opened.mid(0, 10));
            // Opening one of them again changes nothing, not even the order.
            window.setFilename(copyOfTrace(QStringLiteral("run4.ab1")));
            // run4 is in the middle of the list at this point, so moving it to the front on
            // reopening would show as a changed order.
            QCOMPARE(storedRecents(), opened.mid(0, 10));
            // A name relative to the working directory is the same file, kept by its full path.
            const QString cwd = QDir::currentPath();
            // The working directory belongs to the whole process, so it is put back right after
            // the load, before any check can end the test early and leave it changed for the
            // others.
            QDir::setCurrent(mFiles.path());
            window.setFilename(QStringLiteral("run5.ab1"));
            QDir::setCurrent(cwd);
            QCOMPARE(window.windowTitle(), QStringLiteral("run5.ab1[*]"));
            // A relative name stored as typed would add an eleventh, different entry for run5 and
            // push run1 out.
            QCOMPARE(storedRecents(), opened.mid(0, 10));
        }

        // The submenu is built at start, newest first, and its entries load the file.
        MainWindow window;
        // The first window is gone by now, so this second one can know the files only from the
        // settings.
        QStringList expected;
        for (const QUrl &url : opened.mid(0, 10))
            expected.append(url.toLocalFile());
        QCOMPARE(menuTexts(window.menuBar(), {"&File", "recents files"}), expected);
        // With files stored, the submenu stands between "Genome editing..." and "Save As"; the
        // first seven entries are enough to fix its place.
        QCOMPARE(menuTexts(window.menuBar(), {"&File"}).mid(0, 7),
                 QStringList({"&Open", "Open pair...", "Open plate...", "Genome editing...",
                              "recents files", "Save As", "Export As"}));
        // Index 3 of the newest-first list run10, run9, run8, run7 is run7, so the title becomes
        // "run7.ab1[*]". An entry not at the top shows that each one carries its own path.
        findAction(window.menuBar(), {"&File", "recents files", expected.at(3)})->trigger();
        QCOMPARE(window.windowTitle(), QFileInfo(expected.at(3)).fileName() + "[*]");
    }

    void recentFileGone()
    {
        // The file is never created, and its name is used by no other test in the shared
        // directory.
        const QString gone = mFiles.filePath(QStringLiteral("gone.ab1"));
        {
            QSettings settings;
            settings.beginWriteArray(QStringLiteral("recents"));
            settings.setArrayIndex(0);
            settings.setValue(QStringLiteral("url"), QUrl::fromLocalFile(gone));
            settings.setArrayIndex(1);
            settings.setValue(QStringLiteral("url"), QStringLiteral("not a url at all"));
            settings.setArrayIndex(2);
            settings.setValue(QStringLiteral("url"),
                              QUrl(QStringLiteral("https://example.org/x.ab1")));
            // endArray() also stores the number of entries, here 3, which a reader needs before it
            // looks at any of them.
            settings.endArray();
        }
        MainWindow window;
        // Only the local file is offered; choosing it reports that it is gone.
        QCOMPARE(menuTexts(window.menuBar(), {"&File", "recents files"}), QStringList({gone}));
        MessageBoxWatcher boxes;
        findAction(window.menuBar(), {"&File", "recents files", gone})->trigger();
        QCOMPARE(boxes.seen(), QStringList({"Error | Cannot find file " + gone}));
        // No title, since the failed choice was the first load of this window and there is no
        // earlier read to go back to.
        QCOMPARE(window.windowTitle(), QString());
    }

    void geometryRoundTrip()
    {
        {
            MainWindow window;
            // With cleared settings the window has its default geometry. Changing both size and
            // position afterwards makes sure that the later values come from the store and not
            // from these defaults.
            QCOMPARE(window.size(), QSize(800, 400));
            QCOMPARE(window.pos(), QPoint(0, 0));
            window.resize(640, 350);
            window.move(30, 40);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Closing is the step that must store the geometry; the settings are read once the
            // window is gone, and the next window must take them up at construction, before it is
            // shown.
            window.close();
        }
        QSettings settings;
        QCOMPARE(settings.value(QStringLiteral("size")).toSize(), QSize(640, 350));
        MainWindow window;
        QCOMPARE(window.size(), QSize(640, 350));
        // Compared with the stored position and not with (30, 40): where a window really ends up
        // is decided by the platform's window system, while storing and restoring must agree with
        // each other in any case.
        QCOMPARE(window.pos(), settings.value(QStringLiteral("pos")).toPoint());
    }

    // One bad value to a row: wrong sign, wrong type, off every screen, or at the limits of int,
    // where adding a width to a position or taking a difference would overflow. "recents/size" is
    // the key under which QSettings keeps the length of the "recents" array, so those rows spoil
    // the count and not an entry.
    void nonsenseSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("negative size") << "size" << QVariant(QSize(-5, -5));
        QTest::newRow("size as -5") << "size" << QVariant(QStringLiteral("-5"));
        QTest::newRow("size of words") << "size" << QVariant(QStringLiteral("big"));
        QTest::newRow("far away") << "pos" << QVariant(QPoint(100000, 100000));
        QTest::newRow("far left") << "pos" << QVariant(QPoint(-5000, 0));
        QTest::newRow("huge") << "size" << QVariant(QSize(100000, 100000));
        QTest::newRow("bottom of the int range") << "pos" << QVariant(QPoint(0, INT_MAX));
        QTest::newRow("both ends of the int range") << "pos" << QVariant(QPoint(INT_MIN, INT_MAX));
        QTest::newRow("largest size") << "size" << QVariant(QSize(INT_MAX, INT_MAX));
        QTest::newRow("smallest size") << "size" << QVariant(QSize(INT_MIN, INT_MIN));
        QTest::newRow("recents of words") << "recents/size" << QVariant(QStringLiteral("many"));
        // A count far beyond what is stored: reading entry after entry up to it would hold up the
        // start of the window.
        QTest::newRow("recents too many") << "recents/size" << QVariant(100000000);
    }
    void nonsenseSettings()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        // Stored before the window is built, because the geometry and the recent files are read
        // while it is constructed.
        QSettings().setValue(key, value);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Some screen shows the window, and it has a usable size.
        QVERIFY(window.width() >= 100 && window.height() >= 100);
        bool onScreen = false;
        // Any one screen will do, and the frame needs to overlap its available area, not to lie
        // inside it.
        for (const QScreen *screen : QGuiApplication::screens())
            onScreen |= screen->availableGeometry().intersects(window.frameGeometry());
        QVERIFY(onScreen);
    }

    void damagedSettingsFile()
    {
        // Not the store's format at all: the defaults.
        QSettings().sync();
        const QString file = QSettings().fileName();
        // The folder of the settings file may not exist yet, and opening a file for writing does
        // not create it.
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        static const char damaged[] = "\x00\xff[size\n=\x01@Size(\n";
        // The length is given from the array's size, less the closing zero, because the data
        // begins with a zero byte and would be empty if written as a C string.
        out.write(damaged, sizeof(damaged) - 1);
        out.close();
        MainWindow window;
        QCOMPARE(window.size(), QSize(800, 400));
        QCOMPARE(window.pos(), QPoint(0, 0));
    }

    // Expected scales after a series of wheel turns, starting from 2.00. A notch is 120 units and
    // multiplies by 1.25 with Control alone, so one gives 2.5, one back 1.6 and two 3.125. Parts
    // of a notch are exponents: 60 units give the square root of 1.25.
    void wheelZoomsByAFactorANotch_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<double>("scale"); // from 2.00; 0: the smallest, the whole read's
        // Six plain notches must equal one with Control, so a single one multiplies by the sixth
        // root of 1.25, about 1.0379, and leads from 2.00 to about 2.0758.
        const double fine = 2.0 * std::pow(1.25, 1.0 / 6);
        const int control = Qt::ControlModifier;
        const int none = Qt::NoModifier;
        QTest::newRow("control, a notch") << control << QList<int> {120} << 2.5;
        QTest::newRow("control, a notch back") << control << QList<int> {-120} << 1.6;
        QTest::newRow("control, two notches") << control << QList<int> {120, 120} << 3.125;
        QTest::newRow("control, quarter notches add up")
            << control << QList<int> {30, 30, 30, 30} << 2.5;
        QTest::newRow("control, back and forth")
            << control << QList<int> {60, -60, 60} << 2.0 * std::sqrt(1.25);
        QTest::newRow("without control, a sixth of the step") << none << QList<int> {120} << fine;
        QTest::newRow("without control, six notches make one")
            << none << QList<int> {120, 120, 120, 120, 120, 120} << 2.5;
        QTest::newRow("control and shift, finely")
            << int(Qt::ControlModifier | Qt::ShiftModifier) << QList<int> {120} << fine;
        // Twelve notches would multiply by about 14.55 and reach 29.1; the scale has to stop at
        // 10.0, the slider's 1000.
        QTest::newRow("control, up to the largest scale")
            << control << QVector<int>(12, 120).toList() << 10.0;
        // Added up, the three turns come to a large positive number, yet the smallest scale is
        // expected. So the limit must hold after each turn: two stop at the largest scale, and the
        // third brings it all the way down. The sum also does not fit an int.
        QTest::newRow("absurd turns, down to the whole read")
            << none << QList<int> {INT_MAX, INT_MAX, INT_MIN} << 0.0;
    }
    void wheelZoomsByAFactorANotch()
    {
        QFETCH(int, modifiers);
        QFETCH(QList<int>, deltas);
        QFETCH(double, scale);
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFilename(mTrace);
        // Needs this-> because the local variable of the same name hides the method from its own
        // declaration on.
        QSlider *slider = this->slider(window, QStringLiteral("Scale"));
        slider->setValue(200);
        QCOMPARE(window.view()->xFactor(), 2.0f);
        // 0 in the table stands for a scale that depends on the read and the window's width. It is
        // the whole read's, or the slider's lowest, 0.1, if that is smaller.
        if (scale == 0)
            scale = std::min(0.1, double(window.view()->wholeReadScale()));

        QWidget *viewport = window.view()->viewport();
        const QPointF at(viewport->width() / 2, viewport->height() / 2);
        // sendEvent() delivers at once, so the turns act in order and the scale can be read right
        // after the loop. The pixel delta is left empty, as with a plain mouse wheel.
        for (const int delta : deltas) {
            QWheelEvent event(at, viewport->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(viewport, &event);
        }
        const double shown = window.view()->xFactor();
        // The tolerance is relative, one part in ten thousand of the expected scale: the view
        // keeps single precision, and a series of turns multiplies several times.
        QVERIFY2(std::abs(shown - scale) < 1e-4 * scale,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(shown).arg(scale)));
        // The slider shows it, to its steps.
        QCOMPARE(slider->value(), int(qBound(10L, std::lround(shown * 100), 1000L)));

        // Over the status bar it does not zoom.
        QStatusBar *bar = window.statusBar();
        const QPointF overBar(5, bar->height() / 2);
        QWheelEvent outside(overBar, bar->mapToGlobal(overBar.toPoint()), QPoint(),
                            QPoint(0, deltas.first()), Qt::NoButton,
                            Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &outside);
        // The same turn over the status bar must leave the factor exactly as it was, so no
        // tolerance is allowed here.
        QCOMPARE(double(window.view()->xFactor()), shown);
    }

    void fitWholeRead()
    {
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The key press below reaches a menu shortcut, which Qt matches only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.setFilename(mTrace);
        TraceView *view = window.view();
        // Moves away from the start first; otherwise the scroll bar's 0 further down would hold
        // without the fit doing anything.
        view->scrollTo(3000, false);
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        // Every sample in view, the first at the left edge, the last at the right one.
        const int samples = view->trace()->length();
        QCOMPARE(view->horizontalScrollBar()->value(), 0);
        // The first sample is at column 0, so the last of n samples is at (n - 1) times the scale.
        // It must be inside the viewport and within two pixels of its right edge: smaller would
        // waste room, larger would cut the read off.
        const double lastColumn = (samples - 1) * double(view->xFactor());
        QVERIFY(lastColumn < view->viewport()->width());
        QVERIFY(lastColumn >= view->viewport()->width() - 2);
        // Below the slider's range, which stays at its end; the keys zoom in from there.
        QVERIFY(view->xFactor() < 0.1f);
        QCOMPARE(slider(window, QStringLiteral("Scale"))->value(), 10);
        // Kept to compare with after zooming. Zooming in must start from this value and not from
        // the 0.1 at which the slider stands.
        const float whole = view->xFactor();
        findAction(window.menuBar(), {"&View", "Zoom in"})->trigger();
        QCOMPARE(view->xFactor(), float(whole * 1.25));
        findAction(window.menuBar(), {"&View", "Zoom out"})->trigger();
        findAction(window.menuBar(), {"&View", "Zoom out"})->trigger();
        // One step out undoes the step in; the second must change nothing, because the whole read
        // is the smallest scale here.
        QCOMPARE(view->xFactor(), whole);
    }

    void horizontalWheelScrolls()
    {
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFilename(mTrace);
        QSlider *scale = slider(window, QStringLiteral("Scale"));
        // Held to show at the end that turns to the side scroll and do not zoom.
        const int before = scale->value();
        QScrollBar *bar = window.view()->horizontalScrollBar();
        bar->setValue(1000);
        QWidget *viewport = window.view()->viewport();
        const QPointF at(viewport->width() / 2, viewport->height() / 2);
        // Sends one wheel event with the angle, in eighths of a degree, and the pixels given
        // apart, since a mouse reports just the first and a touchpad can report both.
        const auto turn = [&](const QPoint &angle, const QPoint &pixels) {
            QWheelEvent event(at, viewport->mapToGlobal(at.toPoint()), pixels, angle, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        // A notch to the right moves on along the read by 60 pixels (30 samples at scale 2.00).
        turn(QPoint(-120, 0), QPoint());
        QCOMPARE(bar->value(), 1030);
        // A notch to the left with a little vertical movement in it. The larger, horizontal part
        // decides: 30 samples back to 1000, and the 10 units must not zoom.
        turn(QPoint(120, 10), QPoint());
        QCOMPARE(bar->value(), 1000);
        // A touchpad's pixels, in quarters of a sample.
        for (int i = 0; i < 4; ++i)
            turn(QPoint(-4, 0), QPoint(-1, 0));
        // At scale 2.00 a pixel is half a sample, so four events of one pixel make 2 samples. The
        // fraction must be carried from event to event: cut off each time, it would never move the
        // bar. The angles alone would come to 4 samples, so the pixels take precedence.
        QCOMPARE(bar->value(), 1002);
        QCOMPARE(scale->value(), before);
    }

    void transparency()
    {
        MainWindow window;
        QAction *action = findAction(window.menuBar(), {"&View", "Window transparent"});
        // No read is loaded, so the "&View" menu is still disabled for a user; trigger() goes to
        // the entry itself and works all the same.
        action->trigger();
        QCOMPARE(window.windowOpacity(), 0.6);
        action->trigger();
        QCOMPARE(window.windowOpacity(), 1.0);
    }

    void statusBarSelection()
    {
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.setFilename(mTrace);
        window.view()->setSelection(12, 5);
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("position: 12 length: 5"));
        window.view()->search(QStringLiteral("GGCGAG"));
        const int matches = window.view()->matchCount();
        QVERIFY(matches > 0);
        // The search moves the selection to a match, so the old one is set again; the text then
        // differs from the first by the number of matches alone.
        window.view()->setSelection(12, 5);
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("position: 12 length: 5 match: %1").arg(matches));
    }

    void statusBarFollowsEveryChange()
    {
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.setFilename(mTrace);
        const int n = window.view()->trace()->baseCount();
        window.view()->setSelection(12, 5);
        // Each step from here on changes the selection or the matches by another road, and the
        // status text is read straight after it, without any call to refresh it.
        findAction(window.menuBar(), {"&Edit", "Select all"})->trigger();
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("position: 0 length: %1").arg(n));

        auto *bar = window.findChild<SearchBar *>();
        // Setting the text is enough to search. The pattern has six letters, hence the length of 6
        // in the message, at whatever position the view has selected.
        bar->lineEdit()->setText(QStringLiteral("GGCGAG"));
        const int matches = window.view()->matchCount();
        const int pos = window.view()->currentSelection().pos;
        QVERIFY(matches > 0);
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("position: %1 length: 6 match: %2").arg(pos).arg(matches));
        // No match: the selection stays, the count goes.
        bar->lineEdit()->setText(QStringLiteral("GATTACAGATTACA"));
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("position: %1 length: 6").arg(pos));

        // A reverse complement keeps the selected position; the quality shown is that of the
        // base now there, and again after the undo.
        const QVector<int> scores = window.view()->trace()->baseScores();
        // Looks for a base whose score differs from that of its mirror image, since a reverse
        // complement puts base n - 1 - k at position k. With equal scores the text would be the
        // same before and after, and a stale one would go unnoticed.
        int k = 10;
        while (scores.at(k) == scores.at(n - 1 - k))
            ++k;
        window.view()->setSelection(k, 1);
        // arg() fills the lowest marker present, so %1 takes the position now and %2 remains for
        // the score, put in once for the reversed read and once for the restored one.
        const QString before = QStringLiteral("position: %1 length: 1 Q %2").arg(k);
        findAction(window.menuBar(), {"&Edit", "Revert Sequence"})->trigger();
        QCOMPARE(window.statusBar()->currentMessage(), before.arg(scores.at(n - 1 - k)));
        // The undo entry carries the name of the step it would take back, so it is found under its
        // longer text here.
        findAction(window.menuBar(), {"&Edit", "Undo Reverse complement"})->trigger();
        QCOMPARE(window.statusBar()->currentMessage(), before.arg(scores.at(k)));
    }

    void menusLeaveTheStatusText()
    {
        // The entry under the pointer has no tip of its own to show: the selection's text
        // stays while a menu is open, and after.
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFilename(mTrace);
        window.view()->setSelection(12, 5);
        const QString text = window.statusBar()->currentMessage();
        QCOMPARE(text, QStringLiteral("position: 12 length: 5"));
        QAction *edit = findAction(window.menuBar(), {"&Edit"});
        // Opens the menu as the pointer would; the menu may appear a little later, hence the wait
        // for it.
        window.menuBar()->setActiveAction(edit);
        QTRY_VERIFY(edit->menu()->isVisible());
        // Making an entry active sends its status tip to the window. In a plain QMainWindow an
        // empty tip clears the status bar, which would wipe out the selection's text.
        edit->menu()->setActiveAction(findAction(window.menuBar(), {"&Edit", "Select all"}));
        QCOMPARE(window.statusBar()->currentMessage(), text);
        edit->menu()->hide();
        QCOMPARE(window.statusBar()->currentMessage(), text);
    }

    void searchBarKeys()
    {
        // Find, type, Return for the next match, Escape back to the view, as a user does it.
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.show();
        // Shortcuts and keyboard focus both need an active window, not merely a visible one.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.setFilename(mTrace);
        auto *bar = window.findChild<SearchBar *>();
        QTest::keyClick(window.view(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!bar->isHidden());
        QTRY_VERIFY(bar->lineEdit()->hasFocus());
        // Typed in small letters, though the read's bases are capitals, so the search has to
        // ignore case. More than one match is required, or Return would have no later one to go
        // to.
        QTest::keyClicks(bar->lineEdit(), QStringLiteral("ggcgag"));
        QVERIFY(window.view()->matchCount() > 1);
        const int first = window.view()->currentSelection().pos;
        QTest::keyClick(bar->lineEdit(), Qt::Key_Return);
        QVERIFY(window.view()->currentSelection().pos > first);
        QTest::keyClick(bar->lineEdit(), Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        // Hiding the bar is not enough: the focus must return to the view, or the next keys would
        // go nowhere. It may move with a delay, so it is polled.
        QTRY_COMPARE(QApplication::focusWidget(), window.view());
    }

    void searchSwitchesReachTheView()
    {
        if (mTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.setFilename(mTrace);
        auto *bar = window.findChild<SearchBar *>();
        QVERIFY(bar);
        // The trace calls no R in a CAGG context: CAGGA three times, and on the reverse strand
        // (as TCCTG, CCCTG, ...) nine times more.
        bar->lineEdit()->setText(QStringLiteral("CAGGR"));
        // Without the switch R is an ordinary letter, which has to match literally.
        QCOMPARE(window.view()->matchCount(), 0);
        // Each switch searches the typed pattern again.
        bar->iupacAction()->trigger();
        QVERIFY(window.view()->searchOptions().testFlag(SearchPattern::IupacCodes));
        // As an IUPAC code R means A or G, so CAGGA and CAGGG would both count; the three are all
        // CAGGA.
        QCOMPARE(window.view()->matchCount(), 3);
        bar->bothStrandsAction()->trigger();
        QVERIFY(window.view()->searchOptions().testFlag(SearchPattern::BothStrands));
        // 3 forward matches and 9 on the other strand make 12.
        QCOMPARE(window.view()->matchCount(), 12);
        bar->iupacAction()->trigger();
        bar->bothStrandsAction()->trigger();
        // With both switches off again the typed pattern is still in the bar, and its count must
        // fall back to 0 without any new typing.
        QCOMPARE(window.view()->searchOptions(), SearchPattern::Options());
        QCOMPARE(window.view()->matchCount(), 0);
    }

    void capture()
    {
        const QString path = mFiles.filePath(QStringLiteral("capture.svg"));
        const QString victim = mFiles.filePath(QStringLiteral("victim.txt"));
        QFile::remove(path);
        {
            // The file the link will point to. Its content is compared at the end, since writing
            // through the link would change it and leave the link in place.
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        // A link planted at the capture's name is replaced, never written through.
        QVERIFY(QFile::link(victim, path));
        QSettings().setValue(QStringLiteral("capture/path"), path);
        QCOMPARE(MainWindow::capturePath(), path);

        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Written once the keys stop, not at each: a burst of keys is one capture.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(&window, Qt::Key_X);
            // The link is still there after every key, so nothing has been written during the
            // burst.
            QVERIFY(QFileInfo(path).isSymLink());
        }
        // The capture replaces the link by a regular file, so the link's disappearance is the sign
        // that it has been written.
        QTRY_VERIFY(!QFileInfo(path).isSymLink());
        QFile capture(path);
        QVERIFY(capture.open(QIODevice::ReadOnly));
        const QByteArray svg = capture.readAll();
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains("<title>test</title>"));
        QVERIFY(svg.contains("<desc>description</desc>"));
        QFile kept(victim);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
        // A second key press replaces the capture; no temporary file stays behind.
        const QDateTime first = QFileInfo(path).lastModified();
        // Leaves some time between the two captures, so that the second gets a later modification
        // time, the only sign by which the test tells them apart.
        QTest::qWait(20);
        QTest::keyClick(&window, Qt::Key_Y);
        QTRY_VERIFY(QFileInfo(path).lastModified() > first);
        // The name starts with a dot, so such files are listed only with QDir::Hidden; without it
        // the list would be empty whatever was left behind.
        QCOMPARE(QDir(mFiles.path()).entryList({".capture*"}, QDir::Hidden | QDir::Files),
                 QStringList());
        // A key pressed just before the window closes is in the capture all the same.
        QVERIFY(QFile::remove(path));
        QTest::keyClick(&window, Qt::Key_Z);
        // Closing must write the pending capture itself. The file is looked for at once and not
        // polled, so leaving it to a timer that is still running would fail.
        QVERIFY(window.close());
        QVERIFY(QFile::exists(path));
        QSettings().remove(QStringLiteral("capture/path"));
        // With the setting gone the default path is back, so the path is looked up at each call
        // and not remembered.
        QCOMPARE(MainWindow::capturePath(), QStringLiteral("/tmp/capture.svg"));
    }

    void helpLinks()
    {
        // In place before the first entry is triggered, so that the links are recorded here
        // instead of opening on the desktop.
        UrlCatcher catcher;
        MainWindow window;
        findAction(window.menuBar(), {"&Help", "Send issue"})->trigger();
        findAction(window.menuBar(), {"&Help", "Join fennwick"})->trigger();
        QSettings().setValue(QStringLiteral("links/donate"),
                             QStringLiteral("https://example.org/give"));
        findAction(window.menuBar(), {"&Help", "Donate"})->trigger();
        // A settings value that is no web page is not handed to the desktop.
        QSettings().setValue(QStringLiteral("links/donate"), QStringLiteral("file:///etc/passwd"));
        findAction(window.menuBar(), {"&Help", "Donate"})->trigger();
        // Four entries were triggered and three addresses arrive: the last one, a file: address,
        // is dropped. The others are kept in the order of the triggers, which the indexes below
        // rely on.
        QCOMPARE(catcher.urls.size(), 3);
        QCOMPARE(catcher.urls.at(0).path(), QStringLiteral("/fennwick/Velutra/issues/new"));
        QCOMPARE(catcher.urls.at(1), MainWindow::organizationUrl());
        // The organization's address must lead to the top of its site, so a path beyond "/" fails.
        QVERIFY(catcher.urls.at(1).path().isEmpty() || catcher.urls.at(1).path() == "/");
        QCOMPARE(catcher.urls.at(2), QUrl(QStringLiteral("https://example.org/give")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
