// The drawing that follows the pixels (PerPixel) against the one that draws every sample, cell
// and step (Every): the same pixels where at most two samples share a pixel column, and within
// a stated difference below that, on real reads. Where the view finds the extremes of each
// column in its pyramid, the same pixels as found sample by sample, also after the read changed.

#include "paintparameters.h"
#include "trace.h"
#include "tracefactory.h"
#include "tracepainter.h"
#include "tracepicture.h"
#include "viewtesthelpers.h"

#include <QtTest>

#include <memory>

namespace {

// The stated bound below two samples a column: how far the per-pixel picture may stray from
// the one with every sample. Antialiased strokes through fewer vertices cover the same rows of
// each column but blend a little lighter where many strokes of the full curve overlap.
constexpr int kStrongDifference = 96; // of 255, in any colour component
constexpr double kMaxStrongShare = 0.001; // of the picture's pixels
constexpr double kMaxMeanDifference = 1.0; // of 255, over every component of every pixel

const QSize kSize(1600, 500);

struct Difference
{
    int largest = 0;
    double strongShare = 0;
    double mean = 0;
};

Difference compare(const QImage &a, const QImage &b)
{
    Difference difference;
    qint64 strong = 0;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d[3] = {std::abs(qRed(lineA[x]) - qRed(lineB[x])),
                              std::abs(qGreen(lineA[x]) - qGreen(lineB[x])),
                              std::abs(qBlue(lineA[x]) - qBlue(lineB[x]))};
            const int largest = std::max({d[0], d[1], d[2]});
            difference.largest = std::max(difference.largest, largest);
            if (largest > kStrongDifference)
                ++strong;
            sum += d[0] + d[1] + d[2];
        }
    }
    const qint64 pixels = qint64(a.width()) * a.height();
    difference.strongShare = double(strong) / pixels;
    difference.mean = double(sum) / (3.0 * pixels);
    return difference;
}

// path's read repeated copies times end to end, with its calls, peaks and scores: a long read
// whose pixel columns hold thousands of samples and hundreds of bases.
std::unique_ptr<Trace> tiled(const QString &path, int copies)
{
    const std::unique_ptr<Trace> source(TraceFactory::createTrace(path));
    if (!source || !source->isValid())
        return nullptr;
    QHash<QChar, QVector<int>> datas;
    for (auto it = source->datas().constBegin(); it != source->datas().constEnd(); ++it) {
        QVector<int> &channel = datas[it.key()];
        for (int k = 0; k < copies; ++k)
            channel += it.value();
    }
    QVector<int> locations;
    QVector<int> scores;
    QByteArray bases;
    for (int k = 0; k < copies; ++k) {
        for (int location : source->baseLocations())
            locations.append(location + k * source->length());
        scores += source->baseScores();
        bases += source->sequence().byteArray();
    }
    return std::make_unique<Trace>(datas, locations, scores, Sequence(bases),
                                   QHash<QString, QVariant>());
}

// The view's picture, drawn as it draws it and again with its parameters but no pyramid; fails
// the test where they differ or where the view drew without one.
void compareWithoutPyramid(const TraceViewProbe &view)
{
    const PaintParameters parameters = view.paintParameters();
    QVERIFY(parameters.pyramid);
    const QImage withPyramid = view.render();
    QImage without(withPyramid.size(), withPyramid.format());
    without.fill(Qt::white);
    PaintParameters plain = parameters;
    plain.pyramid = nullptr;
    {
        QPainter painter(&without);
        TracePainter::drawAll(&painter, plain, view.trace());
    }
    QCOMPARE(compare(withPyramid, without).largest, 0);
}

} // namespace

class TestTraceDetail : public QObject
{
    Q_OBJECT

private:
    static PaintParameters parameters(const Trace &trace, float scale, int scroll,
                                      PaintParameters::Detail detail)
    {
        PaintParameters result = PaintParameters::picture(
            &trace, kSize, scale, scroll,
            PaintParameters::Bases | PaintParameters::Positions | PaintParameters::AminoAcid |
                PaintParameters::Curves | PaintParameters::Quality | PaintParameters::Trimmed);
        result.detail = detail;
        return result;
    }

private slots:
    void perPixelAgainstEverySample_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("same"); // the same pixels, not only close ones
        for (const char *file : {"3730.ab1", "310.ab1", "13-pilE-F.scf", "A6_1-DB3.ab1",
                                 "plate/Dmel_BBDCN941-10_1_F.ab1"}) {
            for (float scale : {2.0f, 0.5f, 0.1f, 0.02f})
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(file).arg(scale)))
                    << QString::fromLatin1(file) << scale << (scale >= 0.5f);
        }
    }
    void perPixelAgainstEverySample()
    {
        QFETCH(QString, file);
        QFETCH(float, scale);
        QFETCH(bool, same);
        const QString path = QStringLiteral(VELUTRA_CORPUS_DIR "/") + file;
        if (!QFile::exists(path))
            QSKIP("the trace corpus is not at hand");
        const std::unique_ptr<Trace> trace(TraceFactory::createTrace(path));
        QVERIFY(trace && trace->isValid());
        // Past the first quarter of the read, where the peaks are tall and dense.
        const int scroll = trace->length() / 4;
        const QImage every = TracePicture::image(
            parameters(*trace, scale, scroll, PaintParameters::Every), trace.get());
        const QImage perPixel = TracePicture::image(
            parameters(*trace, scale, scroll, PaintParameters::PerPixel), trace.get());
        const Difference difference = compare(every, perPixel);
        qInfo("largest %d, strong share %.5f, mean %.4f", difference.largest,
              difference.strongShare, difference.mean);
        if (same) {
            QCOMPARE(difference.largest, 0);
            return;
        }
        QVERIFY2(difference.strongShare <= kMaxStrongShare,
                 qPrintable(QString::number(difference.strongShare)));
        QVERIFY2(difference.mean <= kMaxMeanDifference,
                 qPrintable(QString::number(difference.mean)));
    }

    // Where boundaries and peaks ascend, the bands and the quality profile find the bases of each
    // column by halving; told that they do not, the layers visit every base in view. The same
    // pixels either way.
    void columnsAsEveryBase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<float>("scale");
        for (const char *file : {"3730.ab1", "A6_1-DB3.ab1"}) {
            for (float scale : {0.3f, 0.1f, 0.02f, 0.004f})
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(file).arg(scale)))
                    << QString::fromLatin1(file) << scale;
        }
    }
    void columnsAsEveryBase()
    {
        QFETCH(QString, file);
        QFETCH(float, scale);
        const QString path = QStringLiteral(VELUTRA_CORPUS_DIR "/") + file;
        if (!QFile::exists(path))
            QSKIP("the trace corpus is not at hand");
        const std::unique_ptr<Trace> trace(TraceFactory::createTrace(path));
        QVERIFY(trace && trace->isValid());
        PaintParameters byColumn =
            parameters(*trace, scale, trace->length() / 5, PaintParameters::PerPixel);
        QVERIFY(byColumn.facts.boundariesAscend && byColumn.facts.locationsAscend);
        PaintParameters byBase = byColumn;
        byBase.facts.boundariesAscend = false;
        byBase.facts.locationsAscend = false;
        QCOMPARE(compare(TracePicture::image(byColumn, trace.get()),
                         TracePicture::image(byBase, trace.get()))
                     .largest,
                 0);
    }

    // Peaks cut off under the bands (the curves' top row) are not drawn into the curve layer
    // at all: the rows under the cut are the same as where nothing is cut.
    void cutPeaksLeaveTheRestAlone_data()
    {
        QTest::addColumn<float>("scale");
        for (float scale : {0.3f, 0.1f, 0.02f})
            QTest::newRow(qPrintable(QString::number(scale))) << scale;
    }
    void cutPeaksLeaveTheRestAlone()
    {
        QFETCH(float, scale);
        const QString path = QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1");
        if (!QFile::exists(path))
            QSKIP("the trace corpus is not at hand");
        const std::unique_ptr<Trace> trace(TraceFactory::createTrace(path));
        QVERIFY(trace && trace->isValid());
        PaintParameters whole =
            parameters(*trace, scale, trace->length() / 5, PaintParameters::PerPixel);
        whole.layers = PaintParameters::Curves;
        whole.yFactor = 0.5f; // the tallest peaks reach far past the top
        PaintParameters cut = whole;
        constexpr int top = 120;
        cut.curveTop = top;
        const QImage wholeImage = TracePicture::image(whole, trace.get());
        const QImage cutImage = TracePicture::image(cut, trace.get());
        const int height = kSize.height() - top - 1;
        QCOMPARE(compare(wholeImage.copy(0, top + 1, kSize.width(), height),
                         cutImage.copy(0, top + 1, kSize.width(), height))
                     .largest,
                 0);
        // The cut is there.
        QVERIFY(compare(wholeImage, cutImage).largest > 0);
    }

    void pyramidDrawsTheSamePixels_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<float>("scale"); // 0: the whole read in the width
        for (const char *file : {"3730.ab1", "13-pilE-F.scf"}) {
            for (float scale : {0.01f, 0.005f, 0.0f})
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(file).arg(scale)))
                    << QString::fromLatin1(file) << scale;
        }
    }
    void pyramidDrawsTheSamePixels()
    {
        QFETCH(QString, file);
        QFETCH(float, scale);
        const QString path = QStringLiteral(VELUTRA_CORPUS_DIR "/") + file;
        if (!QFile::exists(path))
            QSKIP("the trace corpus is not at hand");
        std::unique_ptr<Trace> read = tiled(path, 20);
        QVERIFY(read);
        TraceViewProbe view;
        view.resize(kSize);
        view.setTrace(read.release());
        view.showQuality(true);
        view.showAminoAcid(true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int samples = view.trace()->length();
        view.setScaleFactor(scale > 0 ? scale : float(view.viewport()->width()) / samples);
        view.jumpTo(samples / 3);
        compareWithoutPyramid(view);

        // A cut and a reverse complement change the samples under every column: the pyramid
        // must follow.
        const std::unique_ptr<Trace> piece = view.cutTrace(10, view.trace()->baseCount() / 4);
        QVERIFY(piece);
        compareWithoutPyramid(view);
        view.revert();
        compareWithoutPyramid(view);
    }
};

QTEST_MAIN(TestTraceDetail)
#include "tst_tracedetail.moc"
