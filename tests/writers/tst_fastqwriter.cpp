/*
 * Compares the four-line text of FastqWriter::record, byte for byte, with rows of bases and
 * scores, including scores that are missing or out of range.
 */
#include "fastqwriter.h"
#include "sequence.h"

#include <QtTest>

class TestFastqWriter : public QObject
{
    Q_OBJECT

private slots:
    void record_data();
    void record();
};

void TestFastqWriter::record_data()
{
    QTest::addColumn<QByteArray>("bases");
    QTest::addColumn<QVector<int>>("scores");
    QTest::addColumn<QByteArray>("expected");

    // Each quality is the character of score + 33: 0 gives '!', 10 gives '+' (43), 40 gives 'I'
    // (73) and 93 gives '~' (126).
    QTest::newRow("plain") << QByteArray("ACGT") << QVector<int> {0, 10, 40, 93}
                           << QByteArray("@sequence\nACGT\n+\n!+I~\n");
    // 94 would give 127, which is not printable, so scores stop at 93.
    QTest::newRow("capped") << QByteArray("AN") << QVector<int> {94, 255}
                            << QByteArray("@sequence\nAN\n+\n~~\n");
    // 20 gives '5' (53); bases beyond the last score count as 0.
    QTest::newRow("missing scores")
        << QByteArray("ACG") << QVector<int> {20} << QByteArray("@sequence\nACG\n+\n5!!\n");
    QTest::newRow("negative") << QByteArray("A") << QVector<int> {-3}
                              << QByteArray("@sequence\nA\n+\n!\n");
    // Both empty lines stay, so the record still has four.
    QTest::newRow("empty") << QByteArray() << QVector<int> {} << QByteArray("@sequence\n\n+\n\n");
}

void TestFastqWriter::record()
{
    QFETCH(QByteArray, bases);
    QFETCH(QVector<int>, scores);
    QFETCH(QByteArray, expected);
    QCOMPARE(FastqWriter::record(QStringLiteral("sequence"), Sequence(bases), scores), expected);
}

QTEST_GUILESS_MAIN(TestFastqWriter)
#include "tst_fastqwriter.moc"
