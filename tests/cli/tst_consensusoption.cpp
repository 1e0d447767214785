// The consensus of each amplicon of a plate through the real executable: pairing by names and
// by a pattern, the records, the conflicts table, the report of pairs, a planted conflict in a
// real read written as a file, and the refusals.

#include "consensusbuilder.h"
#include "executablerun.h"
#include "scfwriter.h"
#include "trace.h"
#include "tracefactory.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cctype>
#include <memory>

// Runs the command-line program with --consensus and compares its exit status, standard output and
// standard error with what is expected. Expected sequences are not stored: they are built in
// process by ConsensusBuilder from the same trace files, so the tests check that the program pairs
// reads and prints results as the library computes them. The tests share one temporary folder,
// which is also the working directory of each run, so relative names in arguments and messages
// resolve there. initTestCase has to set the plate path first, and tests keep apart by using their
// own folder and file names.
class TestConsensusOption : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void plateFolder();
    void pairingByNames_data();
    void pairingByNames();
    void pairingByPattern();
    void plantedConflictInAFile();
    void conflictsFile();
    void missingPartner();
    void fileNamedTwice_data();
    void fileNamedTwice();
    void refusals_data();
    void refusals();

private:
    using Result = ExecutableRun::Result;
    Result run(const QStringList &arguments) const;
    // Copies the plate read of stem and direction ('F' or 'R') to name in a fresh folder.
    void copyRead(const QString &folder, int stem, char direction, const QString &name) const;

    // Removed with its contents when the test object is destroyed. Files made by one test stay for
    // the following ones, so a name used by one test must not be copied again by another.
    QTemporaryDir mDir;
    QString mPlate;
};

namespace {

// The order matters: plateFolder expects record number s to carry stems[s], so the entries must
// stand in the order in which the program lists the plate's files.
const char *const stems[] = {"Dmel_BBDCN941-10", "Dmel_BBDEE689-10", "Dmel_PHDIP946-11",
                             "Dmel_TDWGB557-10", "Dmel_TDWGB669-10"};

QString platePath(const QString &plate, int stem, char direction)
{
    // Forward reads carry the number 1 and reverse reads 2, so stem 0 with 'R' gives
    // "Dmel_BBDCN941-10_2_R.ab1" in the plate folder. The single arg() call fills the places in
    // one pass, so a percent sign in the folder's path is not taken for a place to fill.
    return QStringLiteral("%1/%2_%3_%4.ab1")
        .arg(plate, QLatin1String(stems[stem]), direction == 'F' ? "1" : "2",
             QString(QLatin1Char(direction)));
}

std::unique_ptr<Trace> load(const QString &path)
{
    // The caller owns the trace. The pointer may be null, so the tests check it before they use
    // it.
    return std::unique_ptr<Trace>(TraceFactory::createTrace(path));
}

// The records of FASTA text: name and bases on one line.
QVector<QPair<QByteArray, QByteArray>> records(const QByteArray &fasta)
{
    // Sequence lines are joined until the next '>', so wrapped and unwrapped records compare
    // alike: ">a\nAC\nGT\n" gives "a" with "ACGT". Text ahead of the first header is dropped, and
    // the empty piece after the last newline adds nothing.
    QVector<QPair<QByteArray, QByteArray>> out;
    for (const QByteArray &line : fasta.split('\n')) {
        if (line.startsWith('>'))
            out.append({line.mid(1), QByteArray()});
        else if (!out.isEmpty())
            out.last().second += line;
    }
    return out;
}

// The rows of a tab-separated table without its header, split into fields.
QVector<QList<QByteArray>> rows(const QByteArray &table)
{
    QVector<QList<QByteArray>> out;
    const QList<QByteArray> lines = table.split('\n');
    // Starting at 1 skips the header, and the empty piece after the last newline is left out.
    // Empty fields inside a row are kept by split, so column numbers stay right.
    for (int i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty())
            out.append(lines.at(i).split('\t'));
    }
    return out;
}

int lineCount(const QByteArray &text)
{
    // Counts newlines, so a last line without one would not be counted.
    return text.count('\n');
}

} // namespace

TestConsensusOption::Result TestConsensusOption::run(const QStringList &arguments) const
{
    ExecutableRun::Options options;
    // Makes names such as "planted_F.ab1" resolve in the temporary folder, and lets the tests
    // expect short relative paths in error messages.
    options.workingDirectory = mDir.path();
    return ExecutableRun::run(arguments, options);
}

void TestConsensusOption::copyRead(const QString &folder, int stem, char direction,
                                   const QString &name) const
{
    // The name may hold a folder of its own, as "fwd/k_F.ab1" does, so the folder to create is
    // taken from the whole target path and not from the folder argument.
    const QString target = mDir.filePath(folder + QLatin1Char('/') + name);
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    // QFile::copy does not overwrite, so a second copy to the same target fails here. A failed
    // check leaves only this function: the test is marked as failed, but its caller goes on.
    QVERIFY(QFile::copy(platePath(mPlate, stem, direction), target));
}

void TestConsensusOption::initTestCase()
{
    mPlate = QStringLiteral(VELUTRA_CORPUS_DIR "/plate");
    // A skip in initTestCase skips the whole class, so no test has to check for the corpus again.
    if (!QFileInfo::exists(mPlate))
        QSKIP("the plate corpus is not at hand");
    QVERIFY(mDir.isValid());
}

// The plate's folder gives five records named after the stems, in the order of the files,
// each the consensus of its two reads, forward read first.
void TestConsensusOption::plateFolder()
{
    const Result fasta = run({QStringLiteral("--consensus"), mPlate});
    QCOMPARE(fasta.status, 0);
    QCOMPARE(fasta.err, QByteArray());
    const auto got = records(fasta.out);
    QCOMPARE(got.size(), 5);

    const Result fastq = run({QStringLiteral("--consensus"), QStringLiteral("--fastq"), mPlate});
    QCOMPARE(fastq.status, 0);
    const QList<QByteArray> fastqLines = fastq.out.split('\n');
    // Five records of four lines, and the empty piece after the last newline: 21 pieces. This also
    // fixes that sequences are not wrapped, which the index arithmetic below relies on.
    QCOMPARE(fastqLines.size(), 5 * 4 + 1);

    for (int s = 0; s < 5; ++s) {
        QCOMPARE(got.at(s).first, QByteArray(stems[s]));
        std::unique_ptr<Trace> forward = load(platePath(mPlate, s, 'F'));
        std::unique_ptr<Trace> reverse = load(platePath(mPlate, s, 'R'));
        QVERIFY(forward && reverse);
        // Both sides use the same builder, so a change in how the consensus is computed moves them
        // together; this test catches differences in pairing, read order and printing.
        const Consensus expected =
            ConsensusBuilder::build({ConsensusBuilder::readOf(QStringLiteral("F"), *forward),
                                     ConsensusBuilder::readOf(QStringLiteral("R"), *reverse)});
        QCOMPARE(got.at(s).second, expected.bases);

        QCOMPARE(fastqLines.at(4 * s), '@' + QByteArray(stems[s]));
        QCOMPARE(fastqLines.at(4 * s + 1), expected.bases);
        // The sizes are compared before the loop because it indexes both sequences by the same i.
        // Each character is the score plus 33, so 'I' (73) stands for 40.
        const QByteArray qualities = fastqLines.at(4 * s + 3);
        QCOMPARE(qualities.size(), expected.qualities.size());
        for (int i = 0; i < qualities.size(); ++i)
            QCOMPARE(int(qualities.at(i)) - 33, expected.qualities.at(i));
    }

    // The report of pairs: both reads used, figures of the consensus.
    const Result report = run({QStringLiteral("--consensus"), QStringLiteral("--report"), mPlate});
    QCOMPARE(report.status, 0);
    // Fixes the column order that the numeric indices here and in the later tests depend on: 2 is
    // the reads used, 4 the conflicts, 7 the status.
    QVERIFY(report.out.startsWith("pair\tfiles\treads_used\tconsensus_length\tconflicts\t"
                                  "mean_quality\tboth_covered\tstatus\n"));
    const auto table = rows(report.out);
    QCOMPARE(table.size(), 5);
    for (int s = 0; s < 5; ++s) {
        const QList<QByteArray> &row = table.at(s);
        QCOMPARE(row.size(), 8);
        QCOMPARE(row.at(0), QByteArray(stems[s]));
        // The files of a pair share one field, joined by a comma and a space, forward read first.
        // pairingByNames counts these commas to tell a lone read from a pair.
        QCOMPARE(row.at(1),
                 (platePath(mPlate, s, 'F') + QStringLiteral(", ") + platePath(mPlate, s, 'R'))
                     .toUtf8());
        QCOMPARE(row.at(2), QByteArray("2"));
        QCOMPARE(row.at(3).toInt(), got.at(s).second.size());
        // This bound and the next are loose floors, not exact figures, so small changes in the
        // consensus do not break the test.
        QVERIFY(row.at(5).toDouble() > 60.0);
        QVERIFY(row.at(6).toInt() > 500);
        QCOMPARE(row.at(7), QByteArray("ok"));
    }
    const Result json = run({QStringLiteral("--consensus"), QStringLiteral("--report"),
                             QStringLiteral("--report-format"), QStringLiteral("json"), mPlate});
    QCOMPARE(json.status, 0);
    // Output that is not valid JSON gives an empty array, so the size check below fails before any
    // element is read. The length is compared with the tab-separated report, which ties the two
    // formats together.
    const QJsonArray array = QJsonDocument::fromJson(json.out).array();
    QCOMPARE(array.size(), 5);
    QCOMPARE(array.at(0).toObject().value(QStringLiteral("pair")).toString(),
             QString::fromLatin1(stems[0]));
    QCOMPARE(array.at(0).toObject().value(QStringLiteral("consensus_length")).toInt(),
             table.at(0).at(3).toInt());
}

void TestConsensusOption::pairingByNames_data()
{
    // Files as "NAME=STEM:DIRECTION" (stem as an index into the plate, direction F or R), and
    // the groups expected as "NAME:FILES USED", in order.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("groups");
    // The number of groups expected to be reported as having no partner, which is also the number
    // of lines expected on standard error.
    QTest::addColumn<int>("alone");

    // The number ahead of the direction differs between the two reads, so it has to be dropped
    // along with the direction for both to come down to "Sample_12".
    QTest::newRow("numbered reads share the stem")
        << QStringList {"Sample_12_1_F.ab1=0F", "Sample_12_2_R.ab1=0R"}
        << QStringList {"Sample_12:2"} << 0;
    // Covers short and long direction words, upper and lower case, and the separators '_', '-',
    // '.' or none at all. "extra" has no direction, so it keeps its whole name and stays alone.
    QTest::newRow("tokens and separators")
        << QStringList {"a_F.ab1=0F",       "b-fwd.ab1=1F", "c.Forward.ab1=2F",
                        "dF.ab1=3F",        "a_R.ab1=0R",   "b-REV.ab1=1R",
                        "c.reverse.ab1=2R", "dr.ab1=3R",    "extra.ab1=4F"}
        << QStringList {"a:2", "b:2", "c:2", "d:2", "extra:1"} << 1;
    // The forward read of x comes third, but x_R is named first, so x is expected ahead of y.
    QTest::newRow("order of the first file of each pair")
        << QStringList {"x_R.ab1=0R", "y_F.ab1=1F", "x_F.ab1=0F", "y_R.ab1=1R"}
        << QStringList {"x:2", "y:2"} << 0;
    QTest::newRow("three reads of one stem")
        << QStringList {"t_F.ab1=2F", "t_R.ab1=2R", "t-R.ab1=2R"} << QStringList {"t:3"} << 0;
    // u_1_F and u_2_F would come down to the same stem, but with no reverse read among them they
    // must not be merged. Each lone read is named after its whole file name without the extension,
    // so the two stay distinct.
    QTest::newRow("forward reads only, three files")
        << QStringList {"u_1_F.ab1=1F", "u_2_F.ab1=1F", "v_F.ab1=2F"}
        << QStringList {"u_1_F:1", "u_2_F:1", "v_F:1"} << 3;
    QTest::newRow("two arbitrary names are one pair")
        << QStringList {"first.ab1=3F", "second.ab1=3R"} << QStringList {"first+second:2"} << 0;
    // The reverse read is named first on the command line, yet the forward read leads in the
    // joined name.
    QTest::newRow("two names of different stems are one pair")
        << QStringList {"p_R.ab1=4R", "q_F.ab1=4F"} << QStringList {"q_F+p_R:2"} << 0;
    // Reads are matched without regard to their folders, so k pairs across two of them. The lone
    // read is called "m_R", not "m".
    QTest::newRow("the stem of one folder and of another")
        << QStringList {"fwd/k_F.ab1=1F", "rev/k_R.ab1=1R", "rev/m_R.ab1=2R"}
        << QStringList {"k:2", "m_R:1"} << 1;
}

// Groups come from the names only (the reads' contents are right for them), are named after
// their stems, and a read without a partner is printed alone with one line on standard error.
void TestConsensusOption::pairingByNames()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, groups);
    QFETCH(int, alone);
    // Each row gets a folder of its own, named after its tag with all but letters and digits
    // turned into '_', because copies cannot overwrite. Two tags must therefore still differ after
    // that change.
    QString folder = QString::fromLatin1(QTest::currentDataTag());
    for (QChar &c : folder) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    QStringList arguments {QStringLiteral("--consensus"), QStringLiteral("--report")};
    for (const QString &file : files) {
        const QString name = file.section(QLatin1Char('='), 0, 0);
        // For "x_R.ab1=0R" this is "0R": one digit for the stem, then the direction. The stem is
        // read from a single character, so an index of 10 or more would not fit this notation.
        const QString copied = file.section(QLatin1Char('='), 1);
        copyRead(folder, copied.left(1).toInt(), copied.at(1).toLatin1(), name);
        arguments << folder + QLatin1Char('/') + name;
    }
    const Result report = run(arguments);
    QCOMPARE(report.status, 0);
    const auto table = rows(report.out);
    QCOMPARE(table.size(), groups.size());
    for (int g = 0; g < groups.size(); ++g) {
        QCOMPARE(QString::fromUtf8(table.at(g).at(0)),
                 groups.at(g).section(QLatin1Char(':'), 0, 0));
        QCOMPARE(table.at(g).at(2).toInt(), groups.at(g).section(QLatin1Char(':'), 1).toInt());
        // A files field without a comma holds a single read. This works only while the file names
        // in the rows contain no commas themselves.
        const QByteArray status = alone > 0 && table.at(g).at(1).count(',') == 0
            ? QByteArray("no partner")
            : QByteArray("ok");
        QCOMPARE(table.at(g).at(7), status);
    }
    // The two counts together leave no room for other messages: there are as many lines as lone
    // reads, and as many mentions of "no partner".
    QCOMPARE(lineCount(report.err), alone);
    QCOMPARE(report.err.count("no partner"), alone);

    // The same groups as FASTA records.
    arguments.removeOne(QStringLiteral("--report"));
    // Without --report the same arguments print FASTA, so the pairing is checked once more through
    // the record names.
    const Result fasta = run(arguments);
    QCOMPARE(fasta.status, 0);
    const auto got = records(fasta.out);
    QCOMPARE(got.size(), groups.size());
    for (int g = 0; g < groups.size(); ++g)
        QCOMPARE(QString::fromUtf8(got.at(g).first), groups.at(g).section(QLatin1Char(':'), 0, 0));
}

// A pattern's first group is the stem, whatever the names' tokens; a file it does not match is
// alone.
void TestConsensusOption::pairingByPattern()
{
    // The names end in A and B, which are no direction words, so only the pattern can pair them:
    // "^(S[0-9]+)-" takes "S01" from "S01-A.ab1". The reads of the two stems are given
    // interleaved, and S02 starts with its reverse read.
    copyRead(QStringLiteral("pattern"), 0, 'F', QStringLiteral("S01-A.ab1"));
    copyRead(QStringLiteral("pattern"), 1, 'R', QStringLiteral("S02-B.ab1"));
    copyRead(QStringLiteral("pattern"), 0, 'R', QStringLiteral("S01-B.ab1"));
    copyRead(QStringLiteral("pattern"), 1, 'F', QStringLiteral("S02-A.ab1"));
    copyRead(QStringLiteral("pattern"), 2, 'F', QStringLiteral("other_F.ab1"));
    const Result result =
        run({QStringLiteral("--consensus"), QStringLiteral("--report"),
             QStringLiteral("--pair-pattern"), QStringLiteral("^(S[0-9]+)-"),
             QStringLiteral("pattern/S01-A.ab1"), QStringLiteral("pattern/S02-B.ab1"),
             QStringLiteral("pattern/S01-B.ab1"), QStringLiteral("pattern/S02-A.ab1"),
             QStringLiteral("pattern/other_F.ab1")});
    // A read without a partner is reported but is not a failure.
    QCOMPARE(result.status, 0);
    const auto table = rows(result.out);
    QCOMPARE(table.size(), 3);
    QCOMPARE(table.at(0).at(0), QByteArray("S01"));
    QCOMPARE(table.at(0).at(2), QByteArray("2"));
    QCOMPARE(table.at(1).at(0), QByteArray("S02"));
    QCOMPARE(table.at(1).at(2), QByteArray("2"));
    QCOMPARE(table.at(2).at(0), QByteArray("other_F"));
    QCOMPARE(table.at(2).at(7), QByteArray("no partner"));
    QCOMPARE(lineCount(result.err), 1);
}

// The reverse read with one good base made a weak call of another letter in its file: the
// channels under the base swapped and its quality 5. The forward read's base wins, the conflict
// says so, and the consensus is what it was.
void TestConsensusOption::plantedConflictInAFile()
{
    const int s = 1;
    std::unique_ptr<Trace> forward = load(platePath(mPlate, s, 'F'));
    QVERIFY(forward);
    // The reverse read as SCF without the change first: SCF keeps no quality for its N calls,
    // which moves the trimmed ends, so the truth is taken from the same kind of file.
    const auto write = [&](const QString &name, const Trace &trace) {
        // The file is closed when the lambda returns, so its contents are written out before the
        // trace is loaded again or the program is started.
        QFile file(mDir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(ScfWriter::toBytes(trace)) > 0);
    };
    {
        std::unique_ptr<Trace> read = load(platePath(mPlate, s, 'R'));
        QVERIFY(read);
        write(QStringLiteral("unplanted_R.scf"), *read);
    }
    std::unique_ptr<Trace> reverse = load(mDir.filePath(QStringLiteral("unplanted_R.scf")));
    QVERIFY(reverse);
    const Consensus original =
        ConsensusBuilder::build({ConsensusBuilder::readOf(QStringLiteral("F"), *forward),
                                 ConsensusBuilder::readOf(QStringLiteral("R"), *reverse)});
    // A column in the middle where both reads agree at quality 30 or more.
    int column = original.columns.size() / 2;
    // An index below 0 means that the read has no base in this column. The search runs from the
    // middle to the right, away from the start of the alignment, and the check after the loop
    // fails the test if no column fits.
    for (; column < original.columns.size(); ++column) {
        const QVector<Consensus::Cell> &cells = original.columns.at(column).cells;
        if (cells.at(0).index >= 0 && cells.at(1).index >= 0 && cells.at(0).quality >= 30 &&
            cells.at(1).quality >= 30 && cells.at(0).base == cells.at(1).base)
            break;
    }
    QVERIFY(column < original.columns.size());
    const Consensus::Column &planted = original.columns.at(column);
    // Cells hold bases in the direction of the consensus, while this index points into the reverse
    // read as its file stores it. The letter is therefore taken from the read's sequence and not
    // from the cell.
    const int index = planted.cells.at(1).index;
    const char called = reverse->sequence().at(index);
    const char weak = called == 'A' ? 'G' : 'A';

    QHash<QChar, QVector<int>> datas = reverse->datas();
    // The samples of the base run from its own boundary up to, but not including, that of the next
    // base, so an entry at index + 1 is needed.
    const int from = reverse->shiftBaseLocations().at(index);
    const int to = reverse->shiftBaseLocations().at(index + 1);
    for (int k = from; k < to; ++k)
        std::swap(datas[QLatin1Char(called)][k], datas[QLatin1Char(weak)][k]);
    QVector<int> scores = reverse->baseScores();
    // Far below the 30 or more that the forward read has in this column, so the forward base has
    // to win.
    scores[index] = 5;
    QByteArray bases = reverse->sequence().byteArray();
    bases[index] = weak;
    const Trace changed(datas, reverse->baseLocations(), scores, Sequence(bases),
                        reverse->metadatas());
    // The file shares the stem "planted" with the forward copy although one is SCF and the other
    // AB1; that stem becomes the name of the record.
    write(QStringLiteral("planted_R.scf"), changed);
    QVERIFY(QFile::copy(platePath(mPlate, s, 'F'), mDir.filePath(QStringLiteral("planted_F.ab1"))));

    const Result fasta = run({QStringLiteral("--consensus"), QStringLiteral("planted_F.ab1"),
                              QStringLiteral("planted_R.scf")});
    QCOMPARE(fasta.status, 0);
    QCOMPARE(records(fasta.out).value(0).first, QByteArray("planted"));
    QCOMPARE(records(fasta.out).value(0).second, original.bases);

    const Result conflicts =
        run({QStringLiteral("--consensus"), QStringLiteral("--conflicts"), QStringLiteral("-"),
             QStringLiteral("planted_F.ab1"), QStringLiteral("planted_R.scf")});
    QCOMPARE(conflicts.status, 0);
    QVERIFY(conflicts.out.startsWith("pair\tposition\tread\tbase\tquality\tdecision\tconsensus\n"));
    const QByteArray position = QByteArray::number(planted.position);
    const QByteArray agreed(1, planted.cells.at(0).base);
    // The table shows the reverse read's base in the direction of the consensus, so the planted
    // letter appears as its complement. If the file had 'C', weak is 'A' at place 0 and the table
    // shows 'T'; if it had 'A', weak is 'G' at place 2 and the table shows 'C'.
    const QByteArray complement(1, "TGCA"[QByteArray("ACGT").indexOf(weak)]);
    const QByteArray expected = "planted\t" + position + "\tplanted_F.ab1\t" + agreed + '\t' +
        QByteArray::number(planted.cells.at(0).quality) + "\thigher quality\t" + agreed +
        "\nplanted\t" + position + "\tplanted_R.scf\t" + complement + "\t5\thigher quality\t" +
        agreed + '\n';
    QVERIFY2(conflicts.out.contains(expected), conflicts.out.constData());
    // Each conflict takes one row per read, and the planted one comes on top of those already
    // there: 3 original conflicts would give 8 rows.
    QCOMPARE(rows(conflicts.out).size(), 2 * (original.conflicts.size() + 1));
}

// --conflicts OUT writes the table that "--conflicts -" prints, while the records go to
// standard output; a file that cannot be written fails the run.
void TestConsensusOption::conflictsFile()
{
    const Result table = run({QStringLiteral("--consensus"), QStringLiteral("--conflicts"),
                              QStringLiteral("-"), mPlate});
    QCOMPARE(table.status, 0);
    const Result both = run({QStringLiteral("--consensus"), QStringLiteral("--conflicts"),
                             QStringLiteral("conflicts.tsv"), mPlate});
    QCOMPARE(both.status, 0);
    QCOMPARE(records(both.out).size(), 5);
    QFile file(mDir.filePath(QStringLiteral("conflicts.tsv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), table.out);
    // Two lines per conflict of a pair: one per read.
    int conflictsInReport = 0;
    const Result report = run({QStringLiteral("--consensus"), QStringLiteral("--report"), mPlate});
    for (const QList<QByteArray> &row : rows(report.out))
        conflictsInReport += row.at(4).toInt();
    QCOMPARE(rows(table.out).size(), 2 * conflictsInReport);
    // The consensus letter of each row is the record's letter there, lower case included.
    QHash<QByteArray, QByteArray> consensusOf;
    for (const auto &record : records(both.out))
        consensusOf.insert(record.first, record.second);
    int lowLetters = 0;
    for (const QList<QByteArray> &row : rows(table.out)) {
        const QByteArray letter = row.at(6);
        if (letter == "-")
            continue;
        // Positions count from 1, so position 17 is read at offset 16. An unknown name or a
        // position past the end gives an empty piece, which fails the check with a message instead
        // of stopping the test program.
        const QByteArray written = consensusOf.value(row.at(0)).mid(row.at(1).toInt() - 1, 1);
        QVERIFY2(letter == written,
                 qPrintable(QStringLiteral("%1 at %2: %3, record %4")
                                .arg(QString::fromLatin1(row.at(0)), QString::fromLatin1(row.at(1)),
                                     QString::fromLatin1(letter), QString::fromLatin1(written))));
        lowLetters += std::islower(uchar(letter.at(0))) ? 1 : 0;
    }
    // Makes sure that the comparison above met at least one lower-case letter; without one it
    // would prove nothing about them.
    QVERIFY(lowLetters > 0);

    const Result unwritable = run({QStringLiteral("--consensus"), QStringLiteral("--conflicts"),
                                   QStringLiteral("no/such/folder/c.tsv"), mPlate});
    QCOMPARE(unwritable.status, 1);
    // Only the start is compared, because the reason after the colon may vary with the system.
    QVERIFY(unwritable.err.startsWith("cannot write no/such/folder/c.tsv: "));
}

// A partner that cannot be read is told and fails the run; its amplicon is the read that is
// there, and the other amplicons are all written.
void TestConsensusOption::missingPartner()
{
    copyRead(QStringLiteral("missing"), 0, 'F', QStringLiteral("a_F.ab1"));
    copyRead(QStringLiteral("missing"), 1, 'F', QStringLiteral("b_F.ab1"));
    copyRead(QStringLiteral("missing"), 1, 'R', QStringLiteral("b_R.ab1"));
    // The folder exists only because the copies above created it; opening a file for writing does
    // not create folders.
    QFile damaged(mDir.filePath(QStringLiteral("missing/a_R.ab1")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Begins with the signature of an ABIF file but has no directory after it, so the file looks
    // like a trace and then cannot be read.
    damaged.write("ABIF and nothing more");
    damaged.close();
    const Result result =
        run({QStringLiteral("--consensus"), QStringLiteral("--report"), QStringLiteral("missing")});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, QByteArray("missing/a_R.ab1: the file is damaged\n"));
    const auto table = rows(result.out);
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.at(0).at(0), QByteArray("a"));
    QCOMPARE(table.at(0).at(2), QByteArray("1"));
    // The partner was named but could not be read, so the status is "damaged" and not "no
    // partner", with one read used.
    QCOMPARE(table.at(0).at(7), QByteArray("damaged"));
    QCOMPARE(table.at(1).at(7), QByteArray("ok"));
}

void TestConsensusOption::fileNamedTwice_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("repeated");
    QTest::newRow("the same name")
        << QStringList {"twice/a_F.ab1", "twice/a_F.ab1", "twice/a_R.ab1"}
        << QByteArray("twice/a_F.ab1");
    QTest::newRow("a folder and a file in it")
        << QStringList {"twice/a_R.ab1", "twice"} << QByteArray("twice/a_R.ab1");
    // The link has another name in another folder, so comparing paths as text would not find the
    // repetition. The message names the link, which comes later on the command line.
    QTest::newRow("a link to a file named")
        << QStringList {"twice/a_F.ab1", "twice/a_R.ab1", "link_F.ab1"} << QByteArray("link_F.ab1");
}

void TestConsensusOption::fileNamedTwice()
{
    // Each file is one read, however often it is named: its qualities are not added to itself.
    QFETCH(QStringList, names);
    QFETCH(QByteArray, repeated);
    // The rows share this folder, so only the first one to run fills it; copying again would fail.
    // The link also remains from the first row, and the result of creating it again is not
    // checked.
    if (!QFileInfo::exists(mDir.filePath(QStringLiteral("twice")))) {
        copyRead(QStringLiteral("twice"), 0, 'F', QStringLiteral("a_F.ab1"));
        copyRead(QStringLiteral("twice"), 0, 'R', QStringLiteral("a_R.ab1"));
    }
    QFile::link(mDir.filePath(QStringLiteral("twice/a_F.ab1")),
                mDir.filePath(QStringLiteral("link_F.ab1")));
    const QStringList options {QStringLiteral("--consensus"), QStringLiteral("--report")};
    // The reference run names each file once; its figures are compared with those of the repeated
    // run from column 2 on, past the pair name and the file list.
    const Result once = run(options + QStringList {"twice/a_F.ab1", "twice/a_R.ab1"});
    const Result result = run(options + names);
    QCOMPARE(result.err, repeated + ": named more than once; used once\n");
    QCOMPARE(result.status, 0);
    const auto table = rows(result.out);
    QCOMPARE(table.size(), 1);
    // Reads used, length, conflicts, mean quality and positions covered by two: as named once.
    QCOMPARE(table.at(0).mid(2), rows(once.out).at(0).mid(2));
}

void TestConsensusOption::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");
    const QString plate = QStringLiteral(VELUTRA_CORPUS_DIR "/plate");
    QTest::newRow("conflicts alone")
        << QStringList {"--conflicts", "-", plate} << QByteArray("--conflicts needs --consensus\n");
    // The pattern itself is valid and has a group, so the missing --consensus is the only thing to
    // refuse.
    QTest::newRow("pattern alone") << QStringList {"--fasta", "--pair-pattern", "(.*)_", plate}
                                   << QByteArray("--pair-pattern needs --consensus\n");
    QTest::newRow("pattern without a group")
        << QStringList {"--consensus", "--pair-pattern", "_[FR]", plate}
        << QByteArray("invalid --pair-pattern '_[FR]': it needs a capture group for the stem\n");
    // The words after the colon are those of the regular expression library, so this row depends
    // on its wording.
    QTest::newRow("pattern that is no pattern")
        << QStringList {"--consensus", "--pair-pattern", "(", plate}
        << QByteArray("invalid --pair-pattern '(': missing closing parenthesis\n");
    QTest::newRow("another output") << QStringList {"--consensus", "--tsv", plate}
                                    << QByteArray("--consensus cannot go with --tsv\n");
    QTest::newRow("a reference") << QStringList {"--consensus", "--ref", plate + "/README.md",
                                                 plate}
                                 << QByteArray("--consensus cannot go with --ref\n");
    // Standard output can hold the table or the records, not both. conflictsFile shows that
    // "--conflicts -" is accepted when no record format is asked for.
    QTest::newRow("conflicts and records on standard output")
        << QStringList {"--consensus", "--fastq", "--conflicts", "-", plate}
        << QByteArray("--conflicts - takes standard output: it cannot go with --fastq\n");
    QTest::newRow("conflicts without a file name")
        << QStringList {"--consensus", "--conflicts", "", plate}
        << QByteArray("invalid --conflicts '': a file name, or - for standard output\n");
    QTest::newRow("no file") << QStringList {"--consensus"}
                             << QByteArray("filename not provided\n");
}

// Each mistake gets one line and status 1, and nothing is written.
void TestConsensusOption::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    const Result result = run(arguments);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, error);
    // A refusal must come before any output, so a script never receives part of a result along
    // with the error.
    QCOMPARE(result.out, QByteArray());
}

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(TestConsensusOption)
#include "tst_consensusoption.moc"
