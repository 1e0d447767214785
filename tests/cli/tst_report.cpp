// The quality report through the real executable: its columns on fixtures of known qualities
// and on the plate corpus, against figures the test works out itself from the files' bytes.

#include "executablerun.h"
#include "tracefixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtMath>
#include <QtTest>

// Builds small trace files with known scores and peak heights, runs the real executable on them
// and compares the printed report byte for byte with rows written out by hand. The fixtures are
// written once, before the first test, and the tests only read them, so each test can run alone or
// in any order. For the plate corpus no rows are written down: a plain tag reader takes bases,
// scores, locations and channels from each file, and slow, direct versions of the read length and
// trimming rules work out the row that the report must print.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void header();
    void fixtureRows_data();
    void fixtureRows();
    void failedFilesKeepTheirRow();
    void jsonHoldsTheSameValues();
    void plateCorpus();

private:
    using Result = ExecutableRun::Result;
    // Runs in the fixture folder, so a bare file name is enough as an argument and comes back
    // unchanged in the file column and in error messages.
    Result run(const QStringList &arguments);
    void writeFile(const QString &name, const QByteArray &content);

    // Deleted with everything in it when the test object goes, so the fixtures need no cleanup.
    QTemporaryDir mDir;
};

namespace {

// Eighteen columns, so every row has 17 tabs. The order matters beyond this string: the expected
// rows are written in it, the instrument is taken as field 3, and the JSON test looks values up by
// these names.
const QByteArray reportHeader =
    "file\tformat\tsample\tinstrument\trun_date\tbases\tmean_quality\t"
    "q20_bases\tcrl\ttrim_start\ttrim_end\ttrimmed_length\t"
    "trimmed_mean_quality\tsignal_A\tsignal_C\tsignal_G\tsignal_T\tstatus";

// An ABIF trace whose channel X holds, at the location of each base, the value height(i):
// the peak height under base i, whatever its letter; one base every 4 samples.
QByteArray scoredTrace(const QByteArray &bases, const QVector<int> &scores,
                       const QList<TraceFixture::AbifEntry> &metadata = {},
                       const QVector<int> &heights = {})
{
    // Base i sits at sample 2 + 4i, so the last one is at 4n - 2 and the 4n + 4 samples leave room
    // after it. Every other sample is 1, so a signal read from the wrong place shows as a value
    // far from the height.
    QVector<int> locations;
    QVector<QVector<int>> gatc(4, QVector<int>(4 * bases.size() + 4, 1));
    for (int i = 0; i < bases.size(); ++i) {
        locations << 2 + 4 * i;
        // All four channels get the same height, so a test of signals does not depend on which
        // channel belongs to which letter. A base without a height of its own gets 100.
        for (QVector<int> &channel : gatc)
            channel[2 + 4 * i] = heights.value(i, 100);
    }
    QByteArray scoreBytes;
    for (const int score : scores)
        scoreBytes += char(score);
    return TraceFixture::abifTrace(gatc, bases, locations, scoreBytes, metadata);
}

QByteArray repeat(char letter, int count)
{
    return QByteArray(count, letter);
}

QVector<int> scoresOf(int quality, int count)
{
    return QVector<int>(count, quality);
}

// The contiguous read length worked out the plain way: each base's window averaged anew.
int contiguousReadLength(const QVector<int> &q)
{
    // A window is the base and up to 10 neighbours on each side, divided by the number of bases
    // really in it, so it is narrower near the ends. The run grows while the average is at least
    // 20 and starts again at 0 below that. A single q0 among q30 bases still averages 600 / 21 =
    // 28.57 and does not break the run.
    int best = 0;
    int current = 0;
    for (int i = 0; i < q.size(); ++i) {
        double sum = 0;
        int width = 0;
        for (int j = qMax(0, i - 10); j <= qMin(int(q.size()) - 1, i + 10); ++j, ++width)
            sum += q[j];
        current = sum / width >= 20.0 ? current + 1 : 0;
        best = qMax(best, current);
    }
    return best;
}

// The segment kept by the modified Mott rule, found by trying every segment: the highest sum of
// cutoff - 10^(-q/10), the one that ends first among equals, and the shortest of those.
QPair<int, int> keptSegment(const QVector<int> &q, double cutoff)
{
    // prefix[i] is the sum over the first i bases, so any segment's sum is one subtraction. The
    // extra 0 at the front lets a segment start at the first base.
    QVector<double> prefix(1, 0.0);
    for (const int quality : q)
        prefix.append(prefix.last() + cutoff - qPow(10.0, -quality / 10.0));
    // Holds a start counted from 0 and a length, not an end. It stays {0, 0} when no segment has a
    // sum above zero.
    QPair<int, int> best {0, 0};
    double bestScore = 0.0;
    for (int end = 1; end <= q.size(); ++end) {
        // The start moves backwards and only a strictly higher sum replaces the best one; this is
        // what gives the earliest end, and for that end the shortest segment, among equals.
        // Turning the loop round or using >= would change which one is kept.
        for (int start = end - 1; start >= 0; --start) {
            if (prefix[end] - prefix[start] > bestScore) {
                bestScore = prefix[end] - prefix[start];
                best = {start, end - start};
            }
        }
    }
    return best;
}

QByteArray fixed(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

// The count must be above zero, since the sum is divided by it.
double mean(const QVector<int> &values, int from, int count)
{
    double sum = 0;
    for (int i = from; i < from + count; ++i)
        sum += values[i];
    return sum / count;
}

// The tags of an ABIF file by name and number ("PLOC.1"): element type, count and data, read
// straight from the bytes.
struct AbifTag
{
    int type = 0;
    int count = 0;
    QByteArray data;
};

// Reads offsets as they stand in the file, without checking them, so it is meant for whole ABIF
// files. A name and number that come twice keep the later entry.
QHash<QString, AbifTag> abifTags(const QByteArray &file)
{
    const auto u8 = [&](int at) { return quint8(file.at(at)); };
    const auto i16 = [&](int at) { return qFromBigEndian<qint16>(file.constData() + at); };
    const auto i32 = [&](int at) { return qFromBigEndian<qint32>(file.constData() + at); };
    Q_UNUSED(u8);
    QHash<QString, AbifTag> tags;
    // The header is a 4-byte magic and a 2-byte version, then an entry laid out like those of the
    // directory. That entry starts at byte 6 and describes the directory itself: its count is the
    // number of tags, its data offset the place of the first one.
    const int entries = i32(6 + 12);
    const int directory = i32(6 + 20);
    for (int e = 0; e < entries; ++e) {
        const int at = directory + 28 * e;
        const QString key =
            QString::fromLatin1(file.mid(at, 4)) + QLatin1Char('.') + QString::number(i32(at + 4));
        AbifTag tag;
        tag.type = i16(at + 8);
        tag.count = i32(at + 12);
        const int size = i32(at + 16);
        // Data of up to 4 bytes is stored in the offset field itself instead of elsewhere. A run
        // date is such a case: two bytes of year, one of month and one of day.
        tag.data = size <= 4 ? file.mid(at + 20, size) : file.mid(i32(at + 20), size);
        tags.insert(key, tag);
    }
    return tags;
}

// The count is in elements of two bytes, so the data must hold twice as many bytes. A tag that was
// not found has a count of 0 and gives an empty list.
QVector<int> shorts(const AbifTag &tag)
{
    QVector<int> values;
    for (int i = 0; i < tag.count; ++i)
        values << qFromBigEndian<qint16>(tag.data.constData() + 2 * i);
    return values;
}

} // namespace

// A failed check here leaves only this function: the failure is recorded, but the caller goes on
// to its next line.
void TestReport::writeFile(const QString &name, const QByteArray &content)
{
    QFile file(mDir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

TestReport::Result TestReport::run(const QStringList &arguments)
{
    ExecutableRun::Options options;
    options.workingDirectory = mDir.path();
    return ExecutableRun::run(arguments, options);
}

void TestReport::initTestCase()
{
    QVERIFY(mDir.isValid());
    using F = TraceFixture;
    // 10 good bases then 20 bad ones: base 9's window, cut at the start, averages exactly 20
    // (10 x 40 over 20 bases) and counts; base 10's does not.
    writeFile("start.ab1", scoredTrace(repeat('A', 30), scoresOf(40, 10) + scoresOf(0, 20)));
    // The mirror of the file above: base 20's window is cut at the end to bases 10 to 29 and
    // averages 400 / 20 = 20, while base 19's still has 21 bases and falls short.
    writeFile("end.ab1", scoredTrace(repeat('C', 30), scoresOf(0, 20) + scoresOf(40, 10)));
    // A dip of q0 in the middle of good bases: the moving average bridges it.
    writeFile("dip.ab1",
              scoredTrace(repeat('G', 41), scoresOf(30, 20) + QVector<int> {0} + scoresOf(30, 20)));
    writeFile("one.ab1", scoredTrace("T", {30}));
    // Scores that are all 0 count as no scores: the row leaves the seven quality and trimming
    // columns empty but still gives the signals.
    writeFile("unscored.ab1", scoredTrace("ACGT", {0, 0, 0, 0}));
    // Heights 100 + 10 i; the N is left out of every letter's mean.
    writeFile("signals.ab1",
              scoredTrace("AACGTN", {20, 20, 20, 20, 20, 20},
                          {F::abifText("SMPL", 1, "well\tA1", 18), F::abifText("MODL", 1, "3730"),
                           F::abifText("MCHN", 1, "host-17"), F::abifDate("RUND", 1, 2021, 3, 9)},
                          {100, 111, 120, 130, 140, 150}));
    // The model and host are as in a common file, but the configuration text carries a serial
    // number, which the expected row shows in place of the host name.
    writeFile("serial.ab1",
              scoredTrace("AC", {40, 40},
                          {F::abifText("MODL", 1, "3500"), F::abifText("MCHN", 1, "host-17"),
                           F::abifText("HCFG", 4, "UnitID=1;SerialNumber=24187-005;")}));
    writeFile(
        "read.scf",
        F::scfTrace({{1, 9, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, "A", {1},
                    "NAME=scf sample\nMACH=377-96\nRUND=20091212.095653 - 20091212.114449\n"));
    // Without a RUND comment the date column takes the DATE text as written, not turned into year,
    // month and day.
    writeFile("dated.scf",
              F::scfTrace({{1, 9, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, "A", {1},
                          "MODL=ABI 377\nMACH=377-96\nDATE=Sat 12 Dec 2009\n"));
    writeFile("bad.ab1", "no trace\n");
    // The first 70 bytes still hold the magic, so the row can name the format although the file
    // cannot be read further. The file before it has no magic, and its format stays empty.
    writeFile("damaged.ab1", scoredTrace("ACGT", {30, 30, 30, 30}).left(70));
}

void TestReport::header()
{
    const Result result = run({"--report", "one.ab1"});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out.split('\n').first(), reportHeader);
    // Two line ends: the header's and the one row's, with nothing after them.
    QCOMPARE(result.out.count('\n'), 2);
}

void TestReport::fixtureRows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("options");

    // Every number here is worked out by hand from the fixture.
    QTest::newRow("good start, CRL cut at the read's start")
        << "start.ab1"
        << QByteArray("start.ab1\tABIF\t\t\t\t30\t13.33\t10\t10\t1\t10\t10\t40.00\t100.0\t\t\t\tok")
        << QStringList();
    QTest::newRow("good end, CRL cut at the read's end")
        << "end.ab1"
        << QByteArray("end.ab1\tABIF\t\t\t\t30\t13.33\t10\t10\t21\t30\t10\t40.00\t\t100.0\t\t\tok")
        << QStringList();
    // At the default cutoff of 0.05 each q30 base gains 0.049, so 20 of them gain 0.98 and the q0
    // base costs 0.95. Both halves with the dip make 1.01, more than one half alone, and all 41
    // bases are kept. The mean is 1200 / 41 = 29.27.
    QTest::newRow("a dip bridged by the average")
        << "dip.ab1"
        << QByteArray("dip.ab1\tABIF\t\t\t\t41\t29.27\t40\t41\t1\t41\t41\t29.27\t\t\t100.0\t\tok")
        << QStringList();
    QTest::newRow("one base") << "one.ab1"
                              << QByteArray("one.ab1\tABIF\t\t\t\t1\t30.00\t1\t1\t1\t1\t1\t30.00"
                                            "\t\t\t\t100.0\tok")
                              << QStringList();
    QTest::newRow("no quality values")
        << "unscored.ab1"
        << QByteArray("unscored.ab1\tABIF\t\t\t\t4\t\t\t\t\t\t\t\t100.0\t100.0\t100.0\t100.0"
                      "\tno quality values")
        << QStringList();
    // A: (100 + 111) / 2; q20 bases average exactly 20 everywhere. The tab of the sample
    // name is written as \t so that the row keeps its columns.
    QTest::newRow("signals and source")
        << "signals.ab1"
        << QByteArray("signals.ab1\tABIF\twell\\tA1\t3730 host-17\t2021-03-09\t6\t20.00\t6\t6\t1"
                      "\t6\t6\t20.00\t105.5\t120.0\t130.0\t140.0\tok")
        << QStringList();
    QTest::newRow("serial number of the host")
        << "serial.ab1"
        << QByteArray("serial.ab1\tABIF\t\t3500 24187-005\t\t2\t40.00\t2\t2\t1\t2\t2\t40.00"
                      "\t100.0\t100.0\t\t\tok")
        << QStringList();
    QTest::newRow("SCF comments")
        << "read.scf"
        << QByteArray("read.scf\tSCF\tscf sample\t377-96\t2009-12-12\t1\t40.00\t1\t1\t1\t1\t1"
                      "\t40.00\t9.0\t\t\t\tok")
        << QStringList();
    QTest::newRow("SCF model, and a date without a run")
        << "dated.scf"
        << QByteArray("dated.scf\tSCF\t\tABI 377 377-96\tSat 12 Dec 2009\t1\t40.00\t1\t1\t1\t1"
                      "\t1\t40.00\t9.0\t\t\t\tok")
        << QStringList();
    // At a cutoff of 0.01 twenty q30 bases gain 0.18, less than the q0 base costs (0.99): the
    // dip is no longer bridged, and of the two equal halves the first is kept.
    QTest::newRow("trim cutoff") << "dip.ab1"
                                 << QByteArray("dip.ab1\tABIF\t\t\t\t41\t29.27\t40\t41\t1\t20\t20"
                                               "\t30.00\t\t\t100.0\t\tok")
                                 << QStringList {"--trim-cutoff", "0.01"};
}

void TestReport::fixtureRows()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, row);
    QFETCH(QStringList, options);
    const Result result = run(options + QStringList {"--report", file});
    // The first comparison that fails ends the test, so an unexpected message is shown before any
    // difference in the rows.
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, reportHeader + '\n' + row + '\n');
}

void TestReport::failedFilesKeepTheirRow()
{
    const Result result =
        run({"--report", "one.ab1", "bad.ab1", "damaged.ab1", "missing.ab1", "unscored.ab1"});
    const QList<QByteArray> rows = result.out.split('\n');
    QCOMPARE(rows.size(), 7); // header, five rows, the empty rest after the last newline
    QCOMPARE(rows.at(0), reportHeader);
    QVERIFY(rows.at(1).startsWith("one.ab1\tABIF\t"));
    // These 15 tabs and the two after file and format make the 17 of a full row, so the status
    // stays in the last column even when nothing else is known.
    const QByteArray empty(15, '\t');
    QCOMPARE(rows.at(2), "bad.ab1\t\t" + empty + "not a trace");
    QCOMPARE(rows.at(3), "damaged.ab1\tABIF\t" + empty + "damaged");
    QCOMPARE(rows.at(4), "missing.ab1\t\t" + empty + "unreadable");
    QVERIFY(rows.at(5).endsWith("\tno quality values"));
    // The unscored file is not named here: missing quality values are told in its status column
    // and are not a failure.
    QCOMPARE(result.err,
             QByteArray("bad.ab1: not an ABIF or SCF trace\n"
                        "damaged.ab1: the file is damaged\n"
                        "missing.ab1: no such file\n"));
    QCOMPARE(result.status, 1);

    // One file alone keeps the words of the single-file mode.
    const Result alone = run({"--report", "bad.ab1"});
    QCOMPARE(alone.out, reportHeader + "\nbad.ab1\t\t" + empty + "not a trace\n");
    QCOMPARE(alone.err, QByteArray("this trace file is not supported\n"));
    QCOMPARE(alone.status, 1);
}

void TestReport::jsonHoldsTheSameValues()
{
    // One file with nearly all columns filled, one without qualities, one that fails and one SCF
    // trace, so text, numbers and nulls all come up.
    const QStringList files {"signals.ab1", "unscored.ab1", "bad.ab1", "read.scf"};
    const Result tsv = run(QStringList {"--report"} + files);
    const Result json = run(QStringList {"--report", "--report-format", "json"} + files);
    QCOMPARE(json.status, tsv.status);
    QCOMPARE(json.err, tsv.err);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray objects = document.array();
    QList<QByteArray> rows = tsv.out.split('\n');
    const QList<QByteArray> columns = rows.takeFirst().split('\t');
    QCOMPARE(objects.size(), files.size());
    for (int r = 0; r < objects.size(); ++r) {
        const QJsonObject object = objects.at(r).toObject();
        // Together with the lookup of each column by name, equal counts mean that the object has
        // no key beyond the columns.
        QCOMPARE(object.keys().size(), columns.size());
        const QList<QByteArray> fields = rows.at(r).split('\t');
        for (int c = 0; c < columns.size(); ++c) {
            // A key that is absent gives an undefined value, which is neither null nor a number
            // and has empty text, so it fails whichever branch below it reaches.
            const QJsonValue value = object.value(QString::fromLatin1(columns.at(c)));
            const QByteArray field = fields.at(c);
            const QByteArray where = columns.at(c) + " of row " + QByteArray::number(r);
            // An empty field must be null, not an empty string or 0. Numbers are compared by value
            // because 40.00 in a row may be written otherwise in JSON. In text the parser has
            // turned the escape back into a real tab, which is written as \t again to match the
            // row.
            if (field.isEmpty())
                QVERIFY2(value.isNull(), where.constData());
            else if (value.isDouble())
                QVERIFY2(qFuzzyCompare(value.toDouble(), field.toDouble()), where.constData());
            else
                QCOMPARE(value.toString().toUtf8().replace('\t', "\\t"), field);
        }
    }
    // The sample name's tab is a JSON escape, not a raw tab.
    QVERIFY(json.out.contains("\"well\\tA1\""));
    // Compared as bytes because a parsed object does not keep the order of its keys; here the
    // order of the columns and the layout are fixed too.
    QCOMPARE(
        run({"--report", "--report-format", "json", "missing.ab1"}).out,
        QByteArray("[\n{\"file\": \"missing.ab1\", \"format\": null, \"sample\": "
                   "null, \"instrument\": null, \"run_date\": null, \"bases\": null, "
                   "\"mean_quality\": null, \"q20_bases\": null, \"crl\": null, "
                   "\"trim_start\": null, \"trim_end\": null, \"trimmed_length\": null, "
                   "\"trimmed_mean_quality\": null, \"signal_A\": null, \"signal_C\": null, "
                   "\"signal_G\": null, \"signal_T\": null, \"status\": \"unreadable\"}\n]\n"));
    const Result wrong = run({"--report", "--report-format", "xml", "one.ab1"});
    QCOMPARE(wrong.err, QByteArray("invalid --report-format 'xml': tsv or json\n"));
    QCOMPARE(wrong.status, 1);
    QCOMPARE(run({"--fasta", "--report-format", "json", "one.ab1"}).err,
             QByteArray("--report-format needs --report\n"));
}

void TestReport::plateCorpus()
{
    // The macro must be a string literal, since it is joined with the one beside it at compile
    // time.
    const QDir plate(QStringLiteral(VELUTRA_CORPUS_DIR "/plate"));
    // Rows are matched with files by position, so this sorting by name must give the order in
    // which the executable takes a folder's traces.
    const QStringList reads = plate.entryList({QStringLiteral("*.ab1")}, QDir::Files, QDir::Name);
    if (reads.isEmpty())
        QSKIP("the plate corpus is not at hand");
    const Result result = run({"--report", plate.path()});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QList<QByteArray> rows = result.out.split('\n');
    QCOMPARE(rows.takeFirst(), reportHeader);
    QCOMPARE(rows.takeLast(), QByteArray());
    QCOMPARE(rows.size(), reads.size());

    for (int r = 0; r < reads.size(); ++r) {
        QFile file(plate.filePath(reads.at(r)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QHash<QString, AbifTag> tags = abifTags(file.readAll());
        const QByteArray bases = tags.value("PBAS.1").data;
        const QVector<int> locations = shorts(tags.value("PLOC.1"));
        QVector<int> q;
        // Goes through quint8 because char may be signed, which would make a score above 127
        // negative.
        for (const char c : tags.value("PCON.1").data)
            q << quint8(c);
        // The tag lists the letter of each channel in order: with GATC, DATA.9 holds G, DATA.10 A,
        // DATA.11 T and DATA.12 C.
        const QByteArray order = tags.value("FWO_.1").data;
        QHash<char, QVector<int>> channels;
        for (int c = 0; c < 4; ++c)
            channels.insert(order.at(c), shorts(tags.value(QStringLiteral("DATA.%1").arg(9 + c))));

        const int n = bases.size();
        const QPair<int, int> kept = keptSegment(q, 0.05);
        QByteArray expected = plate.filePath(reads.at(r)).toUtf8() + "\tABIF\t";
        const QByteArray sample = tags.value("SMPL.1").data;
        expected += sample.mid(1) + '\t'; // a pString: its length byte first
        const QList<QByteArray> fields = rows.at(r).split('\t');
        // Copied from the row under test, so the comparison of whole rows says nothing about this
        // column; the check at the end of the loop only asks that it is not empty.
        expected += fields.at(3) + '\t'; // the instrument, tested on fixtures above
        const QByteArray date = tags.value("RUND.1").data;
        expected += QByteArray::number(qFromBigEndian<qint16>(date.constData())) + '-' +
            QByteArray::number(quint8(date.at(2))).rightJustified(2, '0') + '-' +
            QByteArray::number(quint8(date.at(3))).rightJustified(2, '0') + '\t';
        // The report counts bases from 1 and includes the last one. A kept segment of start 20 and
        // length 10 is printed as 21, 30 and 10.
        expected += QByteArray::number(n) + '\t' + fixed(mean(q, 0, n), 2) + '\t' +
            QByteArray::number(
                        int(std::count_if(q.begin(), q.end(), [](int v) { return v >= 20; }))) +
            '\t' + QByteArray::number(contiguousReadLength(q)) + '\t' +
            QByteArray::number(kept.first + 1) + '\t' +
            QByteArray::number(kept.first + kept.second) + '\t' + QByteArray::number(kept.second) +
            '\t' + fixed(mean(q, kept.first, kept.second), 2);
        for (const char letter : QByteArray("ACGT")) {
            // Averages the letter's own channel at the locations of its bases; a base called N
            // matches no letter and is left out. The division needs each letter to occur at least
            // once in the read.
            double sum = 0;
            int count = 0;
            for (int i = 0; i < n; ++i) {
                if (bases.at(i) == letter) {
                    sum += channels.value(letter).at(locations.at(i));
                    ++count;
                }
            }
            expected += '\t' + fixed(sum / count, 1);
        }
        expected += "\tok";
        QCOMPARE(rows.at(r), expected);
        QVERIFY(!fields.at(3).isEmpty());
    }
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
