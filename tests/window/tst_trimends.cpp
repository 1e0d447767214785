// Cutting both low-quality ends as one undoable step, and the "Show trimmed ends" switch.

#include "basecaller.h"
#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace WindowTest;

namespace {

// Traces set on the view directly: the window's entries wait for a load, so these tests call
// its slot. WindowTest::makeTrace's bases (base i at sample 10 i + 5) with these scores.
Trace *traceWithScores(const QByteArray &bases, const QVector<int> &scores)
{
    std::unique_ptr<Trace> plain(makeTrace(bases));
    return new Trace(plain->datas(), plain->baseLocations(), scores, plain->sequence(), {});
}

// Scores 0 0 0 40 x 6 0 0: bases 3 to 8 are kept.
const QByteArray bases = "AACGTTGCAAC";
const QVector<int> scores = {0, 0, 0, 40, 40, 40, 40, 40, 40, 0, 0};

struct TraceState
{
    QString bases;
    QVector<int> scores;
    QVector<int> locations;
    int samples = 0;
    bool operator==(const TraceState &other) const
    {
        return bases == other.bases && scores == other.scores && locations == other.locations &&
            samples == other.samples;
    }
};

TraceState state(const MainWindow &window)
{
    const Trace *trace = window.view()->trace();
    return {trace->sequence().toString(Sequence::OneLetter), trace->baseScores(),
            trace->baseLocations(), trace->length()};
}

} // namespace

class TestTrimEnds : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mConfig;

    static QAction *trimAction(MainWindow &window)
    {
        return findAction(window.menuBar(), {"&Edit", "Trim ends"});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        setUp(mConfig);
    }
    void init() { clearSettings(); }

    void oneStepBothEnds()
    {
        MainWindow window;
        window.view()->setTrace(traceWithScores(bases, scores));
        const TraceState loaded = state(window);
        window.trimEnds();

        QCOMPARE(window.undoStack()->count(), 1);
        QCOMPARE(window.undoStack()->text(0), QStringLiteral("Trim ends [3:9]"));
        QCOMPARE(state(window).bases, QStringLiteral("GTTGCA"));
        QCOMPARE(state(window).scores, QVector<int>(6, 40));
        QCOMPARE(window.panel()->text(), QStringLiteral("GTTGCA"));
        // What is left now scores well from end to end.
        QCOMPARE(window.view()->keptRange(), (QualityTrimmer::Range {0, 6}));

        // Undo puts both ends back; redo and undo again give the same.
        window.undoStack()->undo();
        QVERIFY(state(window) == loaded);
        QCOMPARE(window.panel()->text(), loaded.bases);
        window.undoStack()->redo();
        QCOMPARE(state(window).bases, QStringLiteral("GTTGCA"));
        window.undoStack()->undo();
        QVERIFY(state(window) == loaded);
    }

    void oneEndOnly_data()
    {
        QTest::addColumn<QVector<int>>("scoreRun");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("text");
        QTest::newRow("left end") << QVector<int> {0, 0, 40, 40, 40, 40, 40, 40, 40, 40, 40}
                                  << "CGTTGCAAC"
                                  << "Trim ends [2:11]";
        QTest::newRow("right end")
            << QVector<int> {40, 40, 40, 40, 40, 40, 40, 40, 40, 0, 0} << "AACGTTGCA"
            << "Trim ends [0:9]";
    }
    void oneEndOnly()
    {
        QFETCH(QVector<int>, scoreRun);
        QFETCH(QString, left);
        QFETCH(QString, text);
        MainWindow window;
        window.view()->setTrace(traceWithScores(bases, scoreRun));
        const TraceState loaded = state(window);
        window.trimEnds();
        QCOMPARE(window.undoStack()->text(0), text);
        QCOMPARE(state(window).bases, left);
        window.undoStack()->undo();
        QVERIFY(state(window) == loaded);
    }

    void nothingToCut_data()
    {
        QTest::addColumn<QVector<int>>("scoreRun");
        QTest::addColumn<QString>("message");
        QTest::newRow("all good") << QVector<int>(11, 40) << "Both ends are good: nothing to trim";
        // Cutting every base would leave nothing to show and no cut to undo.
        QTest::newRow("nothing good")
            << QVector<int>(11, 5) << "No base is good enough to keep: nothing was trimmed";
        // Scores of 0 throughout are what instruments write for a read they did not score.
        QTest::newRow("no quality values")
            << QVector<int>(11, 0) << "This read has no quality values";
        QTest::newRow("no scores") << QVector<int>() << "This read has no quality values";
    }
    void nothingToCut()
    {
        QFETCH(QVector<int>, scoreRun);
        QFETCH(QString, message);
        MainWindow window;
        window.view()->setTrace(traceWithScores(bases, scoreRun));
        const TraceState loaded = state(window);
        window.trimEnds();
        QCOMPARE(window.undoStack()->count(), 0);
        QVERIFY(state(window) == loaded);
        QCOMPARE(window.statusBar()->currentMessage(), message);

        // Without a trace the entry does nothing at all.
        MainWindow empty;
        empty.trimEnds();
        QCOMPARE(empty.undoStack()->count(), 0);
    }

    void stepsStayOnTheirTrace()
    {
        MainWindow window;
        window.view()->setTrace(traceWithScores(bases, scores));
        window.trimEnds();
        // Another trace reaches the view without the window (as a dropped file does).
        window.view()->setTrace(traceWithScores(bases, scores));
        const TraceState other = state(window);
        window.undoStack()->undo();
        QVERIFY(state(window) == other);
        window.undoStack()->redo();
        QVERIFY(state(window) == other);
    }

    void switchShowsTheShade()
    {
        MainWindow window;
        QAction *show = findAction(window.menuBar(), {"&View", "Show trimmed ends"});
        QVERIFY(show);
        QVERIFY(show->isChecked());
        QVERIFY(window.view()->trimmedShown());
        show->trigger();
        QVERIFY(!window.view()->trimmedShown());
        show->trigger();
        QVERIFY(window.view()->trimmedShown());
    }

    void corpusTraceKeepsItsMiddle()
    {
        const QString file = corpusFile(QStringLiteral("3730.ab1"));
        if (file.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.setFilename(file);
        const QString loaded = state(window).bases;
        const QualityTrimmer::Range kept = window.view()->keptRange();
        QVERIFY(kept.start > 0 && kept.length > 0 && kept.start + kept.length <= loaded.size());
        // The menu entry, enabled by the load.
        trimAction(window)->trigger();
        QCOMPARE(state(window).bases, loaded.mid(kept.start, kept.length));
        window.undoStack()->undo();
        QCOMPARE(state(window).bases, loaded);
    }
    void readWithoutQualitiesTrimsByCalledOnes()
    {
        // A plasmid read that stores no quality values: its ends go by the qualities its
        // signal gives, its calls kept.
        const QString file = corpusFile(QStringLiteral("plasmid/sample_1.abi"));
        if (file.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        window.setFilename(file);
        const Trace &trace = *window.view()->trace();
        QVERIFY(!QualityTrimmer::hasQualities(trace.baseScores(), trace.baseCount()));
        const QualityTrimmer::Range kept = QualityTrimmer::keptRange(
            BaseCaller::qualitiesFor(trace, BaseCaller::call(trace)), trace.baseCount());
        QVERIFY(kept.length > 300 && kept.length < trace.baseCount());
        const QString loaded = state(window).bases;
        trimAction(window)->trigger();
        QCOMPARE(state(window).bases, loaded.mid(kept.start, kept.length));
        window.undoStack()->undo();
        QCOMPARE(state(window).bases, loaded);
    }
};

QTEST_MAIN(TestTrimEnds)
#include "tst_trimends.moc"
