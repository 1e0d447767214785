// The plate window on the offscreen platform: reads arrive in the background, the map and the
// table fill, the measure recolours the wells, a double click opens the read, Cancel stops.

#include "htmlreportwriter.h"
#include "mainwindow.h"
#include "platemapwidget.h"
#include "platewindow.h"
#include "traceview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// Drives a PlateWindow on folders of traces and checks what its map and table show afterwards.
// Each test builds its own window, puts a spy on loadingFinished and lets wait() run the event
// loop until loading ends, then looks at reads, wells and colours. initTestCase sets the plate
// folder they draw on; the last two tests load temporary folders they fill themselves.
class TestPlateWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fillsAsReadsArrive();
    void measureRecolours();
    void doubleClickOpensTheRead();
    void cancelStops();
    void filesThatAreNoTrace();

private:
    QString mPlate;
};

void TestPlateWindow::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("VelutraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_platewindow"));
    mPlate = QStringLiteral(VELUTRA_CORPUS_DIR "/plate");
    // A skip in initTestCase skips all the tests of the class.
    if (!QFileInfo(mPlate).isDir())
        QSKIP("the corpus is needed");
}

void TestPlateWindow::fillsAsReadsArrive()
{
    auto *window = new PlateWindow({mPlate});
    QSignalSpy finished(window, &PlateWindow::loadingFinished);
    window->show();
    QVERIFY(finished.wait(20000));
    QCOMPARE(window->readCount(), 10);
    QCOMPARE(window->table()->rowCount(), 10);
    // The five amplicons' wells (their TUBE entries), each holding its forward and reverse read.
    int wells = 0;
    // Sweeps 16 rows of 24 columns, the 384 wells of a large plate, so that a read put into an
    // unexpected well is counted too. Five wells of two reads account for the 10 reads above.
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 24; ++c) {
            const QVector<int> reads = window->map()->readsOf(PlateWell {r, c});
            if (reads.isEmpty())
                continue;
            ++wells;
            QCOMPARE(reads.size(), 2);
        }
    }
    QCOMPARE(wells, 5);
    QVERIFY(!window->isLoading());
    delete window;
}

void TestPlateWindow::measureRecolours()
{
    PlateWindow window({mPlate});
    QSignalSpy finished(&window, &PlateWindow::loadingFinished);
    QVERIFY(finished.wait(20000));
    const PlateWell f2 = PlateWell::parse(QStringLiteral("F2"));
    // CRL 600-699: the band of 500-699; status ok: the darker green.
    QCOMPARE(window.map()->wellColor(f2), QColor("#91cf60"));
    auto *measure = window.findChild<QComboBox *>();
    QVERIFY(measure);
    // findData looks the entry up by its stored key, not by its visible text. The event loop does
    // not run before the next check, so the recolouring has to happen within this call.
    measure->setCurrentIndex(measure->findData(QStringLiteral("status")));
    QCOMPARE(window.map()->wellColor(f2), QColor("#1a9850"));
    QVERIFY(!window.map()->wellColor(PlateWell::parse(QStringLiteral("A1"))).isValid());
}

void TestPlateWindow::doubleClickOpensTheRead()
{
    PlateWindow window({mPlate});
    QSignalSpy finished(&window, &PlateWindow::loadingFinished);
    window.show();
    QVERIFY(finished.wait(20000));
    const PlateWell well = PlateWell::parse(QStringLiteral("C5"));
    const QString expected = window.fileOf(window.map()->readsOf(well).first());
    QTest::mouseDClick(window.map(), Qt::LeftButton, Qt::NoModifier, window.map()->centerOf(well));
    MainWindow *opened = nullptr;
    // The macro evaluates the lambda again on each try and runs the event loop in between, so a
    // window that opens or loads late is still found.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *main = qobject_cast<MainWindow *>(widget);
                if (main && main->isVisible() && main->view()->filename() == expected)
                    opened = main;
            }
            return opened != nullptr;
        }(),
        5000);
    opened->close();
}

void TestPlateWindow::cancelStops()
{
    // 384 copies of one read, in wells named by their files.
    QTemporaryDir dir;
    const QString source = QDir(mPlate).filePath("Dmel_BBDCN941-10_1_F.ab1");
    // The row letter comes from i / 24 and the column from i % 24 + 1: 0 gives A1, 25 gives B2,
    // 383 gives P24.
    for (int i = 0; i < 384; ++i) {
        const QString name =
            QStringLiteral("read_%1%2.ab1").arg(QChar('A' + i / 24)).arg(i % 24 + 1);
        QVERIFY(QFile::link(source, dir.filePath(name)));
    }
    PlateWindow window({dir.path()});
    QSignalSpy finished(&window, &PlateWindow::loadingFinished);
    // Comes before the event loop has run for this window; loadingFinished must still follow.
    window.cancel();
    QVERIFY(finished.wait(10000));
    QVERIFY(window.readCount() < 384);
    // How many reads arrive before the cancel varies, so this is an implication: more than 96
    // reads, each in its own well, do not fit 8 rows of 12 and need the large map.
    QVERIFY(window.map()->isLarge() || window.readCount() <= 12 * 8);
}

void TestPlateWindow::filesThatAreNoTrace()
{
    // Declared before the window, so the folder is removed only after the window is gone.
    QTemporaryDir dir;
    QFile note(dir.filePath("notes.txt"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("not a trace\n");
    note.close();
    // An SCF file names no well: its file name does.
    QVERIFY(QFile::copy(QStringLiteral(VELUTRA_CORPUS_DIR "/chad100.scf"),
                        dir.filePath("chad_B2.scf")));
    PlateWindow window({dir.path()});
    QSignalSpy finished(&window, &PlateWindow::loadingFinished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(window.readCount(), 1); // the note is no read of the plate
    QCOMPARE(window.map()->readsOf(PlateWell::parse(QStringLiteral("B2"))).size(), 1);
}

QTEST_MAIN(TestPlateWindow)
#include "tst_platewindow.moc"
