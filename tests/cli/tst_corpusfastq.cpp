#include "batchrun.h"

#include <QJsonArray>
#include <QtTest>

// io_lib's extract_fastq on the same files prints the same bases and
// qualities, except where its conventions differ from ours: it names the
// record after the file and repeats the name after "+", writes an unknown base
// as "-" with quality 0 where we keep N and the file's score, and adds 33 to
// SCF probabilities above 93 without a bound, so they wrap to bytes that are
// not printable. Here every score above 93 prints as 93 ('~').
class TestCorpusFastq : public QObject
{
    Q_OBJECT

private slots:
    void record_data();
    void record();
};

namespace {

QByteArray qualities(const QJsonArray &scores)
{
    QByteArray result;
    for (const QJsonValue &score : scores)
        result += char(33 + qMin(score.toInt(), 93));
    return result;
}

} // namespace

void TestCorpusFastq::record_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("expected");
    const auto files = BatchRun::validCorpusFiles();
    if (files.isEmpty())
        QSKIP("the trace corpus is not at hand");
    for (const auto &file : files)
        QTest::newRow(qPrintable(QFileInfo(file.first).fileName())) << file.first << file.second;
}

void TestCorpusFastq::record()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, expected);

    const BatchRun::Result result = BatchRun::run({QStringLiteral("--fastq"), path});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.endsWith('\n'));
    const QList<QByteArray> lines = result.out.chopped(1).split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QByteArray("@sequence"));
    QCOMPARE(lines.at(1), expected.value(QStringLiteral("bases")).toString().toLatin1());
    QCOMPARE(lines.at(2), QByteArray("+"));

    const QByteArray &quality = lines.at(3);
    const int count = expected.value(QStringLiteral("base_count")).toInt();
    QCOMPARE(quality.size(), count);
    const QJsonObject scores = expected.value(QStringLiteral("scores")).toObject();
    // Files with fewer scores than bases would print quality 0 for the rest.
    QCOMPARE(scores.value(QStringLiteral("count")).toInt(), count);
    const QByteArray first = qualities(scores.value(QStringLiteral("first20")).toArray());
    const QByteArray last = qualities(scores.value(QStringLiteral("last20")).toArray());
    QCOMPARE(quality.left(first.size()), first);
    QCOMPARE(quality.right(last.size()), last);
}

QTEST_GUILESS_MAIN(TestCorpusFastq)
#include "tst_corpusfastq.moc"
