#include "batchrun.h"
#include "testfiles.h"
#include "tracefixture.h"

#include <QTemporaryDir>

#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// What the batch mode must never do to the user's files, through the real executable: an
// option that writes a file must not replace a trace, whether its OUT was forgotten (and the
// first file name taken for it) or names an input.
class TestBatchSafety : public QObject
{
    Q_OBJECT

private slots:
    void keepsInputsAndTraces_data();
    void keepsInputsAndTraces();
    void callsThatAreNoCodes_data();
    void callsThatAreNoCodes();
    void staleTemporaryFilesGo_data();
    void staleTemporaryFilesGo();
    void fullDiskGivesTheSystemsReason_data();
    void fullDiskGivesTheSystemsReason();
};

namespace {

using TestFiles::readAll;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    return TestFiles::write(path, bytes);
}

// A read whose calls hold a line break, a record mark, a tab, a carriage return and control
// characters among IUPAC codes of both cases.
const QByteArray hostileCalls = "AC\n>fake\tG\r\x01\x7fT";
const QByteArray writtenCalls = "ACNNNakNNGNNNT";

QByteArray hostileAbif()
{
    const int count = hostileCalls.size();
    QVector<QVector<int>> gatc(4, QVector<int>(count * 10 + 1, 0));
    QVector<int> locations;
    for (int i = 0; i < count; ++i) {
        locations << 5 + 10 * i;
        gatc[i % 4][5 + 10 * i] = 1000;
    }
    return TraceFixture::abifTrace(gatc, hostileCalls, locations, QByteArray(count, 30));
}

} // namespace

void TestBatchSafety::keepsInputsAndTraces_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The option's forms: what comes before OUT, and whether it reads one file or a pair.
    struct Output
    {
        const char *name;
        QStringList before;
        bool pair;
    };
    const Output outputs[] = {
        {"scf", {"--scf"}, false},
        {"png", {"--png"}, false},
        {"svg", {"--svg"}, false},
        {"conflicts", {"--consensus", "--conflicts"}, true},
    };
    for (const Output &output : outputs) {
        const QStringList partner = output.pair ? QStringList {"A_R.ab1"} : QStringList();
        QTest::addRow("%s OUT is an input", output.name)
            << output.before + QStringList {"A_F.ab1", "A_F.ab1"} + partner;
        QTest::addRow("%s OUT is a trace", output.name)
            << output.before + QStringList {"A_F.ab1", "A_R.ab1"};
        QTest::addRow("%s OUT missing", output.name) << output.before + QStringList {"A_F.ab1"};
        QTest::addRow("%s OUT is an SCF trace", output.name)
            << output.before + QStringList {"old.scf", "A_F.ab1"} + partner;
    }
    QTest::addRow("scf trimmed over itself") << QStringList {"--trim", "--scf", "x.scf", "x.scf"};
    // A file that is no trace is still the user's when it is read as an input.
    QTest::addRow("conflicts OUT is an input that is no trace")
        << QStringList {"--consensus", "--conflicts", "notes.txt", "notes.txt", "A_F.ab1"};
}

void TestBatchSafety::keepsInputsAndTraces()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray abif = TraceFixture::validAbif();
    const QByteArray scf = TraceFixture::validScf();
    const QMap<QString, QByteArray> files = {
        {"A_F.ab1", abif},         {"A_R.ab1", abif + QByteArray(1, '\0')},
        {"old.scf", scf},          {"x.scf", scf},
        {"notes.txt", "a note\n"},
    };
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(writeFile(dir.filePath(it.key()), it.value()));

    ExecutableRun::Options options;
    options.workingDirectory = dir.path();
    const BatchRun::Result result = ExecutableRun::run(arguments, options);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.contains("--"), result.err.constData());
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY2(readAll(dir.filePath(it.key())) == it.value(), qPrintable(it.key()));
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        files.size());
}

void TestBatchSafety::callsThatAreNoCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray fasta = ">sequence\n" + writtenCalls + "\n";
    QTest::newRow("fasta") << QStringList {"--fasta", "calls.ab1"} << fasta;
    QTest::newRow("fasta, two files")
        << QStringList {"--fasta", "calls.ab1", "calls.ab1"}
        << ">calls\n" + writtenCalls + "\n>calls_2\n" + writtenCalls + "\n";
    QTest::newRow("fastq") << QStringList {"--fastq", "calls.ab1"}
                           << "@sequence\n" + writtenCalls + "\n+\n" +
            QByteArray(writtenCalls.size(), char(33 + 30)) + "\n";
    // What --scf wrote, read back.
    QTest::newRow("scf") << QStringList {"--scf", "out.scf", "calls.ab1"} << fasta;
    QTest::newRow("peaks") << QStringList {"--peaks", "calls.ab1"} << writtenCalls;
}

void TestBatchSafety::callsThatAreNoCodes()
{
    // One parseable record per file, and one line on standard error per file read.
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("calls.ab1"), hostileAbif()));
    ExecutableRun::Options options;
    options.workingDirectory = dir.path();
    ExecutableRun::Result result = ExecutableRun::run(arguments, options);
    QVERIFY2(result.status == 0, result.err.constData());
    const int files = arguments.count(QStringLiteral("calls.ab1"));
    QCOMPARE(result.err.count('\n'), files);
    QCOMPARE(result.err.count("calls.ab1: 8 calls that are no IUPAC letter written as N\n"), files);
    if (arguments.first() == QLatin1String("--scf")) {
        result = ExecutableRun::run({"--fasta", "out.scf"}, options);
        QCOMPARE(result.err, QByteArray());
    }
    if (arguments.first() == QLatin1String("--peaks")) {
        // The called letters' column, one row per base and nine fields in every row.
        const QList<QByteArray> rows = result.out.split('\n');
        QCOMPARE(rows.size(), writtenCalls.size() + 2);
        QByteArray called;
        for (int i = 1; i <= writtenCalls.size(); ++i) {
            const QList<QByteArray> fields = rows.at(i).split('\t');
            QCOMPARE(fields.size(), 9);
            called += fields.at(1);
        }
        QCOMPARE(called, expected);
        return;
    }
    QCOMPARE(result.out, expected);
}

void TestBatchSafety::staleTemporaryFilesGo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("scf") << QStringList {"--scf", "out", "A_F.ab1"};
    QTest::newRow("png") << QStringList {"--png", "out", "A_F.ab1"};
    QTest::newRow("conflicts") << QStringList {"--consensus", "--conflicts", "out", "A_F.ab1"};
}

void TestBatchSafety::staleTemporaryFilesGo()
{
    // A write killed before its end leaves its new file beside the target; the next write to
    // the same target removes it, but not the file of a writer still at work.
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("A_F.ab1"), TraceFixture::validAbif()));
    QVERIFY(writeFile(dir.filePath("out"), "the old output\n"));
    // The number of a process that has ended.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    QVERIFY(shell.waitForFinished());
    const QByteArray gone = shell.readAllStandardOutput().trimmed();
    const QString stale = dir.filePath(".out.tmp-" + gone + "-0badf00d");
    const QString live = dir.filePath(
        QStringLiteral(".out.tmp-%1-0000cafe").arg(QCoreApplication::applicationPid()));
    const QString other = dir.filePath(".other.tmp-" + gone + "-0badf00d");
    for (const QString &path : {stale, live, other})
        QVERIFY(writeFile(path, QByteArray(4096, 'x')));

    ExecutableRun::Options options;
    options.workingDirectory = dir.path();
    const BatchRun::Result result = ExecutableRun::run(arguments, options);
    QVERIFY2(result.status == 0, result.err.constData());
    QVERIFY(readAll(dir.filePath("out")) != "the old output\n");
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(live));
    QVERIFY(QFileInfo::exists(other));
    // Nothing else was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList {".other.tmp-" + gone + "-0badf00d", QFileInfo(live).fileName(),
                           "A_F.ab1", "out"}));
}

void TestBatchSafety::fullDiskGivesTheSystemsReason_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("scf") << QStringList {"--scf", "full", "A_F.ab1"};
    QTest::newRow("svg") << QStringList {"--svg", "full", "A_F.ab1"};
    QTest::newRow("conflicts") << QStringList {"--consensus", "--conflicts", "full", "A_F.ab1"};
}

void TestBatchSafety::fullDiskGivesTheSystemsReason()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("A_F.ab1"), TraceFixture::validAbif()));
    // A device that refuses every write, made here (as /dev/full is) so that no device of the
    // system is written to. Making one needs the right to.
    const QByteArray device = QFile::encodeName(dir.filePath("full"));
    if (::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        QSKIP("cannot make a device node here");
    ExecutableRun::Options options;
    options.workingDirectory = dir.path();
    const BatchRun::Result result = ExecutableRun::run(arguments, options);
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.endsWith("cannot write full: " + QByteArray(std::strerror(ENOSPC)) + "\n"),
             result.err.constData());
}

QTEST_GUILESS_MAIN(TestBatchSafety)
#include "tst_batchsafety.moc"
