#include "qualitytrimmer.h"

#include <QtTest>

Q_DECLARE_METATYPE(QualityTrimmer::Range)

class TestQualityTrimmer : public QObject
{
    Q_OBJECT

private slots:
    void keptRange_data();
    void keptRange();
    void cutoffMoves();
};

void TestQualityTrimmer::keptRange_data()
{
    QTest::addColumn<QVector<int>>("scores");
    QTest::addColumn<int>("baseCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    // Per-base scores at the default cutoff 0.05: q40 +0.0499, q20 +0.04,
    // q13 about -0.0001 (p 0.0501), q10 -0.05, q0 -0.95.
    QTest::newRow("empty") << QVector<int> {} << 0 << 0 << 0;
    QTest::newRow("all good") << QVector<int> {40, 40, 40} << 3 << 0 << 3;
    QTest::newRow("all bad") << QVector<int> {0, 5, 10} << 3 << 0 << 0;
    QTest::newRow("bad ends") << QVector<int> {0, 0, 40, 40, 40, 0} << 6 << 2 << 3;
    // A dip worth less than what precedes it is bridged.
    QTest::newRow("bridged dip") << QVector<int> {40, 40, 40, 10, 40, 40} << 6 << 0 << 6;
    // A q0 base (-0.95) outweighs everything before it: the later run wins
    // because it scores higher (3 x 0.0499 > 2 x 0.0499).
    QTest::newRow("broken by q0") << QVector<int> {40, 40, 0, 40, 40, 40} << 6 << 3 << 3;
    // Equal runs on both sides: the first one wins.
    QTest::newRow("tie keeps first") << QVector<int> {40, 40, 0, 40, 40} << 5 << 0 << 2;
    // Missing scores count as quality 0.
    QTest::newRow("missing scores") << QVector<int> {40, 40} << 4 << 0 << 2;
    QTest::newRow("single good base") << QVector<int> {0, 30, 0} << 3 << 1 << 1;
    // q13 is just below the cutoff: never kept on its own.
    QTest::newRow("just below cutoff") << QVector<int> {13, 13, 13} << 3 << 0 << 0;
    QTest::newRow("negative score") << QVector<int> {-5, 40} << 2 << 1 << 1;
    // Without quality values (no score above 0) nothing is trimmed.
    QTest::newRow("all scores 0") << QVector<int> {0, 0, 0} << 3 << 0 << 3;
    QTest::newRow("no scores") << QVector<int> {} << 3 << 0 << 3;
    // Only the scores of the bases count.
    QTest::newRow("a score past the bases") << QVector<int> {0, 0, 40} << 2 << 0 << 2;
}

void TestQualityTrimmer::keptRange()
{
    QFETCH(QVector<int>, scores);
    QFETCH(int, baseCount);
    QFETCH(int, start);
    QFETCH(int, length);

    const QualityTrimmer::Range range = QualityTrimmer::keptRange(scores, baseCount);
    QCOMPARE(range.start, start);
    QCOMPARE(range.length, length);
}

void TestQualityTrimmer::cutoffMoves()
{
    // q10 (p 0.1) is kept at a cutoff of 0.2 but not at the default.
    const QVector<int> scores {0, 10, 10, 0};
    QCOMPARE(QualityTrimmer::keptRange(scores, 4).length, 0);
    const QualityTrimmer::Range loose = QualityTrimmer::keptRange(scores, 4, 0.2);
    QCOMPARE(loose.start, 1);
    QCOMPARE(loose.length, 2);

    // At a cutoff of 0.01 a q20 base (p 0.01) adds exactly nothing: left out
    // at both ends, kept inside.
    const QVector<int> even {20, 40, 20, 40, 20};
    const QualityTrimmer::Range exact = QualityTrimmer::keptRange(even, 5, 0.01);
    QCOMPARE(exact.start, 1);
    QCOMPARE(exact.length, 3);
}

QTEST_GUILESS_MAIN(TestQualityTrimmer)
#include "tst_qualitytrimmer.moc"
