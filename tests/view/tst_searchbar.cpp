// The search bar: its items, its signals, and the colour of a pattern without matches.

#include "searchbar.h"
#include "traceview.h"
#include "viewtesthelpers.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace ViewTest;

// Runs every test on a fresh window that holds a view and a bar. Text typed into the bar's line
// edit reaches the view's search through a signal, the next and previous signals step the view's
// selection, and the match count comes back to the bar, where it decides the text colour. Qt Test
// calls init() before and cleanup() after each test function and each data row, so no pattern or
// selection carries over.
class TestSearchBar : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> mWindow;
    // Not owned here: adding both widgets to the layout makes them children of mWindow, which
    // deletes them. The pointers dangle from cleanup() until the next init().
    TraceView *mView = nullptr;
    SearchBar *mBar = nullptr;

    // Names the Active group, so the answer does not depend on whether the window has the focus.
    QColor textColour() const
    {
        return mBar->lineEdit()->palette().color(QPalette::Active, QPalette::Text);
    }

private slots:
    void init()
    {
        // Wired as the main window wires them.
        mWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(mWindow.get());
        mView = new TraceView;
        mBar = new SearchBar;
        layout->addWidget(mView);
        layout->addWidget(mBar);
        // "ACG" stands at 2 and at 7 in this sequence, which gives the positions and the count of
        // two that the tests below expect.
        mView->setTrace(makeTrace("TTACGTTACGTT"));
        connect(mBar, &SearchBar::textChanged, mView, &TraceView::search);
        connect(mBar, &SearchBar::nextPressed, mView, &TraceView::selectNextSearch);
        connect(mBar, &SearchBar::previousPressed, mView, &TraceView::selectPreviousSearch);
        connect(mView, &TraceView::matchCountChanged, mBar, &SearchBar::setMatchCount);
        mWindow->show();
        // Key clicks and focus need a window on screen. A failure here makes Qt Test skip the test
        // function.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    }
    void cleanup() { mWindow.reset(); }

    void itemsInOrder()
    {
        // Other tests pick actions by these indexes: the first closes the bar, 2 steps back and 3
        // steps forward. A new item in between breaks them too.
        const QList<QAction *> actions = mBar->actions();
        QCOMPARE(actions.size(), 6);
        QVERIFY(actions[0]->text().isEmpty());
        QCOMPARE(mBar->widgetForAction(actions[1]), mBar->lineEdit());
        QCOMPARE(actions[2]->text(), QStringLiteral("previous"));
        QCOMPARE(actions[3]->text(), QStringLiteral("next"));
        // The search switches come last, both off.
        QCOMPARE(actions[4], mBar->iupacAction());
        QCOMPARE(actions[4]->text(), QStringLiteral("IUPAC codes"));
        QCOMPARE(actions[5], mBar->bothStrandsAction());
        QCOMPARE(actions[5]->text(), QStringLiteral("Both strands"));
        for (const QAction *action : {actions[4], actions[5]}) {
            QVERIFY(action->isCheckable());
            QVERIFY(!action->isChecked());
        }
        QCOMPARE(mBar->lineEdit()->placeholderText(), QStringLiteral("Search pattern ..."));
        QCOMPARE(actions[2]->shortcut(), QKeySequence(QKeySequence::FindPrevious));
        // The expected tool tip is built from the platform's own key sequence, since the standard
        // find keys differ between systems.
        QCOMPARE(
            actions[3]->toolTip(),
            QStringLiteral("Next (%1)")
                .arg(QKeySequence(QKeySequence::FindNext).toString(QKeySequence::PortableText)));
        QCOMPARE(
            actions[2]->toolTip(),
            QStringLiteral("Previous (%1)")
                .arg(
                    QKeySequence(QKeySequence::FindPrevious).toString(QKeySequence::PortableText)));
        // With the text beside the icon, a right-to-left button has its icon after the text.
        QCOMPARE(mBar->widgetForAction(actions[3])->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(mBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }

    void closeHides()
    {
        mBar->actions().first()->trigger();
        QVERIFY(mBar->isHidden());
    }

    void typingSearchesAndStepping()
    {
        QSignalSpy texts(mBar, &SearchBar::textChanged);
        QSignalSpy next(mBar, &SearchBar::nextPressed);
        QSignalSpy previous(mBar, &SearchBar::previousPressed);
        QTest::keyClicks(mBar->lineEdit(), QStringLiteral("acg"));
        // One signal for each key, not one for the finished pattern.
        QCOMPARE(texts.count(), 3);
        QCOMPARE(texts.last().first().toString(), QStringLiteral("acg"));
        QCOMPARE(mBar->text(), QStringLiteral("acg"));
        // The lower-case pattern finds the upper-case bases, and typing alone selects the first
        // match.
        QCOMPARE(mView->currentSelection().pos, 2);
        mBar->actions()[3]->trigger();
        QCOMPARE(next.count(), 1);
        QCOMPARE(mView->currentSelection().pos, 7);
        mBar->actions()[2]->trigger();
        QCOMPARE(previous.count(), 1);
        QCOMPARE(mView->currentSelection().pos, 2);
    }

    void returnStepsAndEscapeCloses()
    {
        QSignalSpy next(mBar, &SearchBar::nextPressed);
        QSignalSpy dismissed(mBar, &SearchBar::dismissed);
        QTest::keyClicks(mBar->lineEdit(), QStringLiteral("acg"));
        QTest::keyClick(mBar->lineEdit(), Qt::Key_Return);
        QCOMPARE(next.count(), 1);
        // Typing had selected the match at 2, so Return moves on to the second.
        QCOMPARE(mView->currentSelection().pos, 7);
        QTest::keyClick(mBar->lineEdit(), Qt::Key_Enter);
        QCOMPARE(next.count(), 2);
        QVERIFY(!mBar->isHidden());
        QCOMPARE(dismissed.count(), 0);

        QTest::keyClick(mBar->lineEdit(), Qt::Key_Escape);
        QVERIFY(mBar->isHidden());
        QCOMPARE(dismissed.count(), 1);
        // The pattern and the matches stay for the next time the bar opens.
        QCOMPARE(mBar->text(), QStringLiteral("acg"));
        QCOMPARE(mView->matchCount(), 2);
    }

    void patternWithoutMatchTurnsRed_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("red");
        QTest::newRow("no such motif") << "gattaca" << true;
        QTest::newRow("invalid pattern") << "(" << true;
        QTest::newRow("a match") << "acg" << false;
    }
    void patternWithoutMatchTurnsRed()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, red);
        // Read from the bar before typing, as the colour the field must return to.
        const QColor normal = mBar->palette().color(QPalette::Text);
        QTest::keyClicks(mBar->lineEdit(), pattern);
        // Comparing against the flag lets one line check both the red rows and the normal one.
        QCOMPARE(textColour() == QColor(Qt::red), red);
        QCOMPARE(mBar->lineEdit()->palette().color(QPalette::Disabled, QPalette::Text) ==
                     QColor(Qt::red),
                 red);
        // An empty field reports 0 matches but keeps the normal colour.
        mBar->lineEdit()->clear();
        QCOMPARE(textColour(), normal);
    }

    void searchActionToggles()
    {
        // init() shows the bar, so it is hidden first to let the first trigger open it.
        mBar->hide();
        // The action comes without a parent, so the caller must delete it.
        std::unique_ptr<QAction> action(
            mBar->createSearchAction(QStringLiteral("Find Sequence ...")));
        QCOMPARE(action->text(), QStringLiteral("Find Sequence ..."));
        QVERIFY(!action->parent());
        action->trigger();
        QVERIFY(!mBar->isHidden());
        // Focus may arrive only after some events are handled, so this polls instead of checking
        // once.
        QTRY_VERIFY(mBar->lineEdit()->hasFocus());
        action->trigger();
        QVERIFY(mBar->isHidden());
    }
};

// Widgets need the QApplication that this macro creates.
QTEST_MAIN(TestSearchBar)
#include "tst_searchbar.moc"
