// --html through the real executable, the page opened in headless Chromium: its plate map's
// colours against the report's numbers, sorting by a column, and nothing fetched from outside.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QString chromium()
{
    for (const char *name : {"chromium", "chromium-browser"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// Chromium without a network, a profile of its own and, only as root (where it refuses to
// start otherwise), without its sandbox.
QStringList browserArguments(const QString &profile)
{
    QStringList arguments = {"--headless",
                             "--disable-gpu",
                             "--disable-quic",
                             "--no-first-run",
                             "--disable-background-networking",
                             "--disable-component-update",
                             "--disable-sync",
                             "--user-data-dir=" + profile};
    if (geteuid() == 0)
        arguments << "--no-sandbox";
    return arguments;
}

// The report's TSV rows by file: column name -> value.
QHash<QString, QHash<QString, QString>> reportRows(const QByteArray &tsv)
{
    QHash<QString, QHash<QString, QString>> rows;
    const QList<QByteArray> lines = tsv.trimmed().split('\n');
    const QList<QByteArray> header = lines.value(0).split('\t');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split('\t');
        QHash<QString, QString> row;
        for (int c = 0; c < header.size(); ++c)
            row.insert(QString(header.at(c)), QString(fields.value(c)));
        rows.insert(row.value("file"), row);
    }
    return rows;
}

// The files of the table's rows, in the order the page shows them.
QStringList rowFiles(const QByteArray &dom)
{
    QStringList files;
    static const QRegularExpression row(
        QStringLiteral("<tr data-order=\"\\d+\"><td[^>]*>[^<]*</td><td data-value=\"([^\"]*)\""));
    QRegularExpressionMatchIterator it = row.globalMatch(QString::fromUtf8(dom));
    while (it.hasNext())
        files << it.next().captured(1);
    return files;
}

int pixelsOf(const QImage &image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (line[x] & 0xffffff) == (color & 0xffffff);
    }
    return count;
}

} // namespace

class TestHtmlReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selfContained();
    void sortsInTheBrowser_data();
    void sortsInTheBrowser();
    void mapColoursMatchTheData_data();
    void mapColoursMatchTheData();
    void hostileNamesAreText();

private:
    QTemporaryDir mDir;
    QString mPlate;
    QString mPage;
    QHash<QString, QHash<QString, QString>> mRows;
};

void TestHtmlReport::initTestCase()
{
    mPlate = QStringLiteral(VELUTRA_CORPUS_DIR "/plate");
    if (!QFileInfo(mPlate).isDir())
        QSKIP("the corpus is needed");
    mPage = mDir.filePath("plate.html");
    const Run made = run(VELUTRA_EXECUTABLE, {"--html", mPage, mPlate});
    QVERIFY2(made.status == 0, made.err.constData());
    QVERIFY2(made.err.isEmpty(), made.err.constData()); // no progress line into a pipe
    mRows = reportRows(run(VELUTRA_EXECUTABLE, {"--report", mPlate}).out);
    QCOMPARE(mRows.size(), 10);
}

void TestHtmlReport::selfContained()
{
    QFile file(mPage);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(!html.contains(" src=") && !html.contains(" href=") && !html.contains("@import") &&
            !html.contains("url("));
    QCOMPARE(html.count("<svg class=\"plot\""), 10);
    QCOMPARE(html.count("<svg class=\"thumb\""), 10);
    QVERIFY(html.contains("3730 18125-009"));
    QVERIFY(html.contains("<code>" VELUTRA_EXECUTABLE " --html "));
}

void TestHtmlReport::sortsInTheBrowser_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("descending");
    QTest::newRow("crl, longest first") << "crl" << true;
    QTest::newRow("q20 bases, fewest first") << "q20_bases" << false;
    QTest::newRow("file") << "file" << false;
}

// The page sorts by the column its address names, with the code a click on the heading runs.
void TestHtmlReport::sortsInTheBrowser()
{
    QFETCH(QString, column);
    QFETCH(bool, descending);
    const QString browser = chromium();
    if (browser.isEmpty())
        QSKIP("chromium is needed");
    QTemporaryDir profile;
    const QString url =
        QUrl::fromLocalFile(mPage).toString() + "#sort=" + (descending ? "-" : "") + column;
    const Run dom = run(browser,
                        browserArguments(profile.path()) << "--virtual-time-budget=2000"
                                                         << "--dump-dom" << url);
    QVERIFY2(dom.status == 0, dom.err.constData());
    const QStringList shown = rowFiles(dom.out);
    QCOMPARE(shown.size(), 10);

    QStringList expected = shown;
    const bool numeric = column != QLatin1String("file");
    std::stable_sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) {
        const QString x = mRows.value(a).value(column);
        const QString y = mRows.value(b).value(column);
        if (numeric)
            return descending ? x.toDouble() > y.toDouble() : x.toDouble() < y.toDouble();
        return descending ? x > y : x < y;
    });
    QCOMPARE(shown, expected);
    // Not the order of the files as named, which would pass for any sort that did nothing.
    QStringList asNamed = mRows.keys();
    std::sort(asNamed.begin(), asNamed.end());
    if (column != QLatin1String("file"))
        QVERIFY(shown != asNamed);
}

void TestHtmlReport::mapColoursMatchTheData_data()
{
    QTest::addColumn<QString>("measure");
    QTest::newRow("contiguous read length") << "crl";
    QTest::newRow("Q20 bases") << "q20_bases";
    QTest::newRow("status") << "status";
}

// Each band's colour covers as many wells in the rendered page as the report's numbers put in
// that band (the legend adds a small circle of each).
void TestHtmlReport::mapColoursMatchTheData()
{
    QFETCH(QString, measure);
    const QString browser = chromium();
    if (browser.isEmpty())
        QSKIP("chromium is needed");
    QTemporaryDir profile;
    const QString shot = profile.filePath("shot.png");
    const QString url = QUrl::fromLocalFile(mPage).toString() + "#measure=" + measure;
    const Run shown = run(browser,
                          browserArguments(profile.path()) << "--window-size=1200,900"
                                                           << "--hide-scrollbars"
                                                           << "--virtual-time-budget=2000"
                                                           << "--screenshot=" + shot << url);
    QVERIFY2(shown.status == 0, shown.err.constData());
    const QImage image = QImage(shot).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!image.isNull());

    // The band of each well (the first read of a well colours it).
    QHash<QString, QString> wellColour;
    const QStringList files = [&] {
        QStringList names = mRows.keys();
        std::sort(names.begin(), names.end());
        return names;
    }();
    static const QList<QPair<double, QRgb>> bands = {
        {0, 0xd73027}, {100, 0xfc8d59}, {300, 0xfee08b}, {500, 0x91cf60}, {700, 0x1a9850}};
    QHash<QRgb, int> wells;
    QSet<QString> seen;
    for (const QString &file : files) {
        // Wells come from the files' TUBE entries; the report has no well column, so the page's
        // own tip says which well a file is in.
        const QHash<QString, QString> &row = mRows.value(file);
        QRgb colour = 0;
        if (measure == QLatin1String("status")) {
            colour = row.value("status") == QLatin1String("ok") ? 0x1a9850 : 0xd73027;
        } else {
            const double value = row.value(measure).toDouble();
            for (const auto &band : bands) {
                if (value >= band.first)
                    colour = band.second;
            }
        }
        wellColour.insert(file, QString::number(colour, 16));
    }
    // Two reads (forward and reverse) of each of the five amplicons share a well.
    QFile page(mPage);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    static const QRegularExpression well(QStringLiteral("title=\"([A-P]\\d+): ([^\"]*)\""));
    QRegularExpressionMatchIterator it = well.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(2) == QLatin1String("no read"))
            continue;
        const QString first = match.captured(2).section(QStringLiteral(" — "), 0, 0);
        QVERIFY2(wellColour.contains(first), qPrintable(first));
        ++wells[wellColour.value(first).toUInt(nullptr, 16)];
    }
    QCOMPARE(std::accumulate(wells.begin(), wells.end(), 0), 5);
    // A well of a 384-well plate is 18 pixels across (16 inside its border), a legend circle 14.
    const int wellLow = 120;
    const int wellHigh = 260;
    const int legend = 160;
    for (const auto &band : bands) {
        const int count = pixelsOf(image, band.second);
        const int expected = wells.value(band.second);
        QVERIFY2(count >= expected * wellLow && count <= expected * wellHigh + 2 * legend,
                 qPrintable(QStringLiteral("#%1: %2 pixels for %3 wells")
                                .arg(band.second, 6, 16, QLatin1Char('0'))
                                .arg(count)
                                .arg(expected)));
    }
}

// File names are the user's: markup in one stays text in the page.
void TestHtmlReport::hostileNamesAreText()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("<img src=x onerror=alert(1)>.ab1");
    QVERIFY(QFile::copy(QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1"), name));
    const Run made = run(VELUTRA_EXECUTABLE, {"--html", "-", name});
    QCOMPARE(made.status, 0);
    QVERIFY(!made.out.contains("<img"));
    QVERIFY(made.out.contains("&lt;img src=x onerror=alert(1)&gt;.ab1"));
}

QTEST_GUILESS_MAIN(TestHtmlReport)
#include "tst_htmlreport.moc"
