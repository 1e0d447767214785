// What the view offers besides its original layers and exports: the shade over trimmed ends,
// pictures without the selection, the FASTQ export and the search switches.

#include "viewexport.h"
#include "viewtesthelpers.h"

#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ViewTest;

namespace {

// The shade laid over trimmed bases, as it comes out on white.
const QColor shadeOnWhite = overWhite(QColor(0x80, 0x80, 0x80), 0.35);

// A trace of the bases (cycle(scores.size()) by default) with these scores.
Trace *traceWithScores(const QVector<int> &scores, const QByteArray &bases = QByteArray())
{
    std::unique_ptr<Trace> plain(makeTrace(bases.isEmpty() ? cycle(scores.size()) : bases));
    return new Trace(plain->datas(), plain->baseLocations(), scores, plain->sequence(), {});
}

QByteArray read(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestTraceViewExtras : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TraceViewProbe> mView;

    // A pixel in the middle of base i's cell, between the position labels and the curves
    // (which run along rows 98, 198 and 298, the quality profile below row 199 at most).
    QColor probe(const QImage &image, int base) const
    {
        const int x = mView->traceToView(base * kSpacing + kSpacing / 2);
        return image.pixelColor(x, 150);
    }

private slots:
    void init()
    {
        mView = std::make_unique<TraceViewProbe>();
        mView->resize(400, 400);
        mView->show();
        QVERIFY(QTest::qWaitForWindowExposed(mView.get()));
    }
    void cleanup() { mView.reset(); }

    void shadeOverTrimmedBases_data()
    {
        QTest::addColumn<QVector<int>>("scores");
        QTest::addColumn<QList<int>>("shaded"); // base indexes, of bases 0 to 9

        // At the cutoff 0.05 a q0 base costs 0.95 and a q40 base gains 0.0499.
        QTest::newRow("bad ends") << QVector<int> {0, 0, 0, 40, 40, 40, 40, 40, 0, 0}
                                  << QList<int> {0, 1, 2, 8, 9};
        QTest::newRow("only the left end")
            << QVector<int> {0, 40, 40, 40, 40, 40, 40, 40, 40, 40} << QList<int> {0};
        QTest::newRow("all good") << QVector<int>(10, 40) << QList<int> {};
        QTest::newRow("nothing kept: all shaded")
            << QVector<int>(10, 5) << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // A read without quality values is not trimmed, so nothing is shaded.
        QTest::newRow("no quality values") << QVector<int>(10, 0) << QList<int> {};
        QTest::newRow("no scores") << QVector<int>() << QList<int> {};
        // Bases without a score count as quality 0.
        QTest::newRow("missing scores")
            << QVector<int> {40, 40, 40, 40, 40, 40, 40} << QList<int> {7, 8, 9};
    }
    void shadeOverTrimmedBases()
    {
        QFETCH(QVector<int>, scores);
        QFETCH(QList<int>, shaded);
        mView->setTrace(traceWithScores(scores, cycle(10)));
        mView->showSelection(false);
        mView->setScaleFactor(4.0f);
        // The plain view draws as it always has.
        QVERIFY(!mView->trimmedShown());
        const QImage plain = mView->render();
        for (int i = 0; i < 10; ++i)
            QCOMPARE(probe(plain, i), QColor(Qt::white));

        mView->showTrimmed(true);
        const QImage image = mView->render();
        for (int i = 0; i < 10; ++i) {
            const bool expected = shaded.contains(i);
            QVERIFY2(distance(probe(image, i), expected ? shadeOnWhite : QColor(Qt::white)) <= 2,
                     qPrintable(QStringLiteral("base %1").arg(i)));
        }
        // Over the base band too.
        if (!shaded.isEmpty()) {
            const int x = mView->traceToView(shaded.first() * kSpacing + 1);
            const QColor cell =
                (shaded.first() % 2 == 0) ? QColor(0xF5, 0xF5, 0xF5) : QColor(0xEA, 0xEA, 0xEA);
            QVERIFY(distance(image.pixelColor(x, 2), cell) > 20);
        }
    }

    void keptRangeFollowsEdits()
    {
        QCOMPARE(mView->keptRange(), QualityTrimmer::Range());
        mView->setTrace(traceWithScores({0, 0, 40, 40, 40, 40, 0}));
        QCOMPARE(mView->keptRange(), (QualityTrimmer::Range {2, 4}));
        mView->revert();
        QCOMPARE(mView->keptRange(), (QualityTrimmer::Range {1, 4}));
        std::unique_ptr<Trace> piece(mView->cutTrace(0, 1));
        QCOMPARE(mView->keptRange(), (QualityTrimmer::Range {0, 4}));
    }

    void selectionCanBeLeftOut()
    {
        mView->setTrace(traceWithScores(QVector<int>(40, 40)));
        mView->jumpTo(0);
        mView->setSelection(2, 3);
        mView->jumpTo(0);
        QVERIFY(mView->selectionShown());
        const QImage with = mView->render();
        mView->showSelection(false);
        const QImage without = mView->render();
        const int x = mView->traceToView(3 * kSpacing + kSpacing / 2);
        QVERIFY(distance(with.pixelColor(x, 150), QColor(Qt::white)) > 3);
        QCOMPARE(without.pixelColor(x, 150), QColor(Qt::white));
        // The selection itself stays.
        QCOMPARE(mView->currentSelection().pos, 2);
        QCOMPARE(mView->currentSelection().length, 3);
    }

    void fastqExport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("plain") << "read.fastq" << QByteArray("@read\n");
        QTest::newRow("base name before the first dot") << "run1.trim.fq" << QByteArray("@run1\n");
    }
    void fastqExport()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, header);
        QTemporaryDir dir;
        // 94 prints as 93 ('~'); a base without a score as 0 ('!').
        mView->setTrace(traceWithScores({0, 20, 40, 94}, "ACGTN"));
        const QString file = dir.filePath(name);
        QVERIFY(exportView(mView.get(), QStringLiteral("FASTQ"), file));
        QCOMPARE(read(file), header + "ACGTN\n+\n!5I~!\n");
    }

    void fastqExportFailures()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("none.fq"));
        QVERIFY(!mView->toFastq(file));
        QVERIFY(!QFile::exists(file));
        mView->setTrace(traceWithScores({40, 40}));
        QVERIFY(!mView->toFastq(dir.filePath(QStringLiteral("missing/dir/read.fq"))));
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void pngInAGivenFormat()
    {
        QTemporaryDir dir;
        mView->setTrace(traceWithScores(QVector<int>(40, 40)));
        const QString file = dir.filePath(QStringLiteral("picture.out"));
        QVERIFY(!mView->toPng(file));
        QVERIFY(mView->toPng(file, "png"));
        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), mView->render());
        QVERIFY(!mView->toPng(dir.filePath(QStringLiteral("x.png")), "no-such-format"));
    }

    void searchSwitches_data()
    {
        QTest::addColumn<bool>("iupac");
        QTest::addColumn<bool>("bothStrands");
        QTest::addColumn<QList<int>>("starts");
        // GTT at 0 is AAC on the reverse strand; AAC at 4 and ANC at 9 forward.
        QTest::newRow("default") << false << false << QList<int> {4};
        QTest::newRow("IUPAC codes") << true << false << QList<int> {4, 9};
        QTest::newRow("both strands") << false << true << QList<int> {0, 4};
        QTest::newRow("both") << true << true << QList<int> {0, 4, 9};
    }
    void searchSwitches()
    {
        QFETCH(bool, iupac);
        QFETCH(bool, bothStrands);
        QFETCH(QList<int>, starts);
        mView->setTrace(makeTrace("GTTCAACGCANCGC"));
        mView->search(QStringLiteral("AAC"));
        QCOMPARE(mView->matchCount(), 1);

        QSignalSpy counts(mView.get(), &TraceView::matchCountChanged);
        mView->setIupacSearch(iupac);
        mView->setBothStrandsSearch(bothStrands);
        // Each change searches again; setting a switch to what it is does not.
        QCOMPARE(counts.count(), int(iupac) + int(bothStrands));
        QCOMPARE(mView->matchCount(), starts.size());
        QCOMPARE(mView->searchOptions().testFlag(SearchPattern::IupacCodes), iupac);

        QList<int> visited;
        for (int i = 0; i < starts.size(); ++i) {
            if (i > 0)
                mView->selectNextSearch();
            QCOMPARE(mView->currentSelection().length, 3);
            visited.append(mView->currentSelection().pos);
        }
        QCOMPARE(visited, starts);
    }

    void switchWithoutPatternKeepsTheSelection()
    {
        mView->setTrace(makeTrace(cycle(40)));
        mView->setSelection(5, 2);
        QSignalSpy counts(mView.get(), &TraceView::matchCountChanged);
        mView->setIupacSearch(true);
        mView->setBothStrandsSearch(true);
        QCOMPARE(counts.count(), 0);
        QCOMPARE(mView->currentSelection().pos, 5);
        QCOMPARE(mView->currentSelection().length, 2);
    }
};

QTEST_MAIN(TestTraceViewExtras)
#include "tst_traceviewextras.moc"
