// The side panels: the sequence text and its selection, the base colouring, the metadata table
// and how the window docks them.

#include "infopanelwidget.h"
#include "mainwindow.h"
#include "sequencehighlighter.h"
#include "sequencepanelwidget.h"
#include "tracecolor.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUndoStack>

#include <memory>

using namespace WindowTest;

// Exercises the side panels from both ends: first alone, fed with small traces built in memory,
// then inside a whole window with a trace from the corpus. Text goes into a panel by setTrace or
// setText and a selection comes out as a position and a length; the window tests follow that same
// pair on into the view, the status bar and the read. Every test builds its own panel or window,
// so they share only the configuration directory, which initTestCase has to prepare before any of
// them runs. The tests that need the corpus skip themselves when its file is absent.
class TestPanels : public QObject
{
    Q_OBJECT
private:
    // A member rather than a local of initTestCase, so the directory lasts as long as the tests do
    // and is removed along with the test object.
    QTemporaryDir mConfig;

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them runs on a
        // directory that could not be created.
        QVERIFY(mConfig.isValid());
        setUp(mConfig);
    }

    void centralWidgetOnce()
    {
        InfoPanelWidget panel;
        // The summary and the table share the one central widget.
        QWidget *table = panel.centralWidget();
        QVERIFY(table->isAncestorOf(panel.table()));
        // Declared after the panel and so destroyed before it: had the panel adopted this widget,
        // it would leave its parent in time instead of being deleted by it while on the stack.
        QWidget other;
        panel.setCentralWidget(&other);
        QCOMPARE(panel.centralWidget(), table);
        // One item shows that the refused widget was not laid out beside the first.
        QCOMPARE(panel.layout()->count(), 1);
        QCOMPARE(panel.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    }

    void sequenceText()
    {
        SequencePanelWidget panel;
        QCOMPARE(panel.windowTitle(), QStringLiteral("Sequence"));
        QCOMPARE(panel.editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(panel.text().isEmpty());
        // The test owns the trace; the panel hands back the very same pointer, so it works on this
        // object and not on a copy.
        std::unique_ptr<Trace> trace(makeTrace("ACGTNACGTT"));
        panel.setTrace(trace.get());
        QCOMPARE(panel.trace(), trace.get());
        QCOMPARE(panel.text(), QStringLiteral("ACGTNACGTT"));
        // Typing changes neither the read nor the text, whose letters keep the indexes of the
        // bases; the keys still select, and the selection goes out.
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.editor()->toPlainText(), QStringLiteral("ACGTNACGTT"));
        // Made after the trace is set, so that only what the keys do is recorded.
        QSignalSpy selections(&panel, &SequencePanelWidget::selectionChanged);
        QTest::keyClicks(panel.editor(), QStringLiteral("GG"));
        QTest::keyClick(panel.editor(), Qt::Key_Delete);
        QCOMPARE(panel.editor()->toPlainText(), QStringLiteral("ACGTNACGTT"));
        QCOMPARE(trace->sequence().toString(), QStringLiteral("ACGTNACGTT"));
        // The cursor stands at 0 after the load. Right takes it to 1, and the two shifted presses
        // stretch the selection to 3, which goes out as position 1, length 2.
        QTest::keyClick(panel.editor(), Qt::Key_Right);
        QTest::keyClick(panel.editor(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(panel.editor(), Qt::Key_Right, Qt::ShiftModifier);
        // Asked first because last() on an empty list is not allowed.
        QVERIFY(!selections.isEmpty());
        QCOMPARE(selections.last(), QVariantList({1, 2}));
        // A null trace is valid input and empties the panel.
        panel.setTrace(nullptr);
        QVERIFY(panel.text().isEmpty());
    }

    void sequenceWaitsUntilShown()
    {
        // Laying out and colouring a long read is the dearest part of a load: a hidden panel
        // keeps the text aside until it is shown (or someone asks for its editor).
        SequencePanelWidget panel;
        std::unique_ptr<Trace> trace(makeTrace("ACGTNACGTT"));
        panel.setTrace(trace.get());
        // Found among the children on purpose: calling editor() would itself bring the text into
        // the document, and the emptiness checked next could not be seen.
        QPlainTextEdit *edit = panel.findChild<QPlainTextEdit *>();
        QVERIFY(edit);
        QVERIFY(edit->document()->isEmpty());
        // The panel answers with the whole text although its document is still empty, so callers
        // need not care whether it has been shown.
        QCOMPARE(panel.text(), QStringLiteral("ACGTNACGTT"));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(edit->toPlainText(), QStringLiteral("ACGTNACGTT"));
        // Shown, a new text goes in at once.
        panel.setText(QStringLiteral("GATTACA"));
        QCOMPARE(edit->toPlainText(), QStringLiteral("GATTACA"));
        // A read holds no spaces: lines break anywhere, which keeps a long read's layout linear.
        QCOMPARE(edit->wordWrapMode(), QTextOption::WrapAnywhere);
    }

    void longReadColouredWhereShown()
    {
        // A read far longer than the panel shows: wherever the editor is scrolled to, the
        // letters in view carry their colours, and a selection there still selects those bases.
        QString text;
        // Joins pieces of one to three letters from a shifting start: "A", "AC", "CGT", "G" and so
        // on. A piece that starts near the end of the pattern is cut short, as at i = 8, where
        // three letters are asked for and "CA" is all there is.
        for (int i = 0; text.size() < 60000; ++i)
            text += QStringLiteral("AACGTTTGCA").mid(i % 10, 1 + i % 3);
        SequencePanelWidget panel;
        // Small enough that the read needs scrolling, which the check on the scroll bar below
        // confirms.
        panel.resize(300, 400);
        panel.setText(text);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QPlainTextEdit *edit = panel.editor();
        // Gives the indexes of the letters in view that lack their colour; an empty list means all
        // is well. It reads the layout afresh at each call, so it can be repeated after every
        // scroll.
        const auto uncolouredInView = [&] {
            const int first = edit->cursorForPosition(QPoint(0, 0)).position();
            // Viewport pixels run from 0 to width - 1 and height - 1, so this is the last pixel
            // inside.
            const QPoint corner(edit->viewport()->width() - 1, edit->viewport()->height() - 1);
            const int last = edit->cursorForPosition(corner).position();
            QVector<bool> coloured(text.size(), false);
            // The text has no line breaks, so the whole read is the first block and the positions
            // in its layout are base indexes.
            for (const QTextLayout::FormatRange &range :
                 edit->document()->firstBlock().layout()->formats()) {
                // A range is judged by the letter it starts at: its colour must be that letter's
                // trace colour at half the brightness, which is what darker(200) gives. Any other
                // range leaves its letters marked as uncoloured.
                if (range.format.foreground().color() !=
                    TraceColor::colorsHash.value(text.at(range.start)).darker(200))
                    continue;
                for (int i = range.start; i < range.start + range.length; ++i)
                    coloured[i] = true;
            }
            QVector<int> missing;
            // The second condition matters at the very end of the read, where the cursor can stand
            // behind the last letter, at text.size(), which is no valid index.
            for (int i = first; i <= last && i < text.size(); ++i) {
                if (!coloured[i])
                    missing.append(i);
            }
            return missing;
        };
        QScrollBar *bar = edit->verticalScrollBar();
        // Without room to scroll, every check below would look at the same letters and prove
        // nothing.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(uncolouredInView(), QVector<int>());
        // A jump to the end, one back to the middle, a short step of three that leaves most of the
        // view in place, and the return to the top.
        for (int value : {bar->maximum(), bar->maximum() / 2, bar->maximum() / 2 + 3, 0}) {
            bar->setValue(value);
            QCOMPARE(uncolouredInView(), QVector<int>());
        }
        // The keys move the editor without a word from its scroll bar.
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(uncolouredInView(), QVector<int>());
        for (int page = 0; page < 4; ++page)
            QTest::keyClick(edit, Qt::Key_PageUp);
        QCOMPARE(uncolouredInView(), QVector<int>());
        bar->setValue(bar->maximum());
        QSignalSpy spy(&panel, &SequencePanelWidget::selectionChanged);
        QTextCursor cursor = edit->textCursor();
        // The first call sets both ends of the selection and the second moves only one. In a read
        // of 60000 letters that selects 59980 up to 59985, so position 59980 and length 5 are
        // expected.
        cursor.setPosition(text.size() - 20);
        cursor.setPosition(text.size() - 15, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        QCOMPARE(spy.last(), QVariantList({text.size() - 20, 5}));
    }

    void selectionSignal()
    {
        SequencePanelWidget panel;
        std::unique_ptr<Trace> trace(makeTrace("ACGTACGTACGTACGTACGT"));
        panel.setTrace(trace.get());
        QSignalSpy spy(&panel, &SequencePanelWidget::selectionChanged);
        // The panel is never shown here; asking for the editor is what puts the text into it, so
        // that position 10 exists.
        QTextCursor cursor = panel.editor()->textCursor();
        cursor.setPosition(10);
        cursor.setPosition(15, QTextCursor::KeepAnchor);
        panel.editor()->setTextCursor(cursor);
        QCOMPARE(spy.last(), QVariantList({10, 5}));
        // Replacing the text drops the selection without selecting base 0 in the view.
        spy.clear();
        panel.setText(QStringLiteral("ACGT"));
        QCOMPARE(spy.count(), 0);
    }

    void highlighter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("bases and lower case") << QStringLiteral("ACGTN acgt");
        QTest::newRow("IUPAC codes") << QStringLiteral("RYKMSWBDHV");
        QTest::newRow("foreign letters") << QStringLiteral("XZ-*");
    }
    void highlighter()
    {
        QFETCH(QString, text);
        // The panel's editor, whose document carries the highlighter.
        SequencePanelWidget panel;
        panel.setText(text);
        // A syntax highlighter puts its colours into the block's layout and leaves the document's
        // own character formats alone, so they have to be looked for here.
        const QVector<QTextLayout::FormatRange> ranges =
            panel.editor()->document()->firstBlock().layout()->formats();
        for (int i = 0; i < text.size(); ++i) {
            QColor colour; // invalid: the document's default format
            for (const QTextLayout::FormatRange &range : ranges) {
                // A range covers its start but not its end: start 2 and length 3 mean letters 2, 3
                // and 4. The property is asked for because foreground() of a format without one
                // gives a default brush, whose black would pass for a colour.
                if (i >= range.start && i < range.start + range.length &&
                    range.format.hasProperty(QTextFormat::ForegroundBrush))
                    colour = range.format.foreground().color();
            }
            const QChar letter = text.at(i);
            // The colour table decides what is expected, not the name of the data row: a letter it
            // holds must be coloured, any other must keep the default format.
            if (TraceColor::colorsHash.contains(letter))
                QCOMPARE(colour, TraceColor::colorsHash.value(letter).darker(200));
            else
                QVERIFY2(!colour.isValid(), qPrintable(QString(letter)));
        }
    }

    void metadataTable_data()
    {
        QTest::addColumn<QVariantHash>("metadatas");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none") << QVariantHash() << QStringList();
        // Each value type has its own text form: the number 7 becomes "7" and the date its ISO
        // form.
        QTest::newRow("mixed types")
            << QVariantHash(
                   {{"MODL", QStringLiteral("3730")}, {"LANE", 7}, {"RUND", QDate(2024, 3, 5)}})
            << QStringList({"LANE=7", "MODL=3730", "RUND=2024-03-05"});
    }
    void metadataTable()
    {
        QFETCH(QVariantHash, metadatas);
        QFETCH(QStringList, rows);
        InfoPanelWidget panel;
        QCOMPARE(panel.windowTitle(), QStringLiteral("Metadata"));
        QCOMPARE(panel.model()->columnCount(), 2);
        QCOMPARE(panel.model()->rowCount(), 0);
        std::unique_ptr<Trace> trace(makeTrace("ACGT", metadatas));
        // Twice: a reload replaces the rows, it does not add to them.
        panel.setTrace(trace.get());
        panel.setTrace(trace.get());
        QStringList shown;
        for (int row = 0; row < panel.model()->rowCount(); ++row)
            shown.append(panel.model()->item(row, 0)->text() + QLatin1Char('=') +
                         panel.model()->item(row, 1)->text());
        // In the order Trace::keys gives them.
        QStringList expectedOrder;
        // A hash has no order to rely on, so the expected rows are sorted by the trace's own keys.
        // The "=" in the prefix keeps a key from matching a longer one that begins with it.
        for (const QString &key : trace->keys()) {
            for (const QString &row : rows) {
                if (row.startsWith(key + QLatin1Char('=')))
                    expectedOrder.append(row);
            }
        }
        QCOMPARE(shown, expectedOrder);
        // An expected row whose key the trace did not report would be missing from both lists
        // above; only the count reveals it.
        QCOMPARE(shown.size(), rows.size());
        QCOMPARE(panel.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Key"));
        QCOMPARE(panel.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
        QTableView *table = panel.table();
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
        QCOMPARE(table->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    }

    void windowPanels()
    {
        const QString file = corpusFile(QStringLiteral("3730.ab1"));
        if (file.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFilename(file);

        QCOMPARE(window.panels().size(), 4);
        // The tests below reach the sequence editor through panel(), so it has to be the first of
        // the four.
        QCOMPARE(window.panels().first(), window.panel());
        QList<QDockWidget *> docks;
        for (AbstractPanelWidget *panel : window.panels()) {
            QCOMPARE(panel->trace(), window.view()->trace());
            auto *dock = qobject_cast<QDockWidget *>(panel->parentWidget());
            QVERIFY(dock);
            // The differences, a wide table, and the alleles, two long lines, lie under the
            // trace.
            QCOMPARE(window.dockWidgetArea(dock),
                     docks.size() < 2 ? Qt::LeftDockWidgetArea : Qt::BottomDockWidgetArea);
            QVERIFY(dock->isHidden());
            docks.append(dock);
        }
        QCOMPARE(docks.at(0)->windowTitle(), QStringLiteral("Sequence"));
        QCOMPARE(docks.at(1)->windowTitle(), QStringLiteral("Metadata"));
        QCOMPARE(docks.at(2)->windowTitle(), QStringLiteral("Differences"));
        QCOMPARE(docks.at(3)->windowTitle(), QStringLiteral("Alleles"));
        // The cast is unchecked; it rests on the title comparison above, which places the metadata
        // panel at index 1.
        auto *info = static_cast<InfoPanelWidget *>(window.panels().at(1));
        QCOMPARE(info->model()->rowCount(), window.view()->trace()->keys().size());

        // The "&View" entry shows a panel.
        findAction(window.menuBar(), {"&View", "Metadata"})->trigger();
        QVERIFY(docks.at(1)->isVisible());
        QVERIFY(findAction(window.menuBar(), {"&View", "Metadata"})->isChecked());
        // Both shown, they share one tab group on the left.
        findAction(window.menuBar(), {"&View", "Sequence"})->trigger();
        QVERIFY(docks.at(0)->isVisible());
        // Qt lists only the other members of a tab group, so the sequence dock itself is not in
        // the answer.
        QCOMPARE(window.tabifiedDockWidgets(docks.at(0)), QList<QDockWidget *>({docks.at(1)}));
    }

    void panelSelectsInView()
    {
        const QString file = corpusFile(QStringLiteral("3730.ab1"));
        if (file.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.setFilename(file);
        // The window is not shown, so this call also brings the sequence into the editor; the
        // positions below need it there.
        QPlainTextEdit *edit = window.panel()->editor();
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(10);
        cursor.setPosition(15, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        // From 10 up to 15 makes five bases. The selection has travelled from the editor through
        // the window to the view, and the status bar reports the same pair.
        QCOMPARE(window.view()->currentSelection().pos, 10);
        QCOMPARE(window.view()->currentSelection().length, 5);
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("position: 10 length: 5"));

        // A plain click (the selection goes) leaves a cursor at the click.
        cursor.setPosition(12);
        edit->setTextCursor(cursor);
        QCOMPARE(window.view()->currentSelection().pos, 12);
        QCOMPARE(window.view()->currentSelection().length, 0);
    }

    void mouseChosenBasesTakeTheKeys()
    {
        // Bases chosen with the mouse in the panel (a click, then a shift-click): the letter
        // typed next corrects them in the read.
        const QString file = corpusFile(QStringLiteral("3730.ab1"));
        if (file.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.show();
        window.setFilename(file);
        findAction(window.menuBar(), {"&View", "Sequence"})->trigger();
        // A widget has keyboard focus only in the active window, and the focus is what this test
        // is about.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPlainTextEdit *edit = window.panel()->editor();
        QTRY_VERIFY(edit->isVisible());
        // Gives the point of the caret in front of a base, in viewport coordinates, which is why
        // the clicks go to the viewport and not to the editor.
        const auto at = [edit](int position) {
            QTextCursor cursor(edit->document());
            cursor.setPosition(position);
            return edit->cursorRect(cursor).center();
        };
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, at(40));
        // The first click leaves the anchor at 40 and this one extends to 43, which covers bases
        // 40, 41 and 42.
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(43));
        QCOMPARE(window.view()->currentSelection().pos, 40);
        QCOMPARE(window.view()->currentSelection().length, 3);
        // The click was in the panel, yet the focus has moved to the view, which is where the next
        // key must arrive.
        QVERIFY(window.view()->hasFocus());
        // Sent to whatever holds the focus, as a real key press would be. The small letter enters
        // the read as a capital, once for each chosen base.
        QTest::keyClick(QApplication::focusWidget(), 'n');
        QCOMPARE(window.view()->trace()->sequence().byteArray().mid(40, 3), QByteArray("NNN"));
        // Three bases changed, but a single undo brings them back.
        QCOMPARE(window.undoStack()->count(), 1);
    }
};

QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
