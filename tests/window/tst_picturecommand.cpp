// --png and --svg through the real executable, without a display: the picture equals the view's
// own export at the same state, and every refusal is one line on standard error, exit status 1.

#include "executablerun.h"
#include "hostiletracefiles.h"
#include "trace.h"
#include "tracefactory.h"
#include "tracefixture.h"
#include "traceview.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Starts the built program as a separate process and judges it by what a caller sees: exit status,
// standard output, standard error and the files it leaves. Relative names land in one temporary
// directory, the working directory of each run, which initTestCase supplies with a small trace.
// For the PNG comparison the test draws the same state with a view of its own and compares pixels.
// The directory is shared, so tests remove the pictures they made, and two of them compare its
// listing before and after a run.
class TestPictureCommand : public QObject
{
    Q_OBJECT

private:
    using Result = ExecutableRun::Result;

    QTemporaryDir mDir;
    QString mSmall; // three bases
    // Stays empty when the corpus is absent; the comparison with the view then skips itself.
    QString mCorpusTrace;

    // Runs the executable in mDir without any display; QT_QPA_PLATFORM names one that needs
    // a display, which the picture must not care about.
    Result run(const QStringList &arguments) const
    {
        ExecutableRun::Options options;
        options.workingDirectory = mDir.path();
        // Selects the X11 platform plugin, which cannot start without a display, so a run succeeds
        // only if the program does not follow this setting.
        options.environment = QStringList {QStringLiteral("QT_QPA_PLATFORM=xcb")};
        options.timeoutMs = 60000;
        return ExecutableRun::run(arguments, options);
    }

    QStringList entries() const
    {
        // Sorted by name, so two listings can be compared directly as lists.
        return QDir(mDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
    }

    // The view in the state the command line asks for, drawn through its own export.
    static QImage viewExport(const QString &trace, const QSize &size, float scale, int from,
                             const QString &target)
    {
        TraceView view;
        // Without a scroll bar or a frame the viewport is as large as the widget, so resize() sets
        // the size of the picture itself.
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(size);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return QImage();
        // The trace has to be in place before the scroll below, which takes the position of the
        // base from it.
        view.setTrace(TraceFactory::createTrace(trace));
        view.setScaleFactor(scale);
        view.showTrimmed(true);
        view.showSelection(false);
        view.scrollTo(view.trace()->shiftBaseLocations().at(from), false);
        // A viewport of another size would make the comparison meaningless, so that counts as a
        // failure too. Every failure comes back as a null image, which the caller checks for.
        if (view.viewport()->size() != size || !view.toPng(target))
            return QImage();
        // Read back from the file, so this picture has gone through PNG just as the program's has.
        // The common pixel format keeps a difference in storage from counting as a difference in
        // the picture.
        return QImage(target).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        // The path is fixed when the test is built; a program that is not there stops everything
        // here, with the path in the message.
        QVERIFY2(QFile::exists(QStringLiteral(VELUTRA_EXECUTABLE)), VELUTRA_EXECUTABLE);
        mSmall = mDir.filePath(QStringLiteral("small.ab1"));
        QFile small(mSmall);
        QVERIFY(small.open(QIODevice::WriteOnly));
        small.write(TraceFixture::validAbif());
        // Closed before any run, so that the other process finds all the bytes in the file.
        small.close();
        const QString corpus = QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1");
        if (QFile::exists(corpus))
            mCorpusTrace = corpus;
    }

    void pngEqualsTheViewExport_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("from");
        // No options are given, so this row pins the defaults: 1600 by 400 pixels, two pixels per
        // sample, starting at base 0.
        QTest::newRow("defaults") << QStringList() << QSize(1600, 400) << 2.0f << 0;
        QTest::newRow("all options")
            << QStringList({"--width", "700", "--height", "250", "--scale", "3.5", "--from", "120"})
            << QSize(700, 250) << 3.5f << 120;
        // Scrolled as far as the trace goes: the last bases stand at the right edge.
        QTest::newRow("near the end")
            << QStringList({"--from", "1160", "--width", "900"}) << QSize(900, 400) << 2.0f << 1160;
    }
    void pngEqualsTheViewExport()
    {
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        QFETCH(float, scale);
        QFETCH(int, from);
        if (mCorpusTrace.isEmpty())
            QSKIP("the trace corpus is not at hand");
        const QString out = mDir.filePath(QStringLiteral("command.png"));
        const Result result =
            run(QStringList({"--png", out}) + options + QStringList(mCorpusTrace));
        // Compared before the status, so that a failing run shows its message in the test log and
        // not just a number. The later tests keep this order.
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QByteArray());
        const QImage picture = QImage(out).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), size);

        const QImage expected =
            viewExport(mCorpusTrace, size, scale, from, mDir.filePath(QStringLiteral("view.png")));
        QVERIFY(!expected.isNull());
        // Compares the images pixel by pixel, without any tolerance.
        QVERIFY(picture == expected);
        QFile::remove(out);
        QFile::remove(mDir.filePath(QStringLiteral("view.png")));
    }

    void svgOfTheGivenSize()
    {
        const QString out = mDir.filePath(QStringLiteral("picture.svg"));
        // The small trace has three bases, so 1 is a valid start, neither the first nor the last.
        const Result result =
            run({"--svg", out, "--width", "640", "--height", "200", "--from", "1", mSmall});
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        // The size asked for in pixels becomes the drawing's own coordinate range, with its origin
        // at 0.
        QVERIFY(svg.contains("viewBox=\"0 0 640 200\""));
        QVERIFY(svg.contains("<title>Sanger trace file</title>"));
        file.close();
        QFile::remove(out);
    }

    void extremeTracesDraw_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("options");
        const QByteArray abif = HostileTraceFiles::extremeValuesAbif();
        const QByteArray scf = HostileTraceFiles::extremePeaksScf();
        // Locations and peaks at the ends of the int range: drawn, never undefined.
        QTest::newRow("ABIF, png") << abif << QStringList({"--png", "x.png"});
        QTest::newRow("ABIF, svg, from the last base")
            << abif << QStringList({"--svg", "x.svg", "--from", "2"});
        // 0.01 and 100 are the two ends of the scale the program accepts, so the extreme locations
        // meet the smallest and the largest factor.
        QTest::newRow("ABIF, png at 0.01")
            << abif << QStringList({"--png", "x.png", "--scale", "0.01"});
        QTest::newRow("ABIF, png at 100")
            << abif << QStringList({"--png", "x.png", "--scale", "100"});
        QTest::newRow("SCF, png") << scf << QStringList({"--png", "x.png"});
        QTest::newRow("SCF, svg at 0.01, from the last base")
            << scf << QStringList({"--svg", "x.svg", "--scale", "0.01", "--from", "2"});
    }
    void extremeTracesDraw()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, options);
        const QString trace = mDir.filePath(QStringLiteral("extreme.trace"));
        QVERIFY(HostileTraceFiles::write(trace, file));
        const Result result = run(options + QStringList(trace));
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
        // Relies on each data row naming its output second, right after --png or --svg.
        const QString out = mDir.filePath(options.at(1));
        // The size of a file that does not exist is 0 as well, so this one check covers a missing
        // picture and an empty one.
        QVERIFY(QFileInfo(out).size() > 0);
        QFile::remove(out);
        QFile::remove(trace);
    }

    void fullDiskIsOneLine()
    {
        // A disk that is full: a device that refuses every write, made here (as /dev/full is)
        // so that no device of the system is ever written to. Making one needs the right to.
        const QString device = mDir.filePath(QStringLiteral("full"));
        // A character device with the numbers Linux gives to /dev/full: opening it works, and each
        // write fails for lack of space. Making one normally takes root rights, so an ordinary
        // user skips this test.
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            QSKIP("cannot make a device node here");
        const Result result = run({"--png", device, mSmall});
        // The system's reason, as for every other output.
        QCOMPARE(result.err,
                 QByteArray("cannot write " + device.toLocal8Bit() + ": " +
                            QByteArray(std::strerror(ENOSPC)) + "\n"));
        QCOMPARE(result.status, 1);
        // The device is still the device: nothing was renamed over it.
        struct stat status;
        // lstat does not follow links, so a link put in the device's place would show up as a
        // link.
        QCOMPARE(::lstat(QFile::encodeName(device).constData(), &status), 0);
        QVERIFY(S_ISCHR(status.st_mode));
        // The same behind a link.
        const QString link = mDir.filePath(QStringLiteral("full-link"));
        QVERIFY(QFile::link(device, link));
        const Result linked = run({"--svg", link, mSmall});
        // The message names the path given on the command line, which is the link and not the
        // device it leads to.
        QCOMPARE(linked.err,
                 QByteArray("cannot write " + link.toLocal8Bit() + ": " +
                            QByteArray(std::strerror(ENOSPC)) + "\n"));
        QCOMPARE(linked.status, 1);
        QVERIFY(QFileInfo(link).isSymLink());
        QFile::remove(link);
        QFile::remove(device);
    }

    void pictureOntoStandardOutput()
    {
        // A link to the process's standard output (what /dev/stdout is): the picture arrives
        // there, and the link stays a link.
        const QString link = mDir.filePath(QStringLiteral("stdout"));
        // /proc/self is resolved by the process that opens it, so the link leads to the standard
        // output of the program and not to that of the test.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/fd/1"), link));
        const Result result = run({"--png", link, mSmall});
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
        // The first four bytes of the PNG signature. "P" is no hexadecimal digit, so the escape
        // ends after 89.
        QVERIFY(result.out.startsWith("\x89PNG"));
        QVERIFY(QFileInfo(link).isSymLink());
        QFile::remove(link);
    }

    void pictureOfStandardInputOntoStandardOutput()
    {
        // "-" names standard input for the pictures as for the other outputs.
        QVERIFY(run({"--png", "named.png", mSmall}).status == 0);
        QFile small(mSmall);
        QVERIFY(small.open(QIODevice::ReadOnly));
        // Built by hand because run() has no way to pass standard input.
        ExecutableRun::Options options;
        options.workingDirectory = mDir.path();
        options.standardInput = small.readAll();
        const Result result = ExecutableRun::run({"--png", "piped.png", "-"}, options);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
        QFile named(mDir.filePath(QStringLiteral("named.png")));
        QFile piped(mDir.filePath(QStringLiteral("piped.png")));
        QVERIFY(named.open(QIODevice::ReadOnly) && piped.open(QIODevice::ReadOnly));
        const QByteArray picture = named.readAll();
        QCOMPARE(piped.readAll(), picture);
        QFile::remove(named.fileName());
        QFile::remove(piped.fileName());

        // "-" as the picture is standard output, as for --conflicts.
        const Result both = ExecutableRun::run({"--png", "-", "-"}, options);
        QCOMPARE(both.err, QByteArray());
        QCOMPARE(both.status, 0);
        QCOMPARE(both.out, picture);
        // A program that took "-" for a file name would have left a file called that in its
        // working directory.
        QVERIFY(!QFileInfo::exists(mDir.filePath(QStringLiteral("-"))));
    }

    void outputPriority_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("printed");
        // Only the text appears: no a.png is written, although it is asked for first on the
        // command line.
        QTest::newRow("--fasta comes first")
            << QStringList({"--png", "a.png", "--fasta"}) << QStringList() << true;
        // The order of the options does not matter: --svg stands first here, yet only the PNG is
        // written.
        QTest::newRow("--png before --svg")
            << QStringList({"--svg", "a.svg", "--png", "a.png"}) << QStringList({"a.png"}) << false;
        // The batch mode never trims a picture.
        QTest::newRow("--trim leaves pictures alone")
            << QStringList({"--trim", "--svg", "a.svg"}) << QStringList({"a.svg"}) << false;
    }
    void outputPriority()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, written);
        QFETCH(bool, printed);
        const QStringList before = entries();
        const Result result = run(arguments + QStringList(mSmall));
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
        // One comparison for both cases: where printed is false, the output must not begin with
        // the sequence.
        QCOMPARE(result.out.startsWith(">sequence\nACG"), printed);
        QStringList created = entries();
        // Takes away what was there before the run. With small.ab1 before and a.png and small.ab1
        // after, a.png remains.
        for (const QString &name : before)
            created.removeOne(name);
        QCOMPARE(created, written);
        for (const QString &name : created)
            QFile::remove(mDir.filePath(name));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        // Appends the trace to its own copy of the list. Qt Test calls the data functions after
        // initTestCase, so mSmall already has its path.
        const auto small = [this](QStringList arguments) { return arguments << mSmall; };
        // The ends of the messages, shared by the rows, so that width and height are held to the
        // same wording.
        const QByteArray side = "a whole number of pixels from 1 to 32767\n";
        const QByteArray scale = "a number of pixels per sample from 0.01 to 100\n";

        QTest::newRow("width 0") << small({"--png", "a.png", "--width", "0"})
                                 << "invalid --width '0': " + side;
        QTest::newRow("width not a number")
            << small({"--png", "a.png", "--width", "wide"}) << "invalid --width 'wide': " + side;
        QTest::newRow("width too large")
            << small({"--png", "a.png", "--width", "40000"}) << "invalid --width '40000': " + side;
        QTest::newRow("negative height")
            << small({"--svg", "a.svg", "--height", "-3"}) << "invalid --height '-3': " + side;
        // Each side is within its own limit, but together they make 1073676289 pixels, far above
        // the 67108864 allowed, so the area has to be checked separately.
        QTest::newRow("area too large")
            << small({"--png", "a.png", "--width", "32767", "--height", "32767"})
            << QByteArray("a picture of 32767 x 32767 pixels is too large: at most 67108864 "
                          "pixels\n");
        QTest::newRow("scale 0") << small({"--png", "a.png", "--scale", "0"})
                                 << "invalid --scale '0': " + scale;
        // A nan compares false with both limits, so a range test that asks only whether the value
        // is too small or too large would let it through.
        QTest::newRow("scale nan")
            << small({"--png", "a.png", "--scale", "nan"}) << "invalid --scale 'nan': " + scale;
        QTest::newRow("scale too large")
            << small({"--png", "a.png", "--scale", "1e9"}) << "invalid --scale '1e9': " + scale;
        QTest::newRow("negative from") << small({"--png", "a.png", "--from", "-1"})
                                       << QByteArray("invalid --from '-1': a base index from 0 "
                                                     "on\n");
        // The three bases have the indexes 0 to 2, so 3 is the first one refused. This limit
        // depends on the trace, which is why the message differs from that for a negative number.
        QTest::newRow("from past the last base")
            << small({"--png", "a.png", "--from", "3"})
            << QByteArray("invalid --from 3: the trace has 3 bases\n");
        QTest::newRow("size without a picture") << small({"--fasta", "--width", "100"})
                                                << QByteArray("--width, --height, --scale and "
                                                              "--from need --png or --svg\n");
        QTest::newRow("empty target")
            << small({"--png", ""}) << QByteArray("invalid --png '': a file name\n");
        QTest::newRow("missing file") << QStringList({"--png", "a.png", "missing.ab1"})
                                      << QByteArray("filename doesn't exist\n");
        QTest::newRow("missing directory")
            << small({"--png", "no/such/dir/a.png"})
            << "cannot write no/such/dir/a.png: " + QByteArray(std::strerror(ENOENT)) + "\n";
        // "." is the working directory itself: it exists, but it cannot be written as a file.
        QTest::newRow("target is a directory")
            << small({"--svg", "."})
            << "cannot write .: " + QByteArray(std::strerror(EISDIR)) + "\n";
        // The one name given is taken as the output, which leaves no trace to draw.
        QTest::newRow("no file name")
            << QStringList({"--svg", "a.svg"})
            << QByteArray("--svg needs an output name before the files: --svg OUT FILE\n");
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        const QStringList before = entries();
        const Result result = run(arguments);
        // The whole of standard error is compared, so a further line, such as a warning from a
        // library, would fail the test too.
        QCOMPARE(result.err, error);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QByteArray());
        // Nothing is left behind, not even a half-written temporary file.
        QCOMPARE(entries(), before);
    }
};

// Creates the application object that the views drawn inside this process need; the program under
// test has its own.
QTEST_MAIN(TestPictureCommand)
#include "tst_picturecommand.moc"
