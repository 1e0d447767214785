/*
 * Checks what a Trace reports about channels, peak locations, scores, bases and metadata handed to
 * its constructor, without cutting, pasting or reverting it. Expected values are worked out by
 * hand and compared with the accessors. A slot ending in _data fills a table of rows, and Qt Test
 * runs the slot of the same name once per row, which fetches the columns by name. The slots share
 * no state, so they can run in any order.
 */
#include "trace.h"

#include <QtTest>

#include <limits>
#include <numeric>

using Channels = QHash<QChar, QVector<int>>;

class TestTrace : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void isValid_data();
    void isValid();
    void shiftBaseLocations_data();
    void shiftBaseLocations();
    void shiftBaseLocationsOfNoBasesKeepsTable();
    void channelOrderIsDeterministic_data();
    void channelOrderIsDeterministic();
    void keysAreSorted();
    void absentKeysAreNotInserted();
};

namespace {

// Fills each channel with its own letter code, so a sample tells which channel it came from: G
// holds 71 throughout.
Channels fourChannels(int samples)
{
    Channels channels;
    for (const QChar letter : QStringLiteral("ACGT"))
        channels.insert(letter, QVector<int>(samples, letter.unicode()));
    return channels;
}

} // namespace

void TestTrace::construction()
{
    QHash<QString, QVariant> metadatas {{QStringLiteral("SMPL.1"), QStringLiteral("s")}};
    const Trace trace(fourChannels(40), {10, 20, 31}, {5, 6, 7}, Sequence("ACG"), metadatas);
    QCOMPARE(trace.length(), 40);
    QCOMPARE(trace.baseCount(), 3);
    QCOMPARE(trace.baseScores(), QVector<int>({5, 6, 7}));
    // Inner boundaries are midpoints of neighbouring peaks: 10 and 20 give 15, 20 and 31 give 25
    // after truncation. The table starts at 0 and ends at the last sample index, 40 - 1 = 39, so
    // three bases have four boundaries.
    QCOMPARE(trace.shiftBaseLocations(), QVector<int>({0, 15, 25, 39}));
    QCOMPARE(trace.insertPos(), 0);
    QCOMPARE(trace.insertIndex(), 0);
    QCOMPARE(trace.value(QStringLiteral("SMPL.1")), QVariant(QStringLiteral("s")));
    QCOMPARE(trace.data(QLatin1Char('G')), QVector<int>(40, 'G'));
    QVERIFY(trace.data(QLatin1Char('N')).isEmpty());
    QVERIFY(trace.isValid());
}

void TestTrace::isValid_data()
{
    QTest::addColumn<Channels>("channels");
    QTest::addColumn<QVector<int>>("locations");
    QTest::addColumn<QByteArray>("bases");
    QTest::addColumn<bool>("valid");

    const QVector<int> three {1, 2, 3};
    QTest::newRow("complete") << fourChannels(5) << three << QByteArray("ACG") << true;
    QTest::newRow("no channels") << Channels() << three << QByteArray("ACG") << false;
    Channels noA = fourChannels(5);
    noA.remove(QLatin1Char('A'));
    QTest::newRow("no channel A") << noA << three << QByteArray("ACG") << false;
    // The key A stays in the hash but has no samples, which must count as invalid just like a
    // missing key.
    Channels emptyA = fourChannels(5);
    emptyA[QLatin1Char('A')].clear();
    QTest::newRow("empty channel A") << emptyA << three << QByteArray("ACG") << false;
    // Bases and locations agree here at zero each, so the row fails for having no bases and not
    // for a mismatch.
    QTest::newRow("no base locations")
        << fourChannels(5) << QVector<int>() << QByteArray() << false;
    // The locations 0 to 99 fit within 200 samples, which leaves the count of 100 against 99 as
    // the reason for rejection.
    QVector<int> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 0);
    QTest::newRow("100 locations, 99 bases")
        << fourChannels(200) << hundred << QByteArray(99, 'A') << false;
    Channels onlyA;
    onlyA.insert(QLatin1Char('A'), {0, 1});
    // Channel A alone is enough for validity; C, G and T may be absent.
    QTest::newRow("only channel A") << onlyA << QVector<int> {0} << QByteArray("A") << true;
}

void TestTrace::isValid()
{
    QFETCH(Channels, channels);
    QFETCH(QVector<int>, locations);
    QFETCH(QByteArray, bases);
    QFETCH(bool, valid);
    const Trace trace(channels, locations, {}, Sequence(bases), {});
    QCOMPARE(trace.isValid(), valid);
}

void TestTrace::shiftBaseLocations_data()
{
    QTest::addColumn<QVector<int>>("locations");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QVector<int>>("boundaries");
    QTest::newRow("three bases") << QVector<int> {10, 20, 31} << 40 << QVector<int> {0, 15, 25, 39};
    QTest::newRow("one base") << QVector<int> {5} << 12 << QVector<int> {0, 11};
    // Half the difference is added to the earlier peak: 7 + (4 - 7) / 2 = 7 - 1 = 6. Halving the
    // sum instead would give 5.
    QTest::newRow("descending truncates toward zero")
        << QVector<int> {7, 4} << 10 << QVector<int> {0, 6, 9};
    // Values that no real file holds but a damaged one may: the midpoint must
    // not overflow on the way.
    QTest::newRow("extreme locations")
        << QVector<int> {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()} << 3
        << QVector<int> {0, -1, 2};
}

void TestTrace::shiftBaseLocations()
{
    QFETCH(QVector<int>, locations);
    QFETCH(int, samples);
    QFETCH(QVector<int>, boundaries);
    // One A per location keeps the two counts equal, whatever the row.
    const Trace trace(fourChannels(samples), locations, {},
                      Sequence(QByteArray(locations.size(), 'A')), {});
    QCOMPARE(trace.shiftBaseLocations(), boundaries);
}

void TestTrace::shiftBaseLocationsOfNoBasesKeepsTable()
{
    const Trace empty(fourChannels(10), {}, {}, Sequence(), {});
    QVERIFY(empty.shiftBaseLocations().isEmpty());

    // Without any channel the last peak closes the table.
    const Trace noChannels(Channels(), {3, 9}, {}, Sequence("AC"), {});
    QCOMPARE(noChannels.length(), 0);
    QCOMPARE(noChannels.shiftBaseLocations(), QVector<int>({0, 6, 9}));
}

// QHash has no defined iteration order, so the letters must be put in order: A, C, G, T first,
// then the others sorted.
void TestTrace::channelOrderIsDeterministic_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("length");
    // Channel X has 7 samples, all others 3: length() follows the first letter.
    QTest::newRow("four") << "TGCA"
                          << "ACGT" << 3;
    QTest::newRow("extra letters after ACGT") << "ZTNAXG"
                                              << "AGTNXZ" << 3;
    QTest::newRow("no standard letter") << "ZXN"
                                        << "NXZ" << 3;
    QTest::newRow("X first without standard letters") << "ZX"
                                                      << "XZ" << 7;
    QTest::newRow("only C") << "C"
                            << "C" << 3;
    QTest::newRow("none") << ""
                          << "" << 0;
}

void TestTrace::channelOrderIsDeterministic()
{
    QFETCH(QString, letters);
    QFETCH(QString, order);
    QFETCH(int, length);
    Channels channels;
    for (const QChar letter : letters)
        channels.insert(letter, QVector<int>(letter == QLatin1Char('X') ? 7 : 3, 1));
    const Trace trace(channels, {1}, {}, Sequence("A"), {});
    QString got;
    for (const QChar letter : trace.basesAvaible())
        got += letter;
    QCOMPARE(got, order);
    QCOMPARE(trace.length(), length);
    // With no channel the table ends at the peak, 1, and not at length - 1 = -1, so the empty row
    // is left out.
    if (length > 0)
        QCOMPARE(trace.shiftBaseLocations().last(), length - 1);
}

void TestTrace::keysAreSorted()
{
    QHash<QString, QVariant> metadatas;
    const QStringList keys {"TUBE.1", "ABCD.2", "SMPL.1", "ABCD.10", "APrN.1", "LANE.1"};
    for (const QString &key : keys)
        metadatas.insert(key, key.size());
    const Trace trace(Channels(), {}, {}, Sequence(), metadatas);
    QStringList sorted = keys;
    // Plain string order applies, not numeric order: ABCD.10 comes before ABCD.2 because 1 sorts
    // before 2.
    sorted.sort();
    QCOMPARE(trace.keys(), sorted);
}

void TestTrace::absentKeysAreNotInserted()
{
    // The trace is not const, so a lookup through QHash's inserting operator[] would be possible;
    // the two size checks at the end would then find an extra entry.
    Trace trace(fourChannels(3), {1}, {}, Sequence("A"), {});
    QVERIFY(!trace.value(QStringLiteral("NONE.1")).isValid());
    QVERIFY(trace.data(QLatin1Char('N')).isEmpty());
    QVERIFY(trace.metadatas().isEmpty());
    QCOMPARE(trace.basesAvaible().size(), 4);
}

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
