// A genome-sized reference in the window: the read is placed by the batch program, the band and
// the Differences panel name the place and give positions on the contig; a read in a repeat or
// without a place says so; Cancel stops the search and leaves the window as it was.

#include "differencespanelwidget.h"
#include "genomeplacer.h"
#include "genometestdata.h"
#include "mainwindow.h"
#include "referencecontroller.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

using namespace WindowTest;

namespace {

QString number(qint64 value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray fasta(const QVector<QPair<QByteArray, QByteArray>> &records)
{
    QByteArray text;
    for (const auto &record : records) {
        text += '>' + record.first + '\n';
        for (int i = 0; i < record.second.size(); i += 60)
            text += record.second.mid(i, 60) + '\n';
    }
    return text;
}

} // namespace

class TestGenomeReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { clearSettings(); }
    void placedReadNamesItsPlace_data();
    void placedReadNamesItsPlace();
    void noPlaceIsSaid_data();
    void noPlaceIsSaid();
    void nextReadIsPlacedAgain();
    void cancelLeavesTheWindowAsItWas();
    void samRecordRebuildsTheReference();

private:
    QTemporaryDir mDir;
    QByteArray mChr2;
    QByteArray mRepeat;
    QString mGenome;
};

// Three contigs, 370 kb in all; a stretch of chr1 repeated in chr3.
void TestGenomeReference::initTestCase()
{
    setUp(mDir);
    GenomePlacer::setProgram(QStringLiteral(VELUTRA_EXECUTABLE));
    QRandomGenerator random(23);
    QByteArray chr1 = GenomeTestData::randomBases(random, 120000);
    mChr2 = GenomeTestData::randomBases(random, 150000);
    QByteArray chr3 = GenomeTestData::randomBases(random, 100000);
    mRepeat = GenomeTestData::randomBases(random, 900);
    chr1.replace(40000, mRepeat.size(), mRepeat);
    chr3.replace(70000, mRepeat.size(), mRepeat);
    mGenome = mDir.filePath(QStringLiteral("genome.fa"));
    writeFile(mGenome, fasta({{"chr1", chr1}, {"chr2", mChr2}, {"chr3", chr3}}));
}

void TestGenomeReference::placedReadNamesItsPlace_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::newRow("forward") << false;
    QTest::newRow("reverse") << true;
}

// 700 bases of chr2 from 123,457 on, with a substitution and a three-base deletion.
void TestGenomeReference::placedReadNamesItsPlace()
{
    QFETCH(bool, reverse);
    const int start = 123456; // 0-based
    int deleted = start + 500; // 0-based first base deleted, placed where it cannot slide
    while (mChr2.at(deleted - 1) == mChr2.at(deleted + 2) ||
           mChr2.at(deleted) == mChr2.at(deleted + 3))
        ++deleted;
    QByteArray read = mChr2.mid(start, 700);
    read.remove(deleted - start, 3);
    read[100] = mChr2.at(start + 100) == 'G' ? 'T' : 'G';
    const QString readPath = mDir.filePath(QStringLiteral("read-%1.ab1").arg(reverse));
    writeFile(readPath,
              GenomeTestData::abifRead(reverse ? GenomeTestData::reverseComplement(read) : read));

    MainWindow window;
    window.show();
    window.setFilename(readPath);
    ReferenceController *controller = window.referenceController();
    FileDialogAnswer answer(mGenome);
    findAction(window.menuBar(), {"&File", "Load reference..."})->trigger();
    QCOMPARE(answer.count, 1);

    const QString place =
        QStringLiteral("chr2:%1\u2013%2").arg(number(start + 1), number(start + 700));
    QVERIFY(controller->isGenome());
    QCOMPARE(controller->reference().name(), place);
    QCOMPARE(controller->reference().bases(), mChr2.mid(start, 700));
    QCOMPARE(controller->contigOffset(), qint64(start));
    const ReadAlignment &shown = controller->shownAlignment();
    QVERIFY2(shown.aligned, qPrintable(shown.failure));
    QCOMPARE(shown.strand, reverse ? Sequence::Reverse : Sequence::Forward);
    QCOMPARE(shown.refStart, start + 1);
    QCOMPARE(shown.refEnd, start + 700);
    QVector<int> positions;
    for (const ReadAlignment::Difference &d : shown.differences)
        positions << d.refPos;
    std::sort(positions.begin(), positions.end());
    QCOMPARE(positions, QVector<int>({start + 101, deleted + 1}));
    QVERIFY2(window.statusBar()->currentMessage().contains(place),
             qPrintable(window.statusBar()->currentMessage()));

    // The panel names the place; its rows and the status bar count on the contig.
    const QString summary = window.differencesPanel()->summary();
    QVERIFY2(summary.startsWith(place) &&
                 summary.contains(
                     QStringLiteral("%1 to %2").arg(number(start + 1), number(start + 700))),
             qPrintable(summary));
    auto *table = window.differencesPanel()->findChild<QTableWidget *>();
    QVERIFY(table);
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows << table->item(row, 0)->text();
    QVERIFY2(rows.contains(number(start + 101)) && rows.contains(number(deleted + 1)),
             qPrintable(rows.join(' ')));
    controller->selectDifference(0);
    QVERIFY2(window.statusBar()->currentMessage().startsWith(
                 QStringLiteral("ref %1 ").arg(number(shown.differences.at(0).refPos))),
             qPrintable(window.statusBar()->currentMessage()));

    // An edit aligns again to the same place without a new search.
    QVERIFY(QFile::exists(mGenome + ".mmi"));
    controller->realign();
    QCOMPARE(controller->reference().name(), place);
}

void TestGenomeReference::noPlaceIsSaid_data()
{
    QTest::addColumn<bool>("inRepeat");
    QTest::addColumn<QString>("said");
    QTest::newRow("repeat") << true << "in a repeat, equally good at";
    QTest::newRow("nowhere") << false << "no alignment";
}

void TestGenomeReference::noPlaceIsSaid()
{
    QFETCH(bool, inRepeat);
    QFETCH(QString, said);
    QRandomGenerator random(5);
    const QByteArray read =
        inRepeat ? mRepeat.mid(100, 600) : GenomeTestData::randomBases(random, 600);
    const QString readPath = mDir.filePath(QStringLiteral("unplaced-%1.ab1").arg(inRepeat));
    writeFile(readPath, GenomeTestData::abifRead(read));
    MainWindow window;
    window.show();
    window.setFilename(readPath);
    ReferenceController *controller = window.referenceController();
    QVERIFY(controller->loadReference(mGenome));
    QVERIFY(controller->hasReference());
    QVERIFY(!controller->alignment().aligned);
    QVERIFY2(controller->alignment().failure.contains(said),
             qPrintable(controller->alignment().failure));
    const QString message = window.statusBar()->currentMessage();
    QVERIFY2(message.contains(QStringLiteral("genome.fa")) && message.contains(said),
             qPrintable(message));
    const QString summary = window.differencesPanel()->summary();
    QVERIFY2(summary.startsWith(QStringLiteral("genome.fa: ")) && summary.contains(said),
             qPrintable(summary));
    if (inRepeat)
        QVERIFY(message.contains(QStringLiteral("chr1:40101-40700")) &&
                message.contains(QStringLiteral("chr3:70101-70700")));
}

// The window keeps the genome for the next read, which gets a place of its own; one with no
// place leaves no band of the one before.
void TestGenomeReference::nextReadIsPlacedAgain()
{
    const QString first = mDir.filePath(QStringLiteral("first.ab1"));
    const QString second = mDir.filePath(QStringLiteral("second.ab1"));
    const QString nowhere = mDir.filePath(QStringLiteral("nowhere.ab1"));
    writeFile(first, GenomeTestData::abifRead(mChr2.mid(20000, 600)));
    writeFile(second, GenomeTestData::abifRead(mChr2.mid(90000, 500)));
    QRandomGenerator random(77);
    writeFile(nowhere, GenomeTestData::abifRead(GenomeTestData::randomBases(random, 500)));
    MainWindow window;
    window.show();
    window.setFilename(first);
    ReferenceController *controller = window.referenceController();
    QVERIFY(controller->loadReference(mGenome));
    QCOMPARE(controller->reference().name(),
             QStringLiteral("chr2:%1\u2013%2").arg(number(20001), number(20600)));
    window.setFilename(second);
    QCOMPARE(controller->reference().name(),
             QStringLiteral("chr2:%1\u2013%2").arg(number(90001), number(90500)));
    QVERIFY(controller->alignment().aligned);
    QCOMPARE(controller->shownAlignment().refStart, 90001);
    window.setFilename(nowhere);
    QVERIFY(controller->hasReference());
    QVERIFY(controller->reference().isNull());
    QVERIFY(!controller->alignment().aligned);
    QVERIFY(window.view()->referenceTrack().isEmpty());
}

// Cancel while the index of a fresh genome is built: no reference, no index left half written,
// and the next load works.
void TestGenomeReference::cancelLeavesTheWindowAsItWas()
{
    // 16 Mb, so that the index takes seconds, long after the progress dialog shows, however
    // idle the machine: the read is chr2's of the first genome.
    QRandomGenerator random(31);
    QVector<QPair<QByteArray, QByteArray>> records = {{"chr2", mChr2}};
    for (int i = 0; i < 16; ++i)
        records.append({"u" + QByteArray::number(i), GenomeTestData::randomBases(random, 1000000)});
    const QString copy = mDir.filePath(QStringLiteral("copy.fa"));
    writeFile(copy, fasta(records));
    const QString readPath = mDir.filePath(QStringLiteral("cancel.ab1"));
    writeFile(readPath, GenomeTestData::abifRead(mChr2.mid(5000, 600)));
    MainWindow window;
    window.show();
    window.setFilename(readPath);
    ReferenceController *controller = window.referenceController();
    int cancels = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &window, [&]() {
        for (QProgressDialog *dialog : window.findChildren<QProgressDialog *>()) {
            auto *button = dialog->findChild<QPushButton *>();
            // Once the index is being written.
            const bool building =
                !QDir(mDir.path())
                     .entryList({QStringLiteral(".copy.fa.mmi.*")}, QDir::Files | QDir::Hidden)
                     .isEmpty();
            if (button && building && !dialog->wasCanceled()) {
                button->click();
                ++cancels;
            }
        }
    });
    poll.start(0);
    QVERIFY(!controller->loadReference(copy));
    poll.stop();
    QCOMPARE(cancels, 1);
    QVERIFY(!controller->hasReference());
    QVERIFY2(window.statusBar()->currentMessage().contains(QStringLiteral("cancelled")),
             qPrintable(window.statusBar()->currentMessage()));
    QCOMPARE(
        QDir(mDir.path()).entryList({QStringLiteral("*copy.fa.mmi*")}, QDir::Files | QDir::Hidden),
        QStringList());

    QVERIFY(controller->loadReference(copy));
    QCOMPARE(controller->reference().name(),
             QStringLiteral("chr2:%1\u2013%2").arg(number(5001), number(5600)));
    QVERIFY(controller->alignment().aligned);
    QVERIFY(controller->alignment().differences.isEmpty());
}

// The reference is rebuilt from the record alone: matches from SEQ, mismatches and deletions
// from MD, inserted and clipped read bases left out; a record it cannot read gives no place.
void TestGenomeReference::samRecordRebuildsTheReference()
{
    const QByteArray header = "@HD\tVN:1.6\n@SQ\tSN:c\tLN:5000\n";
    const GenomePlacer::Place place = GenomePlacer::fromSam(
        header +
        "r\t16\tc\t1001\t60\t2S4M1I3M2D2M\t*\t0\t0\tNNACGTTAACCG\tIIIIIIIIIIII"
        "\tNM:i:4\tMD:Z:2A4^GT2\n");
    QVERIFY(place.placed);
    QVERIFY(place.reverse);
    QCOMPARE(place.contig, QStringLiteral("c"));
    QCOMPARE(place.start, qint64(1000));
    QCOMPARE(place.bases, QByteArray("ACATAACGTCG"));
    QCOMPARE(place.name(), QStringLiteral("c:1,001\u20131,011"));
    for (const QByteArray &bad : {QByteArray("r\t4\t*\t0\t0\t*\t*\t0\t0\tACGT\t*\n"),
                                  QByteArray("r\t0\tc\t1\t60\t4M\t*\t0\t0\tACGT\t*\tMD:Z:5\n"),
                                  QByteArray("r\t0\tc\t1\t60\t2M1D2M\t*\t0\t0\tACGT\t*\tMD:Z:4\n"),
                                  QByteArray("r\t0\tc\t1\t60\t9M\t*\t0\t0\tACGT\t*\tMD:Z:9\n")})
        QVERIFY2(!GenomePlacer::fromSam(header + bad).placed, bad.constData());
}

QTEST_MAIN(TestGenomeReference)
#include "tst_genomereference.moc"
