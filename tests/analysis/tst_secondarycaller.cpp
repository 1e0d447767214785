#include "channelpeaks.h"
#include "secondarycaller.h"
#include "trace.h"

#include <QtTest>

#include <algorithm>

using Channels = QHash<QChar, QVector<int>>;

class TestSecondaryCaller : public QObject
{
    Q_OBJECT

private slots:
    void middleBase_data();
    void middleBase();
    void shoulderIsALocalMaximumOfTheFixture();
    void ratioSetting();
    void mixedSequence();
    void ambiguityCode_data();
    void ambiguityCode();
    void validRatio_data();
    void validRatio();
    void damagedTraces_data();
    void damagedTraces();
};

namespace {

// Three bases at 5, 15, 25 on 31 samples: the cells are [0, 10), [10, 20) and [20, 30]. The
// base under test is the middle one; its neighbours carry A at 5 and T at 25, narrow enough to
// stay out of its cell.
constexpr int sampleCount = 31;
const QVector<int> locations {5, 15, 25};

void addTriangle(QVector<int> &signal, int centre, int height, int halfWidth)
{
    for (int t = 0; t < signal.size(); ++t) {
        const int distance = std::abs(t - centre);
        if (distance < halfWidth)
            signal[t] += height * (halfWidth - distance) / halfWidth;
    }
}

// Peaks written as "C15:600" (letter, centre, height) or "G25:1000/12" (with a half width);
// a half width of 1 is a single sample, which puts a ripple exactly where it is wanted.
Channels channelsOf(const QString &peaks)
{
    Channels channels;
    for (const QChar letter : QStringLiteral("ACGT"))
        channels.insert(letter, QVector<int>(sampleCount, 0));
    addTriangle(channels['A'], 5, 800, 4);
    addTriangle(channels['T'], 25, 800, 4);
    for (const QString &peak : peaks.split(' ', Qt::SkipEmptyParts)) {
        const QChar letter = peak.at(0);
        const QStringList parts = peak.mid(1).split(QRegularExpression(QStringLiteral("[:/]")));
        const int halfWidth = parts.size() > 2 ? parts[2].toInt() : 4;
        addTriangle(channels[letter], parts[0].toInt(), parts[1].toInt(), halfWidth);
    }
    return channels;
}

Trace traceOf(const QString &peaks, char called)
{
    return Trace(channelsOf(peaks), locations, {40, 40, 40},
                 Sequence(QByteArray("A") + called + "T"), {});
}

} // namespace

void TestSecondaryCaller::middleBase_data()
{
    QTest::addColumn<QString>("peaks");
    QTest::addColumn<char>("called");
    QTest::addColumn<char>("primary");
    QTest::addColumn<char>("secondary");
    QTest::addColumn<int>("primaryHeight");
    QTest::addColumn<int>("secondaryHeight");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<char>("code");

    QTest::newRow("clean") << "C15:600" << 'C' << 'C' << char(0) << 600 << 0 << false << 'C';
    // 198 / 600 is 0.33 exactly.
    QTest::newRow("at the ratio") << "C15:600 G15:198" << 'C' << 'C' << 'G' << 600 << 198 << true
                                  << 'S';
    QTest::newRow("just under the ratio")
        << "C15:600 G15:197" << 'C' << 'C' << 'G' << 600 << 197 << false << 'C';
    // The flank of the next base's G rises through this cell; a ripple on it (350 at sample
    // 16, 333 right after, then higher again) is a local maximum at 0.58 of the primary, but
    // it stands only 5% above its valley: the shoulder of a neighbour's peak.
    QTest::newRow("shoulder") << "C15:600 G25:1000/12 G16:100/1" << 'C' << 'C' << char(0) << 600
                              << 0 << false << 'C';
    // The same ripple far from any flank is a peak of its own.
    QTest::newRow("ripple alone") << "C15:600 G16:350/3" << 'C' << 'C' << 'G' << 600 << 350 << true
                                  << 'S';
    // The secondary may be the taller peak: the called letter still decides the primary.
    QTest::newRow("taller secondary")
        << "C15:300 A15:600" << 'C' << 'C' << 'A' << 300 << 600 << true << 'M';
    QTest::newRow("called N") << "G15:500 T15:400" << 'N' << 'G' << 'T' << 500 << 400 << true
                              << 'K';
    QTest::newRow("called ambiguity code")
        << "G14:300 A16:500" << 'R' << 'A' << 'G' << 500 << 300 << true << 'R';
    // The called channel has no peak of its own in the cell, only the rising flank of the next
    // base's: its signal at the base's location stands for it.
    QTest::newRow("called channel without a peak")
        << "C25:900/15 G15:200" << 'C' << 'C' << 'G' << 300 << 200 << true << 'S';
    QTest::newRow("no signal") << "" << 'G' << 'G' << char(0) << 0 << 0 << false << 'G';
}

void TestSecondaryCaller::middleBase()
{
    QFETCH(QString, peaks);
    QFETCH(char, called);
    QFETCH(char, primary);
    QFETCH(char, secondary);
    QFETCH(int, primaryHeight);
    QFETCH(int, secondaryHeight);
    QFETCH(bool, mixed);
    QFETCH(char, code);

    const Trace trace = traceOf(peaks, called);
    const QVector<SecondaryCaller::Call> calls = SecondaryCaller::call(trace);
    QCOMPARE(calls.size(), 3);
    const SecondaryCaller::Call &call = calls[1];
    QCOMPARE(call.called, called);
    QCOMPARE(call.primary, primary);
    QCOMPARE(call.secondary, secondary);
    QCOMPARE(call.primaryHeight, primaryHeight);
    QCOMPARE(call.secondaryHeight, secondaryHeight);
    QCOMPARE(call.mixed, mixed);
    QCOMPARE(call.code, code);
    if (secondaryHeight > 0 && primaryHeight > 0) {
        QCOMPARE(call.ratio, double(secondaryHeight) / double(primaryHeight));
        QVERIFY(call.secondaryLocation >= 10 && call.secondaryLocation < 20);
    } else {
        QCOMPARE(call.ratio, 0.0);
    }
    // The base before is clean whatever the middle holds (the rows with a neighbour's peak put
    // it on the base after).
    QVERIFY(!calls[0].mixed);
}

void TestSecondaryCaller::shoulderIsALocalMaximumOfTheFixture()
{
    // Without this the shoulder row above would prove nothing.
    const QVector<int> g = channelsOf(QStringLiteral("G25:1000/12 G16:100/1"))['G'];
    QCOMPARE(g[16], 350);
    QVERIFY(g[15] < g[16] && g[17] < g[16] && g[18] > g[16]);
    QCOMPARE(ChannelPeaks::measure(traceOf(QStringLiteral("G25:1000/12 G16:100/1"), 'C'))[1]
                 .height[ChannelPeaks::channelIndex('G')],
             0);
}

void TestSecondaryCaller::ratioSetting()
{
    const Trace trace = traceOf(QStringLiteral("C15:600 G15:240"), 'C');
    QVERIFY(SecondaryCaller::call(trace, 0.33)[1].mixed);
    QVERIFY(SecondaryCaller::call(trace, 0.4)[1].mixed);
    QVERIFY(!SecondaryCaller::call(trace, 0.41)[1].mixed);
    // The calls from measured peaks are those of the trace.
    const QVector<ChannelPeaks::Base> peaks = ChannelPeaks::measure(trace);
    QCOMPARE(SecondaryCaller::call(trace, peaks, 0.41)[1].mixed, false);
    QCOMPARE(SecondaryCaller::call(trace, peaks, 0.4)[1].code, 'S');
}

void TestSecondaryCaller::mixedSequence()
{
    const Trace trace = traceOf(QStringLiteral("C15:300 A15:600"), 'C');
    const QVector<SecondaryCaller::Call> calls = SecondaryCaller::call(trace);
    QCOMPARE(SecondaryCaller::mixedSequence(trace, calls), QByteArray("AMT"));
    QCOMPARE(SecondaryCaller::mixedSequence(trace, SecondaryCaller::call(trace, 1.0)),
             QByteArray("AMT"));
    QCOMPARE(trace.sequence().byteArray(), QByteArray("ACT"));
}

void TestSecondaryCaller::ambiguityCode_data()
{
    QTest::addColumn<char>("first");
    QTest::addColumn<char>("second");
    QTest::addColumn<char>("code");
    const char *pairs[] = {"ACM", "AGR", "ATW", "CGS", "CTY", "GTK", "AAA", "TTT", "ANN", "XCN"};
    for (const char *pair : pairs) {
        QTest::newRow(pair) << pair[0] << pair[1] << pair[2];
        QTest::newRow(QByteArray(pair).append(" swapped").constData())
            << pair[1] << pair[0] << pair[2];
    }
}

void TestSecondaryCaller::ambiguityCode()
{
    QFETCH(char, first);
    QFETCH(char, second);
    QFETCH(char, code);
    QCOMPARE(SecondaryCaller::ambiguityCode(first, second), code);
}

void TestSecondaryCaller::validRatio_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("valid");
    QTest::newRow("default") << SecondaryCaller::defaultRatio << true;
    QTest::newRow("one") << 1.0 << true;
    QTest::newRow("small") << 0.001 << true;
    QTest::newRow("zero") << 0.0 << false;
    QTest::newRow("negative") << -0.5 << false;
    QTest::newRow("above one") << 1.0001 << false;
    QTest::newRow("nan") << qQNaN() << false;
}

void TestSecondaryCaller::validRatio()
{
    QFETCH(double, ratio);
    QFETCH(bool, valid);
    QCOMPARE(SecondaryCaller::isValidRatio(ratio), valid);
}

void TestSecondaryCaller::damagedTraces_data()
{
    QTest::addColumn<QVector<int>>("baseLocations");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QByteArray>("called");

    QTest::newRow("locations past the signal")
        << QVector<int> {5, 500, 70000} << "ACGT" << QByteArray("ACG");
    QTest::newRow("negative and descending")
        << QVector<int> {20, -4, 8} << "ACGT" << QByteArray("ACG");
    QTest::newRow("channel A only") << QVector<int> {5, 15, 25} << "A" << QByteArray("ACG");
    QTest::newRow("fewer letters than bases")
        << QVector<int> {5, 15, 25} << "ACGT" << QByteArray("A");
    QTest::newRow("no bases") << QVector<int> {} << "ACGT" << QByteArray();
}

void TestSecondaryCaller::damagedTraces()
{
    QFETCH(QVector<int>, baseLocations);
    QFETCH(QString, channels);
    QFETCH(QByteArray, called);

    const Channels all = channelsOf(QStringLiteral("C15:600 G15:300"));
    Channels kept;
    for (const QChar letter : channels)
        kept.insert(letter, all[letter]);
    const Trace trace(kept, baseLocations, {}, Sequence(called), {});
    const QVector<SecondaryCaller::Call> calls = SecondaryCaller::call(trace);
    QCOMPARE(calls.size(), baseLocations.size());
    for (const SecondaryCaller::Call &call : calls) {
        QVERIFY(call.primaryHeight >= 0 && call.secondaryHeight >= 0);
        QVERIFY(call.primaryLocation < sampleCount && call.secondaryLocation < sampleCount);
    }
    QCOMPARE(SecondaryCaller::mixedSequence(trace, calls).size(), called.size());
}

QTEST_GUILESS_MAIN(TestSecondaryCaller)
#include "tst_secondarycaller.moc"
