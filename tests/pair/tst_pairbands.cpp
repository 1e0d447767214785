#include "consensusbuilder.h"
#include "pairbands.h"
#include "trace.h"
#include "tracefactory.h"

#include <QtTest>

#include <algorithm>
#include <memory>

// The traces that the pair view paints, laid on the alignment's columns: every base of a read
// in its column with its own letter and quality, its peaks as tall as in the file, a reverse
// read on the consensus strand, and no base where the read has a gap.
class TestPairBands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readBands_data();
    void readBands();
    void consensusBand();
};

namespace {

constexpr int W = PairBands::samplesPerColumn;

QString platePath(const char *stem, char direction)
{
    return QStringLiteral(VELUTRA_CORPUS_DIR "/plate/%1_%2_%3.ab1")
        .arg(QLatin1String(stem), direction == 'F' ? "1" : "2", QString(QLatin1Char(direction)));
}

QChar complementOf(QChar c)
{
    static const QString from = QStringLiteral("ACGT");
    static const QString to = QStringLiteral("TGCA");
    const int i = from.indexOf(c);
    return i < 0 ? c : to.at(i);
}

} // namespace

void TestPairBands::initTestCase()
{
    if (!QFile::exists(platePath("Dmel_BBDEE689-10", 'F')))
        QSKIP("the plate corpus is not at hand");
}

void TestPairBands::readBands_data()
{
    QTest::addColumn<QString>("stem");
    for (const char *stem : {"Dmel_BBDEE689-10", "Dmel_TDWGB557-10"})
        QTest::newRow(stem) << QString::fromLatin1(stem);
}

void TestPairBands::readBands()
{
    QFETCH(QString, stem);
    const QByteArray stemBytes = stem.toLatin1();
    std::unique_ptr<Trace> forward(TraceFactory::createTrace(platePath(stemBytes, 'F')));
    std::unique_ptr<Trace> reverse(TraceFactory::createTrace(platePath(stemBytes, 'R')));
    QVERIFY(forward && reverse);
    const Consensus consensus =
        ConsensusBuilder::build({ConsensusBuilder::readOf(QStringLiteral("F"), *forward),
                                 ConsensusBuilder::readOf(QStringLiteral("R"), *reverse)});
    const Trace *traces[] = {forward.get(), reverse.get()};
    int gaps = 0;
    for (int r = 0; r < 2; ++r) {
        const Trace &original = *traces[r];
        const bool reversed = consensus.reads.at(r).strand == Sequence::Reverse;
        QCOMPARE(reversed, r == 1);
        const PairBands::Band band = PairBands::readBand(consensus, r, original);
        // The read as the band shows it, turned here for the comparison.
        Trace turned = original;
        if (reversed)
            turned.revert();
        QVERIFY(band.trace);
        const Trace &shown = *band.trace;
        // The trace spans the columns the read covers, from the first one's left edge.
        QCOMPARE(band.firstSample, band.firstColumn * W);
        QCOMPARE(shown.length(), (band.lastColumn - band.firstColumn + 1) * W + 1);
        const int origin = band.firstSample;

        int b = 0;
        QVector<int> gapColumns;
        for (int c = 0; c < consensus.columns.size(); ++c) {
            const Consensus::Cell &cell = consensus.columns.at(c).cells.at(r);
            if (cell.index == Consensus::gap)
                gapColumns.append(c);
            if (cell.index < 0)
                continue;
            // The base of the column, at its centre, with the file's letter and quality.
            QVERIFY(b < shown.baseCount());
            QCOMPARE(shown.baseLocations().at(b) + origin, c * W + W / 2);
            const QChar called = QLatin1Char(original.sequence().at(cell.index));
            QCOMPARE(QLatin1Char(shown.sequence().at(b)), reversed ? complementOf(called) : called);
            QCOMPARE(shown.baseScores().at(b), original.baseScores().at(cell.index));
            // The peak under the base as tall as in the file, at its place in the column.
            const int j = reversed ? turned.baseCount() - 1 - cell.index : cell.index;
            const int from = turned.shiftBaseLocations().at(j);
            const int span = std::max(1, turned.shiftBaseLocations().at(j + 1) - from);
            const int location = turned.baseLocations().at(j);
            const QChar letter = QLatin1Char(turned.sequence().at(j));
            const int inFile = turned.datas().value(letter).value(location);
            const int offset = std::clamp((location - from) * W / span, 0, W - 1);
            const int inBand = shown.datas().value(letter).value(c * W + offset - origin);
            QVERIFY2(qAbs(inFile - inBand) <= 5 + inFile * 15 / 100,
                     qPrintable(QStringLiteral("column %1 %2: %3 against %4")
                                    .arg(c)
                                    .arg(letter)
                                    .arg(inBand)
                                    .arg(inFile)));
            ++b;
        }
        QCOMPARE(b, shown.baseCount());
        QCOMPARE(band.gapColumns, gapColumns);
        QCOMPARE(band.baseColumns.size(), b);
        int first = -1;
        int last = -1;
        for (int c = 0; c < consensus.columns.size(); ++c) {
            if (consensus.columns.at(c).cells.at(r).index != Consensus::outside) {
                first = first < 0 ? c : first;
                last = c;
            }
        }
        QCOMPARE(band.firstColumn, first);
        QCOMPARE(band.lastColumn, last);
        gaps += gapColumns.size();
        // The labels count the read's bases as shown: the first placed base's own index.
        const int firstIndex = consensus.columns.at(band.baseColumns.first()).cells.at(r).index;
        QCOMPARE(band.firstBaseNumber,
                 reversed ? original.baseCount() - 1 - firstIndex : firstIndex);
    }
    // The second amplicon's forward read has gaps: the band leaves them without a base.
    if (stem == QLatin1String("Dmel_TDWGB557-10"))
        QVERIFY(gaps > 0);
}

void TestPairBands::consensusBand()
{
    std::unique_ptr<Trace> forward(TraceFactory::createTrace(platePath("Dmel_TDWGB557-10", 'F')));
    std::unique_ptr<Trace> reverse(TraceFactory::createTrace(platePath("Dmel_TDWGB557-10", 'R')));
    QVERIFY(forward && reverse);
    Consensus consensus =
        ConsensusBuilder::build({ConsensusBuilder::readOf(QStringLiteral("F"), *forward),
                                 ConsensusBuilder::readOf(QStringLiteral("R"), *reverse)});
    // A column dropped by the user has no base in the band.
    const int dropped = consensus.columns.size() / 2;
    QVERIFY(consensus.setOverride(dropped, '-'));
    const PairBands::Band band = PairBands::consensusBand(consensus);
    QVERIFY(band.trace);
    QCOMPARE(band.trace->sequence().byteArray(), consensus.bases);
    QCOMPARE(band.trace->baseScores(), consensus.qualities);
    QVERIFY(band.gapColumns.contains(dropped));
    QCOMPARE(band.baseColumns.size() + band.gapColumns.size(), consensus.columns.size());
    QCOMPARE(band.firstBaseNumber, 1);
    for (int k = 0; k < band.baseColumns.size(); ++k)
        QCOMPARE(band.trace->baseLocations().at(k), band.baseColumns.at(k) * W + W / 2);
}

QTEST_APPLESS_MAIN(TestPairBands)
#include "tst_pairbands.moc"
