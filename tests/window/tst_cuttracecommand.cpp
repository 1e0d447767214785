// Cutting bases with undo and redo, reverting, and the rule that no undo or redo ever runs on
// a trace it was not made on.

#include "cuttracecommand.h"
#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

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

    void revertThenUndo()
    {
        MainWindow window;
        window.setFilename(mTrace);
        const QString loaded = bases(window);
        const QString piece = loaded.mid(10, 5);
        cut(window, 10, 5);
        const QString afterCut = bases(window);

        findAction(window.menuBar(), {"&Edit", "Revert Sequence"})->trigger();
        QCOMPARE(bases(window).size(), afterCut.size());
        QVERIFY(bases(window) != afterCut);
        QCOMPARE(window.panel()->text(), bases(window));
        // Revert is not a command.
        QCOMPARE(window.undoStack()->count(), 1);

        // The piece goes back as it was cut, at the index the cut recorded, in the reverted trace.
        const QString reverted = bases(window);
        window.undoStack()->undo();
        QCOMPARE(bases(window), reverted.left(10) + piece + reverted.mid(10));
        QCOMPARE(window.panel()->text(), bases(window));
    }

    void loadClearsHistory()
    {
        MainWindow window;
        window.setFilename(mTrace);
        cut(window, 10, 5);
        window.setFilename(mOther);
        QCOMPARE(window.undoStack()->count(), 0);
        QVERIFY(!undoAction(window)->isEnabled());
        QCOMPARE(undoAction(window)->text(), QStringLiteral("Undo"));
    }

    void dropBetweenCutAndUndo()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFilename(mTrace);
        cut(window, 10, 5);
        const QString title = window.windowTitle();
        const QString panelText = window.panel()->text();

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(mOther)});
        QWidget *viewport = window.view()->viewport();
        const QPoint at(viewport->width() / 2, viewport->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QCOMPARE(window.view()->filename(), mOther);
        const QString dropped = bases(window);

        window.undoStack()->undo();
        window.undoStack()->redo();
        QCOMPARE(bases(window), dropped);
        QTRY_COMPARE(window.undoStack()->count(), 0);
        QVERIFY(!undoAction(window)->isEnabled());
        // The view loaded the file alone: title, panel and menus are left as they were.
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.panel()->text(), panelText);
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
