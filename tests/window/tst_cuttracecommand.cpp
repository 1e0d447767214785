// Cutting bases with undo and redo, reverting, and the rule that no undo or redo ever runs on
// a trace it was not made on.

#include "cuttracecommand.h"
#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "tracefactory.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

#include <memory>
#include <vector>

using namespace WindowTest;

class TestCutTraceCommand : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mConfig;
    QString mTrace;
    QString mOther;

    static QString bases(const MainWindow &window)
    {
        return window.view()->trace()->sequence().toString(Sequence::OneLetter);
    }
    static QAction *undoAction(MainWindow &window)
    {
        return findAction(window.menuBar(), {"&Edit"})->menu()->actions().at(0);
    }
    static QAction *redoAction(MainWindow &window)
    {
        return findAction(window.menuBar(), {"&Edit"})->menu()->actions().at(1);
    }
    static void cut(MainWindow &window, int pos, int length)
    {
        window.view()->setSelection(pos, length);
        window.removeSelection();
    }
    static QPair<int, int> selection(const MainWindow &window)
    {
        return {window.view()->currentSelection().pos, window.view()->currentSelection().length};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        setUp(mConfig);
        mTrace = corpusFile(QStringLiteral("3730.ab1"));
        mOther = corpusFile(QStringLiteral("3100.ab1"));
    }
    void init()
    {
        clearSettings();
        if (mTrace.isEmpty() || mOther.isEmpty())
            QSKIP("the trace corpus is not at hand");
    }

    void textAndSteps()
    {
        MainWindow window;
        window.setFilename(mTrace);
        const QString loaded = bases(window);
        const int count = window.view()->trace()->baseCount();
        const int samples = window.view()->trace()->length();

        cut(window, 10, 5);
        QCOMPARE(window.undoStack()->count(), 1);
        QCOMPARE(window.undoStack()->text(0), QStringLiteral("Remove [10:15]"));
        QCOMPARE(undoAction(window)->text(), QStringLiteral("Undo Remove [10:15]"));
        QVERIFY(undoAction(window)->isEnabled());
        QCOMPARE(redoAction(window)->text(), QStringLiteral("Redo"));
        QVERIFY(!redoAction(window)->isEnabled());
        QCOMPARE(bases(window), QString(loaded).remove(10, 5));
        QCOMPARE(window.panel()->text(), bases(window));
        QCOMPARE(selection(window), qMakePair(0, 0));
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("position: 0 length: 0"));
        QVERIFY(window.view()->trace()->length() < samples);

        // Cut, undo, redo, undo: as loaded, with the restored bases selected after each undo.
        for (int round = 0; round < 2; ++round) {
            undoAction(window)->trigger();
            QCOMPARE(bases(window), loaded);
            QCOMPARE(window.view()->trace()->baseCount(), count);
            QCOMPARE(window.view()->trace()->length(), samples);
            QCOMPARE(window.panel()->text(), loaded);
            QCOMPARE(selection(window), qMakePair(10, 5));
            QCOMPARE(undoAction(window)->text(), QStringLiteral("Undo"));
            QVERIFY(!undoAction(window)->isEnabled());
            QCOMPARE(redoAction(window)->text(), QStringLiteral("Redo Remove [10:15]"));
            if (round == 0) {
                redoAction(window)->trigger();
                QCOMPARE(bases(window), QString(loaded).remove(10, 5));
                QCOMPARE(window.panel()->text(), bases(window));
            }
        }
    }

    void twoCutsTwoUndos()
    {
        MainWindow window;
        window.setFilename(mTrace);
        const QString loaded = bases(window);
        cut(window, 100, 20);
        cut(window, 5, 3);
        QCOMPARE(undoAction(window)->text(), QStringLiteral("Undo Remove [5:8]"));
        undoAction(window)->trigger();
        QCOMPARE(undoAction(window)->text(), QStringLiteral("Undo Remove [100:120]"));
        undoAction(window)->trigger();
        QCOMPARE(bases(window), loaded);
        QCOMPARE(window.panel()->text(), loaded);

        // A new cut after undos discards what could have been redone.
        cut(window, 1, 1);
        QCOMPARE(window.undoStack()->count(), 1);
        QVERIFY(!redoAction(window)->isEnabled());
    }

    void undoCutOfEveryBase()
    {
        // Select all, Delete, Undo through the entries: the trace comes back whole, the view
        // enabled and the restored bases selected; redo and undo again do the same.
        MainWindow window;
        window.setFilename(mTrace);
        const QString loaded = bases(window);
        const int count = window.view()->trace()->baseCount();
        const int samples = window.view()->trace()->length();
        for (int round = 0; round < 2; ++round) {
            if (round == 0) {
                findAction(window.menuBar(), {"&Edit", "Select all"})->trigger();
                findAction(window.menuBar(), {"&Edit", "Remove selection"})->trigger();
            } else {
                redoAction(window)->trigger();
            }
            QVERIFY(!window.view()->isValid());
            QCOMPARE(window.panel()->text(), QString());
            QCOMPARE(undoAction(window)->text(), QStringLiteral("Undo Remove [0:%1]").arg(count));
            QVERIFY(undoAction(window)->isEnabled());

            undoAction(window)->trigger();
            QVERIFY(window.view()->isValid());
            QVERIFY(window.view()->isEnabled());
            QCOMPARE(bases(window), loaded);
            QCOMPARE(window.view()->trace()->length(), samples);
            QCOMPARE(window.panel()->text(), loaded);
            QCOMPARE(selection(window), qMakePair(0, count));
            QCOMPARE(redoAction(window)->text(), QStringLiteral("Redo Remove [0:%1]").arg(count));
        }
    }

    void emptySelection()
    {
        MainWindow window;
        window.setFilename(mTrace);
        const QString loaded = bases(window);
        window.view()->clearSelection();
        window.removeSelection();
        QCOMPARE(window.undoStack()->text(0), QStringLiteral("Remove [0:0]"));
        QCOMPARE(bases(window), loaded);
        window.undoStack()->undo();
        QCOMPARE(bases(window), loaded);
    }

    void nothingWithoutTrace()
    {
        MainWindow window;
        window.removeSelection();
        window.revert();
        QCOMPARE(window.undoStack()->count(), 0);
    }

    void reverseComplementIsOneStep()
    {
        // Cut, reverse, undo, reverse: every step on one line of history, so undoing all of it
        // gives the read back as loaded, never a piece pasted into the reversed read.
        MainWindow window;
        window.setFilename(mTrace);
        const Trace loaded = *window.view()->trace();
        cut(window, 10, 5);
        const Trace afterCut = *window.view()->trace();
        QAction *revert = findAction(window.menuBar(), {"&Edit", "Revert Sequence"});

        revert->trigger();
        QCOMPARE(window.undoStack()->count(), 2);
        QCOMPARE(undoAction(window)->text(), QStringLiteral("Undo Reverse complement"));
        QCOMPARE(bases(window).size(), afterCut.baseCount());
        QCOMPARE(window.view()->trace()->sequence().strand(), Sequence::Reverse);
        QCOMPARE(window.panel()->text(), bases(window));
        const Trace reversed = *window.view()->trace();

        undoAction(window)->trigger();
        QCOMPARE(traceDifference(*window.view()->trace(), afterCut), QString());
        QCOMPARE(window.panel()->text(), bases(window));
        revert->trigger();
        QCOMPARE(traceDifference(*window.view()->trace(), reversed), QString());
        undoAction(window)->trigger();
        undoAction(window)->trigger();
        QCOMPARE(traceDifference(*window.view()->trace(), loaded), QString());
        QCOMPARE(window.panel()->text(), bases(window));
        QCOMPARE(selection(window), qMakePair(10, 5));
    }

    void randomHistory_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<quint32>("seed");
        // 3730.ab1 calls K, R and Y as well; the SCF file is a short read.
        for (quint32 seed = 1; seed <= 4; ++seed)
            QTest::addRow("3730.ab1, seed %u", seed) << QStringLiteral("3730.ab1") << seed;
        for (quint32 seed = 5; seed <= 6; ++seed)
            QTest::addRow("13-pilE-F.scf, seed %u", seed)
                << QStringLiteral("13-pilE-F.scf") << seed;
    }
    void randomHistory()
    {
        // Cuts, reverse complements, trims, undos and redos in random order through the
        // window's entries: after every step the read is the one of its place in the history,
        // and undoing everything gives the file as loaded.
        QFETCH(QString, file);
        QFETCH(quint32, seed);
        const QString path = corpusFile(file);
        if (path.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.setFilename(path);
        const std::unique_ptr<Trace> fromFile(TraceFactory::createTrace(path));
        QVERIFY(fromFile && fromFile->isValid());
        QUndoStack *stack = window.undoStack();
        std::vector<Trace> history = {*window.view()->trace()}; // the read at each stack index
        QAction *remove = findAction(window.menuBar(), {"&Edit", "Remove selection"});
        QAction *revert = findAction(window.menuBar(), {"&Edit", "Revert Sequence"});
        QAction *trim = findAction(window.menuBar(), {"&Edit", "Trim ends"});
        QRandomGenerator random(seed);

        for (int step = 0; step < 60; ++step) {
            const int before = stack->index();
            const int n = window.view()->trace()->baseCount();
            const int choice = random.bounded(10);
            QString done;
            if (choice < 3 && n > 0) {
                const int pos = random.bounded(n);
                const int length = random.bounded(qMin(n - pos, 40) + 1);
                window.view()->setSelection(pos, length);
                done = QStringLiteral("cut %1 %2").arg(pos).arg(length);
                remove->trigger();
            } else if (choice == 3 && n > 0) {
                // Now and then everything, which leaves a trace without bases to undo.
                findAction(window.menuBar(), {"&Edit", "Select all"})->trigger();
                done = QStringLiteral("cut all");
                remove->trigger();
            } else if (choice < 6) {
                done = QStringLiteral("reverse");
                revert->trigger();
            } else if (choice == 6) {
                done = QStringLiteral("trim");
                trim->trigger();
            } else if (choice < 9) {
                done = QStringLiteral("undo");
                undoAction(window)->trigger();
            } else {
                done = QStringLiteral("redo");
                redoAction(window)->trigger();
            }
            if (stack->index() > before && stack->count() == stack->index()) {
                history.erase(history.begin() + before + 1, history.end());
                history.push_back(*window.view()->trace());
            }
            QCOMPARE(window.panel()->text(), bases(window));
            QVERIFY2(traceDifference(*window.view()->trace(), history.at(size_t(stack->index())))
                         .isEmpty(),
                     qPrintable(QStringLiteral("step %1 (%2)").arg(step).arg(done)));
        }
        while (stack->canUndo())
            undoAction(window)->trigger();
        QCOMPARE(traceDifference(*window.view()->trace(), *fromFile), QString());
        QCOMPARE(window.panel()->text(), bases(window));
    }

    void loadClearsHistory()
    {
        MainWindow window;
        window.setFilename(mTrace);
        cut(window, 10, 5);
        // The cut is not saved: the window asks first, and the user lets it go.
        MessageBoxWatcher discard(QMessageBox::Discard);
        window.setFilename(mOther);
        QCOMPARE(discard.seen().size(), 1);
        QCOMPARE(window.undoStack()->count(), 0);
        QVERIFY(!undoAction(window)->isEnabled());
        QCOMPARE(undoAction(window)->text(), QStringLiteral("Undo"));
    }

    void dropBetweenCutAndUndo()
    {
        // A dropped file loads as an opened one does: it replaces the history of the trace it
        // replaced, so undo and redo can never reach the new read.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFilename(mTrace);
        cut(window, 10, 5);

        // The cut is not saved: the window asks first, and the user lets it go.
        MessageBoxWatcher discard(QMessageBox::Discard);
        QVERIFY(dropOnto(window.view()->viewport(), mOther));
        QTRY_COMPARE(window.view()->filename(), mOther);
        const QString dropped = bases(window);
        QCOMPARE(window.undoStack()->count(), 0);
        QVERIFY(!undoAction(window)->isEnabled());
        window.undoStack()->undo();
        window.undoStack()->redo();
        QCOMPARE(bases(window), dropped);
        QCOMPARE(window.windowTitle(), QFileInfo(mOther).fileName() + "[*]");
        QCOMPARE(window.panel()->text(), dropped);
        QVERIFY(findAction(window.menuBar(), {"&Edit", "Copy selection"})->isEnabled());
    }

    void commandOnReplacedTrace()
    {
        // The command itself refuses a trace it was not made on, stack or no stack.
        MainWindow window;
        window.setFilename(mTrace);
        window.view()->setSelection(10, 5);
        CutTraceCommand command(&window, 10, 5);
        command.redo();
        QVERIFY(command.cutPiece());
        const QString afterCut = bases(window);

        window.view()->setFilename(mOther);
        const QString other = bases(window);
        command.undo();
        QCOMPARE(bases(window), other);
        command.redo();
        QCOMPARE(bases(window), other);
        QVERIFY(afterCut != other);
    }
};

QTEST_MAIN(TestCutTraceCommand)
#include "tst_cuttracecommand.moc"
