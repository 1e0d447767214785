// Editing base calls in the window as a user does: keys typed over the view, undo and redo
// from the menu, the edited read in every export.

#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "tracefactory.h"
#include "traceview.h"
#include "viewexport.h"
#include "windowtestsupport.h"

#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUndoStack>

#include <memory>
#include <vector>

using namespace WindowTest;

class TestEditCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void editUndoRedoSequences_data();
    void editUndoRedoSequences();
    void undoTexts_data();
    void undoTexts();
    void keysThatEditNothing();
    void theOnlyCallStays();
    void removeCallEntryFollowsTheSelection();
    void exportsUseTheEditedCalls();
    void statusBarShowsTheQuality();
    void sequencePanelMarksEditedBases();

private:
    QTemporaryDir mConfig;
    QString mRead;
};

namespace {

QAction *editEntry(MainWindow &window, const QString &text)
{
    if (text == QLatin1String("Undo"))
        return findAction(window.menuBar(), {"&Edit"})->menu()->actions().at(0);
    if (text == QLatin1String("Redo"))
        return findAction(window.menuBar(), {"&Edit"})->menu()->actions().at(1);
    return findAction(window.menuBar(), {"&Edit", text});
}

QVector<bool> marks(const Trace &trace)
{
    QVector<bool> result;
    for (int i = 0; i < trace.baseCount(); ++i)
        result.append(trace.isEdited(i));
    return result;
}

// Types text into the view, one key at a time, as the keyboard sends it.
void type(TraceView *view, const QString &keys)
{
    for (const QChar key : keys)
        QTest::keyClick(view, key.toLatin1());
}

} // namespace

void TestEditCalls::initTestCase()
{
    QVERIFY(mConfig.isValid());
    setUp(mConfig);
    mRead = corpusFile(QStringLiteral("3730.ab1"));
}

void TestEditCalls::init()
{
    clearSettings();
    if (mRead.isEmpty())
        QSKIP("the trace corpus is not at hand");
}

void TestEditCalls::editUndoRedoSequences_data()
{
    // Steps: "select P L", "type X" (letters typed over the view), "insert X" (the Insert key,
    // then the letter), "delete" (the Delete key), "undo", "redo" (the menu entries).
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("replace one call") << QStringList {"select 12 1", "type t", "undo"};
    QTest::newRow("replace several, undo, redo, undo")
        << QStringList {"select 10 5", "type N", "undo", "redo", "undo"};
    QTest::newRow("the same base twice")
        << QStringList {"select 40 1", "type g", "type C", "undo", "undo"};
    QTest::newRow("insert") << QStringList {"select 20 1", "insert g", "undo"};
    QTest::newRow("insert at the read's start and end")
        << QStringList {"select 0 0", "insert a", "select 1165 1", "insert t", "undo", "undo"};
    QTest::newRow("insert, then replace the inserted base")
        << QStringList {"select 20 1", "insert g", "type w", "undo", "redo", "undo", "undo"};
    QTest::newRow("delete one call, then the next")
        << QStringList {"select 30 1", "delete", "delete", "undo", "redo", "undo", "undo"};
    QTest::newRow("delete several bases cuts them")
        << QStringList {"select 30 3", "delete", "undo", "redo", "undo"};
    QTest::newRow("edits around a cut") << QStringList {
        "select 100 1", "type a", "select 90 4", "delete", "select 95 1", "insert c", "undo",
        "undo",         "redo",   "redo",        "undo",   "undo",        "undo"};
}

void TestEditCalls::editUndoRedoSequences()
{
    QFETCH(QStringList, steps);
    MainWindow window;
    window.setFilename(mRead);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TraceView *view = window.view();
    view->setFocus();
    const std::unique_ptr<Trace> file(TraceFactory::createTrace(mRead));

    // The same edits on a copy of the read through the trace's own operations: what the window
    // must show after each step. Undo and redo go back and forth between snapshots.
    std::vector<std::unique_ptr<Trace>> history;
    history.emplace_back(new Trace(*file));
    int at = 0;
    const auto change = [&](const std::function<void(Trace &)> &edit) {
        history.resize(at + 1);
        history.emplace_back(new Trace(*history.at(at)));
        edit(*history.back());
        ++at;
    };

    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const TraceView::Selection selection = view->currentSelection();
        if (words.at(0) == QLatin1String("select")) {
            view->setSelection(words.at(1).toInt(), words.at(2).toInt());
            continue;
        }
        if (words.at(0) == QLatin1String("type")) {
            type(view, words.at(1));
            const char letter = words.at(1).toUpper().at(0).toLatin1();
            change([&](Trace &t) {
                QVERIFY(t.replaceCalls(selection.pos, QByteArray(selection.length, letter)));
            });
        } else if (words.at(0) == QLatin1String("insert")) {
            QTest::keyClick(view, Qt::Key_Insert);
            type(view, words.at(1));
            const char letter = words.at(1).toUpper().at(0).toLatin1();
            change(
                [&](Trace &t) { QVERIFY(t.insertCall(selection.pos + selection.length, letter)); });
        } else if (words.at(0) == QLatin1String("delete")) {
            QTest::keyClick(view, Qt::Key_Delete);
            change([&](Trace &t) {
                if (selection.length == 1)
                    QVERIFY(t.removeCall(selection.pos));
                else
                    delete t.cut(selection.pos, selection.length);
            });
        } else if (words.at(0) == QLatin1String("undo")) {
            editEntry(window, "Undo")->trigger();
            --at;
        } else if (words.at(0) == QLatin1String("redo")) {
            editEntry(window, "Redo")->trigger();
            ++at;
        }
        QVERIFY2(at >= 0 && at < int(history.size()), qPrintable(step));
        const Trace &expected = *history.at(at);
        const QString difference = traceDifference(*view->trace(), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(step + QStringLiteral(": ") + difference));
        QCOMPARE(marks(*view->trace()), marks(expected));
        QCOMPARE(window.undoStack()->index(), at);
        // The sequence panel follows the read.
        QCOMPARE(window.panel()->text(),
                 QString::fromLatin1(view->trace()->sequence().byteArray()));
    }
    // Every row ends with its edits undone: the read as the file holds it, nothing marked.
    QCOMPARE(at, 0);
    QCOMPARE(traceDifference(*view->trace(), *file), QString());
    QVERIFY(!view->trace()->hasEditedBases());
    QVERIFY(window.undoStack()->isClean());
}

void TestEditCalls::undoTexts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    // 3730.ab1 calls GGGCGAGCKYYAYATTTTGG... from base 0.
    QTest::newRow("one base") << QStringList {"select 8 1", "type T"}
                              << QStringLiteral("Edit base 8: K \u2192 T");
    QTest::newRow("several bases")
        << QStringList {"select 8 5", "type n"} << QStringLiteral("Edit bases 8\u201312 \u2192 N");
    QTest::newRow("insert after a base")
        << QStringList {"select 8 1", "insert c"} << QStringLiteral("Insert base 9: C");
    QTest::newRow("remove a call")
        << QStringList {"select 9 1", "delete"} << QStringLiteral("Remove base 9: Y");
}

void TestEditCalls::undoTexts()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    MainWindow window;
    window.setFilename(mRead);
    // Shown and active: the Insert key is a shortcut of the window's menu.
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TraceView *view = window.view();
    view->setFocus();
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.at(0) == QLatin1String("select")) {
            view->setSelection(words.at(1).toInt(), words.at(2).toInt());
        } else if (words.at(0) == QLatin1String("type")) {
            type(view, words.at(1));
        } else if (words.at(0) == QLatin1String("insert")) {
            QTest::keyClick(view, Qt::Key_Insert);
            type(view, words.at(1));
        } else if (words.at(0) == QLatin1String("delete")) {
            QTest::keyClick(view, Qt::Key_Delete);
        }
    }
    QCOMPARE(window.undoStack()->count(), 1);
    QCOMPARE(window.undoStack()->text(0), text);
    QCOMPARE(editEntry(window, "Undo")->text(), QStringLiteral("Undo ") + text);
}

void TestEditCalls::keysThatEditNothing()
{
    MainWindow window;
    window.setFilename(mRead);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TraceView *view = window.view();
    view->setFocus();
    const QByteArray bases = view->trace()->sequence().byteArray();
    view->setSelection(5, 1);
    // Letters that are no base, digits, and letters with Control (shortcuts) call nothing.
    type(view, QStringLiteral("xjz1-."));
    QTest::keyClick(view, 'a', Qt::ControlModifier);
    // An empty selection has no call to replace.
    view->setSelection(5, 0);
    type(view, QStringLiteral("a"));
    // The letter a base is already called by is no edit: nothing to undo, nothing unsaved.
    view->setSelection(5, 1);
    type(view, QString(QLatin1Char(bases.at(5))).toLower());
    QVERIFY(!view->trace()->hasEditedBases());
    // Insert, then Escape: the next letter replaces again.
    view->setSelection(5, 1);
    QTest::keyClick(view, Qt::Key_Insert);
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(window.undoStack()->count(), 0);
    QCOMPARE(view->trace()->sequence().byteArray(), bases);
    type(view, bases.at(5) == 'A' ? QStringLiteral("c") : QStringLiteral("a"));
    QCOMPARE(window.undoStack()->count(), 1);
    QCOMPARE(view->trace()->baseCount(), bases.size());
}

void TestEditCalls::theOnlyCallStays()
{
    // A one-base read: Delete would leave a trace without calls, which can be neither shown
    // nor saved.
    MainWindow window;
    window.view()->setTrace(makeTrace("A"));
    window.view()->setSelection(0, 1);
    QTest::keyClick(window.view(), Qt::Key_Delete);
    QCOMPARE(window.undoStack()->count(), 0);
    QCOMPARE(window.view()->trace()->baseCount(), 1);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("The only base of a read keeps its call"));
}

void TestEditCalls::removeCallEntryFollowsTheSelection()
{
    // The entry removes the call of one selected base: over several bases (the selection a
    // read opens with, Select all, a Shift+arrow) it would do nothing, so it is not offered.
    MainWindow window;
    window.setFilename(mRead);
    QAction *entry = findAction(window.menuBar(), {"&Edit", "Remove base call"});
    QVERIFY(entry);
    QCOMPARE(window.view()->currentSelection().length, 10);
    QVERIFY(!entry->isEnabled());
    window.view()->setSelection(5, 1);
    QVERIFY(entry->isEnabled());
    const QByteArray bases = window.view()->trace()->sequence().byteArray();
    entry->trigger();
    QCOMPARE(window.view()->trace()->sequence().byteArray(), bases.left(5) + bases.mid(6));
    // The next base takes its place, ready for the next removal.
    QVERIFY(entry->isEnabled());
    QTest::keyClick(window.view(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(window.view()->currentSelection().length, 2);
    QVERIFY(!entry->isEnabled());
    window.view()->setSelection(7, 1);
    findAction(window.menuBar(), {"&Edit", "Select all"})->trigger();
    QVERIFY(!entry->isEnabled());
}

void TestEditCalls::exportsUseTheEditedCalls()
{
    MainWindow window;
    window.setFilename(mRead);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TraceView *view = window.view();
    view->setFocus();
    const QByteArray bases = view->trace()->sequence().byteArray();
    const QVector<int> scores = view->trace()->baseScores();
    view->setSelection(0, 3);
    type(view, QStringLiteral("a"));
    view->setSelection(3, 1);
    QTest::keyClick(view, Qt::Key_Insert);
    type(view, QStringLiteral("T"));
    view->setSelection(10, 1);
    QTest::keyClick(view, Qt::Key_Delete);
    QByteArray edited = bases;
    edited.replace(0, 3, "AAA");
    edited.insert(4, 'T');
    edited.remove(10, 1);
    QCOMPARE(view->trace()->sequence().byteArray(), edited);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto exported = [&](const QString &format) {
        const QString path = dir.filePath(format);
        if (!exportView(view, format, path))
            return QByteArray();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray fasta = exported("DNA");
    QVERIFY(fasta.startsWith(">DNA\n"));
    QCOMPARE(fasta.mid(5).replace('\n', ""), edited);
    const QList<QByteArray> fastq = exported("FASTQ").split('\n');
    QCOMPARE(fastq.at(1), edited);
    // Replaced calls keep their qualities; the inserted base has quality 0.
    QCOMPARE(fastq.at(3).at(0), char(33 + scores.at(0)));
    QCOMPARE(fastq.at(3).at(2), char(33 + scores.at(2)));
    QCOMPARE(fastq.at(3).at(4), '!');
    QCOMPARE(fastq.at(3).at(5), char(33 + scores.at(4)));
    // The protein of the edited read: AAA is lysine.
    QVERIFY(exported("PROTEIN").mid(9).startsWith('K'));
    // The channel table does not change: edits keep the samples.
    const std::unique_ptr<Trace> file(TraceFactory::createTrace(mRead));
    QCOMPARE(view->trace()->datas(), file->datas());
}

void TestEditCalls::statusBarShowsTheQuality()
{
    MainWindow window;
    window.setFilename(mRead);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.view()->setFocus();
    const int score = window.view()->trace()->baseScores().at(123);
    window.view()->setSelection(123, 1);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("position: 123 length: 1 Q %1").arg(score));
    window.view()->setSelection(123, 2);
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("position: 123 length: 2"));
    // An inserted base reads Q 0.
    window.view()->setSelection(123, 1);
    QTest::keyClick(window.view(), Qt::Key_Insert);
    type(window.view(), QStringLiteral("g"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("position: 124 length: 1 Q 0"));
}

void TestEditCalls::sequencePanelMarksEditedBases()
{
    MainWindow window;
    window.setFilename(mRead);
    window.view()->setSelection(12, 2);
    type(window.view(), QStringLiteral("n"));
    // The highlighter's formats of the panel's one block: which characters are bold on the
    // edit colour.
    const auto editedCharacters = [&window] {
        QVector<int> edited;
        const QTextBlock block = window.panel()->editor()->document()->firstBlock();
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.fontWeight() != QFont::Bold || !range.format.fontUnderline() ||
                range.format.background().color() != QColor(0xFF, 0xE0, 0x8A))
                continue;
            for (int i = range.start; i < range.start + range.length; ++i)
                edited.append(i);
        }
        return edited;
    };
    QCOMPARE(editedCharacters(), QVector<int>({12, 13}));
    editEntry(window, "Undo")->trigger();
    QCOMPARE(editedCharacters(), QVector<int>());
}

QTEST_MAIN(TestEditCalls)
#include "tst_editcalls.moc"
