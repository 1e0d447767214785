#include "basecaller.h"
#include "batchrun.h"
#include "trace.h"
#include "tracefactory.h"

#include <QtTest>

#include <memory>

// --call and the qualities called for reads that lack them, through the real executable, on
// every read of the corpus and on the plasmid reads against their plasmid.
class TestCallOption : public QObject
{
    Q_OBJECT

private slots:
    void callReplacesCalls_data();
    void callReplacesCalls();
    void plasmidReadsAlign_data();
    void plasmidReadsAlign();
};

namespace {

QString corpusDir()
{
    return QStringLiteral(VELUTRA_CORPUS_DIR);
}

QStringList corpusReads()
{
    QStringList files;
    for (const auto &file : BatchRun::validCorpusFiles())
        files << file.first;
    for (const char *folder : {"/plate", "/plasmid"}) {
        const QDir dir(corpusDir() + QLatin1String(folder));
        for (const QString &name :
             dir.entryList({QStringLiteral("*.ab1"), QStringLiteral("*.abi")}, QDir::Files))
            files << dir.filePath(name);
    }
    return files;
}

} // namespace

void TestCallOption::callReplacesCalls_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = corpusReads();
    if (files.isEmpty())
        QSKIP("the trace corpus is not at hand");
    for (const QString &path : files)
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

// The FASTQ of --call is the caller's calls and qualities; a signal that cannot be called
// keeps the file's calls, and says so.
void TestCallOption::callReplacesCalls()
{
    QFETCH(QString, path);
    std::unique_ptr<Trace> trace(TraceFactory::createTrace(path));
    QVERIFY(trace);
    const BaseCaller::Result called = BaseCaller::call(*trace);

    const BatchRun::Result run =
        BatchRun::run({QStringLiteral("--call"), QStringLiteral("--fastq"), path});
    QCOMPARE(run.status, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    QVERIFY(lines.size() >= 4);
    if (called.isEmpty()) {
        QCOMPARE(run.err,
                 path.toLocal8Bit() + ": the signal cannot be called, the file's calls kept\n");
        QCOMPARE(lines.at(1), trace->sequence().byteArray());
        return;
    }
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(lines.at(1), called.bases);
    QByteArray qualities;
    for (int q : called.qualities)
        qualities.append(char(33 + q));
    QCOMPARE(lines.at(3), qualities);
}

void TestCallOption::plasmidReadsAlign_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QByteArray>("strand");
    QTest::addColumn<bool>("call");
    if (!QFileInfo::exists(corpusDir() + QStringLiteral("/plasmid/sample.fa")))
        QSKIP("the plasmid reads are not at hand");
    for (const bool call : {false, true}) {
        const char *how = call ? "called again" : "own calls";
        QTest::addRow("sample_1, %s", how) << "sample_1.abi" << QByteArray("forward") << call;
        QTest::addRow("sample_2, %s", how) << "sample_2.abi" << QByteArray("forward") << call;
        QTest::addRow("sample_5, %s", how) << "sample_5.abi" << QByteArray("reverse") << call;
        QTest::addRow("sample_6, %s", how) << "sample_6.abi" << QByteArray("reverse") << call;
    }
}

// Reads without quality values and with long junk tails, against their circular plasmid: each
// aligns on its strand over hundreds of bases at high identity; without quality values in the
// file the trimming takes the called ones, and says so.
void TestCallOption::plasmidReadsAlign()
{
    QFETCH(QString, read);
    QFETCH(QByteArray, strand);
    QFETCH(bool, call);
    const QDir dir(corpusDir() + QStringLiteral("/plasmid"));
    QStringList arguments {QStringLiteral("--ref"), dir.filePath(QStringLiteral("sample.fa")),
                           QStringLiteral("--circular"), QStringLiteral("--report"),
                           dir.filePath(read)};
    if (call)
        arguments.prepend(QStringLiteral("--call"));
    const BatchRun::Result run = BatchRun::run(arguments);
    QCOMPARE(run.status, 0);
    if (!call)
        QCOMPARE(run.err,
                 dir.filePath(read).toLocal8Bit() +
                     ": no quality values, called from the signal\n");
    const QList<QByteArray> lines = run.out.split('\n');
    const QList<QByteArray> names = lines.at(0).split('\t');
    const QList<QByteArray> fields = lines.at(1).split('\t');
    const auto field = [&](const char *name) { return fields.value(names.indexOf(name)); };
    QCOMPARE(field("status"), QByteArray("ok"));
    QCOMPARE(field("strand"), strand);
    QVERIFY2(field("identity").toDouble() >= 95.0, field("identity").constData());
    const int start = field("read_start").toInt();
    const int end = field("read_end").toInt();
    QVERIFY2(start >= 1 && end - start + 1 >= 350,
             qPrintable(QStringLiteral("%1..%2").arg(start).arg(end)));
    // The plasmid stretch the reads come from, by a local alignment made by hand.
    QVERIFY(field("ref_start").toInt() >= 1275 && field("ref_end").toInt() <= 4325);
}

QTEST_GUILESS_MAIN(TestCallOption)
#include "tst_calloption.moc"
