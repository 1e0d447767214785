#include "batchrun.h"
#include "scfwriter.h"
#include "testfiles.h"
#include "trace.h"
#include "tracefactory.h"
#include "tracefixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// --scf OUT through the real executable: the file it writes against what the other batch
// outputs print of the same read, whole and trimmed.
class TestScfOption : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheRead_data();
    void writesTheRead();
    void refusals_data();
    void refusals();
    void namesOfStandardOutput_data();
    void namesOfStandardOutput();
    void readFromStandardInput();

private:
    QTemporaryDir mDir;
};

namespace {

using TestFiles::readAll;

// The called bases of a FASTA record on one or more lines.
QByteArray fastaBases(const QByteArray &out)
{
    QList<QByteArray> lines = out.split('\n');
    lines.removeFirst();
    return lines.join();
}

// The channel table as --tsv prints it, for the four channels.
QByteArray tableOf(const Trace &trace)
{
    QByteArray table = "#A\tC\tG\tT\n";
    for (int i = 0; i < trace.length(); ++i) {
        for (const char letter : {'A', 'C', 'G', 'T'}) {
            table += QByteArray::number(trace.data(QLatin1Char(letter)).value(i));
            table += letter == 'T' ? '\n' : '\t';
        }
    }
    return table;
}

} // namespace

void TestScfOption::initTestCase()
{
    QVERIFY(mDir.isValid());
    QFile good(mDir.filePath("good.scf"));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(TraceFixture::validScf());
    // Four bases of quality 1: trimming keeps none of them.
    QFile weak(mDir.filePath("weak.ab1"));
    QVERIFY(weak.open(QIODevice::WriteOnly));
    weak.write(TraceFixture::abifTrace(QVector<QVector<int>>(4, QVector<int>(30, 5)), "ACGT",
                                       {3, 10, 17, 24}, QByteArray(4, '\1')));
    QFile fake(mDir.filePath("fake.ab1"));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("not a trace\n");
}

void TestScfOption::writesTheRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("trim");
    const auto files = BatchRun::validCorpusFiles();
    if (files.isEmpty())
        QSKIP("the trace corpus is not at hand");
    for (const auto &file : files) {
        const QString name = QFileInfo(file.first).fileName();
        QTest::newRow(qPrintable(name)) << file.first << false;
        QTest::newRow(qPrintable(name + " trimmed")) << file.first << true;
    }
}

void TestScfOption::writesTheRead()
{
    QFETCH(QString, path);
    QFETCH(bool, trim);
    const QString out =
        mDir.filePath(QFileInfo(path).fileName() + (trim ? ".trimmed" : "") + ".scf");
    const QStringList trimming = trim ? QStringList {"--trim"} : QStringList();

    const BatchRun::Result written = BatchRun::run(trimming + QStringList {"--scf", out, path});
    QCOMPARE(written.status, 0);
    QCOMPARE(written.out, QByteArray());
    const BatchRun::Result fasta = BatchRun::run(trimming + QStringList {"--fasta", path});
    QCOMPARE(written.err, fasta.err); // the same word on a read without qualities, or none

    std::unique_ptr<Trace> reopened(TraceFactory::createTrace(out));
    QVERIFY(reopened && reopened->isValid());
    QCOMPARE(reopened->sequence().byteArray(), fastaBases(fasta.out));
    QCOMPARE(tableOf(*reopened), BatchRun::run(trimming + QStringList {"--tsv", path}).out);
    if (!trim) {
        std::unique_ptr<Trace> source(TraceFactory::createTrace(path));
        QCOMPARE(readAll(out), ScfWriter::toBytes(*source));
        // The qualities come back whole, those of N and ambiguity calls too: the report's
        // columns from the bases on (qualities, trimming, signal, status) are the same.
        const auto readColumns = [](const QString &file) {
            const QByteArray report = BatchRun::run({"--report", file}).out;
            return report.split('\n').value(1).split('\t').mid(5);
        };
        QCOMPARE(readColumns(out), readColumns(path));
    }
}

void TestScfOption::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("folder that does not exist")
        << QStringList {"--scf", "missing/out.scf", "good.scf"} << "missing/out.scf"
        << QByteArray("cannot write missing/out.scf: ");
    QTest::newRow("not a trace") << QStringList {"--scf", "out.scf", "fake.ab1"} << "out.scf"
                                 << QByteArray("this trace file is not supported\n");
    QTest::newRow("no file name") << QStringList {"--scf=", "good.scf"} << QString()
                                  << QByteArray("invalid --scf '': a file name\n");
    QTest::newRow("trimmed to nothing")
        << QStringList {"--trim", "--scf", "trimmed.scf", "weak.ab1"} << "trimmed.scf"
        << QByteArray("cannot write trimmed.scf: trimming kept no base\n");
    QTest::newRow("picture options")
        << QStringList {"--scf", "sized.scf", "--width", "10", "good.scf"} << "sized.scf"
        << QByteArray("--width, --height, --scale and --from need --png or --svg\n");
}

void TestScfOption::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(QByteArray, err);

    ExecutableRun::Options options;
    options.workingDirectory = mDir.path();
    const ExecutableRun::Result result = ExecutableRun::run(arguments, options);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.startsWith(err), result.err.constData());
    QCOMPARE(result.err.count('\n'), 1);
    if (!target.isEmpty())
        QVERIFY(!QFile::exists(mDir.filePath(target)));
}

void TestScfOption::namesOfStandardOutput_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("/dev/fd/1") << "/dev/fd/1";
    QTest::newRow("/proc/self/fd/1") << "/proc/self/fd/1";
    // A link of the user's to /dev/stdout, which is a link to the descriptor in turn.
    QTest::newRow("a link to /dev/stdout") << "stdout-link";
    // As for --conflicts; no file is named so.
    QTest::newRow("-") << "-";
}

void TestScfOption::namesOfStandardOutput()
{
    // A script sends standard output to a file and names it as the output: the bytes go where
    // the descriptor points, and the names (links the system made, or the user) stay as they
    // were; a file renamed over one would leave the output file empty.
    QFETCH(QString, name);
    const QString link = mDir.filePath("stdout-link");
    if (!QFileInfo(link).isSymLink())
        QVERIFY(QFile::link(QStringLiteral("/dev/stdout"), link));
    if (!QFileInfo(QStringLiteral("/proc/self/fd/1")).exists())
        QSKIP("this system names no descriptors");

    ExecutableRun::Options options;
    options.workingDirectory = mDir.path();
    // A trace is never written over, that of an earlier row neither.
    QFile::remove(mDir.filePath("direct.scf"));
    QCOMPARE(ExecutableRun::run({"--scf", "direct.scf", "good.scf"}, options).status, 0);
    options.stdoutFile = mDir.filePath("standard-output.scf");
    const ExecutableRun::Result result = ExecutableRun::run({"--scf", name, "good.scf"}, options);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(readAll(options.stdoutFile), readAll(mDir.filePath("direct.scf")));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), QStringLiteral("/dev/stdout"));
    QVERIFY(!QFileInfo::exists(mDir.filePath("-")));
}

void TestScfOption::readFromStandardInput()
{
    // "-" names standard input for this output as for the others.
    ExecutableRun::Options options;
    options.workingDirectory = mDir.path();
    QCOMPARE(ExecutableRun::run({"--scf", "named.scf", "good.scf"}, options).status, 0);
    options.standardInput = readAll(mDir.filePath("good.scf"));
    const ExecutableRun::Result result = ExecutableRun::run({"--scf", "piped.scf", "-"}, options);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(readAll(mDir.filePath("piped.scf")), readAll(mDir.filePath("named.scf")));

    options.standardInput = "not a trace\n";
    const ExecutableRun::Result refused = ExecutableRun::run({"--scf", "none.scf", "-"}, options);
    QCOMPARE(refused.err, QByteArray("this trace file is not supported\n"));
    QCOMPARE(refused.status, 1);
    QVERIFY(!QFile::exists(mDir.filePath("none.scf")));
}

QTEST_GUILESS_MAIN(TestScfOption)
#include "tst_scfoption.moc"
