/*
 * Checks the editing window against answers known in advance. The set-up reads one trace from the
 * corpus, mixes two alleles with different shifts into it at a known cut, and writes control and
 * pool as SCF files. The later tests hand those paths to a window of their own, so they depend on
 * the set-up having run but not on each other. The shares planted there give the percentages
 * expected in the summary, the charts and the exported table.
 */
#include "editedpool.h"
#include "editingwindow.h"
#include "editwriter.h"
#include "mainwindow.h"
#include "scfwriter.h"
#include "tracefactory.h"
#include "windowtestsupport.h"

#include <QImage>
#include <QLabel>
#include <QtTest>

#include <memory>

// The genome-editing window on a pool planted into a real read: what it shows, what it
// exports, what it says when it cannot analyse, and the main window's entry that opens it.
class TestEditingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheAnalysis();
    void exports();
    void refusals_data();
    void refusals();
    void openedFromTheMainWindow();

private:
    QTemporaryDir mDir;
    std::unique_ptr<Trace> mControl;
    QString mControlPath;
    QString mEditedPath;
    QString mGuide;
    // Filled by guideNear, then used both to plant the alleles and as the site the analysis must
    // report.
    int mCut = 0;
};

void TestEditingWindow::initTestCase()
{
    QVERIFY(mDir.isValid());
    WindowTest::setUp(mDir);
    mControl.reset(TraceFactory::createTrace(QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1")));
    // A skip in initTestCase skips the whole class, so no test runs with empty paths or guide.
    if (!mControl || !mControl->isValid())
        QSKIP("the corpus is not available");
    mGuide = QString::fromLatin1(EditedPool::guideNear(*mControl, 350, false, &mCut));
    // The shares 0.35 and 0.15 leave 1 - 0.50 = 0.50 unedited, hence the 50% wild type expected
    // later. Changing a share or shift here means changing the figures in the tests below.
    QVector<EditedPool::Allele> alleles(2);
    alleles[0].cut = alleles[1].cut = mCut;
    alleles[0].shift = -3;
    alleles[0].share = 0.35;
    alleles[1].shift = 1;
    alleles[1].share = 0.15;
    mControlPath = mDir.filePath("control.scf");
    mEditedPath = mDir.filePath("edited.scf");
    for (const auto &[path, trace] :
         {std::make_pair(mControlPath, *mControl),
          std::make_pair(mEditedPath, EditedPool::make(*mControl, alleles, 0.03))}) {
        // Closed by its destructor at the end of each pass, so the bytes are on disk before a test
        // opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ScfWriter::toBytes(trace));
    }
}

void TestEditingWindow::showsTheAnalysis()
{
    EditingWindow window;
    window.show();
    QString error;
    QVERIFY2(window.analyse(mControlPath, mEditedPath, mGuide, QString(), &error),
             qPrintable(error));
    const EditAnalysis::Result &result = window.data().result;
    QCOMPARE(result.sites.first().cut, mCut);
    // Percentages, with two points of tolerance: 48 to 52 passes.
    QVERIFY(qAbs(result.wildType - 50.0) <= 2.0);
    const QString summary = window.summaryText();
    QVERIFY(summary.contains(QString::number(result.wildType, 'f', 1) + '%'));
    QVERIFY(summary.contains(QLatin1String("-3: ")));
    QVERIFY(summary.contains(QLatin1String("+1: ")));
    QVERIFY(summary.contains(QLatin1String("Status: ok")));
    // Each indel's p-value, written as text and not taken for markup.
    QVERIFY(summary.contains(QLatin1String("(p &lt; 0.0001)")));

    // The spectrum chart draws the bars of the indels found in their colour.
    QWidget *spectrum = window.findChild<QWidget *>("spectrum");
    QVERIFY(spectrum);
    const QImage image = spectrum->grab().toImage();
    int barPixels = 0;
    // Each comparison adds 0 or 1. Only the exact colour counts, so pixels blended at a bar's edge
    // are left out.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            barPixels += image.pixelColor(x, y) == QColor(50, 90, 170);
    QVERIFY(barPixels > 100);
}

void TestEditingWindow::exports()
{
    EditingWindow window;
    QVERIFY(window.analyse(mControlPath, mEditedPath, mGuide));
    const QString png = mDir.filePath("traces.png");
    QVERIFY(window.exportChart(EditingCharts::Traces, png));
    QCOMPARE(QImage(png).size(), EditingCharts::exportSize(EditingCharts::Traces));
    const QString svg = mDir.filePath("spectrum.svg");
    QVERIFY(window.exportChart(EditingCharts::Spectrum, svg));
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svgText = svgFile.readAll();
    QVERIFY(svgText.contains("<svg"));
    // The bars' percentages are text in the picture.
    QVERIFY(svgText.contains(QString::number(window.data().result.wildType, 'f', 1).toLatin1()));
    QVERIFY(window.exportChart(EditingCharts::Discordance, mDir.filePath("discordance.png")));

    const QString tsv = mDir.filePath("numbers.tsv");
    QVERIFY(window.exportNumbers(tsv));
    QFile file(tsv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The checks below go by line number: 0 holds the column names, 1 the values, 3 the header of
    // the allele table.
    const QList<QByteArray> sections = file.readAll().split('\n');
    QCOMPARE(QString::fromUtf8(sections[0]), EditWriter::columns().join('\t'));
    QVERIFY(sections[1].startsWith(mEditedPath.toUtf8() + '\t' + mControlPath.toUtf8()));
    QCOMPARE(sections[3], QByteArray("allele\tshift\tcut\tpercent\tp_value\treported"));
    bool found = false;
    for (const QByteArray &line : sections) {
        const QList<QByteArray> fields = line.split('\t');
        // The field count and the first field pick the allele rows out of the other tables. The
        // planted share of 0.35 must come back as 33 to 37 percent.
        if (fields.size() == 6 && fields[0] == "indel" && fields[1] == "-3") {
            found = true;
            QVERIFY(qAbs(fields[3].toDouble() - 35.0) <= 2.0);
            QCOMPARE(fields[5], QByteArray("yes"));
        }
    }
    // Without this the loop would pass even if no -3 row had been written.
    QVERIFY(found);
    QVERIFY(sections.contains("position\tdiscordance"));
}

void TestEditingWindow::refusals_data()
{
    // An empty cell stands for the good value from the set-up, and "-" for a guide left blank, so
    // each row breaks one input only.
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("guide");
    QTest::addColumn<QString>("reason");
    // Only the start of the message is compared; what follows the colon is left open.
    QTest::newRow("missing file") << "none.ab1"
                                  << ""
                                  << "none.ab1: ";
    QTest::newRow("no guide") << ""
                              << "-"
                              << "Type the guide.";
    QTest::newRow("guide not found")
        << ""
        << "ACGTACGTACGTACGTACGT"
        << "guide ACGTACGTACGTACGTACGT not found in the control's calls";
}

void TestEditingWindow::refusals()
{
    QFETCH(QString, edited);
    QFETCH(QString, guide);
    QFETCH(QString, reason);
    EditingWindow window;
    QString error;
    const QString editedPath = edited.isEmpty() ? mEditedPath : mDir.filePath(edited);
    const QString guides = guide.isEmpty() ? mGuide : guide == "-" ? QString() : guide;
    QVERIFY(!window.analyse(mControlPath, editedPath, guides, QString(), &error));
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    // The summary is rich text, so the reason is looked for in its escaped form.
    QVERIFY(window.summaryText().contains(reason.toHtmlEscaped()));
    // After a refusal there is nothing to draw: the export must fail and leave no file behind.
    QVERIFY(!window.exportChart(EditingCharts::Spectrum, mDir.filePath("never.png")));
    QVERIFY(!QFile::exists(mDir.filePath("never.png")));
}

void TestEditingWindow::openedFromTheMainWindow()
{
    // QPointer becomes null if the window is deleted, so the check below also catches a window
    // that is already gone.
    QPointer<MainWindow> main = MainWindow::openWindow(mControlPath);
    QVERIFY(main);
    QAction *entry = nullptr;
    for (QAction *action : main->findChildren<QAction *>()) {
        if (action->text() == QLatin1String("Genome editing..."))
            entry = action;
    }
    QVERIFY(entry);
    entry->trigger();
    // Found only if the editing window is a descendant of the main window.
    EditingWindow *window = main->findChild<EditingWindow *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    const QList<QLineEdit *> edits = window->findChildren<QLineEdit *>();
    QVERIFY(!edits.isEmpty());
    // The first field must already hold the path of the trace open in the main window.
    QCOMPARE(edits.first()->text(), mControlPath);
    window->close();
    main->close();
}

QTEST_MAIN(TestEditingWindow)
#include "tst_editingwindow.moc"
