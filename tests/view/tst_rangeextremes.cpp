// The first lowest and first highest of any stretch of values, from the blocks against a plain
// scan: ties keep the earlier value, stretches start and end anywhere in a block, and rows too
// short for a block are scanned.

#include "rangeextremes.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

RangeExtremes::Extremes scanned(const QVector<int> &values, int first, int end)
{
    RangeExtremes::Extremes found {first, first};
    for (int i = first + 1; i < end; ++i) {
        if (values[i] < values[found.lowest])
            found.lowest = i;
        if (values[i] > values[found.highest])
            found.highest = i;
    }
    return found;
}

} // namespace

class TestRangeExtremes : public QObject
{
    Q_OBJECT

private slots:
    void likeAScan_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("levels"); // distinct values: few make many ties
        QTest::addColumn<bool>("flat"); // every value the same
        QTest::newRow("shorter than a block") << 40 << 5 << false;
        QTest::newRow("a block and a bit") << 70 << 3 << false;
        QTest::newRow("many blocks, many ties") << 5000 << 4 << false;
        QTest::newRow("many blocks, few ties") << 5000 << 100000 << false;
        QTest::newRow("flat: the first index for both") << 3000 << 1 << true;
    }
    void likeAScan()
    {
        QFETCH(int, count);
        QFETCH(int, levels);
        QFETCH(bool, flat);
        QRandomGenerator random(count + levels);
        QVector<int> values(count);
        for (int &value : values)
            value = flat ? 7 : static_cast<int>(random.bounded(levels)) - levels / 2;
        const RangeExtremes extremes(values);
        // Every stretch from a few starts around block edges, and random ones.
        QVector<QPair<int, int>> stretches;
        for (int first : {0, 1, 63, 64, 65, 127, 128, count / 2, count - 1}) {
            if (first >= count)
                continue;
            for (int end = first + 1; end <= count; end += 1 + (end - first) / 8)
                stretches.append({first, end});
            stretches.append({first, count});
        }
        for (int k = 0; k < 2000; ++k) {
            const int first = static_cast<int>(random.bounded(count));
            stretches.append({first, first + 1 + static_cast<int>(random.bounded(count - first))});
        }
        for (const auto &[first, end] : stretches) {
            const RangeExtremes::Extremes expected = scanned(values, first, end);
            const RangeExtremes::Extremes found = extremes.find(values.constData(), first, end);
            if (found.lowest != expected.lowest || found.highest != expected.highest)
                QFAIL(qPrintable(QStringLiteral("[%1, %2): lowest %3 (not %4), highest %5 (not %6)")
                                     .arg(first)
                                     .arg(end)
                                     .arg(found.lowest)
                                     .arg(expected.lowest)
                                     .arg(found.highest)
                                     .arg(expected.highest)));
        }
    }

    void extremeValues()
    {
        // Values at both ends of the int range, where a sum or a difference would overflow.
        QVector<int> values(300, 0);
        values[5] = INT_MIN;
        values[200] = INT_MIN;
        values[70] = INT_MAX;
        values[250] = INT_MAX;
        const RangeExtremes extremes(values);
        const RangeExtremes::Extremes found = extremes.find(values.constData(), 0, 300);
        QCOMPARE(found.lowest, 5);
        QCOMPARE(found.highest, 70);
        const RangeExtremes::Extremes later = extremes.find(values.constData(), 128, 300);
        QCOMPARE(later.lowest, 200);
        QCOMPARE(later.highest, 250);
    }
};

QTEST_APPLESS_MAIN(TestRangeExtremes)
#include "tst_rangeextremes.moc"
