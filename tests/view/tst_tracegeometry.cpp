// Samples to pixels and back, visibility and the first visible base, as pure functions: no
// widget, no application object. Values at the ends of the int range come from files.

#include "tracegeometry.h"

#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

namespace {
// Each slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name
// without that ending once for each row. A row holds the input and the expected result, and the
// test makes one call or two on a view 400 pixels wide. The expected values follow from column =
// (sample - scroll) * scale and its inverse, and results that would leave their range stop at its
// end instead of wrapping. The tests keep no state between them, so their order does not matter.
constexpr int kLimit = TraceGeometry::kPixelLimit;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
} // namespace

class TestTraceGeometry : public QObject
{
    Q_OBJECT

private slots:
    void toView_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<float>("scale");
        // Samples are 64 bits wide here because 0xFFFFFFFF does not fit an int. Qt Test checks the
        // type of each value against its column, so the literals need the qint64() around them.
        QTest::addColumn<qint64>("sample");
        QTest::addColumn<int>("column");
        QTest::newRow("2 px a sample") << 0 << 2.0f << qint64(10) << 20;
        QTest::newRow("scrolled") << 100 << 2.0f << qint64(110) << 20;
        QTest::newRow("left of the edge") << 100 << 2.0f << qint64(90) << -20;
        QTest::newRow("0.5 truncates") << 0 << 0.5f << qint64(7) << 3;
        // (97 - 100) * 0.5 is -1.5 and becomes -1, where rounding down would give -2.
        QTest::newRow("truncates toward zero") << 100 << 0.5f << qint64(97) << -1;
        QTest::newRow("a location of -2^31") << 0 << 2.0f << qint64(INT_MIN) << -kLimit;
        QTest::newRow("a location of 2^31 - 1") << 0 << 2.0f << qint64(INT_MAX) << kLimit;
        QTest::newRow("2^31 - 1, scrolled to 2^31 - 1")
            << INT_MAX << 100.0f << qint64(INT_MAX) << 0;
        // The distance is -4294967295 samples, which does not fit 32 bits, so the subtraction has
        // to be done in a wider type. Times 0.01 it is about -43 million, still past the limit.
        QTest::newRow("-2^31, scrolled to 2^31 - 1")
            << INT_MAX << 0.01f << qint64(INT_MIN) << -kLimit;
        QTest::newRow("a peak of 0xFFFFFFFF") << 0 << 0.1f << qint64(0xFFFFFFFFll) << kLimit;
        QTest::newRow("just inside the limit") << 0 << 1.0f << qint64(kLimit - 1) << kLimit - 1;
        QTest::newRow("scale 0") << 0 << 0.0f << qint64(INT_MAX) << 0;
        // NaN fails every ordered comparison and has no defined conversion to int, so it needs a
        // fixed result: the lower limit.
        QTest::newRow("scale NaN") << 0 << kNaN << qint64(10) << -kLimit;
        QTest::newRow("scale infinite") << 0 << kInfinity << qint64(10) << kLimit;
    }
    void toView()
    {
        QFETCH(int, scroll);
        QFETCH(float, scale);
        QFETCH(qint64, sample);
        QFETCH(int, column);
        QCOMPARE(TraceGeometry(scroll, scale, 400).toView(sample), column);
    }

    // The way back is x / scale + scroll: 20 / 2 + 100 gives sample 110.
    void fromView_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("sample");
        QTest::newRow("2 px a sample") << 0 << 2.0f << 20 << 10;
        QTest::newRow("scrolled") << 100 << 2.0f << 20 << 110;
        // 0.1f is slightly more than 0.1, so the exact quotient lies just under 200. Cutting it
        // off in double precision would give 199.
        QTest::newRow("0.1 px") << 0 << 0.1f << 20 << 200;
        QTest::newRow("left of the view") << 100 << 2.0f << -40 << 80;
        // The 10 samples that 1000 / 100 adds do not fit above INT_MAX, so the result stays there.
        QTest::newRow("scrolled to 2^31 - 1") << INT_MAX << 100.0f << 1000 << INT_MAX;
        QTest::newRow("far left at a small scale") << 0 << 0.01f << INT_MIN << INT_MIN;
        // 20 / 0 is infinite in floating point and ends at the upper limit of int.
        QTest::newRow("scale 0") << 0 << 0.0f << 20 << INT_MAX;
        QTest::newRow("scale NaN") << 0 << kNaN << 20 << INT_MIN;
    }
    void fromView()
    {
        QFETCH(int, scroll);
        QFETCH(float, scale);
        QFETCH(int, x);
        QFETCH(int, sample);
        QCOMPARE(TraceGeometry(scroll, scale, 400).fromView(x), sample);
    }

    // The margin counts samples, not pixels: with 10, sample 90 is still visible and 89 is not.
    // Ten pixels would reach only to sample 95.
    void inView_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("visible");
        // Scrolled to 100 at 2 px a sample, 400 px wide: samples 100 to 300 are in view.
        QTest::newRow("left edge") << qint64(100) << qint64(100) << 0 << true;
        QTest::newRow("just left") << qint64(99) << qint64(99) << 0 << false;
        QTest::newRow("within the margin") << qint64(90) << qint64(90) << 10 << true;
        QTest::newRow("past the margin") << qint64(89) << qint64(89) << 10 << false;
        // Sample 300 starts at pixel 400, one past the last column, and still counts as in view.
        QTest::newRow("right edge") << qint64(300) << qint64(300) << 0 << true;
        QTest::newRow("just right") << qint64(301) << qint64(301) << 0 << false;
        QTest::newRow("a span over the whole view") << qint64(0) << qint64(1000) << 0 << true;
        // The two ends of a span may come in either order.
        QTest::newRow("the same, reversed") << qint64(1000) << qint64(0) << 0 << true;
        QTest::newRow("a span ending at the left edge") << qint64(0) << qint64(100) << 0 << true;
        QTest::newRow("a span left of the view") << qint64(0) << qint64(99) << 0 << false;
        QTest::newRow("a span right of the view") << qint64(301) << qint64(900) << 0 << false;
        QTest::newRow("-2^31") << qint64(INT_MIN) << qint64(INT_MIN) << 40 << false;
        QTest::newRow("2^31 - 1") << qint64(INT_MAX) << qint64(INT_MAX) << 40 << false;
        // Neither end is in view here, but the span covers all of it. A test of the ends alone
        // would miss this row and the one from 0 to 1000.
        QTest::newRow("from -2^31 to 2^31 - 1") << qint64(INT_MIN) << qint64(INT_MAX) << 40 << true;
    }
    void inView()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(int, margin);
        QFETCH(bool, visible);
        const TraceGeometry geometry(100, 2.0f, 400);
        QCOMPARE(geometry.spanInView(from, to, margin), visible);
        // A span of one sample must give the same answer as the call for a single sample, so such
        // rows check both.
        if (from == to)
            QCOMPARE(geometry.inView(from, margin), visible);
    }

    void visibleRange_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("margin");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        // 400 / 2 is 200 samples, and last is included, hence 100 to 299. Sample 300, which inView
        // accepts, is not part of this range.
        QTest::newRow("2 px a sample") << 100 << 2.0f << 0 << qint64(100) << qint64(299);
        QTest::newRow("with a margin") << 100 << 2.0f << 10 << qint64(90) << qint64(309);
        // 400 / 0.3 is 1333.3, so sample 1333 starts inside the view and has to be included.
        QTest::newRow("0.3 px: the last column holds a part of a sample")
            << 0 << 0.3f << 0 << qint64(0) << qint64(1333);
        QTest::newRow("scale 0: everything right of the edge")
            << 5 << 0.0f << 0 << qint64(5) << qint64(INT_MAX);
        QTest::newRow("scrolled to 2^31 - 1")
            << INT_MAX << 0.01f << 0 << qint64(INT_MAX) << qint64(INT_MAX);
        // An empty range has last one below first, so a loop from first up to last does not run.
        QTest::newRow("scale NaN: nothing") << 5 << kNaN << 0 << qint64(5) << qint64(4);
    }
    void visibleRange()
    {
        QFETCH(int, scroll);
        QFETCH(float, scale);
        QFETCH(int, margin);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        const TraceGeometry::SampleRange range =
            TraceGeometry(scroll, scale, 400).visibleRange(margin);
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
    }

    void scrollMaximum_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("maximum");
        // 400 / 2 samples fit the view, so the last useful scroll position is 1000 - 200 = 800.
        QTest::newRow("2 px a sample") << 1000 << 2.0f << 800;
        // The view has room for 4000 samples, and 1000 - 4000 must end at 0 rather than below it.
        QTest::newRow("the whole trace fits") << 1000 << 0.1f << 0;
        QTest::newRow("2^31 - 1 samples") << INT_MAX << 100.0f << INT_MAX;
        QTest::newRow("scale 0") << 1000 << 0.0f << 0;
    }
    void scrollMaximum()
    {
        QFETCH(int, length);
        QFETCH(float, scale);
        QFETCH(int, maximum);
        QCOMPARE(TraceGeometry::scrollMaximum(length, 400, scale), maximum);
    }

    // Base i lies between boundaries i and i + 1, so six boundaries make five bases. The result is
    // the first base whose right boundary is not left of the scroll position.
    void firstVisibleBase_data()
    {
        QTest::addColumn<QVector<int>>("boundaries");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("base");
        const QVector<int> tens = {0, 10, 20, 30, 40, 50};
        QTest::newRow("at the start") << tens << true << 0 << 0;
        QTest::newRow("inside base 2") << tens << true << 25 << 2;
        QTest::newRow("on the boundary of 2 and 3: base 2 ends there") << tens << true << 30 << 2;
        // With five bases, 0 to 4, the result 5 means that none is visible; it must not be used as
        // an index.
        QTest::newRow("right of every base") << tens << true << 60 << 5;
        QTest::newRow("a wide cell reaching in from far left")
            << QVector<int> {0, 10, 20, 500, 510} << true << 300 << 2;
        // Base 0 runs from 0 to 300 and covers 25. A search by halving needs ascending boundaries,
        // which the false here rules out.
        QTest::newRow("out of order: every base is visited")
            << QVector<int> {0, 300, 20, 30} << false << 25 << 0;
        QTest::newRow("boundaries at the ends of the int range")
            << QVector<int> {INT_MIN, -5, 7, INT_MAX} << true << 0 << 1;
    }
    void firstVisibleBase()
    {
        QFETCH(QVector<int>, boundaries);
        QFETCH(bool, ascending);
        QFETCH(int, scroll);
        QFETCH(int, base);
        QCOMPARE(TraceGeometry(scroll, 2.0f, 400).firstVisibleBase(boundaries, ascending, 0), base);
    }

    // baseAt always names an existing base: positions outside the read go to the first or the last
    // one.
    void baseAt_data()
    {
        QTest::addColumn<QVector<int>>("boundaries");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("base");
        const QVector<int> tens = {0, 10, 20, 30};
        QTest::newRow("left of everything") << tens << -50 << 0;
        QTest::newRow("inside base 0") << tens << 15 << 0;
        // Pixel 20 is sample 10, the boundary of bases 0 and 1, and goes to the left one. Pixel 22
        // is sample 11 and goes to base 1.
        QTest::newRow("on boundary 10: the left cell") << tens << 20 << 0;
        QTest::newRow("just right of it") << tens << 22 << 1;
        QTest::newRow("right of everything") << tens << 100000 << 2;
        // Pixel 30 is sample 15, inside the cell from 0 to INT_MAX. The last cell has no width.
        QTest::newRow("boundaries at the ends of the int range")
            << QVector<int> {INT_MIN, 0, INT_MAX, INT_MAX} << 30 << 1;
    }
    void baseAt()
    {
        QFETCH(QVector<int>, boundaries);
        QFETCH(int, x);
        QFETCH(int, base);
        const TraceGeometry geometry(0, 2.0f, 400);
        // For ascending boundaries the flag may change how the base is found, but not which one,
        // so both values are tried.
        QCOMPARE(geometry.baseAt(boundaries, boundaries.size() - 1, true, x), base);
        QCOMPARE(geometry.baseAt(boundaries, boundaries.size() - 1, false, x), base);
    }
};

QTEST_APPLESS_MAIN(TestTraceGeometry)
#include "tst_tracegeometry.moc"
