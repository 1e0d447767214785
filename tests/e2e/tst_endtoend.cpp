// The real executable in a real window on the X display, driven from outside with xdotool and
// read back through the X clipboard, a screenshot and the settings file.

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

class TestEndToEnd : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mHome;
    QProcessEnvironment mEnvironment;
    QString mWindow;

    /// Runs a tool of the X display and returns its standard output; empty on failure.
    QByteArray run(const QString &program, const QStringList &arguments, int timeout = 10000)
    {
        QProcess process;
        process.setProcessEnvironment(mEnvironment);
        process.start(program, arguments);
        if (!process.waitForFinished(timeout) || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished();
            return QByteArray();
        }
        return process.readAllStandardOutput();
    }
    /// Polls a tool until its output, trimmed, is expected or the time is up.
    bool waitForOutput(const QString &program, const QStringList &arguments,
                       const QByteArray &expected, int timeout = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeout) {
            if (run(program, arguments).trimmed() == expected)
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    void keys(const QStringList &combos)
    {
        run(QStringLiteral("xdotool"), QStringList({"windowfocus", "--sync", mWindow}));
        run(QStringLiteral("xdotool"), QStringList({"key", "--delay", "50"}) + combos);
    }
    QByteArray clipboard()
    {
        return run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
    }

    /// The id of the visible window of app titled title; empty when none appears in time or
    /// the program ends first.
    QString waitForWindow(QProcess &app, const QString &title)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            const QString id = QString::fromLatin1(
                run(QStringLiteral("xdotool"),
                    {"search", "--all", "--onlyvisible", "--pid", QString::number(app.processId()),
                     "--name", "^" + QRegularExpression::escape(title) + "$"})
                    .trimmed()
                    .split('\n')
                    .value(0));
            if (!id.isEmpty())
                return id;
            if (app.waitForFinished(100))
                return QString();
        }
        return QString();
    }
    /// Starts the program on trace and waits for its window. An X server under load refuses a
    /// connection now and then, and the program then ends saying it has no display; such a
    /// start is tried again, twice at most.
    QString startWindow(QProcess &app, const QString &trace)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            app.start(QStringLiteral(VELUTRA_EXECUTABLE), {trace});
            if (!app.waitForStarted())
                return QString();
            const QString id = waitForWindow(app, QFileInfo(trace).fileName());
            if (!id.isEmpty() || app.state() != QProcess::NotRunning ||
                app.exitCode() != noDisplayStatus)
                return id;
        }
        return QString();
    }
    static constexpr int noDisplayStatus = 1;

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
        mEnvironment = QProcessEnvironment::systemEnvironment();
        mEnvironment.insert(QStringLiteral("HOME"), mHome.path());
        mEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), mHome.filePath("config"));
        mEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), mHome.path());
        mEnvironment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }

    void window()
    {
        const QString trace = QDir(QStringLiteral(VELUTRA_CORPUS_DIR)).filePath("3730.ab1");
        QFile expectedFile(QStringLiteral(VELUTRA_CORPUS_DIR "/expected/3730.ab1.json"));
        QVERIFY(expectedFile.open(QIODevice::ReadOnly));
        const QByteArray bases = QJsonDocument::fromJson(expectedFile.readAll())
                                     .object()
                                     .value(QStringLiteral("bases"))
                                     .toString()
                                     .toLatin1();
        QVERIFY(!bases.isEmpty());

        // Key presses that reach the window write a capture; keep it in the test's folder.
        const QString settingsFile = mHome.filePath("config/Fennwick/Velutra.conf");
        const QString capture = mHome.filePath("capture.svg");
        {
            QSettings settings(settingsFile, QSettings::IniFormat);
            settings.setValue(QStringLiteral("capture/path"), capture);
        }

        QProcess app;
        app.setProcessEnvironment(mEnvironment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        const auto stop = qScopeGuard([&app] {
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished();
            }
        });

        // The window is titled with the file name.
        mWindow = startWindow(app, trace);
        QVERIFY2(!mWindow.isEmpty(), "no window titled 3730.ab1 appeared");
        QCOMPARE(run(QStringLiteral("xdotool"), {"getwindowname", mWindow}).trimmed(),
                 QByteArray("3730.ab1"));

        // The curves are on screen: pixels of the A, C and T channel colours.
        QThread::msleep(500);
        const QString shot = mHome.filePath("shot.png");
        run(QStringLiteral("import"), {"-window", "root", shot}, 20000);
        QImage image(shot);
        QVERIFY(!image.isNull());
        int green = 0, blue = 0, red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                green += c.green() > 100 && c.red() < 60 && c.blue() < 60;
                blue += c.blue() > 180 && c.red() < 60 && c.green() < 60;
                red += c.red() > 180 && c.green() < 60 && c.blue() < 60;
            }
        }
        QVERIFY2(
            green > 50 && blue > 50 && red > 50,
            qPrintable(QStringLiteral("green %1 blue %2 red %3").arg(green).arg(blue).arg(red)));

        // Ctrl+A, Ctrl+C: the called bases on the clipboard.
        keys({"ctrl+a", "ctrl+c"});
        QVERIFY(waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}, bases));

        // A key nothing else takes reaches the window and writes the capture.
        keys({"x"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(capture), 5000);

        // Ctrl+F opens the search bar with the focus in its pattern: what is typed there can be
        // selected and copied back.
        keys({"ctrl+f"});
        run(QStringLiteral("xdotool"), {"type", "--delay", "50", "gattc"});
        keys({"ctrl+a", "ctrl+c"});
        QVERIFY(waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}, "gattc"));

        // Close from the "&File" menu (its last entry): the window stores its geometry.
        keys({"Escape", "alt+f"});
        QThread::msleep(300);
        keys({"Up", "Return"});
        QVERIFY(app.waitForFinished(15000));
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
        QFile expectedFile(QStringLiteral(VELUTRA_CORPUS_DIR "/expected/3730.ab1.json"));
        QVERIFY(expectedFile.open(QIODevice::ReadOnly));
        const QByteArray bases = QJsonDocument::fromJson(expectedFile.readAll())
                                     .object()
                                     .value(QStringLiteral("bases"))
                                     .toString()
                                     .toLatin1();
        constexpr int changed = 300;
        QByteArray ref = bases;
        ref[changed] = bases.at(changed) == 'A' ? 'C' : 'A';
        const QString fasta = mHome.filePath("clone.fa");
        {
            QFile file(fasta);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(">clone\n" + ref + "\n");
        }

        QProcess app;
        app.setProcessEnvironment(mEnvironment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(VELUTRA_EXECUTABLE), {trace});
        QVERIFY(app.waitForStarted());
        const auto stop = qScopeGuard([&app] {
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished();
            }
        });
        mWindow = waitForWindow(app, QStringLiteral("3730.ab1"));
        QVERIFY2(!mWindow.isEmpty(), "no window titled 3730.ab1 appeared");
        QThread::msleep(300);

        keys({"ctrl+r"});
        // By its title alone: waitForWindow takes any window of the program (xdotool matches
        // either condition), which the main window already is.
        QString dialog;
        for (int tries = 0; tries < 100 && dialog.isEmpty(); ++tries) {
            dialog =
                QString::fromLatin1(run(QStringLiteral("xdotool"),
                                        {"search", "--onlyvisible", "--name", "^Load reference$"})
                                        .trimmed()
                                        .split('\n')
                                        .value(0));
            if (dialog.isEmpty())
                QThread::msleep(100);
        }
        QVERIFY2(!dialog.isEmpty(), "no file dialog appeared");
        QThread::msleep(500); // mapped is not yet ready for keys
        run(QStringLiteral("xdotool"), {"windowfocus", "--sync", dialog});
        run(QStringLiteral("xdotool"), {"type", "--delay", "20", fasta});
        run(QStringLiteral("xdotool"), {"key", "Return"});
        QThread::msleep(500);

        keys({"F8"});
        QThread::msleep(800); // the view slides to the difference
        keys({"ctrl+c"});
        QVERIFY(waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"},
                              QByteArray(1, bases.at(changed))));

        // The band: a solid block of the difference colour in the window's top rows.
        const QString shot = mHome.filePath("reference.png");
        run(QStringLiteral("import"), {"-window", mWindow, shot}, 20000);
        const QImage image(shot);
        QVERIFY(!image.isNull());
        int solid = 0;
        for (int y = 0; y + 4 < std::min(image.height(), 120); ++y) {
            for (int x = 0; x + 4 < image.width(); ++x) {
                bool block = true;
                for (int k = 0; k < 16 && block; ++k) {
                    const QColor c = image.pixelColor(x + k % 4, y + k / 4);
                    block = c.red() > 180 && c.green() < 70 && c.blue() < 70;
                }
                solid += block;
            }
        }
        QVERIFY2(solid > 0, "no difference cell in the reference band");
        app.terminate();
        QVERIFY(app.waitForFinished(10000));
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
        QThread::msleep(300);
        run(QStringLiteral("xdotool"),
            {"mousemove", "--sync", "--window", mWindow, "300", "150", "click", "1"});
        keys({"ctrl+f"});
        run(QStringLiteral("xdotool"), {"type", "--delay", "50", "gat"});
        QThread::msleep(300);
        app.terminate();
        QVERIFY(app.waitForFinished(10000));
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
        app.start(QStringLiteral(VELUTRA_EXECUTABLE), QStringList());
        QVERIFY(app.waitForStarted());
        const auto stop = qScopeGuard([&app] {
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished();
            }
        });
        // Without a file the window has no title of its own: it is found by the process.
        QElapsedTimer started;
        started.start();
        mWindow.clear();
        while (mWindow.isEmpty() && started.elapsed() < 20000) {
            mWindow = QString::fromLatin1(
                run(QStringLiteral("xdotool"),
                    {"search", "--onlyvisible", "--pid", QString::number(app.processId())})
                    .trimmed()
                    .split('\n')
                    .value(0));
            QThread::msleep(100);
        }
        QVERIFY2(!mWindow.isEmpty(), "no window appeared");
        keys({"ctrl+shift+o"});
        mWindow = waitForWindow(app, QStringLiteral("Open the reads of one amplicon"));
        QVERIFY2(!mWindow.isEmpty(), "no dialog to open the reads appeared");
        run(QStringLiteral("xdotool"),
            {"type", "--delay", "10", "\"" + forward + "\" \"" + reverse + "\""});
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
            keys({"ctrl+a"});
            run(QStringLiteral("xdotool"), {"type", "--delay", "10", path});
            keys({"Return"});
            QElapsedTimer timer;
            timer.start();
            while (!QFile::exists(path) && timer.elapsed() < 10000)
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
        QThread::msleep(500);
        const QString shot = mHome.filePath("pair-shot.png");
        run(QStringLiteral("import"), {"-window", "root", shot}, 20000);
        const QImage image(shot);
        QVERIFY(!image.isNull());
        int conflictRed = 0, green = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                conflictRed += c.red() > 190 && c.red() < 225 && c.green() < 50 && c.blue() < 50;
                green += c.green() > 100 && c.red() < 60 && c.blue() < 60;
                blue += c.blue() > 180 && c.red() < 60 && c.green() < 60;
            }
        }
        QVERIFY2(
            conflictRed > 20 && green > 50 && blue > 50,
            qPrintable(
                QStringLiteral("red %1 green %2 blue %3").arg(conflictRed).arg(green).arg(blue)));
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
