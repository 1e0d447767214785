// Mixed positions in the window as a user meets them: the secondary peaks marked in the view,
// stepped through from the menu, the ratio from the status bar's spin box, the mixed calls put
// into the read as one undoable step, the alleles in their panel. On a heterozygous deletion
// planted into a real read and written to disk.

#include "allelespanelwidget.h"
#include "heterozygousmixture.h"
#include "mainwindow.h"
#include "mixedcontroller.h"
#include "qualitytrimmer.h"
#include "referencecontroller.h"
#include "scfwriter.h"
#include "tracecolor.h"
#include "tracefactory.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QClipboard>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QUndoStack>

#include <memory>

using namespace WindowTest;

class TestMixedWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void marksOnlyTheMixedBases();
    void stepsThroughTheMixedBases();
    void ratioFromTheStatusBar();
    void callMixedBasesIsOneStep();
    void openingSelectionIsNoStart();
    void allelesInTheirPanel();

private:
    QTemporaryDir mConfig;
    QTemporaryDir mFiles;
    QString mMixture;
    QByteArray mLonger;
    QByteArray mShorter;
    QualityTrimmer::Range mStretch;
};

namespace {

constexpr int plantedAfter = 300;
constexpr int plantedLength = 7;

QAction *entry(MainWindow &window, const QString &menu, const QString &text)
{
    return findAction(window.menuBar(), {menu, text});
}

QDoubleSpinBox *ratioBox(MainWindow &window)
{
    return window.statusBar()->findChild<QDoubleSpinBox *>();
}

QImage viewImage(MainWindow &window)
{
    return window.view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool isBase(char letter)
{
    return letter == 'A' || letter == 'C' || letter == 'G' || letter == 'T';
}

} // namespace

void TestMixedWindow::initTestCase()
{
    setUp(mConfig);
    const QString path = corpusFile(QStringLiteral("3730.ab1"));
    if (path.isEmpty())
        QSKIP("the trace corpus is not at hand");
    const std::unique_ptr<Trace> read(TraceFactory::createTrace(path));
    QVERIFY(read && read->isValid());
    mLonger = read->sequence().byteArray();
    mShorter = HeterozygousMixture::shorterAllele(*read, plantedAfter, plantedLength);
    mStretch = QualityTrimmer::keptRange(read->baseScores(), read->baseCount(), 0.01);
    mMixture = mFiles.filePath(QStringLiteral("mixture.scf"));
    QFile file(mMixture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        ScfWriter::toBytes(HeterozygousMixture::make(*read, plantedAfter, plantedLength, 0.5)));
}

void TestMixedWindow::init()
{
    clearSettings();
}

void TestMixedWindow::marksOnlyTheMixedBases()
{
    MainWindow window;
    window.resize(1200, 600);
    window.show();
    window.setFilename(mMixture);
    QVERIFY(window.view()->isValid());
    QAction *show = entry(window, QStringLiteral("&View"), QStringLiteral("Show secondary peaks"));
    QVERIFY(show && show->isCheckable());
    QVERIFY(!show->isChecked());
    QVERIFY(window.view()->secondaryCalls().isEmpty());

    // Into the planted run, then a picture without and with the marks.
    window.view()->scrollTo(window.view()->trace()->shiftBaseLocations()[plantedAfter], false);
    const QImage plain = viewImage(window);
    show->trigger();
    QVERIFY(show->isChecked());
    const QVector<SecondaryCaller::Call> &calls = window.mixedController()->calls();
    QCOMPARE(window.view()->secondaryCalls().size(), calls.size());
    const QImage marked = viewImage(window);
    QCOMPARE(marked.size(), plain.size());

    // Every changed pixel of the base band lies in the foot of a mixed base's cell and has
    // that base's secondary colour or a blend of it with the cell; every mixed base in view has
    // some. Below the band only the ticks change, each over a mixed base's secondary peak.
    const Trace &trace = *window.view()->trace();
    const QVector<int> &bounds = trace.shiftBaseLocations();
    const int rows = 25;
    const int first = plantedAfter + 2;
    int cellsInView = 0;
    for (int i = first; i < trace.baseCount(); ++i) {
        const double scroll = window.view()->horizontalScrollBar()->value();
        const int x1 = int((bounds[i] - scroll) * window.view()->xFactor());
        const int x2 = int((bounds[i + 1] - scroll) * window.view()->xFactor());
        if (x1 < 0)
            continue;
        if (x2 >= marked.width())
            break;
        int changed = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = x1 + 1; x < x2; ++x)
                changed += marked.pixel(x, y) != plain.pixel(x, y);
        }
        QVERIFY2((changed > 0) == calls[i].mixed,
                 qPrintable(QStringLiteral("base %1: %2 pixels").arg(i).arg(changed)));
        if (calls[i].mixed) {
            ++cellsInView;
            const QColor colour = TraceColor::color(QChar::fromLatin1(calls[i].secondary));
            bool tick = false;
            const int x = int((calls[i].secondaryLocation - scroll) * window.view()->xFactor());
            for (int y = rows * 4; y < marked.height() && !tick; ++y)
                tick = marked.pixelColor(x, y) == colour && plain.pixelColor(x, y) != colour;
            QVERIFY2(tick, qPrintable(QStringLiteral("no tick over base %1").arg(i)));
        }
    }
    QVERIFY(cellsInView > 10);

    // Remembered for the next window.
    MainWindow next;
    QVERIFY(
        entry(next, QStringLiteral("&View"), QStringLiteral("Show secondary peaks"))->isChecked());
    show->trigger();
    QVERIFY(window.view()->secondaryCalls().isEmpty());
    QCOMPARE(viewImage(window), plain);
}

void TestMixedWindow::stepsThroughTheMixedBases()
{
    MainWindow window;
    window.setFilename(mMixture);
    QAction *next = entry(window, QStringLiteral("&View"), QStringLiteral("Next mixed base"));
    QAction *previous =
        entry(window, QStringLiteral("&View"), QStringLiteral("Previous mixed base"));
    QVERIFY(next && previous);
    QCOMPARE(next->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    const QVector<SecondaryCaller::Call> &calls = window.mixedController()->calls();
    QVector<int> mixed;
    for (int i = 0; i < calls.size(); ++i) {
        if (calls[i].mixed)
            mixed.append(i);
    }
    QVERIFY(mixed.size() > 100);

    window.view()->setSelection(0, 1);
    for (int k = 0; k < 3; ++k) {
        next->trigger();
        const int expected = mixed[mixed.first() == 0 ? k + 1 : k];
        QCOMPARE(window.view()->currentSelection().pos, expected);
        QCOMPARE(window.view()->currentSelection().length, 1);
        const SecondaryCaller::Call &call = calls[expected];
        // The base named, as the view numbers it, with its two letters and its quality.
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("base %1: %2/%3, secondary %3 at %4, Q %5")
                     .arg(expected)
                     .arg(QChar::fromLatin1(call.primary), QChar::fromLatin1(call.secondary))
                     .arg(call.ratio, 0, 'f', 2)
                     .arg(window.view()->trace()->baseScores().at(expected)));
        // The view slides to it.
        const int location = window.view()->trace()->baseLocations()[expected];
        const auto shown = [&window, location] {
            const int scroll = window.view()->horizontalScrollBar()->value();
            const int width = int(window.view()->viewport()->width() / window.view()->xFactor());
            return location >= scroll && location < scroll + width;
        };
        QTRY_VERIFY(shown());
    }
    const int third = window.view()->currentSelection().pos;
    previous->trigger();
    QVERIFY(window.view()->currentSelection().pos < third);
    QVERIFY(calls[window.view()->currentSelection().pos].mixed);

    // Past the last one the selection stays and the status bar says so.
    window.view()->setSelection(mixed.last(), 1);
    next->trigger();
    QCOMPARE(window.view()->currentSelection().pos, mixed.last());
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("No mixed base after this one"));
}

void TestMixedWindow::ratioFromTheStatusBar()
{
    MainWindow window;
    window.setFilename(mMixture);
    entry(window, QStringLiteral("&View"), QStringLiteral("Show secondary peaks"))->trigger();
    QDoubleSpinBox *box = ratioBox(window);
    QVERIFY(box);
    QCOMPARE(box->value(), SecondaryCaller::defaultRatio);
    const auto mixedCount = [&window] {
        int count = 0;
        for (const SecondaryCaller::Call &call : window.view()->secondaryCalls())
            count += call.mixed;
        return count;
    };
    const int usual = mixedCount();

    // Typed into the box: the view's marks follow at once, fewer at a higher ratio.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("0.8"));
    QCOMPARE(window.mixedController()->ratio(), 0.8);
    const int strict = mixedCount();
    QVERIFY2(strict > 0 && strict < usual,
             qPrintable(QStringLiteral("%1 %2").arg(strict).arg(usual)));
    for (const SecondaryCaller::Call &call : window.view()->secondaryCalls())
        QVERIFY(!call.mixed || call.ratio >= 0.8 - 1e-9);

    // A setting: the next window starts with it.
    MainWindow other;
    QCOMPARE(ratioBox(other)->value(), 0.8);
    other.setFilename(mMixture);
    QCOMPARE(other.mixedController()->ratio(), 0.8);
}

void TestMixedWindow::callMixedBasesIsOneStep()
{
    MainWindow window;
    window.setFilename(mMixture);
    QAction *call = entry(window, QStringLiteral("&Edit"), QStringLiteral("Call mixed bases"));
    QVERIFY(call);
    const Trace before = *window.view()->trace();
    const QVector<SecondaryCaller::Call> calls = window.mixedController()->calls();

    call->trigger();
    QCOMPARE(window.undoStack()->count(), 1);
    const Trace &after = *window.view()->trace();
    int changed = 0;
    for (int i = 0; i < before.baseCount(); ++i) {
        const char expected = calls[i].mixed ? calls[i].code : before.sequence().at(i);
        QCOMPARE(after.sequence().at(i), expected);
        changed += after.sequence().at(i) != before.sequence().at(i);
        QCOMPARE(after.isEdited(i), after.sequence().at(i) != before.sequence().at(i));
    }
    QVERIFY(changed > 100);
    // Only the calls change.
    QCOMPARE(after.datas(), before.datas());
    QCOMPARE(after.baseLocations(), before.baseLocations());
    QCOMPARE(after.baseScores(), before.baseScores());
    // Where the planted alleles differ in the stretch, a written code stands for both.
    for (int j = plantedAfter + 1; j + plantedLength < mStretch.start + mStretch.length; ++j) {
        if (after.sequence().at(j) != before.sequence().at(j) && isBase(mShorter[j]))
            QCOMPARE(after.sequence().at(j),
                     SecondaryCaller::ambiguityCode(mLonger[j], mShorter[j]));
    }

    // One undo brings every call back, one redo puts them in again.
    window.undoStack()->undo();
    QCOMPARE(window.view()->trace()->sequence().byteArray(), before.sequence().byteArray());
    QVERIFY(!window.view()->trace()->hasEditedBases());
    window.undoStack()->redo();
    QCOMPARE(window.view()->trace()->sequence().at(plantedAfter + 1),
             calls[plantedAfter + 1].mixed ? calls[plantedAfter + 1].code
                                           : before.sequence().at(plantedAfter + 1));
    QCOMPARE(window.undoStack()->count(), 1);

    // Nothing left to call: no new step.
    call->trigger();
    QCOMPARE(window.undoStack()->count(), 1);
}

void TestMixedWindow::openingSelectionIsNoStart()
{
    // A read opens with bases 20 to 29 selected: the status bar names them, and the commands
    // that step through the read start from its ends, not after that selection.
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.setFilename(mMixture);
    TraceView *view = window.view();
    QCOMPARE(view->currentSelection().pos, 20);
    QCOMPARE(view->currentSelection().length, 10);
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("position: 20 length: 10"));
    const QVector<SecondaryCaller::Call> &calls = window.mixedController()->calls();
    QVector<int> mixed;
    for (int i = 0; i < calls.size(); ++i) {
        if (calls[i].mixed)
            mixed.append(i);
    }
    QVERIFY2(!mixed.isEmpty() && mixed.first() < 20, "the read needs a mixed base before 20");

    view->setFocus();
    QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(view->currentSelection().pos, mixed.first());
    QCOMPARE(view->currentSelection().length, 1);

    // Once the user has chosen a place, it is the start.
    view->setSelection(mixed.at(2), 1);
    QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(view->currentSelection().pos, mixed.at(3));
    // A new read: its opening selection is again no start, backward from the read's end.
    window.setFilename(mMixture);
    QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->currentSelection().pos, mixed.last());
}

void TestMixedWindow::allelesInTheirPanel()
{
    MainWindow window;
    window.show();
    window.setFilename(mMixture);
    AllelesPanelWidget *panel = window.allelesPanel();
    auto *dock = qobject_cast<QDockWidget *>(panel->parentWidget());
    QVERIFY(dock && !dock->isVisible());
    QVERIFY(!panel->hasResult());
    QVERIFY(!panel->copy1Button()->isEnabled());

    entry(window, QStringLiteral("&View"), QStringLiteral("Separate alleles"))->trigger();
    QVERIFY(dock->isVisible());
    QVERIFY(panel->hasResult());
    QVERIFY2(panel->summary().startsWith(
                 QStringLiteral("deletion of 7 bases after base 301 on allele 2: ") +
                 QString::fromLatin1(mLonger.mid(plantedAfter + 1, plantedLength))),
             qPrintable(panel->summary()));
    const QString allele1 = panel->allele1();
    const QString allele2 = panel->allele2();
    for (int j = mStretch.start; j + plantedLength < mStretch.start + mStretch.length; ++j) {
        if (!isBase(mLonger[j]) || !isBase(mShorter[j]))
            continue;
        QCOMPARE(allele1.at(j).toLatin1(), mLonger[j]);
        QCOMPARE(allele2.at(j).toLatin1(), mShorter[j]);
    }

    QTest::mouseClick(panel->copy1Button(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), allele1);
    QTest::mouseClick(panel->copy2Button(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), allele2);

    // With a reference loaded, its position of the indel too.
    const QString fasta = mFiles.filePath(QStringLiteral("clone.fa"));
    {
        QFile file(fasta);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray letters = mLonger;
        for (char &letter : letters)
            letter = isBase(letter) ? letter : 'N';
        file.write(">clone\n" + letters + "\n");
    }
    // The alleles shown follow the reference loaded now, without being asked again, and the
    // status bar says what the file became.
    QVERIFY(window.referenceController()->loadReference(fasta));
    QVERIFY2(panel->summary().contains(QStringLiteral(", reference position ")),
             qPrintable(panel->summary()));
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Reference clone loaded: %1 bases")
                 .arg(QLocale(QLocale::English).toString(mLonger.size())));
    findAction(window.menuBar(), {"&File", "Clear reference"})->trigger();
    QVERIFY(panel->hasResult());
    QVERIFY2(!panel->summary().contains(QStringLiteral("reference position")),
             qPrintable(panel->summary()));

    // An edit of the read makes the result a thing of the past.
    window.replaceCalls(10, 1, 'N');
    QVERIFY(!panel->hasResult());
    QVERIFY(panel->allele1().isEmpty());
}

QTEST_MAIN(TestMixedWindow)
#include "tst_mixedwindow.moc"
