/*
 * Writes oversized or extreme trace files into a temporary directory and checks what becomes of
 * them. Most tests load the file through TraceFactory and look at the error, the warnings and the
 * data; the batch tests run the executable and compare its exit status and both outputs. The
 * limits on directory entries and comment lines are met at the limit, one past it and far beyond.
 * Too many directory entries refuse the whole file, whereas too many comments or texts are cut
 * with a warning and the bases stay readable.
 */
#include "abifsequencetrace.h"
#include "executablerun.h"
#include "hostiletracefiles.h"
#include "scfsequencetrace.h"
#include "tracefactory.h"
#include "tracefixture.h"

#include <QtTest>

#include <QTemporaryDir>

#include <limits>

// Crafted files at scale and values at the ends of the int range, written to disk when the
// test runs and read through the factory and the real executable: each is refused or read
// within the readers' limits.
class TestHostileInputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void directoryLimit_data();
    void directoryLimit();
    void commentLineLimit_data();
    void commentLineLimit();
    void sharedBlock_data();
    void sharedBlock();
    void extremeValuesAreReadAsTheyAre();
    void extremeTracesSurviveEditing_data();
    void extremeTracesSurviveEditing();
    void batchMode_data();
    void batchMode();
    void batchModeNamesEachFileCut();

private:
    QString write(const QString &name, const QByteArray &bytes);

    QTemporaryDir mDir;
};

namespace {

constexpr int lowest = std::numeric_limits<int>::min();
constexpr int highest = std::numeric_limits<int>::max();
// Cast to int to match the table columns and the counts it is compared with.
constexpr int maxEntries = int(AbifSequenceTrace::MaxDirectoryEntries);
constexpr int maxLines = ScfSequenceTrace::MaxCommentLines;

} // namespace

void TestHostileInputs::initTestCase()
{
    // The limits are logged as warnings too; the tests read them from the load result.
    QLoggingCategory::setFilterRules(QStringLiteral("velutra.readers.warning=false"));
    // Every file of these tests goes into this directory, so there is no point in going on without
    // it.
    QVERIFY(mDir.isValid());
}

// Returns the full path of the written file. A failure ends the program through qFatal, because
// QVERIFY returns without a value and cannot be used in a function that returns a string.
QString TestHostileInputs::write(const QString &name, const QByteArray &bytes)
{
    const QString path = mDir.filePath(name);
    if (!HostileTraceFiles::write(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestHostileInputs::directoryLimit_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("refused");
    QTest::newRow("at the limit") << maxEntries << false;
    QTest::newRow("one past it") << maxEntries + 1 << true;
    // A directory entry takes 28 bytes, so 2,400,000 of them are 67,200,000 bytes, about 64 MiB.
    QTest::newRow("2.4 million entries, 64 MiB") << 2400000 << true;
}

void TestHostileInputs::directoryLimit()
{
    QFETCH(int, entries);
    QFETCH(bool, refused);
    const QString path =
        write(QStringLiteral("directory.ab1"), HostileTraceFiles::largeDirectoryAbif(entries));
    // The entries beyond those of the fixture are fillers named CMNT and numbered from 1. The
    // highest number is looked up below, which shows that a directory exactly at the limit is read
    // to its end.
    const int fillers = entries - TraceFixture::abifTraceEntries().size();
    // The limit holds even when the bases alone are wanted, since finding them needs the
    // directory.
    for (const TraceFactory::Contents contents :
         {TraceFactory::Contents(TraceFactory::Bases),
          TraceFactory::Contents(TraceFactory::AllContents)}) {
        const TraceFactory::LoadResult loaded = TraceFactory::load(path, contents);
        // The format is reported for a refused file too.
        QCOMPARE(loaded.type, int(TraceFactory::AbifFile));
        if (refused) {
            QCOMPARE(loaded.error, TraceFactory::Damaged);
            QCOMPARE(loaded.warnings.size(), 1);
            // The warning has to state the number of entries the file claims, not the limit alone.
            QVERIFY2(loaded.warnings.first().contains(QString::number(entries)),
                     qPrintable(loaded.warnings.first()));
            QVERIFY(loaded.trace->metadatas().isEmpty());
        } else {
            QVERIFY(loaded.ok());
            QVERIFY(loaded.warnings.isEmpty());
            QCOMPARE(loaded.trace->sequence().byteArray(), QByteArray("ACG"));
            // A load of the bases alone brings no metadata, so the items can be looked up only in
            // the other pass.
            if (contents & TraceFactory::Metadata) {
                QCOMPARE(loaded.trace->value(QStringLiteral("CMNT.%1").arg(fillers)).toString(),
                         QStringLiteral("abcd"));
                QCOMPARE(loaded.trace->value("SMPL.1").toString(), QStringLiteral("sample one"));
            }
        }
    }
}

void TestHostileInputs::commentLineLimit_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("at the limit") << maxLines;
    QTest::newRow("one past it") << maxLines + 1;
    QTest::newRow("1.6 million lines") << 1600000;
}

void TestHostileInputs::commentLineLimit()
{
    QFETCH(int, lines);
    const QString path =
        write(QStringLiteral("comments.scf"), HostileTraceFiles::manyCommentLinesScf(lines));

    const TraceFactory::LoadResult all = TraceFactory::load(path);
    // Unlike an overlong directory, too many comment lines do not fail the load.
    QVERIFY(all.ok());
    QCOMPARE(all.trace->sequence().byteArray(), QByteArray("ACG"));
    // The lines have the keys K1, K2 and so on. With 65537 of them 65536 are kept, so K65536 must
    // be there and K65537 must not.
    const int kept = qMin(lines, maxLines);
    QCOMPARE(all.trace->metadatas().size(), kept);
    QCOMPARE(all.trace->value(QStringLiteral("K%1").arg(kept)).toByteArray(), QByteArray("v"));
    QVERIFY(!all.trace->metadatas().contains(QStringLiteral("K%1").arg(kept + 1)));
    QCOMPARE(all.warnings.size(), lines > maxLines ? 1 : 0);

    // Printing bases needs no comment at all.
    const TraceFactory::LoadResult bases =
        TraceFactory::load(path, TraceFactory::Bases | TraceFactory::Scores);
    QVERIFY(bases.ok());
    QVERIFY(bases.warnings.isEmpty());
    QVERIFY(bases.trace->metadatas().isEmpty());
    QCOMPARE(bases.trace->baseScores(), QVector<int>({40, 50, 200}));
}

// A block of 1 MiB makes 524,288 samples of two bytes in each of the four channels. At 48 MiB the
// decoded channels would take 384 MiB as ints, so that row asks for the bases, scores and
// locations only.
void TestHostileInputs::sharedBlock_data()
{
    QTest::addColumn<int>("blockBytes");
    QTest::addColumn<bool>("decodeChannels");
    QTest::newRow("1 MiB, every content") << 1024 * 1024 << true;
    QTest::newRow("48 MiB, the bases") << 48 * 1024 * 1024 << false;
}

void TestHostileInputs::sharedBlock()
{
    QFETCH(int, blockBytes);
    QFETCH(bool, decodeChannels);
    const QString path =
        write(QStringLiteral("shared.ab1"), HostileTraceFiles::sharedBlockAbif(blockBytes));
    const TraceFactory::Contents contents = decodeChannels
        ? TraceFactory::Contents(TraceFactory::AllContents)
        : TraceFactory::Bases | TraceFactory::Scores | TraceFactory::Locations;
    const TraceFactory::LoadResult loaded = TraceFactory::load(path, contents);
    QVERIFY(loaded.ok());
    QVERIFY(loaded.warnings.isEmpty());
    const Trace &trace = *loaded.trace;
    QCOMPARE(trace.sequence().byteArray(), QByteArray("ACG"));
    QCOMPARE(trace.baseLocations(), QVector<int>({2, 6, 10}));
    if (decodeChannels) {
        QCOMPARE(trace.datas().size(), 4);
        for (const QVector<int> &channel : trace.datas())
            QCOMPARE(channel.size(), blockBytes / 2);
        QVERIFY(trace.isValid());
    } else {
        // Channels that were not asked for must stay undecoded; this is what keeps the large row
        // cheap.
        QVERIFY(trace.datas().isEmpty());
    }
}

void TestHostileInputs::extremeValuesAreReadAsTheyAre()
{
    const TraceFactory::LoadResult abif = TraceFactory::load(
        write(QStringLiteral("extreme.ab1"), HostileTraceFiles::extremeValuesAbif()));
    QVERIFY(abif.ok());
    // Worked out for the check that follows: the lowest int and 6 have their midpoint at
    // -2147483642 / 2 = -1073741821. Adding 6 to the highest int gives 2147483653, which no int
    // can hold, and half of it is 1073741826 after truncation.
    QCOMPARE(abif.trace->baseLocations(), QVector<int>({lowest, 6, highest}));
    // The midpoints of peaks 2^32 apart, computed without overflow.
    QCOMPARE(abif.trace->shiftBaseLocations(), QVector<int>({0, -1073741821, 1073741826, 11}));
    const QVector<int> a = abif.trace->data(QLatin1Char('A'));
    QCOMPARE(a.mid(0, 2), QVector<int>({lowest, highest}));

    const TraceFactory::LoadResult scf = TraceFactory::load(
        write(QStringLiteral("extreme.scf"), HostileTraceFiles::extremePeaksScf()));
    QVERIFY(scf.ok());
    // SCF stores peaks in unsigned 32-bit fields, so -1 is 4294967295 in the file and the lowest
    // int is 2147483648. They are passed on as they come out and not refused.
    QCOMPARE(scf.trace->baseLocations(), QVector<int>({-1, 5, lowest}));
    // Halves are cut towards zero: 5 and the lowest int add up to -2147483643, whose half becomes
    // -1073741821. The outer borders do not depend on the peaks.
    QCOMPARE(scf.trace->shiftBaseLocations(), QVector<int>({0, 2, -1073741821, 9}));
}

void TestHostileInputs::extremeTracesSurviveEditing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ABIF") << HostileTraceFiles::extremeValuesAbif();
    QTest::newRow("SCF") << HostileTraceFiles::extremePeaksScf();
}

void TestHostileInputs::extremeTracesSurviveEditing()
{
    // The edits compute with the locations; under the sanitizers an overflow there fails.
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    const TraceFactory::LoadResult loaded = TraceFactory::load(&buffer);
    QVERIFY(loaded.ok());
    Trace &trace = *loaded.trace;
    const QVector<int> locations = trace.baseLocations();
    const QByteArray bases = trace.sequence().byteArray();
    // Reverting twice must bring back the very same locations and bases, even though the locations
    // lie far outside the channels.
    trace.revert();
    trace.revert();
    QCOMPARE(trace.baseLocations(), locations);
    QCOMPARE(trace.sequence().byteArray(), bases);
    // Takes out the middle one of three bases. The piece belongs to the test, which passes a bare
    // pointer to paste() and keeps the ownership.
    const std::unique_ptr<Trace> piece(trace.cut(1, 1));
    QVERIFY(piece);
    trace.paste(piece.get());
    QCOMPARE(trace.sequence().byteArray(), bases);
}

// Each row gives a file, one option, and the exit status, first output line and complete error
// output expected of the run.
void TestHostileInputs::batchMode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QByteArray>("err"); // FILE stands for the file's name

    const QByteArray cutComments = "FILE: only the first 65536 comment lines were read\n";
    // A refused file gives status 1 and no output. The rows below that meet a limit without a
    // refusal keep status 0 and print their listing.
    QTest::newRow("large directory")
        << HostileTraceFiles::largeDirectoryAbif() << "--fasta" << 1 << QByteArray()
        << QByteArray("FILE: the ABIF directory lists 2400000 entries, more than the 65536 "
                      "allowed\nthis trace file is not supported\n");
    // The bases need no comment: no limit is met.
    QTest::newRow("many comment lines, bases")
        << HostileTraceFiles::manyCommentLinesScf() << "--fasta" << 0 << QByteArray(">sequence")
        << QByteArray();
    QTest::newRow("many comment lines, listing")
        << HostileTraceFiles::manyCommentLinesScf() << "--metadatas" << 0
        << QByteArray("base count 3") << cutComments;
    QTest::newRow("many comment lines, report")
        << HostileTraceFiles::manyCommentLinesScf() << "--report" << 0
        << QByteArray("file\tformat\tsample\tinstrument\trun_date\tbases\tmean_quality\t"
                      "q20_bases\tcrl\ttrim_start\ttrim_end\ttrimmed_length\t"
                      "trimmed_mean_quality\tsignal_A\tsignal_C\tsignal_G\tsignal_T\tstatus")
        << cutComments;
    // The number 292 follows from the way sharedTextsAbif builds its entries. If that changes, it
    // has to change here and in batchModeNamesEachFileCut.
    QTest::newRow("texts past the decoding limit, listing")
        << HostileTraceFiles::sharedTextsAbif() << "--metadatas" << 0 << QByteArray("base count 3")
        << QByteArray("FILE: 292 metadata entries were skipped: they ask for more data than "
                      "the file holds\n");
    // The report asks for a few keys only, and none of the texts.
    QTest::newRow("texts past the decoding limit, report")
        << HostileTraceFiles::sharedTextsAbif() << "--fasta" << 0 << QByteArray(">sequence")
        << QByteArray();
    QTest::newRow("extreme locations") << HostileTraceFiles::extremeValuesAbif() << "--tsv" << 0
                                       << QByteArray("#A\tC\tG\tT") << QByteArray();
    QTest::newRow("extreme peaks") << HostileTraceFiles::extremePeaksScf() << "--fastq" << 0
                                   << QByteArray("@sequence") << QByteArray();
}

void TestHostileInputs::batchMode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, option);
    QFETCH(int, status);
    QFETCH(QByteArray, firstLine);
    QFETCH(QByteArray, err);
    // ABIF and SCF rows share this name, which has no extension, so the format has to be found
    // from the bytes.
    const QString path = write(QStringLiteral("batch"), bytes);
    const ExecutableRun::Result run = ExecutableRun::run({option, path});
    QCOMPARE(run.status, status);
    // An empty output has no line end and gives an empty first line, as the refused row expects.
    QCOMPARE(run.out.left(run.out.indexOf('\n')), firstLine);
    // A refusal is one line, and so is each limit met.
    QCOMPARE(run.err, QByteArray(err).replace("FILE", path.toUtf8()));
}

// An ordinary file stands between two that meet a limit. The messages must name the right files in
// the order of the arguments and say nothing about the one in the middle.
void TestHostileInputs::batchModeNamesEachFileCut()
{
    const QString comments =
        write(QStringLiteral("comments.scf"), HostileTraceFiles::manyCommentLinesScf());
    const QString texts = write(QStringLiteral("texts.ab1"), HostileTraceFiles::sharedTextsAbif());
    const QString plain = write(QStringLiteral("plain.scf"), TraceFixture::validScf());
    const ExecutableRun::Result run = ExecutableRun::run({"--metadatas", comments, plain, texts});
    QCOMPARE(run.err,
             comments.toUtf8() + ": only the first 65536 comment lines were read\n" +
                 texts.toUtf8() +
                 ": 292 metadata entries were skipped: they ask for more data than the file "
                 "holds\n");
    // The listings are whole as far as the limits, and the run does not fail for them.
    QCOMPARE(run.status, 0);
    // With several files each listing starts with a heading line that holds its path.
    QCOMPARE(run.out.count("==> "), 3);
    // The line end in front ties the K to the start of a line, so a K inside a value is not
    // counted.
    QCOMPARE(run.out.count("\nK"), maxLines);
    // The space behind the number keeps a longer number that begins with the same digits from
    // matching.
    QVERIFY(run.out.contains(QByteArray("\nK") + QByteArray::number(maxLines) + ' '));
    QVERIFY(!run.out.contains(QByteArray("\nK") + QByteArray::number(maxLines + 1) + ' '));
    // The listing follows its heading directly, which shows that no warning got into the standard
    // output.
    QVERIFY(run.out.contains("==> " + plain.toUtf8() + " <==\nbase count 3\n"));
}

QTEST_GUILESS_MAIN(TestHostileInputs)
#include "tst_hostileinputs.moc"
