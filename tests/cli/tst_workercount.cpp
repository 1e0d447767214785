#include "orderedpool.h"

#include <QtTest>

#include <sched.h>

// The batch mode's pool starts as many workers as the processors the process may run on, not
// as the machine has: a plate run pinned to a few processors gains nothing from more threads.
class TestWorkerCount : public QObject
{
    Q_OBJECT

private slots:
    void followsTheAffinity_data();
    void followsTheAffinity();
};

void TestWorkerCount::followsTheAffinity_data()
{
    QTest::addColumn<int>("allowed");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("expected");
    QTest::newRow("one processor") << 1 << 8 << 1;
    QTest::newRow("three processors") << 3 << 8 << 3;
    QTest::newRow("more than the maximum") << 3 << 2 << 2;
}

void TestWorkerCount::followsTheAffinity()
{
    QFETCH(int, allowed);
    QFETCH(int, maximum);
    QFETCH(int, expected);
    cpu_set_t original;
    CPU_ZERO(&original);
    QCOMPARE(::sched_getaffinity(0, sizeof(original), &original), 0);
    if (CPU_COUNT(&original) < allowed)
        QSKIP("the test may run on fewer processors");
    // The first allowed processors of those the test may use.
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < allowed; ++cpu) {
        if (CPU_ISSET(cpu, &original)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    }
    QCOMPARE(::sched_setaffinity(0, sizeof(pinned), &pinned), 0);
    const int workers = OrderedPool<int>::workerCount(maximum);
    ::sched_setaffinity(0, sizeof(original), &original);
    QCOMPARE(workers, expected);
}

QTEST_GUILESS_MAIN(TestWorkerCount)
#include "tst_workercount.moc"
