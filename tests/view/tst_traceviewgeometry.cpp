// Sample, pixel and base transforms, and the scroll bar that follows them.

#include "viewtesthelpers.h"

#include <QtTest>

#include <memory>

using namespace ViewTest;

// Checks how the view turns samples into pixel columns and back, finds the base under a column and
// sets its horizontal scroll bar. The fixture trace has 100 bases 10 samples apart, so the
// expected numbers can be worked out by hand. The scroll value is the sample at column 0, so the
// tests jump first and then ask about columns. Where a test sets no scale, its numbers rest on the
// view's opening 2 pixels a sample.
class TestTraceViewGeometry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TraceViewProbe> mView;

private slots:
    // QtTest runs init and cleanup around every data row too, so no scale or scroll position
    // carries over to the next row.
    void init()
    {
        mView = std::make_unique<TraceViewProbe>();
        mView->resize(400, 300);
        mView->setTrace(makeTrace(cycle(100))); // 1000 samples
        mView->show();
        QVERIFY(QTest::qWaitForWindowExposed(mView.get()));
    }
    void cleanup() { mView.reset(); }

    void transforms_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("sampleUnderColumn");
        // A column is (sample - scroll) * scale cut to a whole number: (90 - 100) * 2 = -20, and 7
        // * 0.5 = 3.5 gives 3. The last value goes the other way, for column 20 whatever the
        // sample: 100 + 20 / 2 = 110.
        QTest::newRow("2 px a sample, at the start") << 2.0f << 0 << 10 << 20 << 10;
        QTest::newRow("2 px, scrolled") << 2.0f << 100 << 110 << 20 << 110;
        QTest::newRow("left of the edge is negative") << 2.0f << 100 << 90 << -20 << 110;
        QTest::newRow("0.5 px truncates") << 0.5f << 0 << 7 << 3 << 40;
        QTest::newRow("0.1 px") << 0.1f << 0 << 19 << 1 << 200;
    }
    void transforms()
    {
        QFETCH(float, scale);
        QFETCH(int, scroll);
        QFETCH(int, sample);
        QFETCH(int, column);
        QFETCH(int, sampleUnderColumn);
        mView->setScaleFactor(scale);
        mView->jumpTo(scroll);
        // A jump is limited to the scroll range, so the position is confirmed before any column is
        // judged by it.
        QCOMPARE(mView->scrollValue(), scroll);
        QCOMPARE(mView->traceToView(sample), column);
        QCOMPARE(mView->traceFromView(20), sampleUnderColumn);
    }

    void locationFromView_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("base");
        // Boundaries 0, 10, 20, ... 990, 999; base i between 10 i and 10 (i + 1).
        QTest::newRow("left of everything") << 0 << -50 << 0;
        QTest::newRow("first column") << 0 << 0 << 0;
        QTest::newRow("inside base 0") << 0 << 15 << 0;
        QTest::newRow("on boundary 10 belongs to the left cell") << 0 << 20 << 0;
        QTest::newRow("just right of it") << 0 << 22 << 1;
        // Column 1 is half a sample and cuts to sample 200, the boundary that still belongs to
        // base 19; column 3 gives 201, in base 20.
        QTest::newRow("scrolled, on a boundary") << 200 << 1 << 19;
        QTest::newRow("scrolled, past it") << 200 << 3 << 20;
        QTest::newRow("last base") << 800 << 390 << 99;
        QTest::newRow("right of everything") << 800 << 100000 << 99;
    }
    void locationFromView()
    {
        QFETCH(int, scroll);
        QFETCH(int, column);
        QFETCH(int, base);
        mView->jumpTo(scroll);
        QCOMPARE(mView->locationFromView(column), base);
    }

    void inView_data()
    {
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("visible");
        // Scrolled to 100; the viewport shows 100 to 100 + w / 2.
        QTest::newRow("left edge") << 100 << 0 << true;
        QTest::newRow("just left") << 99 << 0 << false;
        QTest::newRow("within the margin") << 90 << 10 << true;
        QTest::newRow("past the margin") << 89 << 10 << false;
        QTest::newRow("right edge") << -1 << 0 << true;
        QTest::newRow("just right") << -2 << 0 << false;
        QTest::newRow("right margin") << -2 << 40 << true;
    }
    void inView()
    {
        QFETCH(int, sample);
        QFETCH(int, margin);
        QFETCH(bool, visible);
        mView->jumpTo(100);
        // Negative rows count from the right edge: -1 is the last visible sample, -2 the next.
        const int right = static_cast<int>(100 + mView->viewport()->width() / 2.0f);
        // With a viewport 400 pixels wide, right is 300: -1 becomes 300 and -2 becomes 301, in
        // view only with a margin.
        if (sample < 0)
            sample = right - sample - 1;
        QCOMPARE(mView->inView(sample, margin), visible);
    }

    void scrollRangeFollowsScaleAndSize_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("width");
        QTest::newRow("2 px") << 2.0f << 400;
        QTest::newRow("0.5 px") << 0.5f << 400;
        QTest::newRow("wider") << 2.0f << 700;
        QTest::newRow("whole trace fits") << 0.1f << 400;
    }
    void scrollRangeFollowsScaleAndSize()
    {
        QFETCH(float, scale);
        QFETCH(int, width);
        mView->setScaleFactor(scale);
        mView->resize(width, 300);
        QTRY_COMPARE(mView->viewport()->width() > 0, true);
        // Taken from the viewport and not from the width asked for, since a frame can use up part
        // of it.
        const float visible = mView->viewport()->width() / scale;
        QScrollBar *bar = mView->horizontalScrollBar();
        QCOMPARE(bar->minimum(), 0);
        // At 0.1 a viewport of 400 pixels has room for 4000 samples, more than the 1000 there are:
        // the maximum stops at 0, while the page step stays at 4000.
        QCOMPARE(bar->maximum(), std::max(0, static_cast<int>(1000 - visible)));
        QCOMPARE(bar->pageStep(), static_cast<int>(visible));
    }

    void peaksOutOfOrder()
    {
        // Real files can call a peak out of order (base 50 here sits at sample 5), which leaves
        // the boundaries unsorted around it: 490, 250, 260, 520. Every cell in sight must still
        // be found and drawn.
        std::unique_ptr<Trace> model(makeTrace(cycle(100)));
        QVector<int> locations = model->baseLocations();
        locations[50] = 5;
        mView->setTrace(
            new Trace(model->datas(), locations, model->baseScores(), model->sequence(), {}));
        mView->jumpTo(400);
        // Column 110 shows sample 455, inside base 45 (boundaries 450 and 460).
        QCOMPARE(mView->traceFromView(110), 455);
        QCOMPARE(mView->locationFromView(110), 45);
        const QImage image = mView->render();
        // Column 190 shows sample 495, in the cell of base 51 (260 to 520). That cell starts far
        // left of the view, so a search that relies on sorted boundaries could pass it by.
        for (int column : {20, 110, 190})
            QVERIFY2(image.pixelColor(column, 2) != QColor(Qt::white),
                     qPrintable(QStringLiteral("no cell at column %1").arg(column)));
    }

    void scrollBarValueIsTheLeftSample()
    {
        mView->jumpTo(250);
        QCOMPARE(mView->traceFromView(0), 250);
        // A jump past the end stops at the maximum, and column 0 still shows the sample the bar
        // names.
        mView->jumpTo(100000);
        QCOMPARE(mView->scrollValue(), mView->horizontalScrollBar()->maximum());
        QCOMPARE(mView->traceFromView(0), mView->horizontalScrollBar()->maximum());
    }
};

QTEST_MAIN(TestTraceViewGeometry)
#include "tst_traceviewgeometry.moc"
