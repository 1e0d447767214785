// Several inputs in one run of the real executable: files, folders, standard input, failures
// among them, and what each output option makes of them.

#include "executablerun.h"
#include "tracefixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestManyFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsInOrder_data();
    void recordsInOrder();
    void manyEqualsEachAlone_data();
    void manyEqualsEachAlone();
    void failuresAreNamedAndTheRunGoesOn();
    void folderEntriesThatMayBeTracesAreNamed();
    void shortFilesAreTakenByTheirSuffix_data();
    void shortFilesAreTakenByTheirSuffix();
    void namesThatAreNoText_data();
    void namesThatAreNoText();
    void inputsThatAreNoFile_data();
    void inputsThatAreNoFile();
    void pipeAsTheOnlyInput_data();
    void pipeAsTheOnlyInput();
    void lineEndsOfNamesStayInTheHeader_data();
    void lineEndsOfNamesStayInTheHeader();
    void standardInput_data();
    void standardInput();
    void orderHoldsUnderParallelReading();
    void plateCorpus();
    void datesUnderParallelReading_data();
    void datesUnderParallelReading();

private:
    using Result = ExecutableRun::Result;
    Result run(const QStringList &arguments, const QByteArray &input = QByteArray());
    void writeFile(const QString &name, const QByteArray &content);
    QByteArray contents(const QString &name) const;

    QTemporaryDir mDir;
};

namespace {

// A small ABIF trace of the given bases, one every 4 samples, scores given or 40 each.
QByteArray trace(const QByteArray &bases, const QByteArray &scores = QByteArray())
{
    QVector<int> locations;
    for (int i = 0; i < bases.size(); ++i)
        locations << 2 + 4 * i;
    QVector<int> ramp(4 * bases.size() + 4);
    std::iota(ramp.begin(), ramp.end(), 0);
    return TraceFixture::abifTrace({ramp, ramp, ramp, ramp}, bases, locations,
                                   scores.isNull() ? QByteArray(bases.size(), '\x28') : scores,
                                   {TraceFixture::abifText("SMPL", 1, "sample " + bases, 18)});
}

QByteArray fasta(const QByteArray &name, const QByteArray &bases)
{
    return '>' + name + '\n' + bases + '\n';
}

} // namespace

void TestManyFiles::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = mDir.filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

QByteArray TestManyFiles::contents(const QString &name) const
{
    QFile file(mDir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TestManyFiles::Result TestManyFiles::run(const QStringList &arguments, const QByteArray &input)
{
    ExecutableRun::Options options;
    options.workingDirectory = mDir.path();
    options.standardInput = input;
    return ExecutableRun::run(arguments, options);
}

void TestManyFiles::initTestCase()
{
    QVERIFY(mDir.isValid());
    writeFile("a.ab1", trace("AAAA"));
    writeFile("b.ab1", trace("CCCC"));
    writeFile(
        "c.scf",
        TraceFixture::scfTrace({{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
                               "GGG", {0, 2, 4}, "NAME=scf one\n"));
    writeFile("sub/a.ab1", trace("TTTT"));
    writeFile("a_2.ab1", trace("ACAC"));
    writeFile("two.dots.ab1", trace("GTGT"));
    // Scores 0, 10, 40 x 4, 10, 0: bases 2 to 5 are kept at the cutoff 0.05.
    writeFile("trim.ab1", trace("ACGTACGT", QByteArray("\x00\x0a\x28\x28\x28\x28\x0a\x00", 8)));
    writeFile("unscored.ab1", trace("ACGT", QByteArray(4, '\0')));
    writeFile("bad.ab1", "not a trace at all\n");
    writeFile("damaged.ab1", trace("ACGT").left(60));
    // A plate folder: traces by their magic whatever their names, sorted by name; the rest,
    // hidden files and subfolders are passed over.
    writeFile("plate/02.ab1", trace("ACGT"));
    writeFile("plate/01.ab1", trace("TGCA"));
    writeFile("plate/03", trace("GGCC"));
    writeFile("plate/notes.ab1", "run notes\n");
    writeFile("plate/readme.txt", "ABI\n");
    writeFile("plate/.hidden.ab1", trace("CCCC"));
    writeFile("plate/inner/04.ab1", trace("AAAA"));
    QVERIFY(QDir(mDir.path()).mkdir(QStringLiteral("empty")));
}

void TestManyFiles::recordsInOrder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("files in the order given")
        << QStringList {"--fasta", "b.ab1", "c.scf", "a.ab1"}
        << fasta("b", "CCCC") + fasta("c", "GGG") + fasta("a", "AAAA");
    QTest::newRow("a name seen again")
        << QStringList {"--fasta", "a.ab1", "sub/a.ab1", "a.ab1"}
        << fasta("a", "AAAA") + fasta("a_2", "TTTT") + fasta("a_3", "AAAA");
    // a_2 is taken by the second a.ab1 when the file a_2.ab1 comes.
    QTest::newRow("a repeat's name taken by a file")
        << QStringList {"--fasta", "a.ab1", "a.ab1", "a_2.ab1"}
        << fasta("a", "AAAA") + fasta("a_2", "AAAA") + fasta("a_2_2", "ACAC");
    QTest::newRow("only the last suffix goes") << QStringList {"--fasta", "two.dots.ab1", "a.ab1"}
                                               << fasta("two.dots", "GTGT") + fasta("a", "AAAA");
    QTest::newRow("a folder") << QStringList {"--fasta", "plate"}
                              << fasta("01", "TGCA") + fasta("02", "ACGT") + fasta("03", "GGCC");
    QTest::newRow("a folder among files") << QStringList {"--fasta", "b.ab1", "plate/", "a.ab1"}
                                          << fasta("b", "CCCC") + fasta("01", "TGCA") +
            fasta("02", "ACGT") + fasta("03", "GGCC") + fasta("a", "AAAA");
    QTest::newRow("fastq") << QStringList {"--fastq", "a.ab1", "b.ab1"}
                           << QByteArray("@a\nAAAA\n+\nIIII\n@b\nCCCC\n+\nIIII\n");
}

void TestManyFiles::recordsInOrder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    const Result result = run(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, 0);
}

void TestManyFiles::manyEqualsEachAlone_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("files");
    const QStringList files {"a.ab1", "trim.ab1", "c.scf", "unscored.ab1"};
    QTest::newRow("fasta") << QStringList {"--fasta"} << files;
    QTest::newRow("fastq") << QStringList {"--fastq"} << files;
    QTest::newRow("metadatas") << QStringList {"--metadatas"} << files;
    QTest::newRow("trim fasta") << QStringList {"--trim", "--fasta"} << files;
    QTest::newRow("trim fastq at 0.2") << QStringList {"--fastq", "--trim-cutoff", "0.2"} << files;
}

void TestManyFiles::manyEqualsEachAlone()
{
    // Each file's part of a run over several is what a run over it alone prints, under the
    // file's name: the record named after it, the listing headed by it and set apart.
    QFETCH(QStringList, options);
    QFETCH(QStringList, files);
    QByteArray out;
    QByteArray err;
    for (const QString &file : files) {
        const Result alone = run(options + QStringList {file});
        QCOMPARE(alone.status, 0);
        const QByteArray name = QFileInfo(file).completeBaseName().toUtf8();
        QByteArray part = alone.out;
        if (options.contains(QStringLiteral("--metadatas"))) {
            part = QByteArray(out.isEmpty() ? "" : "\n") + "==> " + file.toUtf8() + " <==\n" + part;
        } else {
            QVERIFY(part.startsWith(">sequence\n") || part.startsWith("@sequence\n"));
            part = part.left(1) + name + part.mid(9);
        }
        out += part;
        err += alone.err;
    }
    const Result many = run(options + files);
    QCOMPARE(many.err, err);
    QCOMPARE(many.out, out);
    QCOMPARE(many.status, 0);
}

void TestManyFiles::failuresAreNamedAndTheRunGoesOn()
{
    const Result result =
        run({"--fasta", "a.ab1", "bad.ab1", "missing.ab1", "damaged.ab1", "empty", "b.ab1"});
    QCOMPARE(result.out, fasta("a", "AAAA") + fasta("b", "CCCC"));
    QCOMPARE(result.err,
             QByteArray("bad.ab1: not an ABIF or SCF trace\n"
                        "missing.ab1: no such file\n"
                        "damaged.ab1: the file is damaged\n"
                        "empty: no trace files in this folder\n"));
    QCOMPARE(result.status, 1);

    // The listings of the files that were read, and nothing of the others.
    const Result listing = run({"--metadatas", "bad.ab1", "a.ab1", "b.ab1"});
    QCOMPARE(listing.out,
             "==> a.ab1 <==\n" + run({"--metadatas", "a.ab1"}).out + "\n==> b.ab1 <==\n" +
                 run({"--metadatas", "b.ab1"}).out);
    QCOMPARE(listing.err, QByteArray("bad.ab1: not an ABIF or SCF trace\n"));
    QCOMPARE(listing.status, 1);

    // Every input failing is still one line each.
    const Result none = run({"--fastq", "bad.ab1", "bad.ab1"});
    QCOMPARE(none.out, QByteArray());
    QCOMPARE(none.err,
             QByteArray("bad.ab1: not an ABIF or SCF trace\n"
                        "bad.ab1: not an ABIF or SCF trace\n"));
    QCOMPARE(none.status, 1);
}

void TestManyFiles::folderEntriesThatMayBeTracesAreNamed()
{
    // A folder's traces are chosen by their first bytes; one whose bytes cannot tell (they
    // cannot be read, or are fewer than a magic's) is still a trace by its name, and is told as
    // a failure rather than left out of the plate.
    writeFile("locked/a.ab1", trace("AAAA"));
    writeFile("locked/notes.txt", "run notes\n");
    writeFile("locked/empty.ab1", QByteArray());
    writeFile("locked/empty.txt", QByteArray());
    writeFile("locked/cut.scf", ".sc");
    QVERIFY(QFile::link(mDir.filePath("locked/nothing"), mDir.filePath("locked/gone.ab1")));
    QVERIFY(QFile::link(mDir.filePath("locked/nothing"), mDir.filePath("locked/gone.txt")));
    // A pipe is passed over unopened, whatever its name: reading it would wait for a writer.
    QCOMPARE(::mkfifo(QFile::encodeName(mDir.filePath("locked/pipe.ab1")).constData(), 0600), 0);
    const QString locked = mDir.filePath("locked/locked.ab1");
    writeFile("locked/locked.ab1", trace("CCCC"));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    // The superuser reads every file of its own; a kernel setting that is only written is
    // refused to it as well.
    if (QFile(locked).open(QIODevice::ReadOnly)) {
        QVERIFY(QFile::remove(locked));
        QVERIFY(QFile::link(QStringLiteral("/proc/sys/vm/drop_caches"), locked));
    }
    if (!QFileInfo(locked).isFile() || QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("no file here refuses to be read");

    const Result result = run({"--fasta", "locked"});
    QCOMPARE(result.out, fasta("a", "AAAA"));
    QCOMPARE(result.err,
             QByteArray("locked/cut.scf: not an ABIF or SCF trace\n"
                        "locked/empty.ab1: not an ABIF or SCF trace\n"
                        "locked/gone.ab1: no such file\n"
                        "locked/locked.ab1: permission denied\n"));
    QCOMPARE(result.status, 1);

    const Result report = run({"--report", "locked"});
    QList<QByteArray> rows = report.out.split('\n');
    QCOMPARE(rows.size(), 7); // the header, five rows, the empty rest
    QVERIFY(rows.at(1).startsWith("locked/a.ab1\t"));
    QVERIFY(rows.at(1).endsWith("\tok"));
    QCOMPARE(rows.at(2), "locked/cut.scf" + QByteArray(16, '\t') + "\tnot a trace");
    QCOMPARE(rows.at(3), "locked/empty.ab1" + QByteArray(16, '\t') + "\tnot a trace");
    QCOMPARE(rows.at(4), "locked/gone.ab1" + QByteArray(16, '\t') + "\tunreadable");
    QCOMPARE(rows.at(5), "locked/locked.ab1" + QByteArray(16, '\t') + "\tunreadable");
    QCOMPARE(report.status, 1);
}

void TestManyFiles::shortFilesAreTakenByTheirSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("reported");
    for (const char *suffix : {"ab1", "scf", "txt"}) {
        const QByteArray magic = QByteArray(suffix) == "scf" ? ".scf" : "ABIF";
        for (int size = 0; size < 4; ++size) {
            for (const bool start : {true, false}) {
                if (size == 0 && !start)
                    continue;
                const QByteArray content = start ? magic.left(size) : QByteArray("xyz").left(size);
                QTest::addRow("%d bytes, %s, .%s", size, start ? "magic start" : "other", suffix)
                    << QStringLiteral("short.%1").arg(QLatin1String(suffix)) << content
                    << (QByteArray(suffix) != "txt");
            }
        }
    }
}

void TestManyFiles::shortFilesAreTakenByTheirSuffix()
{
    // Fewer bytes than a magic cannot tell: the name decides, and a trace's name is reported.
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, reported);
    const QString folder = QStringLiteral("short-") + QTest::currentDataTag();
    writeFile(folder + "/a.ab1", trace("AAAA"));
    writeFile(folder + QLatin1Char('/') + name, content);
    const Result report = run({"--report", folder});
    const QList<QByteArray> rows = report.out.split('\n');
    QCOMPARE(rows.size(), reported ? 4 : 3);
    QVERIFY(rows.at(1).startsWith(folder.toUtf8() + "/a.ab1\t"));
    if (reported) {
        QCOMPARE(rows.at(2),
                 (folder + QLatin1Char('/') + name).toUtf8() + QByteArray(16, '\t') +
                     "\tnot a trace");
        QCOMPARE(report.err,
                 (folder + QLatin1Char('/') + name).toUtf8() + ": not an ABIF or SCF trace\n");
    } else {
        QCOMPARE(report.err, QByteArray());
    }
    QCOMPARE(report.status, reported ? 1 : 0);
}

void TestManyFiles::namesThatAreNoText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("folder");
    for (const char *locale : {"C", "C.UTF-8"}) {
        QTest::addRow("%s, folder", locale) << locale << true;
        QTest::addRow("%s, named", locale) << locale << false;
    }
}

void TestManyFiles::namesThatAreNoText()
{
    // A name holding a byte that is no UTF-8 (as an old instrument or a copy from another
    // system leaves it) is a file like any other: it gets its row, under any locale.
    QFETCH(QString, locale);
    QFETCH(bool, folder);
    const QByteArray dir = QFile::encodeName(mDir.filePath("bytes"));
    QVERIFY(QDir().mkpath(mDir.filePath("bytes")));
    const QByteArray content = trace("GGGG");
    // QTemporaryDir removes by names decoded as text, which miss this one.
    struct Remover
    {
        QByteArray path;
        ~Remover() { ::unlink(path.constData()); }
    } remover {dir + "/r\xffx.ab1"};
    for (const QByteArray &name : {QByteArray("/r\xffx.ab1"), QByteArray("/ok.ab1")}) {
        QFile file;
        const int fd = ::open((dir + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    // QProcess would encode a name as text: the shell hands the byte itself on.
    const QString command = folder
        ? QStringLiteral("exec \"$0\" --report bytes")
        : QStringLiteral("exec \"$0\" --report bytes/ok.ab1 \"$(printf 'bytes/r\\377x.ab1')\"");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(mDir.path());
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), command, QStringLiteral(VELUTRA_EXECUTABLE)});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    const QList<QByteArray> rows = process.readAllStandardOutput().split('\n');
    QCOMPARE(rows.size(), 4); // the header, two rows, the empty rest
    QVERIFY(rows.at(1).startsWith("bytes/ok.ab1\t"));
    QVERIFY(rows.at(2).startsWith("bytes/r"));
    for (int i = 1; i <= 2; ++i)
        QVERIFY2(rows.at(i).endsWith("\tok"), rows.at(i).constData());
}

void TestManyFiles::inputsThatAreNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("error");
    // A pipe nobody writes to would hold the run for ever.
    QTest::newRow("pipe") << "odd/pipe.ab1"
                          << QByteArray("not a regular file (use - for standard input)");
    QTest::newRow("device") << "/dev/zero"
                            << QByteArray("not a regular file (use - for standard input)");
    QTest::newRow("link loop") << "odd/loop.ab1" << QByteArray("too many levels of symbolic links");
}

void TestManyFiles::inputsThatAreNoFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, error);
    QVERIFY(QDir().mkpath(mDir.filePath("odd")));
    if (!QFileInfo::exists(mDir.filePath("odd/pipe.ab1")))
        QCOMPARE(::mkfifo(QFile::encodeName(mDir.filePath("odd/pipe.ab1")).constData(), 0600), 0);
    if (!QFileInfo(mDir.filePath("odd/loop.ab1")).isSymLink()) {
        QVERIFY(QFile::link(QStringLiteral("loop2.ab1"), mDir.filePath("odd/loop.ab1")));
        QVERIFY(QFile::link(QStringLiteral("loop.ab1"), mDir.filePath("odd/loop2.ab1")));
    }
    const Result result = run({"--fasta", name, "a.ab1"});
    QCOMPARE(result.err, name.toUtf8() + ": " + error + '\n');
    QCOMPARE(result.out, fasta("a", "AAAA"));
    QCOMPARE(result.status, 1);
}

void TestManyFiles::pipeAsTheOnlyInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("scf") << QStringList {"--scf", "out.scf"};
    QTest::newRow("png") << QStringList {"--png", "out.png"};
    QTest::newRow("tsv") << QStringList {"--tsv"};
    QTest::newRow("consensus") << QStringList {"--consensus"};
    QTest::newRow("reference") << QStringList {"--differences", "a.ab1", "--ref"};
}

void TestManyFiles::pipeAsTheOnlyInput()
{
    // Whatever reads it, a pipe nobody writes to is refused at once, in one line.
    QFETCH(QStringList, arguments);
    QVERIFY(QDir().mkpath(mDir.filePath("odd")));
    if (!QFileInfo::exists(mDir.filePath("odd/pipe.ab1")))
        QCOMPARE(::mkfifo(QFile::encodeName(mDir.filePath("odd/pipe.ab1")).constData(), 0600), 0);
    ExecutableRun::Options options;
    options.workingDirectory = mDir.path();
    options.timeoutMs = 10000;
    const Result result = ExecutableRun::run(arguments + QStringList {"odd/pipe.ab1"}, options);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.contains("odd/pipe.ab1") ||
                 result.err == "this trace file is not supported\n",
             result.err.constData());
}

void TestManyFiles::lineEndsOfNamesStayInTheHeader_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("fasta") << "--fasta"
                           << fasta("new line", "ACGT") + fasta("carriage return", "GGCC") +
            fasta("a", "AAAA");
    const QByteArray qualities = "\n+\nIIII\n";
    QTest::newRow("fastq") << "--fastq"
                           << "@new line\nACGT" + qualities + "@carriage return\nGGCC" + qualities +
            "@a\nAAAA" + qualities;
    // Each read has no partner, so each is its own consensus, named after it.
    QTest::newRow("consensus") << "--consensus"
                               << fasta("new line", "ACGT") + fasta("carriage return", "GGCC") +
            fasta("a", "AAAA");
}

void TestManyFiles::lineEndsOfNamesStayInTheHeader()
{
    // A file name may hold a line end; in a record's name it would end the header line and
    // make the rest of the name a line of bases.
    QFETCH(QString, option);
    QFETCH(QByteArray, out);
    writeFile("names/new\nline.ab1", trace("ACGT"));
    writeFile("names/carriage\rreturn.ab1", trace("GGCC"));
    writeFile("names/a.ab1", trace("AAAA"));
    const Result result =
        run({option, "names/new\nline.ab1", "names/carriage\rreturn.ab1", "names/a.ab1"});
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, 0);
}

void TestManyFiles::standardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("alone, as one file") << QStringList {"--fasta", "-"} << trace("GATTACA") << 0
                                        << fasta("sequence", "GATTACA") << QByteArray();
    QTest::newRow("among files") << QStringList {"--fasta", "a.ab1", "-"} << trace("GATTACA") << 0
                                 << fasta("a", "AAAA") + fasta("stdin", "GATTACA") << QByteArray();
    QTest::newRow("an SCF trace") << QStringList {"--fasta", "-"} << QByteArray() << 0
                                  << fasta("sequence", "GGG") << QByteArray();
    QTest::newRow("not a trace") << QStringList {"--fasta", "-"} << QByteArray("hello\n") << 1
                                 << QByteArray()
                                 << QByteArray("this trace file is not supported\n");
    QTest::newRow("read once") << QStringList {"--fasta", "-", "-"} << trace("GATTACA") << 1
                               << fasta("stdin", "GATTACA")
                               << QByteArray("-: standard input was read already\n");
    QTest::newRow("heading of a listing")
        << QStringList {"--metadatas", "-", "a.ab1"} << trace("GATTACA") << 0
        << QByteArray("==> standard input <==\nbase count 7\nFWO_.1    GATC\nPBAS.1    GATTACA\n"
                      "PCON.1    (((((((\nSMPL.1    sample GATTACA\n\n"
                      "==> a.ab1 <==\nbase count 4\nFWO_.1    GATC\nPBAS.1    AAAA\n"
                      "PCON.1    ((((\nSMPL.1    sample AAAA\n")
        << QByteArray();
}

void TestManyFiles::standardInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Result result = run(arguments, input.isEmpty() ? contents("c.scf") : input);
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
}

void TestManyFiles::orderHoldsUnderParallelReading()
{
    // Many files of different sizes, named in a shuffled order: the records come in that
    // order whichever file a worker finishes first.
    QStringList names;
    QByteArray expected;
    QVector<int> order(120);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    for (const int i : order) {
        QByteArray bases;
        for (int k = 0; k < 1 + (i * 37) % 300; ++k)
            bases += "ACGT"[(i + k) % 4];
        const QString name = QStringLiteral("order/r%1.ab1").arg(i);
        writeFile(name, trace(bases));
        names << name;
        expected += ">r" + QByteArray::number(i) + '\n' + bases.left(70);
        for (int at = 70; at < bases.size(); at += 71)
            expected += '\n' + bases.mid(at, 71);
        expected += '\n';
    }
    const Result result = run(QStringList {"--fasta"} + names);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QVERIFY(result.out == expected);
}

void TestManyFiles::plateCorpus()
{
    const QDir plate(QStringLiteral(VELUTRA_CORPUS_DIR "/plate"));
    const QStringList reads = plate.entryList({QStringLiteral("*.ab1")}, QDir::Files, QDir::Name);
    if (reads.isEmpty())
        QSKIP("the plate corpus is not at hand");
    QStringList paths;
    QByteArray expected;
    for (const QString &read : reads) {
        paths << plate.filePath(read);
        const Result alone = run({"--fasta", plate.filePath(read)});
        QCOMPARE(alone.status, 0);
        expected += '>' + QFileInfo(read).completeBaseName().toUtf8() + alone.out.mid(9);
    }
    const Result byName = run(QStringList {"--fasta"} + paths);
    QCOMPARE(byName.status, 0);
    QCOMPARE(byName.out.count('>'), reads.size());
    QCOMPARE(byName.out, expected);
    // The folder holds the same reads and a README, which is no trace.
    const Result byFolder = run({"--fasta", plate.path()});
    QCOMPARE(byFolder.err, QByteArray());
    QCOMPARE(byFolder.out, expected);
}

void TestManyFiles::datesUnderParallelReading_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("metadatas") << QStringLiteral("--metadatas");
    QTest::newRow("report") << QStringLiteral("--report");
}

void TestManyFiles::datesUnderParallelReading()
{
    // Several threads read and write the files of one run at once, and each file's part must be
    // what a run over it alone prints, its run date included. The first dates a process handles
    // came out empty, or the process aborted, when threads raced to them; that is decided once
    // a process, so the run is repeated.
    QFETCH(QString, option);
    const bool listing = option == QLatin1String("--metadatas");
    QStringList files;
    QByteArray expected;
    const auto add = [&](const QString &name, const QByteArray &content, const QByteArray &date) {
        writeFile(name, content);
        files << name;
        const Result alone = run({option, name});
        QCOMPARE(alone.status, 0);
        QVERIFY2(alone.out.contains(date), alone.out.constData());
        if (listing)
            expected += QByteArray(expected.isEmpty() ? "" : "\n") + "==> " + name.toUtf8() +
                " <==\n" + alone.out;
        else
            expected += alone.out.mid(alone.out.indexOf('\n') + 1);
    };
    const QVector<int> ramp {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    for (int i = 0; i < 24; ++i) {
        const int year = 2000 + i;
        const int month = 1 + i % 12;
        add(QStringLiteral("dated/%1.ab1").arg(i, 2, 10, QLatin1Char('0')),
            TraceFixture::abifTrace({ramp, ramp, ramp, ramp}, "ACGT", {2, 6, 10, 14},
                                    QByteArray(4, '\x1e'),
                                    {TraceFixture::abifDate("RUND", 1, year, month, 1 + i)}),
            QDate(year, month, 1 + i).toString(Qt::ISODate).toUtf8());
    }
    // An SCF run date is text, read as a date by the report.
    for (int i = 0; i < 8; ++i) {
        const QByteArray day = "20100" + QByteArray::number(1 + i) + "15";
        add(QStringLiteral("dated/%1.scf").arg(i),
            TraceFixture::scfTrace({{1, 9, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, "A", {1},
                                   "RUND=" + day + ".095653 - " + day + ".114449\n"),
            listing ? day : "2010-0" + QByteArray::number(1 + i) + "-15");
    }
    for (int attempt = 0; attempt < 30; ++attempt) {
        const Result many = run(QStringList {option} + files);
        QCOMPARE(many.err, QByteArray());
        QCOMPARE(many.status, 0);
        QCOMPARE(many.out.mid(listing ? 0 : many.out.indexOf('\n') + 1), expected);
    }
}

QTEST_GUILESS_MAIN(TestManyFiles)
#include "tst_manyfiles.moc"
