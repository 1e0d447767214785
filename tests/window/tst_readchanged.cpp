// Every undoable edit of the read, its undo and its redo is one change of the view's read, and
// every observer follows it: the panels, the alignment to the reference, the title.

#include "abstractpanelwidget.h"
#include "allelespanelwidget.h"
#include "callbasescommand.h"
#include "callmixedbasescommand.h"
#include "cuttracecommand.h"
#include "differencespanelwidget.h"
#include "editcallscommand.h"
#include "mainwindow.h"
#include "referencecontroller.h"
#include "reversecomplementcommand.h"
#include "sequencepanelwidget.h"
#include "trace.h"
#include "tracefixture.h"
#include "traceview.h"
#include "trimendscommand.h"
#include "windowtestsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include <functional>

using namespace WindowTest;

using Make = std::function<QUndoCommand *(MainWindow *)>;
// Lets a QVariant hold a Make, which addColumn and QFETCH need to carry it through the test table.
Q_DECLARE_METATYPE(Make)

namespace {

// These 46 letters start with A and their reverse complement starts with T, so the reverse
// complement row changes the text as the other edits do.
const QByteArray bases = "ACGTTGCAACGTAGCTAGGATCCATGCAGTCAGTACGATCGATGCA";
constexpr int spacing = 10;

// A read of clean peaks, one for each call, high qualities in the middle and low at the ends.
QByteArray readFile()
{
    // The first peak sits at sample 5 and the last at 5 + 45 * 10 = 455; with three samples on
    // either side they span 2 to 458, inside the 470 samples.
    const int samples = bases.size() * spacing + spacing;
    QVector<QVector<int>> gatc(4, QVector<int>(samples, 0));
    QVector<int> locations;
    QByteArray scores;
    for (int i = 0; i < bases.size(); ++i) {
        const int at = spacing / 2 + i * spacing;
        locations << at;
        const int channel = QByteArray("GATC").indexOf(bases.at(i));
        // Heights run 250, 500, 750, 1000 and back down. Peaks ten samples apart and three wide on
        // each side leave a gap, so neighbours do not overlap.
        for (int d = -3; d <= 3; ++d)
            gatc[channel][at + d] = 1000 - 250 * qAbs(d);
        scores.append(char(i < 3 || i >= bases.size() - 3 ? 5 : 40));
    }
    return TraceFixture::abifTrace(gatc, bases, locations, scores);
}

QString sequenceOf(const MainWindow &window)
{
    return QString::fromLatin1(window.view()->trace()->sequence().byteArray());
}

} // namespace

// Runs one test body over a table of edits. Each row supplies a function that makes the undo
// command and the number of differences expected after it; the body takes the command through
// push, undo and redo, then loads the read again, checking the observers after each step.
class TestReadChanged : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mConfig;
    QTemporaryDir mFiles;
    QString mRead;
    QString mReference;

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid() && mFiles.isValid());
        setUp(mConfig);
        mRead = mFiles.filePath(QStringLiteral("read.ab1"));
        mReference = mFiles.filePath(QStringLiteral("reference.fasta"));
        QFile read(mRead);
        QVERIFY(read.open(QIODevice::WriteOnly));
        read.write(readFile());
        QFile reference(mReference);
        QVERIFY(reference.open(QIODevice::WriteOnly));
        // The reference is the read's own sequence, so the unedited read has no differences and a
        // row's number comes from its edit alone.
        reference.write(">reference\n" + bases + "\n");
    }
    void init() { clearSettings(); }

    // The rows hold functions instead of finished commands because a command needs the MainWindow,
    // which exists only once the test body runs.
    void everyObserverFollows_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<int>("differences"); // after the edit, against the read as loaded
        QTest::newRow("cut") << Make([](MainWindow *w) { return new CutTraceCommand(w, 20, 1); })
                             << 1;
        // 46 - 6 = 40 calls stay, from 3 to 42: just the three low-quality calls at each end go.
        QTest::newRow("trim ends")
            << Make([](MainWindow *w) { return new TrimEndsCommand(w, 3, bases.size() - 6); }) << 0;
        // Base 20, counted from 0, is a T, so the G differs from the reference.
        QTest::newRow("replace a call") << Make([](MainWindow *w) {
            return new EditCallsCommand(w, EditCallsCommand::Replace, 20, 1, 'G');
        }) << 1;
        QTest::newRow("insert a call") << Make([](MainWindow *w) {
            return new EditCallsCommand(w, EditCallsCommand::Insert, 20, 1, 'T');
        }) << 0; // of quality 0: no difference
        QTest::newRow("remove a call") << Make([](MainWindow *w) {
            return new EditCallsCommand(w, EditCallsCommand::Remove, 20, 1, 0);
        }) << 1;
        QTest::newRow("call bases again") << Make([](MainWindow *w) {
            const Trace *trace = w->view()->trace();
            QVector<Trace::Call> calls = trace->calls(0, trace->baseCount());
            calls[20].letter = 'G';
            return new CallBasesCommand(w, calls);
        }) << 1;
        // R stands for A or G and does not cover the reference's T, hence one difference.
        QTest::newRow("call mixed bases")
            << Make([](MainWindow *w) { return new CallMixedBasesCommand(w, {20}, "R"); }) << 1;
        QTest::newRow("reverse complement")
            << Make([](MainWindow *w) { return new ReverseComplementCommand(w); }) << 0;
    }
    void everyObserverFollows()
    {
        QFETCH(Make, make);
        QFETCH(int, differences);

        MainWindow window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFilename(mRead);
        QVERIFY(window.view()->isValid());
        QVERIFY(window.referenceController()->openIfReference(mReference));
        QTableWidget *table = window.differencesPanel()->table();
        QTRY_COMPARE(table->rowCount(), 0);
        const QString loaded = sequenceOf(window);
        QCOMPARE(window.panel()->text(), loaded);

        // Created after the read is loaded, so that load is not counted. The spy is not cleared
        // between steps: the expected counts are running totals, 1 to 4.
        QSignalSpy changes(window.view(), &TraceView::readChanged);
        // The panels' text and trace must be right as soon as the edit returns; the difference
        // table alone is given time to catch up. Comparing trace pointers catches a panel that
        // still holds an earlier trace.
        const auto followed = [&](int expectedChanges, int expectedDifferences) {
            QCOMPARE(changes.count(), expectedChanges);
            QCOMPARE(window.panel()->text(), sequenceOf(window));
            for (const AbstractPanelWidget *panel : window.panels())
                QCOMPARE(panel->trace(), window.view()->trace());
            QTRY_COMPARE(table->rowCount(), expectedDifferences);
            QCOMPARE(window.isWindowModified(), !window.undoStack()->isClean());
        };
        // push() runs the command's redo() at once and takes ownership of it.
        window.undoStack()->push(make(&window));
        // Makes sure the edit did something; otherwise the rows expecting 0 differences could pass
        // on an unchanged read.
        QVERIFY(sequenceOf(window) != loaded);
        followed(1, differences);
        QVERIFY(window.isWindowModified());
        window.undoStack()->undo();
        QCOMPARE(sequenceOf(window), loaded);
        followed(2, 0);
        QVERIFY(!window.isWindowModified());
        window.undoStack()->redo();
        followed(3, differences);

        // Another read loaded is one change too; the edits of the earlier one are gone.
        MessageBoxWatcher discard(QMessageBox::Discard);
        // The redo left the undo stack not clean, so the answer to a question about unsaved edits
        // has to be in place before this load.
        window.setFilename(mRead);
        followed(4, 0);
        QCOMPARE(window.panel()->text(), loaded);
    }
};

QTEST_MAIN(TestReadChanged)
#include "tst_readchanged.moc"
