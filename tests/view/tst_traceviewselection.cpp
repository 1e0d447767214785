// Selection rules, shift-click, clipboard, cut and paste, and who keeps a replaced trace alive.

#include "viewtesthelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <memory>

using namespace ViewTest;

// Checks how a TraceView clamps and reports its selection, how clicks, clipboard, cut and paste
// work through it, and how long a replaced trace can still be read. Each data row gets its own
// shown view with a 40-base trace from init(), and most tests act on it, then compare the
// selection as a {start, length} pair. The view takes over the traces passed to setTrace(), while
// a piece returned by cutTrace() belongs to the caller.
class TestTraceViewSelection : public QObject
{
    Q_OBJECT

private:
    static constexpr int kBases = 40;
    std::unique_ptr<TraceViewProbe> mView;

    // Clicks the middle of a base's cell, the view scrolled to the start first.
    void clickBase(int base, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Selecting a base scrolls the view, so a second click would otherwise start from another
        // offset. Scrolling has to come before traceToView(), whose result depends on it, and the
        // base must lie within the first screenful.
        mView->jumpTo(0);
        const int x = mView->traceToView(base * kSpacing + kSpacing / 2);
        QTest::mouseClick(mView->viewport(), Qt::LeftButton, modifiers, QPoint(x, 100));
    }

    static QList<int> selection(const TraceView &view)
    {
        return {view.currentSelection().pos, view.currentSelection().length};
    }

private slots:
    void init()
    {
        mView = std::make_unique<TraceViewProbe>();
        mView->resize(400, 300);
        mView->setTrace(makeTrace(cycle(kBases)));
        mView->show();
        // Waits until the window is really on screen, so that clicks and scroll ranges work with
        // its final geometry.
        QVERIFY(QTest::qWaitForWindowExposed(mView.get()));
    }
    void cleanup() { mView.reset(); }

    void setSelectionRules_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("plain") << 3 << 4 << QList<int> {3, 4};
        // A negative length gives start pos + length - 1 and length 2 - length: 5 and -3 become 5
        // - 3 - 1 = 1 and 2 + 3 = 5, so bases 1 to 5 are selected, the given one included.
        QTest::newRow("negative length selects leftward") << 5 << -3 << QList<int> {1, 5};
        // A start outside the trace is moved to the nearest base with its length kept; only then
        // is the end cut to the trace.
        QTest::newRow("negative start") << -4 << 2 << QList<int> {0, 2};
        QTest::newRow("start past the end") << kBases + 5 << 1 << QList<int> {kBases - 1, 1};
        QTest::newRow("end past the end") << kBases - 2 << 10 << QList<int> {kBases - 2, 2};
        QTest::newRow("cursor") << 6 << 0 << QList<int> {6, 0};
        // The leftward rule gives start 1 - 5 - 1 = -5 and length 7; the start moves to 0 and the
        // 7 stays.
        QTest::newRow("leftward past the start") << 1 << -5 << QList<int> {0, 7};
        // In these rows a plain int sum or negation would overflow: INT_MAX + INT_MAX, or
        // -INT_MIN. The result must still be the clamped one.
        QTest::newRow("largest start and length")
            << INT_MAX << INT_MAX << QList<int> {kBases - 1, 1};
        QTest::newRow("smallest start and length") << INT_MIN << INT_MIN << QList<int> {0, kBases};
        QTest::newRow("smallest length") << 5 << INT_MIN << QList<int> {0, kBases};
        QTest::newRow("largest length") << kBases - 2 << INT_MAX << QList<int> {kBases - 2, 2};
    }
    void setSelectionRules()
    {
        QFETCH(int, pos);
        QFETCH(int, length);
        QFETCH(QList<int>, expected);
        QSignalSpy spy(mView.get(), &TraceView::selectionChanged);
        mView->setSelection(pos, length);
        QCOMPARE(selection(*mView), expected);
        QCOMPARE(spy.count(), 1);
        // The signal carries the selection after clamping, not the arguments passed in.
        QCOMPARE(spy.first().at(0).toInt(), expected[0]);
        QCOMPARE(spy.first().at(1).toInt(), expected[1]);
    }

    void peaksAtTheEndsOfTheIntRange()
    {
        // Peak locations come from the file: selecting a base at either end of the int range
        // scrolls as far as the bar goes, and nothing overflows on the way.
        QHash<QChar, QVector<int>> datas;
        for (const char letter : {'A', 'C', 'G', 'T'})
            datas.insert(QChar::fromLatin1(letter), QVector<int>(30, 100));
        mView->setTrace(
            new Trace(datas, {INT_MIN, 15, INT_MAX}, {20, 20, 20}, Sequence("ACG"), {}));
        // Goes from one extreme to the other before the middle base, so the distance between two
        // successive peaks exceeds the int range.
        for (const int base : {0, 2, 1}) {
            mView->setSelection(base, 1);
            QCOMPARE(selection(*mView), (QList<int> {base, 1}));
            // Scrolling goes on after setSelection() returns; this lets the event loop carry it
            // out before the next base is selected.
            QTest::qWait(600);
        }
    }

    void defaultLengthIsOne()
    {
        mView->setSelection(7);
        QCOMPARE(selection(*mView), (QList<int> {7, 1}));
    }

    void selectionScrollsItsFirstBaseToTheMiddle()
    {
        mView->setSelection(25, 2);
        // Half a page left of the base's position puts that base in the middle; the selection's
        // length plays no part.
        const int target = 25 * kSpacing + 5 - mView->horizontalScrollBar()->pageStep() / 2;
        QTRY_COMPARE(mView->scrollValue(), target);
    }

    void selectAllAndClear()
    {
        QSignalSpy spy(mView.get(), &TraceView::selectionChanged);
        mView->selectAll();
        QCOMPARE(selection(*mView), (QList<int> {0, kBases}));
        // selectAll() changes the selection without emitting, so the single signal counted below
        // comes from clearSelection().
        QCOMPARE(spy.count(), 0);
        mView->clearSelection();
        QCOMPARE(selection(*mView), (QList<int> {0, 0}));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first(), (QList<QVariant> {0, 0}));
    }

    void withoutValidTraceNothingIsSelected()
    {
        TraceView view;
        QSignalSpy spy(&view, &TraceView::selectionChanged);
        view.setSelection(3, 2);
        view.selectAll();
        // {20, 10} is what a new view starts with; both calls leave it alone when there is no
        // trace.
        QCOMPARE(selection(view), (QList<int> {20, 10}));
        QCOMPARE(spy.count(), 0);
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        view.copySequence();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        QVERIFY(!view.cutTrace(0, 1));
    }

    void click_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("shiftClicked");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("rightward") << 10 << 14 << QList<int> {10, 5};
        QTest::newRow("on the anchor") << 10 << 10 << QList<int> {10, 1};
        // The anchor counts as selected on both sides. The length is clicked - anchor + 1, here 6
        // - 10 + 1 = -3, which the leftward rule turns into start 6 and length 5.
        QTest::newRow("leftward, both ends included") << 10 << 6 << QList<int> {6, 5};
        // The same sum gives 9 - 10 + 1 = 0, hence a cursor at the anchor.
        QTest::newRow("just left of the start gives a cursor") << 10 << 9 << QList<int> {10, 0};
    }
    void click()
    {
        QFETCH(int, anchor);
        QFETCH(int, shiftClicked);
        QFETCH(QList<int>, expected);
        clickBase(anchor);
        QCOMPARE(selection(*mView), (QList<int> {anchor, 1}));
        clickBase(shiftClicked, Qt::ShiftModifier);
        QCOMPARE(selection(*mView), expected);
    }

    void otherButtonsSelectNothing()
    {
        mView->jumpTo(0);
        QTest::mouseClick(mView->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(selection(*mView), (QList<int> {20, 10}));
    }

    void copyPutsTheBasesOnTheClipboard_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::newRow("three bases") << 4 << 3 << QStringLiteral("ACG");
        // Only bases 37 to 39 exist, so the length of 10 is cut to 3.
        QTest::newRow("to the end") << 37 << 10 << QStringLiteral("CGT");
        QTest::newRow("zero length gives an empty text") << 5 << 0 << QString();
    }
    void copyPutsTheBasesOnTheClipboard()
    {
        QFETCH(int, pos);
        QFETCH(int, length);
        QFETCH(QString, text);
        // With text already there, the zero-length row shows that copying a cursor overwrites the
        // clipboard with an empty text.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        mView->setSelection(pos, length);
        mView->copySequence();
        QCOMPARE(QApplication::clipboard()->text(), text);
    }

    void cutAndPasteBack()
    {
        QSignalSpy spy(mView.get(), &TraceView::selectionChanged);
        std::unique_ptr<Trace> piece(mView->cutTrace(10, 5));
        QVERIFY(piece);
        QCOMPARE(piece->baseCount(), 5);
        QCOMPARE(mView->trace()->baseCount(), kBases - 5);
        QCOMPARE(selection(*mView), (QList<int> {0, 0}));
        QCOMPARE(spy.takeLast(), (QList<QVariant> {0, 0}));
        // The range ends half a viewport before the trace does, so the last sample can reach the
        // middle; it has to follow the shorter trace.
        QCOMPARE(mView->horizontalScrollBar()->maximum(),
                 std::max(0, mView->trace()->length() - mView->viewport()->width() / 2));

        // The piece returns to base 10 although the selection is now {0, 0}, so the paste position
        // does not come from the selection. The pointer is only lent: unique_ptr still frees the
        // piece.
        mView->pasteTrace(piece.get());
        QCOMPARE(mView->trace()->baseCount(), kBases);
        QCOMPARE(mView->trace()->sequence().byteArray(), cycle(kBases));
        QCOMPARE(selection(*mView), (QList<int> {10, 5}));
        QCOMPARE(spy.takeLast(), (QList<QVariant> {10, 5}));

        mView->pasteTrace(nullptr);
        QCOMPARE(mView->trace()->baseCount(), kBases);
    }

    void revertKeepsSelectionAndRange()
    {
        mView->setSelection(3, 4);
        const int maximum = mView->horizontalScrollBar()->maximum();
        mView->revert();
        QCOMPARE(mView->trace()->sequence().byteArray().left(4), QByteArray("ACGT"));
        QCOMPARE(selection(*mView), (QList<int> {3, 4}));
        QCOMPARE(mView->horizontalScrollBar()->maximum(), maximum);
    }

    void selectionSurvivesAnotherTrace()
    {
        // Kept where the other trace has the bases, cut to it where it does not: a selection
        // is always one the view draws.
        mView->setSelection(3, 4);
        mView->setTrace(makeTrace(cycle(10)));
        QCOMPARE(selection(*mView), (QList<int> {3, 4}));
        mView->setSelection(7, 3);
        mView->setTrace(makeTrace(cycle(5)));
        // Same clamping as in setSelection(): start 7 moves to the last base, 4, and one base is
        // left.
        QCOMPARE(selection(*mView), (QList<int> {4, 1}));
    }

    void replacedTraceStaysAliveForOneLoad()
    {
        // The trace replaced last stays alive until the next replacement or its release, so a
        // pointer taken to the shown trace stays good until its holder gets the new one; under
        // the sanitizer build a freed trace read here fails the test.
        const Trace *first = mView->trace();
        Trace *broken = new Trace({}, {}, {}, Sequence(), {});
        mView->setTrace(broken);
        QVERIFY(!mView->isValid());
        QVERIFY(!mView->isEnabled());
        QCOMPARE(mView->trace(), broken);
        QCOMPARE(first->baseCount(), kBases);

        // A null trace is ignored: the shown one stays.
        mView->setTrace(nullptr);
        QCOMPARE(mView->trace(), broken);

        mView->setTrace(makeTrace(cycle(12)));
        QVERIFY(mView->isEnabled());
        // Now the broken trace is the replaced one, so it is still readable, while the first may
        // no longer be touched.
        QCOMPARE(broken->baseCount(), 0);
        const Trace *second = mView->trace();
        // Frees the broken trace but not the shown one, which is read again below; a second call
        // with nothing left to free must do no harm.
        mView->releaseReplacedTrace();
        mView->releaseReplacedTrace();

        mView->setTrace(makeTrace(cycle(14)));
        QCOMPARE(second->baseCount(), 12);
        mView->setTrace(makeTrace(cycle(16)));
        // The shown trace handed over again stays shown, and owned once.
        mView->setTrace(const_cast<Trace *>(mView->trace()));
        QCOMPARE(mView->trace()->baseCount(), 16);
        // Every trace left is freed with the view (the leak checker watches cleanup).
    }
};

QTEST_MAIN(TestTraceViewSelection)
#include "tst_traceviewselection.moc"
