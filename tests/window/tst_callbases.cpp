// "Call bases again" in the window as a user does it, on every read of the corpus: one step
// on the undo stack, the caller's calls shown as edits, undo and redo.

#include "basecaller.h"
#include "mainwindow.h"
#include "tracefactory.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QDir>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace WindowTest;

// Runs the window's "Call bases again" entry once for each readable trace in the corpus and
// compares the result with a direct call to BaseCaller. The data function turns the files into
// rows, and the test opens each one in a new MainWindow. Snapshots taken before and after the
// command are the yardsticks for undo and redo. A read from which nothing can be called takes a
// separate branch, which expects no undo step.
class TestCallBases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void callAgainUndoRedo_data();
    void callAgainUndoRedo();

private:
    QTemporaryDir mConfig;
};

namespace {

struct Snapshot
{
    QByteArray bases;
    QVector<int> locations;
    QVector<int> scores;
    QVector<bool> edited;
};

// Copies the values out of the trace, so the result still describes the old state after a command
// has changed the read. The edit marks are asked for base by base: a read of 3 calls gives 3
// entries.
Snapshot snapshot(const Trace &trace)
{
    Snapshot s {trace.sequence().byteArray(), trace.baseLocations(), trace.baseScores(), {}};
    for (int i = 0; i < trace.baseCount(); ++i)
        s.edited.append(trace.isEdited(i));
    return s;
}

// The edit marks count too: an undo that restored the letters but left the bases marked would not
// compare equal.
bool operator==(const Snapshot &a, const Snapshot &b)
{
    return a.bases == b.bases && a.locations == b.locations && a.scores == b.scores &&
        a.edited == b.edited;
}

} // namespace

void TestCallBases::initTestCase()
{
    QVERIFY(mConfig.isValid());
    setUp(mConfig);
}

void TestCallBases::callAgainUndoRedo_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(VELUTRA_CORPUS_DIR));
    if (!corpus.exists())
        QSKIP("the trace corpus is not at hand");
    for (const QString &folder : {QString(), QStringLiteral("plate"), QStringLiteral("plasmid")}) {
        const QDir dir(corpus.filePath(folder));
        for (const QString &name : dir.entryList(
                 {QStringLiteral("*.ab1"), QStringLiteral("*.abi"), QStringLiteral("*.scf")},
                 QDir::Files)) {
            // Files that cannot be read as a valid trace get no row, since the test requires a
            // valid view.
            std::unique_ptr<Trace> trace(TraceFactory::createTrace(dir.filePath(name)));
            if (trace && trace->isValid())
                QTest::newRow(qPrintable(name)) << dir.filePath(name);
        }
    }
}

void TestCallBases::callAgainUndoRedo()
{
    QFETCH(QString, path);
    clearSettings();
    MainWindow window;
    window.setFilename(path);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TraceView *view = window.view();
    QVERIFY(view->isValid());
    const Snapshot before = snapshot(*view->trace());
    // Computed before the entry is triggered, because afterwards the view's trace holds the new
    // calls.
    const BaseCaller::Result called = BaseCaller::call(*view->trace());

    QAction *entry = findAction(window.menuBar(), {"&Edit", "Call bases again"});
    QVERIFY(entry);
    entry->trigger();
    if (called.isEmpty()) {
        // Nothing to call from: no step, the read unchanged, and the reason in the status bar.
        QCOMPARE(window.undoStack()->count(), 0);
        QVERIFY(snapshot(*view->trace()) == before);
        QVERIFY(window.statusBar()->currentMessage().startsWith(
            QStringLiteral("The bases cannot be called")));
        return;
    }
    QCOMPARE(window.undoStack()->count(), 1);
    QVERIFY(window.undoStack()->text(0).startsWith(QStringLiteral("Call bases again")));
    const Snapshot after = snapshot(*view->trace());
    QCOMPARE(after.bases, called.bases);
    QCOMPARE(after.locations, called.locations);
    QCOMPARE(after.scores, called.qualities);
    // Shown like an edit: every call is marked.
    QVERIFY(std::all_of(after.edited.cbegin(), after.edited.cend(), [](bool e) { return e; }));
    // The check above also passes on an empty list, so the trace itself is asked as well.
    QVERIFY(view->trace()->hasEditedBases());

    window.undoStack()->undo();
    QVERIFY(snapshot(*view->trace()) == before);
    window.undoStack()->redo();
    QVERIFY(snapshot(*view->trace()) == after);
}

QTEST_MAIN(TestCallBases)
#include "tst_callbases.moc"
