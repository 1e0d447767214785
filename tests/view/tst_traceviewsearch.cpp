// Regular-expression search over the called bases and stepping through its matches.

#include "viewtesthelpers.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace ViewTest;

// Runs a TraceView's search() and its two stepping methods on a 20-base trace and checks the match
// count, the signals and the selection they leave. Qt Test calls init() before each data row, so
// every row starts from a new view with a known selection. Stepping moves through the matches of
// the latest search(), so the stepping tests search first.
class TestTraceViewSearch : public QObject
{
    Q_OBJECT

private:
    // ACG at 2, 7 and 13.
    static QByteArray bases() { return QByteArrayLiteral("TTACGTTACGTTTACGTTTT"); }
    std::unique_ptr<TraceView> mView;

    static QList<int> selection(const TraceView &view)
    {
        return {view.currentSelection().pos, view.currentSelection().length};
    }

private slots:
    void init()
    {
        mView = std::make_unique<TraceView>();
        mView->resize(400, 300);
        mView->setTrace(makeTrace(bases()));
        // Neither a match of the patterns below nor the cleared {0, 0}, so a kept selection can be
        // told from a cleared or moved one.
        mView->setSelection(4, 2);
    }
    void cleanup() { mView.reset(); }

    void search_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("matches");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("lower case finds the first ACG") << "acg" << 3 << QList<int> {2, 3};
        // Bases 10 to 13 read TTTA: three T, then the A of the third ACG.
        QTest::newRow("a regular expression") << "T{3}A" << 1 << QList<int> {10, 4};
        QTest::newRow("empty clears the selection") << "" << 0 << QList<int> {0, 0};
        QTest::newRow("invalid clears the selection") << "(" << 0 << QList<int> {0, 0};
        QTest::newRow("no match keeps the selection") << "gattaca" << 0 << QList<int> {4, 2};
        QTest::newRow("no IUPAC expansion") << "ANG" << 0 << QList<int> {4, 2};
    }
    void search()
    {
        QFETCH(QString, pattern);
        QFETCH(int, matches);
        QFETCH(QList<int>, selected);
        QSignalSpy counts(mView.get(), &TraceView::matchCountChanged);
        mView->search(pattern);
        QCOMPARE(counts.count(), 1);
        QCOMPARE(counts.first().first().toInt(), matches);
        QCOMPARE(mView->matchCount(), matches);
        QCOMPARE(selection(*mView), selected);
    }

    void stepping_data()
    {
        QTest::addColumn<QString>("steps"); // n for next, p for previous
        QTest::addColumn<int>("start");
        // Stepping stops at either end without wrapping: "nnn" goes from 2 to 7, to 13, and stays
        // at 13.
        QTest::newRow("next once") << "n" << 7;
        QTest::newRow("next three times ends on the third") << "nnn" << 13;
        QTest::newRow("previous from the first stays") << "p" << 2;
        QTest::newRow("there and back") << "nnp" << 7;
    }
    void stepping()
    {
        QFETCH(QString, steps);
        QFETCH(int, start);
        mView->search(QStringLiteral("ACG"));
        // Created after the search, whose own selection change must not count. A step that stays
        // on its match still emits, so signals equal steps.
        QSignalSpy selections(mView.get(), &TraceView::selectionChanged);
        for (const QChar step : steps) {
            if (step == 'n')
                mView->selectNextSearch();
            else
                mView->selectPreviousSearch();
        }
        QCOMPARE(selections.count(), steps.size());
        QCOMPARE(selection(*mView), (QList<int> {start, 3}));
    }

    void aNewSearchStartsAtTheFirstMatch()
    {
        mView->search(QStringLiteral("ACG"));
        mView->selectNextSearch();
        mView->selectNextSearch();
        // Searched while the match at 13 is selected: the stepping position must restart too, or
        // the next step would miss 7.
        mView->search(QStringLiteral("ACGT"));
        QCOMPARE(selection(*mView), (QList<int> {2, 4}));
        mView->selectNextSearch();
        QCOMPARE(selection(*mView), (QList<int> {7, 4}));
    }

    void steppingWithoutMatchesDoesNothing()
    {
        mView->search(QStringLiteral("gattaca"));
        QSignalSpy selections(mView.get(), &TraceView::selectionChanged);
        // Unlike a step held at the first or last match, a step with no matches emits nothing.
        mView->selectNextSearch();
        mView->selectPreviousSearch();
        QCOMPARE(selections.count(), 0);
    }

    void withoutTraceNothingIsFound()
    {
        TraceView view;
        QSignalSpy counts(&view, &TraceView::matchCountChanged);
        view.search(QStringLiteral("ACG"));
        QCOMPARE(counts.count(), 1);
        QCOMPARE(counts.first().first().toInt(), 0);
        QCOMPARE(view.matchCount(), 0);
    }
};

QTEST_MAIN(TestTraceViewSearch)
#include "tst_traceviewsearch.moc"
