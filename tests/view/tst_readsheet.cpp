// The whole read on pages: rows cut at base boundaries, as many a page as fit, drawn as the
// view draws the read, and the PDF written from them.

#include "readsheet.h"
#include "viewtesthelpers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ViewTest;

class TestReadSheet : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void rowsOfUnorderedPeaks();
    void pagesAsTheViewDrawsThem();
    void rowsEndAtTheMarginAndHoldTheirPeaks();
    void pdfOfACorpusRead();
};

namespace {

// A4 less 10 mm margins, in the view's pixels.
const QSizeF a4(190 / 25.4 * 96, 277 / 25.4 * 96);

QString rowsText(const QVector<ReadSheet::Row> &rows)
{
    QStringList parts;
    for (const ReadSheet::Row &row : rows)
        parts.append(QStringLiteral("%1+%2@%3+%4")
                         .arg(row.firstBase)
                         .arg(row.bases)
                         .arg(row.firstSample)
                         .arg(row.samples));
    return parts.join(QLatin1Char(' '));
}

int count(const QImage &image, const QRect &rect, const QColor &colour, int tolerance)
{
    return countNear(image, rect, colour, tolerance);
}

} // namespace

void TestReadSheet::rows_data()
{
    // 25 bases of 10 samples: boundaries 0, 10, ..., 240 and the last sample, 249.
    QTest::addColumn<double>("samplesPerRow");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ten bases a row") << 100.0 << "0+10@0+100 10+10@100+100 20+5@200+49";
    QTest::newRow("a row ends at the last boundary that fits")
        << 125.0 << "0+12@0+120 12+12@120+120 24+1@240+9";
    QTest::newRow("a base wider than a row gets a row of its own")
        << 4.0
        << "0+1@0+10 1+1@10+10 2+1@20+10 3+1@30+10 4+1@40+10 5+1@50+10 6+1@60+10 "
           "7+1@70+10 8+1@80+10 9+1@90+10 10+1@100+10 11+1@110+10 12+1@120+10 "
           "13+1@130+10 14+1@140+10 15+1@150+10 16+1@160+10 17+1@170+10 18+1@180+10 "
           "19+1@190+10 20+1@200+10 21+1@210+10 22+1@220+10 23+1@230+10 24+1@240+9";
    QTest::newRow("the whole read in one row") << 1000.0 << "0+25@0+249";
    QTest::newRow("no width") << 0.0 << "";
}

void TestReadSheet::rows()
{
    QFETCH(double, samplesPerRow);
    QFETCH(QString, expected);
    const std::unique_ptr<Trace> trace(makeTrace(cycle(25)));
    QCOMPARE(rowsText(ReadSheet::rows(*trace, samplesPerRow)), expected);
}

void TestReadSheet::rowsOfUnorderedPeaks()
{
    // Peaks out of order (damaged files have them): every base still in one row, in order.
    QHash<QChar, QVector<int>> channels {{'A', QVector<int>(100, 1)}};
    const Trace trace(channels, {50, 10, 90, 20, 60}, {}, Sequence("ACGTA"), {});
    const QVector<ReadSheet::Row> rows = ReadSheet::rows(trace, 30);
    int next = 0;
    for (const ReadSheet::Row &row : rows) {
        QCOMPARE(row.firstBase, next);
        QVERIFY(row.bases >= 1);
        QVERIFY(row.samples >= 0);
        next += row.bases;
    }
    QCOMPARE(next, 5);
}

void TestReadSheet::pagesAsTheViewDrawsThem()
{
    TraceViewProbe view;
    view.resize(800, 400);
    view.setTrace(makeTrace(cycle(300)));
    view.setScaleFactor(2.0f);
    const ReadSheet sheet(view, QStringLiteral("read.ab1"));
    // 3000 samples at 2 pixels: rows of 35 bases (700 pixels) on a 718-pixel page, four rows a
    // page.
    QCOMPARE(ReadSheet::rowsPerPage(a4.height()), 4);
    const QVector<ReadSheet::Row> rows = sheet.rows(a4.width());
    QCOMPARE(rows.size(), 9);
    QCOMPARE(rows.first().bases, 35);
    QCOMPARE(sheet.pageCount(a4), 3);

    QImage page(a4.toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        sheet.paintPage(&painter, a4, 2);
    }
    // The last page: row 8 of the read and then nothing. Each row begins with the base band
    // (the cell shades), the bases of the row in their own order of shades.
    const int top = ReadSheet::headingHeight;
    const QColor even(0xF5, 0xF5, 0xF5), odd(0xEA, 0xEA, 0xEA);
    QVERIFY(count(page, QRect(0, top + 5, 700, 10), even, 2) > 100);
    QVERIFY(count(page, QRect(0, top + 5, 700, 10), odd, 2) > 100);
    // The last row holds 20 bases (300 - 8 * 35): it ends where they do, at 398 pixels.
    QCOMPARE(rows.last().bases, 20);
    QCOMPARE(count(page, QRect(410, top + 5, 250, 10), even, 2), 0);
    // No second row on the last page.
    const int second = top + ReadSheet::rowHeight + ReadSheet::rowGap;
    QCOMPARE(count(page, QRect(0, second + 5, 700, 10), even, 2), 0);
    // The heading: dark grey text in the first line.
    QVERIFY(count(page, QRect(0, 0, int(a4.width()), top - 4), QColor(0x60, 0x60, 0x60), 60) > 20);
    // The curves, under the bands of the row: the fixture's flat channel C as a blue line across
    // the row (A runs under the quality profile, which pales it). Scaled so that the tallest
    // channel (T) fits the row, the line may fall between two pixel rows: blue ink, not the
    // pure colour, across the row.
    bool curve = false;
    for (int y = top + 3 * 25; y < top + ReadSheet::rowHeight; ++y) {
        int blue = 0;
        for (int x = 0; x < 400; ++x) {
            const QColor pixel = page.pixelColor(x, y);
            blue += pixel.blue() > pixel.red() + 50 && pixel.blue() > pixel.green() + 50;
        }
        curve = curve || blue > 300;
    }
    QVERIFY(curve);

    // Half the scale, half the pages.
    view.setScaleFactor(1.0f);
    QCOMPARE(ReadSheet(view, QString()).pageCount(a4), 2);
}

void TestReadSheet::rowsEndAtTheMarginAndHoldTheirPeaks()
{
    // Flat channels whose tallest (T, 4005) stands far above a row at the view's amplitude.
    TraceViewProbe view;
    view.resize(800, 400);
    view.setTrace(makeTrace(cycle(300)));
    view.setScaleFactor(2.0f);
    view.setAmplitudeFactor(0.1f);
    const ReadSheet sheet(view, QStringLiteral("read.ab1"));
    QImage page(a4.toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        sheet.paintPage(&painter, a4, 0);
    }
    const int right = int(a4.width()) - 1;
    const QColor even(0xF5, 0xF5, 0xF5), odd(0xEA, 0xEA, 0xEA);
    for (int r = 0; r < ReadSheet::rowsPerPage(a4.height()); ++r) {
        const int top = ReadSheet::headingHeight + r * (ReadSheet::rowHeight + ReadSheet::rowGap);
        // Every row of the page reaches the right margin: a base cell in its last columns.
        const QRect end(right - 3, top + 5, 4, 10);
        QVERIFY2(count(page, end, even, 2) + count(page, end, odd, 2) > 0,
                 qPrintable(QString::number(r)));
        // The tallest channel's line lies inside the row's curve area, not above it.
        const QRect curves(0, top + 3 * 25, right, ReadSheet::rowHeight - 3 * 25);
        QVERIFY2(count(page, curves, QColor("#ff0000"), 120) > 300, qPrintable(QString::number(r)));
    }
}

void TestReadSheet::pdfOfACorpusRead()
{
    const QString path = QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1");
    if (!QFile::exists(path))
        QSKIP("the trace corpus is not at hand");
    TraceViewProbe view;
    view.resize(800, 400);
    view.setFilename(path);
    QVERIFY(view.isValid());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("read.pdf"));
    QVERIFY(view.toPdf(pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));

    // Every base in a row, and the pages the sheet counts; the read's pages are its rows.
    const ReadSheet sheet(view, QString());
    int bases = 0;
    for (const ReadSheet::Row &row : sheet.rows(a4.width()))
        bases += row.bases;
    QCOMPARE(bases, view.trace()->baseCount());
    const int pages = bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r");
    QCOMPARE(pages, sheet.pageCount(a4));
    QVERIFY(pages > 1);

    // Read back by a PDF reader when one is at hand: the first page shows the curves.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        return;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {"-png", "-r", "72", "-f", "1", "-l", "1", pdf, dir.filePath("page")});
    QVERIFY(render.waitForFinished(30000));
    QCOMPARE(render.exitCode(), 0);
    const QStringList images = QDir(dir.path()).entryList({"page*.png"});
    QCOMPARE(images.size(), 1);
    const QImage page(dir.filePath(images.first()));
    // The curve area of the first row (under its bands, 10 mm in from the page's corner, at
    // 72 pixels an inch): clearly red and clearly blue pixels of the T and C curves. Thin lines
    // come out pale at this resolution.
    const double toPage = 72.0 / 96.0;
    const int margin = qRound(10 / 25.4 * 72);
    const QRect curves(margin, margin + qRound((ReadSheet::headingHeight + 80) * toPage),
                       qRound(a4.width() * toPage), qRound((ReadSheet::rowHeight - 85) * toPage));
    int red = 0, blue = 0;
    for (int y = curves.top(); y <= curves.bottom(); ++y) {
        for (int x = curves.left(); x <= curves.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            red += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
            blue += c.blue() > c.red() + 60 && c.blue() > c.green() + 60;
        }
    }
    QVERIFY2(red > 100 && blue > 100,
             qPrintable(QStringLiteral("%1 red, %2 blue").arg(red).arg(blue)));
}

QTEST_MAIN(TestReadSheet)
#include "tst_readsheet.moc"
