#include "differencewriter.h"
#include "readaligner.h"

#include <QtTest>

class TestDifferenceWriter : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void unalignedReadWritesNoRows();
};

namespace {

// 60 bases of no repeat to speak of; a read of them with a substitution at 10 (C for G), two
// bases inserted after 20, three (GTT) deleted at 40 and an N for the C at 57, two bases before
// the end (an N as the very last base would be clipped: it explains no reference base).
const QByteArray core = "ATGGCTAGCAGTCCATGACTGAGCTTACGATCGTTAGCCAGTTCAGAGGTACCTTGACAC";

QByteArray readOfCore()
{
    QByteArray read = core;
    read[57] = 'N';
    read.remove(40, 3);
    read.insert(21, "TT");
    read[10] = 'C';
    return read;
}

} // namespace

void TestDifferenceWriter::table_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray header =
        "file\tstrand\tref_pos\tref\tread\tread_pos\tquality\tkind\tconsequence\n";
    // Reference: 20 flank bases, then the core; read qualities are 30 + index, the last
    // base without a score.
    QTest::newRow("forward") << false
                             << header +
            "a b.ab1\tforward\t31\tG\tC\t11\t40\tsubstitution\t\n"
            "a b.ab1\tforward\t41\t-\tTT\t22\t51,52\tinsertion\t\n"
            "a b.ab1\tforward\t61\tGTT\t-\t43\t71\tdeletion\t\n"
            "a b.ab1\tforward\t78\tC\tN\t57\t86\tambiguity\t\n";
    // The reference reversed: 20 + 60 + 20 = 100 bases; positions p become 101 - p (an
    // insertion after 41 comes after 100 - 41 = 59), letters their complements.
    QTest::newRow("reverse") << true
                             << header +
            "a b.ab1\treverse\t23\tG\tN\t57\t86\tambiguity\t\n"
            "a b.ab1\treverse\t38\tAAC\t-\t43\t71\tdeletion\t\n"
            "a b.ab1\treverse\t59\t-\tAA\t22\t52,51\tinsertion\t\n"
            "a b.ab1\treverse\t70\tC\tG\t11\t40\tsubstitution\t\n";
}

void TestDifferenceWriter::table()
{
    QFETCH(bool, reverse);
    QFETCH(QByteArray, expected);

    const QByteArray flank = "GGTACGTTAGCTAGCTAACG";
    const QByteArray flank2 = "TTGCACAGTCGATGCAGTCA";
    QByteArray ref = flank + core + flank2;
    if (reverse) {
        QByteArray rc;
        for (int i = ref.size() - 1; i >= 0; --i)
            rc.append("TGCA"[QByteArray("ACGT").indexOf(ref.at(i))]);
        ref = rc;
    }
    const QByteArray read = readOfCore();
    QVector<int> scores;
    for (int i = 0; i + 1 < read.size(); ++i)
        scores.append(30 + i);
    ReadAligner::Settings settings;
    settings.trim = false;
    const ReadAlignment alignment =
        ReadAligner(Reference(QStringLiteral("r"), ref), settings).align(read, scores);
    QVERIFY2(alignment.aligned, qPrintable(alignment.failure));
    // A tab in the file name would start a new column.
    QCOMPARE(DifferenceWriter::table(QStringLiteral("a\tb.ab1"), alignment), expected);
}

void TestDifferenceWriter::unalignedReadWritesNoRows()
{
    ReadAlignment alignment;
    alignment.failure = QStringLiteral("identity 40.0% is below the floor of 80%");
    alignment.differences.append(ReadAlignment::Difference());
    QCOMPARE(
        DifferenceWriter::table(QStringLiteral("x.ab1"), alignment),
        QByteArray("file\tstrand\tref_pos\tref\tread\tread_pos\tquality\tkind\tconsequence\n"));
}

QTEST_GUILESS_MAIN(TestDifferenceWriter)
#include "tst_differencewriter.moc"
