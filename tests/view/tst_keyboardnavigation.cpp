// Moving along the read from the keyboard: arrows, Shift with arrows, Home and End, and the
// letters and Delete key that ask for edits.

#include "viewtesthelpers.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace ViewTest;

// Sends key presses to a view of 200 bases and checks the selection, the scroll position and the
// signals that follow. A selection is a first base and a length. Length 0 is a cursor in front of
// that base: at 50 it stands between bases 49 and 50.
class TestKeyboardNavigation : public QObject
{
    Q_OBJECT

private:
    // Owns the layout and the view through Qt's parent links.
    std::unique_ptr<QWidget> mWindow;
    // Not owned here; it dangles after cleanup() until the next init() sets it again.
    TraceViewProbe *mView = nullptr;

    // Presses each key of a list such as "Right", "Shift+Left", "End".
    void press(const QStringList &keys)
    {
        for (const QString &name : keys) {
            const QKeySequence sequence(name);
            // Key and modifiers come packed in one int, and the mask parts them: "Shift+Left"
            // gives Key_Left and ShiftModifier.
            const int combined = sequence[0];
            QTest::keyClick(mView, Qt::Key(combined & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
        }
    }

private slots:
    // Runs before each test and each data row, so no selection or scroll position carries over.
    void init()
    {
        mWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(mWindow.get());
        mView = new TraceViewProbe;
        layout->addWidget(mView);
        mWindow->resize(400, 300);
        mView->setTrace(makeTrace(cycle(200)));
        mWindow->show();
        // The view has its final size only once the window is shown, and the scrolling test
        // depends on that size.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
        mView->setFocus();
    }
    void cleanup() { mWindow.reset(); }

    void moves_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("expectedPos");
        QTest::addColumn<int>("expectedLength");

        QTest::newRow("right") << 10 << 1 << QStringList {"Right"} << 11 << 1;
        QTest::newRow("left twice") << 10 << 1 << QStringList {"Left", "Left"} << 8 << 1;
        QTest::newRow("left stops at the first base") << 0 << 1 << QStringList {"Left"} << 0 << 1;
        QTest::newRow("right stops at the last base")
            << 199 << 1 << QStringList {"Right"} << 199 << 1;
        QTest::newRow("home") << 50 << 3 << QStringList {"Home"} << 0 << 1;
        QTest::newRow("end") << 50 << 3 << QStringList {"End"} << 199 << 1;
        QTest::newRow("left from several goes to their first")
            << 50 << 3 << QStringList {"Left"} << 50 << 1;
        // Bases 50 to 52 are selected. The first arrow only collapses the selection to its end, 50
        // + 3 - 1 = 52, and does not step beyond it.
        QTest::newRow("right from several goes to their last")
            << 50 << 3 << QStringList {"Right"} << 52 << 1;
        QTest::newRow("right from a cursor takes the base after it")
            << 50 << 0 << QStringList {"Right"} << 50 << 1;
        QTest::newRow("left from a cursor takes the base before it")
            << 50 << 0 << QStringList {"Left"} << 49 << 1;
        QTest::newRow("shift+right extends")
            << 10 << 1 << QStringList {"Shift+Right", "Shift+Right"} << 10 << 3;
        QTest::newRow("shift+left extends leftward")
            << 10 << 1 << QStringList {"Shift+Left", "Shift+Left"} << 8 << 3;
        // The anchor is base 10. The keys give 10 to 11, then 10 alone, then 9 to 10: position 9,
        // length 2. The anchor stays selected throughout.
        QTest::newRow("shift back over the anchor")
            << 10 << 1 << QStringList {"Shift+Right", "Shift+Left", "Shift+Left"} << 9 << 2;
        QTest::newRow("shift+left shrinks what shift+right grew")
            << 10 << 1 << QStringList {"Shift+Right", "Shift+Right", "Shift+Left"} << 10 << 2;
        // Bases 190 to 199, both included, make ten.
        QTest::newRow("shift+end") << 190 << 1 << QStringList {"Shift+End"} << 190 << 10;
        QTest::newRow("shift+home") << 5 << 1 << QStringList {"Shift+Home"} << 0 << 6;
        QTest::newRow("shift+right stops at the last base")
            << 198 << 1 << QStringList {"Shift+Right", "Shift+Right", "Shift+Right"} << 198 << 2;
    }
    void moves()
    {
        QFETCH(int, pos);
        QFETCH(int, length);
        QFETCH(QStringList, keys);
        QFETCH(int, expectedPos);
        QFETCH(int, expectedLength);
        // Set before the spy exists, so that this change is not counted with those of the keys.
        mView->setSelection(pos, length);
        QSignalSpy spy(mView, &TraceView::selectionChanged);
        press(keys);
        QCOMPARE(mView->currentSelection().pos, expectedPos);
        QCOMPARE(mView->currentSelection().length, expectedLength);
        // Each key tells the status bar.
        QCOMPARE(spy.count(), keys.size());
        QCOMPARE(spy.last().at(0).toInt(), expectedPos);
        QCOMPARE(spy.last().at(1).toInt(), expectedLength);
    }

    void scrollsOnlyAsFarAsNeeded()
    {
        // 200 bases of 10 samples at 2 pixels a sample: the 400-pixel window shows fewer than
        // twenty. A move within the view does not scroll; one past its edge brings the base in
        // near that edge, not to the centre.
        mView->setSelection(20, 1);
        mView->jumpTo(150);
        const int page = mView->horizontalScrollBar()->pageStep();
        // Selects again after the jump, so the test starts from base 20 with the view at sample
        // 150. Base 21 lies a little past sample 210, well inside the page.
        mView->selectBases(20, 1);
        press({"Right"});
        QCOMPARE(mView->scrollValue(), 150);
        // As many steps as a full page holds. The walk starts inside the page, so it is sure to
        // pass the right edge.
        const int visibleBases = page / kSpacing;
        for (int i = 0; i < visibleBases; ++i)
            press({"Right"});
        const int location = mView->trace()->baseLocations().at(mView->currentSelection().pos);
        QVERIFY(location >= mView->scrollValue());
        QVERIFY(location <= mView->scrollValue() + page);
        // Beyond the middle of the page: a view that centred the base would put it at about half.
        QVERIFY2(location > mView->scrollValue() + page / 2,
                 "the base came in at the right edge, not to the centre");
        press({"Home"});
        QCOMPARE(mView->scrollValue(), 0);
    }

    void lettersAndDeleteAskForEdits()
    {
        // The view changes no call itself: it tells what was typed over which bases.
        QSignalSpy typed(mView, &TraceView::callsTyped);
        QSignalSpy inserted(mView, &TraceView::insertRequested);
        QSignalSpy removed(mView, &TraceView::removeRequested);
        const QByteArray bases = mView->trace()->sequence().byteArray();

        mView->setSelection(7, 3);
        QTest::keyClick(mView, 'y');
        QCOMPARE(typed.count(), 1);
        // First base, length and letter. The lower-case y that was typed is reported as a capital.
        QCOMPARE(typed.last(), QVariantList({7, 3, QVariant::fromValue('Y')}));
        QTest::keyClick(mView, Qt::Key_Delete); // several bases: the window's cut, not a call
        QCOMPARE(removed.count(), 0);
        mView->setSelection(7, 1);
        QTest::keyClick(mView, Qt::Key_Delete);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.last().at(0).toInt(), 7);

        // Arms the view for one letter: the next one typed is inserted and does not replace the
        // selection.
        mView->beginInsert();
        QVERIFY(mView->insertPending());
        QTest::keyClick(mView, 'C', Qt::ShiftModifier);
        QCOMPARE(inserted.count(), 1);
        // The new base goes behind the selected one, at 7 + 1 = 8.
        QCOMPARE(inserted.last(), QVariantList({8, QVariant::fromValue('C')}));
        QVERIFY(!mView->insertPending());
        // Still the one from the y above: a letter is reported either as typed or as inserted, not
        // as both.
        QCOMPARE(typed.count(), 1);
        QCOMPARE(mView->trace()->sequence().byteArray(), bases);
    }
};

QTEST_MAIN(TestKeyboardNavigation)
#include "tst_keyboardnavigation.moc"
