#include "readaligner.h"
#include "referencetrack.h"
#include "testfiles.h"
#include "tracepainter.h"
#include "viewtesthelpers.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

// The reference band over the base band: drawn from a real alignment of a synthetic read to a
// reference with a substitution, a base the reference lacks and one the read lacks.
class TestReferenceBand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bandMarksTheDifferences();
    void bandsBelowMoveDownOneRow();
    void sameBandOnEitherStrand();
    void viewDrawsTheBandUntilTheTraceChanges();

private:
    QImage paint(const ReferenceTrack *track) const;

    std::unique_ptr<Trace> mTrace;
    QByteArray mReference;
    ReferenceTrack mTrack;
};

namespace {

constexpr int kBases = 60;
constexpr float kScale = 2.0f; // pixels per sample: a base cell is 20 pixels wide
constexpr int kCell = int(ViewTest::kSpacing * kScale);
constexpr int kRow = 25;
const QColor kDifference(0xd6, 0x1f, 0x1f);

using TestFiles::reverseComplement;

// A pixel near the top left corner of base i's cell in the row, clear of its letter.
QColor cellColor(const QImage &image, int base, int row)
{
    return image.pixelColor(base * kCell + 3, row * kRow + 3);
}

} // namespace

void TestReferenceBand::initTestCase()
{
    QRandomGenerator random(11);
    QByteArray read;
    for (int i = 0; i < kBases; ++i)
        read.append("ACGT"[random.bounded(4)]);
    // The first three bases are poor: trimmed away, outside the alignment.
    std::unique_ptr<Trace> made(ViewTest::makeTrace(read, 40));
    QVector<int> scores(kBases, 40);
    scores[0] = scores[1] = scores[2] = 2;
    mTrace = std::make_unique<Trace>(made->datas(), made->baseLocations(), scores, made->sequence(),
                                     made->metadatas());

    // Base 10 differs, the reference has one base more before base 30 (one unlike both
    // neighbours) and lacks base 45 (whose neighbours differ from it).
    QByteArray ref = "GATTACACCAGGTTAACC";
    for (int i = 0; i < kBases; ++i) {
        if (i == 10) {
            ref.append(read.at(i) == 'A' ? 'C' : 'A');
            continue;
        }
        if (i == 30) {
            char extra = 'A';
            while (extra == read.at(29) || extra == read.at(30))
                extra = "ACGT"[QByteArray("ACGT").indexOf(extra) + 1];
            ref.append(extra);
        }
        if (i == 45) {
            QVERIFY(read.at(44) != read.at(45) && read.at(46) != read.at(45));
            continue;
        }
        ref.append(read.at(i));
    }
    mReference = ref + "TTGGCCAATCGATCG";
    const ReadAlignment alignment =
        ReadAligner(Reference(QStringLiteral("r"), mReference)).align(*mTrace);
    QVERIFY2(alignment.aligned, qPrintable(alignment.failure));
    QCOMPARE(alignment.differences.size(), 3);
    mTrack = ReferenceTrack(alignment, mReference, mTrace->baseCount());
}

QImage TestReferenceBand::paint(const ReferenceTrack *track) const
{
    PaintParameters parameters = PaintParameters::picture(mTrace.get(), QSize(kBases * kCell, 600),
                                                          kScale, 0, PaintParameters().layers);
    parameters.reference = track;
    QImage image(parameters.rect.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    TracePainter::drawAll(&painter, parameters, mTrace.get());
    return image;
}

void TestReferenceBand::bandMarksTheDifferences()
{
    const QImage image = paint(&mTrack);
    // Matches plain, in the shades of the base band; the substitution and the base the
    // reference lacks on the difference colour; no cell over the trimmed bases.
    const QColor plain[2] = {QColor(0xF5, 0xF5, 0xF5), QColor(0xEA, 0xEA, 0xEA)};
    for (const int base : {5, 6, 20, 44, 46}) {
        QCOMPARE(cellColor(image, base, 0), plain[base % 2]);
    }
    QCOMPARE(cellColor(image, 10, 0), kDifference);
    QCOMPARE(cellColor(image, 45, 0), kDifference);
    QCOMPARE(cellColor(image, 1, 0), QColor(Qt::white));
    // The gap: a bar across the band on the boundary between bases 29 and 30.
    QCOMPARE(image.pixelColor(30 * kCell, kRow - 5), kDifference);
    QCOMPARE(image.pixelColor(30 * kCell - 5, kRow - 5), plain[29 % 2]);
    QCOMPARE(image.pixelColor(30 * kCell + 5, kRow - 5), plain[30 % 2]);
    // The letter over a match is the reference's (dark on plain), over a difference white:
    // some pixel of the cell's middle has the text colour.
    const auto hasPixel = [&](int base, const QColor &color) {
        for (int x = base * kCell + 4; x < (base + 1) * kCell - 4; ++x) {
            for (int y = 5; y < kRow - 5; ++y) {
                if (image.pixelColor(x, y) == color)
                    return true;
            }
        }
        return false;
    };
    QVERIFY(hasPixel(10, Qt::white));
    QVERIFY(hasPixel(20, QColor(0x50, 0x50, 0x50)));

    // Over the gap the letter the read lacks, white on the difference colour in a box wider
    // than the bar, centred on the boundary: its corners are the difference colour, and
    // inside it the letter's light strokes.
    const int boundary = 30 * kCell;
    for (const int x : {boundary - 4, boundary + 4}) {
        QCOMPARE(image.pixelColor(x, 5), kDifference);
        QCOMPARE(image.pixelColor(x, kRow - 6), kDifference);
    }
    int white = 0;
    for (int x = boundary - 4; x <= boundary + 4; ++x) {
        for (int y = 6; y < kRow - 6; ++y)
            white += ViewTest::distance(image.pixelColor(x, y), Qt::white) <= 60;
    }
    QVERIFY2(white >= 5, qPrintable(QString::number(white)));
}

void TestReferenceBand::bandsBelowMoveDownOneRow()
{
    const QImage with = paint(&mTrack);
    const QImage without = paint(nullptr);
    // Base band, codon band and numbers: three rows, one row lower with the reference band.
    // (From the row under the boundary line, which the reference band's grid also touches,
    // and right of the cursor, whose dots run from the picture's top.)
    const int w = with.width() - 2;
    QCOMPARE(with.copy(2, kRow + 1, w, 3 * kRow - 1), without.copy(2, 1, w, 3 * kRow - 1));
    // The curves count from the bottom and stay where they were.
    QCOMPARE(with.copy(2, 200, w, 400), without.copy(2, 200, w, 400));
    // An empty track draws no band.
    const ReferenceTrack none;
    QCOMPARE(paint(&none), without);
}

void TestReferenceBand::sameBandOnEitherStrand()
{
    const QByteArray reversed = reverseComplement(mReference);
    const ReadAlignment alignment =
        ReadAligner(Reference(QStringLiteral("r"), reversed)).align(*mTrace);
    QVERIFY(alignment.aligned);
    QCOMPARE(alignment.strand, Sequence::Reverse);
    const ReferenceTrack track(alignment, reversed, mTrace->baseCount());
    QCOMPARE(paint(&track), paint(&mTrack));
}

void TestReferenceBand::viewDrawsTheBandUntilTheTraceChanges()
{
    TraceViewProbe view;
    view.resize(kBases * kCell + 40, 600);
    view.setTrace(new Trace(*mTrace));
    view.setScaleFactor(kScale);
    view.setReferenceTrack(mTrack);
    QCOMPARE(cellColor(view.render(), 10, 0), kDifference);
    // A reverse complement makes the track stale: the view drops it until it is made again.
    view.revert();
    QVERIFY(view.referenceTrack().isEmpty());
    QVERIFY(cellColor(view.render(), 10, 0) != kDifference);
}

QTEST_MAIN(TestReferenceBand)
#include "tst_referenceband.moc"
