// The real executable in a real window on the X display, driven from outside with xdotool and
// read back through the X clipboard, a screenshot and the settings file.

#include "desktopdriver.h"
#include "heterozygousmixture.h"
#include "runningprogram.h"
#include "scfwriter.h"
#include "secondarycaller.h"
#include "trace.h"
#include "tracefactory.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

constexpr int patienceMs = DesktopDriver::patienceMs;

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mHome;
    DesktopDriver mDriver;
    QProcessEnvironment mEnvironment;
    QString mWindow;

    QByteArray run(const QString &program, const QStringList &arguments, int timeout = 10000)
    {
        return mDriver.run(program, arguments, timeout);
    }
    bool waitForOutput(const QString &program, const QStringList &arguments,
                       const QByteArray &expected, int timeout = patienceMs)
    {
        return mDriver.waitForOutput(program, arguments, expected, timeout);
    }
    /// Presses the key combinations in the window under test.
    void keys(const QStringList &combos) { mDriver.keys(mWindow, combos); }
    bool waitForWindows(const QProcess *app, int count, const QString &title = QString(),
                        bool atLeast = true)
    {
        return mDriver.waitForWindows(app, count, title, atLeast);
    }
    QImage screenshot(const QString &window)
    {
        return mDriver.screenshot(window, mHome.filePath("shot.png"));
    }
    /// Polls screenshots until the curves are on screen: pixels of the A, C and T channel
    /// colours. *found says what the last screenshot held.
    bool waitForCurves(QString *found)
    {
        QElapsedTimer timer;
        timer.start();
        do {
            const QImage image = screenshot(QStringLiteral("root"));
            int green = 0, blue = 0, red = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    green += c.green() > 100 && c.red() < 60 && c.blue() < 60;
                    blue += c.blue() > 180 && c.red() < 60 && c.green() < 60;
                    red += c.red() > 180 && c.green() < 60 && c.blue() < 60;
                }
            }
            *found = image.isNull()
                ? QStringLiteral("no screenshot")
                : QStringLiteral("green %1 blue %2 red %3").arg(green).arg(blue).arg(red);
            if (green > 50 && blue > 50 && red > 50)
                return true;
            QThread::msleep(200);
        } while (timer.elapsed() < patienceMs);
        return false;
    }
    /// Polls a file until it holds every one of texts.
    bool waitForTexts(const QString &path, const QList<QByteArray> &texts)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < patienceMs) {
            QFile file(path);
            const QByteArray content =
                file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (std::all_of(texts.begin(), texts.end(),
                            [&](const QByteArray &text) { return content.contains(text); }))
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    bool typeInto(const QString &window, const QString &text)
    {
        return mDriver.typeInto(window, text);
    }
    QString waitForWindow(QProcess &app, const QString &title)
    {
        return mDriver.waitForWindow(app, title);
    }
    /// Starts the program on trace (on nothing when empty) and waits for its window.
    QString startWindow(QProcess &app, const QString &trace)
    {
        return mDriver.startWindow(app, trace.isEmpty() ? QStringList() : QStringList {trace},
                                   trace.isEmpty() ? QString() : QFileInfo(trace).fileName());
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("no X display (DISPLAY is not set)");
        for (const char *tool : {"xdotool", "xclip", "import"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
        }
        if (!QFile::exists(QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1")))
            QSKIP("the trace corpus is not at hand");
        QVERIFY(mHome.isValid());
        mDriver.setUp(mHome);
        mEnvironment = mDriver.environment();
    }

    void window()
    {
        const QString trace = QDir(QStringLiteral(VELUTRA_CORPUS_DIR)).filePath("3730.ab1");
        const QByteArray bases = DesktopDriver::corpusBases(QStringLiteral("3730.ab1"));
        QVERIFY(!bases.isEmpty());

        // Key presses that reach the window write a capture; keep it in the test's folder.
        const QString settingsFile = mHome.filePath("config/Fennwick/Velutra.conf");
        const QString capture = mHome.filePath("capture.svg");
        {
            QSettings settings(settingsFile, QSettings::IniFormat);
            settings.setValue(QStringLiteral("capture/path"), capture);
        }

        RunningProgram app(mEnvironment);

        // The window is titled with the file name.
        mWindow = startWindow(app, trace);
        QVERIFY2(!mWindow.isEmpty(), "no window titled 3730.ab1 appeared");
        QCOMPARE(run(QStringLiteral("xdotool"), {"getwindowname", mWindow}).trimmed(),
                 QByteArray("3730.ab1"));

        // The curves are on screen: pixels of the A, C and T channel colours.
        QString found;
        QVERIFY2(waitForCurves(&found), qPrintable(found));

        // Ctrl+A, Ctrl+C: the called bases on the clipboard.
        keys({"ctrl+a", "ctrl+c"});
        QVERIFY(waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}, bases));

        // A key nothing else takes reaches the window and writes the capture.
        keys({"x"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(capture), patienceMs);

        // Ctrl+F opens the search bar with the focus in its pattern: what is typed there can be
        // selected and copied back.
        keys({"ctrl+f"});
        run(QStringLiteral("xdotool"), {"type", "--delay", "50", "gattc"});
        keys({"ctrl+a", "ctrl+c"});
        QVERIFY(waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}, "gattc"));

        // Close from the "&File" menu (its last entry) once it is open: the window stores its
        // geometry.
        keys({"Escape", "alt+f"});
        QVERIFY2(waitForWindows(&app, 2), "the File menu did not open");
        keys({"Up", "Return"});
        QVERIFY(app.waitForFinished(patienceMs));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        QSettings settings(settingsFile, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("size")).toSize(), QSize(800, 400));
        QVERIFY(settings.contains(QStringLiteral("pos")));
        QCOMPARE(settings.value(QStringLiteral("recents/size")).toInt(), 1);
        QCOMPARE(settings.value(QStringLiteral("recents/1/url")).toUrl(),
                 QUrl::fromLocalFile(QFileInfo(trace).absoluteFilePath()));
    }

    void reference()
    {
        // A reference made from the read itself, whole, with one base changed: loaded through
        // "Load reference..." (Ctrl+R) and its file dialog, it draws the reference band, and
        // "Next difference" (F8) selects the changed base, which Ctrl+C copies.
        const QString trace = QDir(QStringLiteral(VELUTRA_CORPUS_DIR)).filePath("3730.ab1");
        const QByteArray bases = DesktopDriver::corpusBases(QStringLiteral("3730.ab1"));
        constexpr int changed = 300;
        QByteArray ref = bases;
        ref[changed] = bases.at(changed) == 'A' ? 'C' : 'A';
        const QString fasta = mHome.filePath("clone.fa");
        {
            QFile file(fasta);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(">clone\n" + ref + "\n");
        }

        RunningProgram app(mEnvironment);
        mWindow = startWindow(app, trace);
        QVERIFY2(!mWindow.isEmpty(), "no window titled 3730.ab1 appeared");
        QString found;
        QVERIFY2(waitForCurves(&found), qPrintable(found));

        keys({"ctrl+r"});
        const QString title = QStringLiteral("Load reference");
        const QString dialog = waitForWindow(app, title);
        QVERIFY2(!dialog.isEmpty(), "no file dialog appeared");
        QVERIFY2(typeInto(dialog, fasta), "the file dialog took no name");
        run(QStringLiteral("xdotool"), {"key", "Return"});
        QVERIFY2(waitForWindows(&app, 1, title, false), "the file dialog did not close");

        keys({"F8"});
        keys({"ctrl+c"});
        QVERIFY(waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"},
                              QByteArray(1, bases.at(changed))));

        // The band, once the view has slid to the difference: a solid block of the difference
        // colour (under the selection's tint) in the window's top rows.
        int solid = 0;
        QElapsedTimer sliding;
        sliding.start();
        do {
            const QImage image = screenshot(mWindow);
            for (int y = 0; y + 4 < std::min(image.height(), 120); ++y) {
                for (int x = 0; x + 4 < image.width(); ++x) {
                    bool block = true;
                    for (int k = 0; k < 16 && block; ++k) {
                        const QColor c = image.pixelColor(x + k % 4, y + k / 4);
                        block = c.red() > 150 && c.green() < 100 && c.blue() < 110;
                    }
                    solid += block;
                }
            }
        } while (solid == 0 && sliding.elapsed() < patienceMs);
        QVERIFY2(solid > 0, "no difference cell in the reference band");
        app.terminate();
        QVERIFY(app.waitForFinished(patienceMs));
    }

    // A heterozygous deletion planted into 3730.ab1: with "Show secondary peaks" on (the
    // setting), Ctrl+M selects the first mixed base, which Ctrl+C copies, and the small
    // secondary letters stand in the feet of the base band's cells; with it off they do not.
    void mixedPositions_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("secondary peaks shown") << true;
        QTest::newRow("secondary peaks hidden") << false;
    }
    void mixedPositions()
    {
        QFETCH(bool, shown);
        const std::unique_ptr<Trace> read(
            TraceFactory::createTrace(QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1")));
        QVERIFY(read && read->isValid());
        const Trace mixture = HeterozygousMixture::make(*read, 300, 7, 0.5);
        const QString trace = mHome.filePath(QStringLiteral("mixture.scf"));
        {
            QFile file(trace);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ScfWriter::toBytes(mixture));
        }
        // The calls of the file as the program reads it.
        const std::unique_ptr<Trace> written(TraceFactory::createTrace(trace));
        QVERIFY(written && written->isValid());
        const QVector<SecondaryCaller::Call> calls = SecondaryCaller::call(*written);
        // A fresh view selects bases 20 to 29, which is no place the user chose: the next mixed
        // base is the read's first. Past base 20, out of the trimmed start whose grey dims the
        // marks, the picture is taken: so many steps more.
        const auto isMixed = [](const auto &call) { return call.mixed; };
        const auto firstMixed = std::find_if(calls.begin(), calls.end(), isMixed);
        QVERIFY(firstMixed != calls.end());
        const int first = int(firstMixed - calls.begin());
        const auto laterMixed = std::find_if(calls.begin() + 21, calls.end(), isMixed);
        QVERIFY(laterMixed != calls.end());
        const auto steps = std::count_if(firstMixed + 1, laterMixed + 1, isMixed);
        {
            QSettings settings(mHome.filePath("config/Fennwick/Velutra.conf"),
                               QSettings::IniFormat);
            settings.setValue(QStringLiteral("secondary/shown"), shown);
        }

        RunningProgram app(mEnvironment);
        mWindow = startWindow(app, trace);
        QVERIFY2(!mWindow.isEmpty(), "no window titled mixture.scf appeared");
        QThread::msleep(300);
        keys({"ctrl+m"});
        QThread::msleep(800); // the view slides to the base
        keys({"ctrl+c"});
        QVERIFY(waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"},
                              QByteArray(1, written->sequence().at(first))));
        QStringList more;
        for (int k = 0; k < steps; ++k)
            more << QStringLiteral("ctrl+m");
        keys(more);
        QThread::msleep(800);

        // The base band: the first rows of the window's picture shaded as its cells are, also
        // under the grey of the trimmed ends (the first mixed base may lie in one).
        const QImage image = screenshot(mWindow);
        QVERIFY(!image.isNull());
        const auto isCell = [](const QColor &c) {
            // The two shades, and each under the trimmed ends' grey (35 % of #808080).
            const auto near = [&c](int value) { return std::abs(c.red() - value) <= 1; };
            return (near(0xF5) || near(0xEA) || near(0xCC) || near(0xC5)) && c.green() == c.red() &&
                c.blue() == c.red();
        };
        int band = -1;
        for (int y = 0; y < std::min(image.height(), 200) && band < 0; ++y) {
            int cells = 0;
            for (int x = 0; x < image.width(); ++x)
                cells += isCell(image.pixelColor(x, y));
            if (cells > image.width() / 2)
                band = y;
        }
        QVERIFY2(band >= 0, "no base band found");
        // Coloured pixels in the feet of the cells, under the called letters' baselines.
        int coloured = 0;
        for (int y = band + 19; y < band + 24; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                coloured += std::max({c.red(), c.green(), c.blue()}) -
                        std::min({c.red(), c.green(), c.blue()}) >
                    100;
            }
        }
        // Hidden, only the selection's two solid edges, two pixels wide, pass through these
        // rows (20 pixels).
        QVERIFY2(shown ? coloured > 60 : coloured < 30,
                 qPrintable(QStringLiteral("%1 coloured pixels").arg(coloured)));
        app.terminate();
        QVERIFY(app.waitForFinished(10000));
    }

    void referenceOnTheCommandLine()
    {
        // A FASTA file named beside the read is its reference: in the read's one window, "Next
        // difference" (F8) selects the base the reference changed, which Ctrl+C copies.
        const QString trace = QDir(QStringLiteral(VELUTRA_CORPUS_DIR)).filePath("3730.ab1");
        const QByteArray bases = DesktopDriver::corpusBases(QStringLiteral("3730.ab1"));
        constexpr int changed = 420;
        QByteArray ref = bases;
        ref[changed] = bases.at(changed) == 'G' ? 'T' : 'G';
        const QString fasta = mHome.filePath("named.fa");
        {
            QFile file(fasta);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(">named\n" + ref + "\n");
        }
        RunningProgram app(mEnvironment);
        mWindow = mDriver.startWindow(app, {trace, fasta}, QStringLiteral("3730.ab1"));
        QVERIFY2(!mWindow.isEmpty(), "no window titled 3730.ab1 appeared");
        QString found;
        QVERIFY2(waitForCurves(&found), qPrintable(found));
        keys({"F8"});
        keys({"ctrl+c"});
        QVERIFY(waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"},
                              QByteArray(1, bases.at(changed))));
        app.terminate();
        QVERIFY(app.waitForFinished(patienceMs));
    }

    void debugLines_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("shown");
        QTest::newRow("off by default") << QString() << false;
        QTest::newRow("turned on") << QStringLiteral("velutra.*.debug=true") << true;
    }
    void debugLines()
    {
        // A click on a base and a search write debug lines only when the user asks for them.
        QFETCH(QString, rules);
        QFETCH(bool, shown);
        const QString trace = QDir(QStringLiteral(VELUTRA_CORPUS_DIR)).filePath("3730.ab1");
        QProcessEnvironment environment = mEnvironment;
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!rules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        // Into a file, not a pipe: with every debug line on, a pipe nobody reads while the
        // window runs would fill and stop the program.
        const QString errFile = mHome.filePath(QStringLiteral("stderr.txt"));
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setStandardOutputFile(QProcess::nullDevice());
        app.setStandardErrorFile(errFile);
        const auto stop = qScopeGuard([&app] {
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished();
            }
        });
        mWindow = startWindow(app, trace);
        if (mWindow.isEmpty()) {
            QFile errors(errFile);
            errors.open(QIODevice::ReadOnly);
            QFAIL(qPrintable("no window titled 3730.ab1 appeared; standard error:\n" +
                             QString::fromLocal8Bit(errors.readAll().right(2000))));
        }
        // Painted, so laid out: the click lands on a base.
        QString found;
        QVERIFY2(waitForCurves(&found), qPrintable(found));
        run(QStringLiteral("xdotool"),
            {"mousemove", "--sync", "--window", mWindow, "300", "150", "click", "1"});
        keys({"ctrl+f"});
        run(QStringLiteral("xdotool"), {"type", "--delay", "50", "gat"});
        // The window has taken the click and the typing once the pattern can be copied back.
        keys({"ctrl+a", "ctrl+c"});
        QVERIFY(waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}, "gat"));
        if (shown)
            QVERIFY(waitForTexts(errFile,
                                 {"velutra.view: click on base", "velutra.view: search \"gat\""}));
        app.terminate();
        QVERIFY(app.waitForFinished(patienceMs));
        QFile errors(errFile);
        QVERIFY(errors.open(QIODevice::ReadOnly));
        const QByteArray err = errors.readAll();
        QCOMPARE(err.contains("velutra.view: click on base"), shown);
        QCOMPARE(err.contains("velutra.view: search \"gat\""), shown);
        if (!shown)
            QVERIFY2(!err.contains("velutra."), err.constData());
    }

    // "File" > "Open pair...": the two reads typed into the dialog open their amplicon's
    // window, F8 goes to its conflict, a letter typed there becomes the consensus letter that
    // Ctrl+E writes out, and Ctrl+Z takes it back. The conflict is marked on the screen.
    void pairWindow()
    {
        const QString plate = QStringLiteral(VELUTRA_CORPUS_DIR "/plate/");
        const QString forward = plate + QStringLiteral("Dmel_BBDCN941-10_1_F.ab1");
        const QString reverse = plate + QStringLiteral("Dmel_BBDCN941-10_2_R.ab1");
        if (!QFile::exists(forward) || !QFile::exists(reverse))
            QSKIP("the plate corpus is not at hand");
        QProcess app;
        app.setProcessEnvironment(mEnvironment);
        app.setStandardOutputFile(QProcess::nullDevice());
        app.setStandardErrorFile(mHome.filePath(QStringLiteral("pair-stderr.txt")));
        const auto stop = qScopeGuard([&app] {
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished();
            }
        });
        // Without a file the window has no title of its own: it is found by the process.
        mWindow = startWindow(app, QString());
        QVERIFY2(!mWindow.isEmpty(), "no window appeared");
        keys({"ctrl+shift+o"});
        mWindow = waitForWindow(app, QStringLiteral("Open the reads of one amplicon"));
        QVERIFY2(!mWindow.isEmpty(), "no dialog to open the reads appeared");
        QVERIFY2(typeInto(mWindow, "\"" + forward + "\" \"" + reverse + "\""),
                 "the dialog took no names");
        keys({"Return"});
        mWindow = waitForWindow(app, QStringLiteral("Dmel_BBDCN941-10 (consensus of 2 reads)"));
        QVERIFY2(!mWindow.isEmpty(), "no window of the amplicon appeared");

        // Writes the consensus through Ctrl+E and its dialog; its bases, joined.
        const QString pairWindow = mWindow;
        const auto exportConsensus = [&](const QString &name) -> QByteArray {
            mWindow = pairWindow;
            keys({"ctrl+e"});
            mWindow = waitForWindow(app, QStringLiteral("Consensus as FASTA"));
            if (mWindow.isEmpty())
                return QByteArray();
            const QString path = mHome.filePath(name);
            if (!typeInto(mWindow, path))
                return QByteArray();
            keys({"Return"});
            QElapsedTimer timer;
            timer.start();
            while (!QFile::exists(path) && timer.elapsed() < patienceMs)
                QThread::msleep(100);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return QByteArray();
            const QList<QByteArray> lines = file.readAll().split('\n');
            return lines.value(0) == ">Dmel_BBDCN941-10" ? lines.mid(1).join() : QByteArray();
        };

        // The one conflict of this pair: a called N of the reverse read at position 601.
        const QByteArray before = exportConsensus(QStringLiteral("before.fasta"));
        QVERIFY(before.size() > 600);
        QCOMPARE(before.at(600), 'T');
        mWindow = pairWindow;
        keys({"F8", "g"});
        QCOMPARE(exportConsensus(QStringLiteral("typed.fasta")).at(600), 'G');
        mWindow = pairWindow;
        keys({"ctrl+z"});
        QCOMPARE(exportConsensus(QStringLiteral("undone.fasta")), before);

        // On the screen: the conflict's red frame and the four channels' curves.
        mWindow = pairWindow;
        keys({"F8"});
        int conflictRed = 0, green = 0, blue = 0;
        QElapsedTimer painting;
        painting.start();
        do {
            const QImage image = screenshot(QStringLiteral("root"));
            conflictRed = green = blue = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    conflictRed +=
                        c.red() > 190 && c.red() < 225 && c.green() < 50 && c.blue() < 50;
                    green += c.green() > 100 && c.red() < 60 && c.blue() < 60;
                    blue += c.blue() > 180 && c.red() < 60 && c.green() < 60;
                }
            }
        } while (!(conflictRed > 20 && green > 50 && blue > 50) && painting.elapsed() < patienceMs);
        QVERIFY2(
            conflictRed > 20 && green > 50 && blue > 50,
            qPrintable(
                QStringLiteral("red %1 green %2 blue %3").arg(conflictRed).arg(green).arg(blue)));
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
