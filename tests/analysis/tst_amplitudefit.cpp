#include "amplitudefit.h"
#include "trace.h"
#include "tracefactory.h"

#include <QtTest>

#include <memory>
#include <numeric>

class TestAmplitudeFit : public QObject
{
    Q_OBJECT

private slots:
    void referenceHeight_data();
    void referenceHeight();
    void amplitudeOfNothing();
    void dyeBlobsDoNotFlattenTheRead_data();
    void dyeBlobsDoNotFlattenTheRead();
};

namespace {

const QString corpus = QStringLiteral(VELUTRA_CORPUS_DIR);

// Heights 1..count in order.
QVector<int> ramp(int count)
{
    QVector<int> values(count);
    std::iota(values.begin(), values.end(), 1);
    return values;
}

Trace traceOf(const QHash<QChar, QVector<int>> &channels)
{
    return Trace(channels, {0}, {0}, Sequence("A"), {});
}

QVector<int> tallestChannel(const Trace &trace)
{
    QVector<int> tallest(trace.length(), 0);
    for (const QVector<int> &channel : trace.datas()) {
        for (int i = 0; i < channel.size() && i < tallest.size(); ++i)
            tallest[i] = qMax(tallest.at(i), channel.at(i));
    }
    return tallest;
}

} // namespace

void TestAmplitudeFit::referenceHeight_data()
{
    QTest::addColumn<QVector<int>>("a");
    QTest::addColumn<QVector<int>>("c");
    QTest::addColumn<int>("expected");

    QTest::newRow("99 positions: nothing ignored") << ramp(99) << QVector<int>() << 99;
    QTest::newRow("100 positions: the tallest one ignored") << ramp(100) << QVector<int>() << 99;
    QTest::newRow("250 positions: two ignored") << ramp(250) << QVector<int>() << 248;
    // The tallest channel at each position counts, whichever it is.
    QVector<int> low(100, 1), high(100, 1);
    high[10] = 500;
    high[20] = 400;
    low[30] = 300;
    QTest::newRow("tallest of the channels") << low << high << 400;
    QTest::newRow("a shorter channel") << QVector<int>(100, 5) << QVector<int> {900, 800} << 800;
    QTest::newRow("no samples") << QVector<int>() << QVector<int>() << 0;
}

void TestAmplitudeFit::referenceHeight()
{
    QFETCH(QVector<int>, a);
    QFETCH(QVector<int>, c);
    QFETCH(int, expected);
    QCOMPARE(AmplitudeFit::referenceHeight(traceOf({{'A', a}, {'C', c}})), expected);
}

void TestAmplitudeFit::amplitudeOfNothing()
{
    QCOMPARE(AmplitudeFit::amplitude(traceOf({{'A', ramp(100)}}), 297), 3.0);
    // No signal to fit, or no room for it: 0, which leaves the amplitude to the caller.
    QCOMPARE(AmplitudeFit::amplitude(traceOf({{'A', QVector<int>(50, 0)}}), 300), 0.0);
    QCOMPARE(AmplitudeFit::amplitude(traceOf({{'A', QVector<int>(50, -3)}}), 300), 0.0);
    QCOMPARE(AmplitudeFit::amplitude(traceOf({{'A', ramp(100)}}), 0), 0.0);
    QCOMPARE(AmplitudeFit::amplitude(traceOf({}), 300), 0.0);
}

void TestAmplitudeFit::dyeBlobsDoNotFlattenTheRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("plantBlob");
    QTest::newRow("13-pilE-F.scf") << "13-pilE-F.scf" << false;
    QTest::newRow("no_smpl1.ab1, a blob four times its peaks") << "no_smpl1.ab1" << false;
    QTest::newRow("3730.ab1 with a planted blob") << "3730.ab1" << true;
    QTest::newRow("plate read with a planted blob") << "plate/Dmel_TDWGB669-10_1_F.ab1" << true;
}

void TestAmplitudeFit::dyeBlobsDoNotFlattenTheRead()
{
    QFETCH(QString, file);
    QFETCH(bool, plantBlob);
    std::unique_ptr<Trace> trace(TraceFactory::createTrace(corpus + '/' + file));
    if (!trace)
        QSKIP("the trace corpus is not at hand");
    const int heightPx = 300;
    const double clean = AmplitudeFit::amplitude(*trace, heightPx);
    QVERIFY(clean > 0);

    if (plantBlob) {
        // A blob twenty times the read's tallest signal over half a percent of its samples,
        // on one channel as dye blobs are: the fit stays among the read's own peaks, at most
        // as flat as its tallest sample would make it, where the blob would flatten it twenty
        // times over.
        const QVector<int> tallest = tallestChannel(*trace);
        const int top = *std::max_element(tallest.begin(), tallest.end());
        QHash<QChar, QVector<int>> channels = trace->datas();
        QVector<int> &g = channels['G'];
        const int width = g.size() / 200;
        for (int i = 0; i < width; ++i)
            g[2000 + i] = 20 * top;
        trace.reset(new Trace(channels, trace->baseLocations(), trace->baseScores(),
                              trace->sequence(), trace->metadatas()));
        const double blob = AmplitudeFit::amplitude(*trace, heightPx);
        QVERIFY2(blob <= clean && blob >= double(heightPx) / top,
                 qPrintable(QStringLiteral("%1 against %2").arg(blob).arg(clean)));
    }

    // What the user sees at the fitted amplitude: at most 1% of the positions rise above the
    // curve area, the rest reach up to its top, and the tallest sample alone would have made
    // the read flatter.
    const double amplitude = AmplitudeFit::amplitude(*trace, heightPx);
    const QVector<int> tallest = tallestChannel(*trace);
    const auto above = std::count_if(tallest.begin(), tallest.end(), [&](int value) {
        return value * amplitude > heightPx + 1e-9;
    });
    QVERIFY(above <= tallest.size() * AmplitudeFit::ignoredFraction);
    const int maximum = *std::max_element(tallest.begin(), tallest.end());
    QVERIFY(maximum * amplitude > heightPx);
    QVERIFY(std::any_of(tallest.begin(), tallest.end(),
                        [&](int value) { return qAbs(value * amplitude - heightPx) < 1e-6; }));
}

QTEST_GUILESS_MAIN(TestAmplitudeFit)
#include "tst_amplitudefit.moc"
