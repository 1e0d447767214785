// Checking reads against a reference through the real executable: --differences on a whole
// plate in one run, the reference columns of --report, and the refusals of a bad reference.

#include "executablerun.h"
#include "qualitytrimmer.h"
#include "trace.h"
#include "tracefactory.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// initTestCase plants three known differences into a reference built from one real read, and the
// tests then compare what the executable prints with them. The members are filled once there and
// only read afterwards, so a test can run alone but not without initTestCase. A QSKIP there, when
// the read cannot be loaded, skips the whole class.
class TestDifferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void plateInOneRun();
    void reportGainsReferenceColumns();
    void unrelatedReadHasNoAlignment();
    void referenceOfOnlyN_data();
    void referenceOfOnlyN();
    void circularAndUntrimmed();
    void referenceFromAnywhere_data();
    void referenceFromAnywhere();
    void refusals_data();
    void refusals();

private:
    using Result = ExecutableRun::Result;
    // Runs the executable with default options. The one test that feeds standard input calls
    // ExecutableRun::run itself with its own Options.
    static Result run(const QStringList &arguments) { return ExecutableRun::run(arguments); }
    QString writeFile(const QString &name, const QByteArray &content);

    // Lives as long as the test object, so files written by one function, mReference above all,
    // are still there for the later ones.
    QTemporaryDir mDir;
    QString mPlate;
    QString mForward; // the plate read the reference is made from, and its partner
    QString mReverse;
    // Zero-based start and length within mRead. The tables print positions counted from 1, hence
    // the + 1 wherever an expected position is made from it.
    QualityTrimmer::Range mKept;
    // The whole read before trimming. The tests cut the kept stretch out of it with mKept, and
    // circularAndUntrimmed also needs the ends that trimming removes.
    QByteArray mRead;
    QString mReference; // the forward read's kept bases with three differences planted
    QList<QByteArray> mPlantedRows; // what --differences must print for the forward read
};

namespace {

// Ends with its newline so that it can be compared with the entire output: a run that finds
// nothing to list must print exactly this and no more.
const QByteArray header =
    "file\tstrand\tref_pos\tref\tread\tread_pos\tquality\tkind\tconsequence\n";

// Builds one FASTA record with lines of at most 60 letters. The words after the name are there on
// purpose: the record is later selected as "coi@-", which works only if the name ends at the first
// space.
QByteArray fasta(const QByteArray &name, const QByteArray &bases)
{
    QByteArray text = ">" + name + " made by the test\n";
    for (int i = 0; i < bases.size(); i += 60)
        text += bases.mid(i, 60) + '\n';
    return text;
}

// Picks the table rows of one read, in output order. The tab is part of the prefix, so a file
// whose path merely begins with the same characters does not match, and the header line drops out
// as well.
QList<QByteArray> rowsOf(const QByteArray &out, const QString &file)
{
    QList<QByteArray> rows;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith(file.toUtf8() + '\t'))
            rows << line;
    }
    return rows;
}

} // namespace

// Writes a file into the temporary folder and returns its full path; an existing file of that name
// is replaced. A failure ends the program through qFatal, because QVERIFY returns without a value
// and cannot be used in a function that returns a string. The QFile closes on return, so the
// content is on disk before the executable opens it.
QString TestDifferences::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = mDir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Derives the reference and the expected rows together, in one pass over the kept bases. The rows
// thus come from the read's own letters and scores, not from the output of the program under test.
void TestDifferences::initTestCase()
{
    mPlate = QStringLiteral(VELUTRA_CORPUS_DIR "/plate");
    mForward = mPlate + QStringLiteral("/Dmel_BBDCN941-10_1_F.ab1");
    mReverse = mPlate + QStringLiteral("/Dmel_BBDCN941-10_2_R.ab1");
    const std::unique_ptr<Trace> trace(TraceFactory::createTrace(mForward));
    if (!trace)
        QSKIP("the plate corpus is not at hand");
    mRead = trace->sequence().byteArray();
    mKept = QualityTrimmer::keptRange(trace->baseScores(), trace->baseCount());
    const auto q = [&](int i) { return QByteArray::number(trace->baseScores().at(i)); };
    const QString file = mForward;
    const auto row = [&](const QByteArray &rest) { return file.toUtf8() + "\tforward\t" + rest; };

    // A substitution at 100, a reference base the read lacks before 250 and a read base the
    // reference lacks at 400 (positions in the kept stretch), each where its letters cannot
    // slide: the neighbours differ.
    const QByteArray kept = mRead.mid(mKept.start, mKept.length);
    // True if the base differs from both neighbours. It looks one base to either side, so i must
    // lie strictly inside the kept stretch.
    const auto isolated = [&](int i) {
        return kept.at(i - 1) != kept.at(i) && kept.at(i + 1) != kept.at(i);
    };
    // Only the inserted base has to be searched for: a substitution opens no gap, and the deletion
    // gets a fitting letter below. If the read had AAC and the reference AC, either A could be
    // called the extra one, and the expected position would be ambiguous.
    int sub = 100, del = 250, ins = 400;
    while (!isolated(ins))
        ++ins;
    QByteArray reference;
    for (int i = 0; i < kept.size(); ++i) {
        const int index = mKept.start + i;
        // The reference letter is appended first, so reference.size() is already its position
        // counted from 1: index 100 gives ref_pos 101. The row's trailing tab leaves the
        // consequence column empty.
        if (i == sub) {
            const char other = kept.at(i) == 'A' ? 'C' : 'A';
            reference += other;
            mPlantedRows << row(QByteArray::number(reference.size()) + '\t' + other + '\t' +
                                kept.at(i) + '\t' + QByteArray::number(index + 1) + '\t' +
                                q(index) + "\tsubstitution\t");
        } else if (i == del) {
            // A letter unlike both neighbours.
            char extra = 'A';
            // Tries A, C, G and T in that order. Two neighbours rule out at most two letters, so
            // the loop stops at G at the latest and never runs off the string.
            while (extra == kept.at(i - 1) || extra == kept.at(i))
                extra = "ACGT"[QByteArray("ACGT").indexOf(extra) + 1];
            reference += extra;
            // No read base stands opposite the extra letter, so the row gives the read base after
            // the gap as its position and the lower score of the two bases around the gap as its
            // quality. With 250 bases copied before it, the extra letter is reference position
            // 251.
            mPlantedRows << row(QByteArray::number(reference.size()) + '\t' + extra + "\t-\t" +
                                QByteArray::number(index + 1) + '\t' +
                                QByteArray::number(std::min(trace->baseScores().at(index - 1),
                                                            trace->baseScores().at(index))) +
                                "\tdeletion\t");
            reference += kept.at(i);
        } else if (i == ins) {
            // Nothing is appended here, so reference.size() is the position of the last reference
            // base before the inserted one. If ins stayed at 400 that is 401: 400 kept bases plus
            // the extra letter of the deletion.
            mPlantedRows << row(QByteArray::number(reference.size()) + "\t-\t" + kept.at(i) + '\t' +
                                QByteArray::number(index + 1) + '\t' + q(index) + "\tinsertion\t");
        } else {
            reference += kept.at(i);
        }
    }
    mReference = writeFile(QStringLiteral("coi.fa"), fasta("coi", reference));
}

void TestDifferences::plateInOneRun()
{
    // The plate folder: ten reads in one run, in name order.
    const Result r =
        run({QStringLiteral("--ref"), mReference, QStringLiteral("--differences"), mPlate});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(header));
    // Compares the complete list, so an additional, missing or reordered row for the forward read
    // fails as well as a wrong one.
    QCOMPARE(rowsOf(r.out, mForward), mPlantedRows);

    // The reverse read of the same amplicon covers the same places: the three planted
    // differences are among its rows, on the reverse strand, at the same reference positions.
    const QList<QByteArray> reverseRows = rowsOf(r.out, mReverse);
    for (const QByteArray &planted : mPlantedRows) {
        const QList<QByteArray> fields = planted.split('\t');
        // Fields 2 and 3 are the reference position and letter. The read's letter, position and
        // quality are left out because they belong to the forward read and may differ in the
        // reverse one.
        const QByteArray where = "\treverse\t" + fields.at(2) + '\t' + fields.at(3) + '\t';
        QVERIFY2(std::any_of(reverseRows.begin(), reverseRows.end(),
                             [&](const QByteArray &line) { return line.contains(where); }),
                 where.constData());
    }
    // Every row names a plate file, in the order of the names.
    QStringList files;
    // The first line is the header, and the newline at the end of the output leaves an empty last
    // element, which the loop passes over.
    for (const QByteArray &line : r.out.split('\n').mid(1)) {
        if (line.isEmpty())
            continue;
        const QString file = QString::fromUtf8(line.split('\t').first());
        QVERIFY2(file.startsWith(mPlate), qPrintable(file));
        // Neighbouring rows of one file count once. If the rows of a file were split by another
        // file's, as in a, b, a, the name would be listed twice and the comparison with the sorted
        // list a, a, b would fail.
        if (files.isEmpty() || files.last() != file)
            files << file;
    }
    QStringList sorted = files;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(files, sorted);
    // Fewer than the ten reads is accepted, since a read appears here only if it has at least one
    // row to show.
    QVERIFY(files.size() >= 5);
}

void TestDifferences::reportGainsReferenceColumns()
{
    const Result r =
        run({QStringLiteral("--ref"), mReference, QStringLiteral("--report"), mForward, mReverse});
    QCOMPARE(r.status, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    const QList<QByteArray> names = lines.first().split('\t');
    QCOMPARE(
        names.mid(names.size() - 10),
        (QList<QByteArray> {"ref_start", "ref_end", "read_start", "read_end", "strand", "identity",
                            "substitutions", "insertions", "deletions", "status"}));
    const auto field = [&](int line, const char *name) {
        return lines.at(line).split('\t').value(names.indexOf(name));
    };
    // The forward read over the whole reference: kept bases + 1 deleted - 1 inserted columns.
    const int columns = mKept.length + 1;
    // The substituted and the inserted base do not match. With 600 kept bases there are 601
    // alignment columns and 598 matches, so an identity of 99.50 is expected. The reference is 600
    // long too, as the extra and the left-out letter cancel out, which is why ref_end equals the
    // kept length.
    const int matches = mKept.length - 1 - 1;
    QCOMPARE(field(1, "ref_start"), QByteArray("1"));
    QCOMPARE(field(1, "ref_end"), QByteArray::number(mKept.length));
    QCOMPARE(field(1, "read_start"), QByteArray::number(mKept.start + 1));
    QCOMPARE(field(1, "read_end"), QByteArray::number(mKept.start + mKept.length));
    QCOMPARE(field(1, "strand"), QByteArray("forward"));
    QCOMPARE(field(1, "identity"), QByteArray::number(100.0 * matches / columns, 'f', 2));
    QCOMPARE(field(1, "substitutions"), QByteArray("1"));
    QCOMPARE(field(1, "insertions"), QByteArray("1"));
    QCOMPARE(field(1, "deletions"), QByteArray("1"));
    QCOMPARE(field(1, "status"), QByteArray("ok"));
    QCOMPARE(field(2, "strand"), QByteArray("reverse"));
    QVERIFY(field(2, "identity").toDouble() > 97.0);
    QCOMPARE(field(2, "status"), QByteArray("ok"));
}

void TestDifferences::unrelatedReadHasNoAlignment()
{
    // The fixed seed gives the same 3000 letters in every run, so the result cannot change from
    // one run to the next.
    QRandomGenerator random(4);
    QByteArray bases;
    for (int i = 0; i < 3000; ++i)
        bases += "ACGT"[random.bounded(4)];
    const QString reference = writeFile(QStringLiteral("random.fa"), fasta("random", bases));

    const Result differences =
        run({QStringLiteral("--ref"), reference, QStringLiteral("--differences"), mForward});
    // A read that does not align is a result and not an error: the exit status stays 0, the table
    // has its header alone, and the reason goes to standard error.
    QCOMPARE(differences.status, 0);
    QCOMPARE(differences.out, header);
    // At most a chance stretch aligns locally, which does not count.
    QVERIFY2(differences.err.startsWith(mForward.toUtf8() + ": no alignment ("),
             differences.err.constData());
    QCOMPARE(differences.err.count('\n'), 1);

    const Result report =
        run({QStringLiteral("--ref"), reference, QStringLiteral("--report"), mForward});
    QCOMPARE(report.status, 0);
    // Both outputs must explain the missing alignment in the same words.
    QCOMPARE(report.err, differences.err);
    const QList<QByteArray> names = report.out.split('\n').at(0).split('\t');
    const QList<QByteArray> fields = report.out.split('\n').at(1).split('\t');
    QCOMPARE(fields.last(), QByteArray("no alignment"));
    // Nothing invented: the nine reference fields are empty.
    QCOMPARE(fields.mid(fields.size() - 10, 9).join(), QByteArray());
    // The empty fields still have to be written, or the status would move to the left under
    // another column's name.
    QCOMPARE(fields.size(), names.size());
}

void TestDifferences::referenceOfOnlyN_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("circular");
    // Four rows: a short and a long reference, each taken as linear and as circular.
    for (const int length : {100, 3000}) {
        for (const bool circular : {false, true})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 N, %2").arg(length).arg(circular ? "circular" : "linear")))
                << length << circular;
    }
}

// A read over nothing but N is checked against nothing: no alignment, with its reason, not a
// perfect identity.
void TestDifferences::referenceOfOnlyN()
{
    // Unlike the unrelated read above, the reason is compared word for word here, so that this
    // case stays distinct from an alignment that is merely too weak.
    QFETCH(int, length);
    QFETCH(bool, circular);
    const QString reference =
        writeFile(QStringLiteral("n%1.fa").arg(length), fasta("unknown", QByteArray(length, 'N')));
    QStringList arguments {QStringLiteral("--ref"), reference, mForward};
    if (circular)
        arguments << QStringLiteral("--circular");
    const Result report = run(arguments + QStringList {QStringLiteral("--report")});
    QCOMPARE(report.status, 0);
    const QList<QByteArray> fields = report.out.split('\n').value(1).split('\t');
    QCOMPARE(fields.last(), QByteArray("no alignment"));
    const Result differences = run(arguments + QStringList {QStringLiteral("--differences")});
    QCOMPARE(differences.status, 0);
    QCOMPARE(differences.out, header);
    QCOMPARE(differences.err,
             mForward.toUtf8() + ": no alignment (the read aligns only to N of the reference)\n");
}

void TestDifferences::circularAndUntrimmed()
{
    // The forward read's kept stretch cut in two and put together the other way round: a
    // circle whose origin lies inside the read.
    const QByteArray kept = mRead.mid(mKept.start, mKept.length);
    // The circle starts with the second part, which is kept.size() - cut letters long, so the
    // read's first kept base comes right after it. With 601 kept bases cut is 300, the alignment
    // starts at 302, runs over the origin and ends at 301; ref_start above ref_end is right here.
    const int cut = kept.size() / 2;
    const QString circle =
        writeFile(QStringLiteral("circle.fa"), fasta("circle", kept.mid(cut) + kept.left(cut)));
    const Result r = run({QStringLiteral("--ref"), circle, QStringLiteral("--circular"),
                          QStringLiteral("--report"), mForward});
    QCOMPARE(r.status, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    const QList<QByteArray> names = lines.first().split('\t');
    const QList<QByteArray> fields = lines.at(1).split('\t');
    QCOMPARE(fields.at(names.indexOf("ref_start")), QByteArray::number(kept.size() - cut + 1));
    QCOMPARE(fields.at(names.indexOf("ref_end")), QByteArray::number(kept.size() - cut));
    QCOMPARE(fields.at(names.indexOf("identity")), QByteArray("100.00"));

    // The whole read against a reference of the whole read: trimmed, the alignment starts
    // where the kept stretch does; with --no-trim at the read's first base.
    const QByteArray flank = "GATTACAGATTACAGATTACA";
    const QString whole = writeFile(QStringLiteral("whole.fa"), fasta("whole", flank + mRead));
    for (const bool untrimmed : {false, true}) {
        QStringList arguments {QStringLiteral("--ref"), whole, QStringLiteral("--report"),
                               mForward};
        if (untrimmed)
            arguments << QStringLiteral("--no-trim");
        const Result report = run(arguments);
        QCOMPARE(report.status, 0);
        const QList<QByteArray> rows = report.out.split('\n');
        const int column = rows.first().split('\t').indexOf("ref_start");
        QCOMPARE(rows.at(1).split('\t').at(column),
                 QByteArray::number(flank.size() + 1 + (untrimmed ? 0 : mKept.start)));
    }
}

// Each row pairs the --ref argument with the bytes to send on standard input, which are empty
// where the reference is a file. Qt Test calls this after initTestCase, so mReference already
// exists.
void TestDifferences::referenceFromAnywhere_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QByteArray>("input");
    QFile file(mReference);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QByteArray cr = text;
    // Replaces each newline, so this variant contains no line feed at all and a reader that splits
    // on line feeds alone would see a single line.
    cr.replace('\n', '\r');
    QByteArray crlf = text;
    crlf.replace("\n", "\r\n");
    QTest::newRow("standard input") << "-" << text;
    QTest::newRow("a record of standard input") << "coi@-" << text;
    QTest::newRow("/dev/stdin on a pipe") << "/dev/stdin" << text;
    QTest::newRow("CR line ends") << writeFile(QStringLiteral("cr.fa"), cr) << QByteArray();
    QTest::newRow("CR LF line ends") << writeFile(QStringLiteral("crlf.fa"), crlf) << QByteArray();
}

void TestDifferences::referenceFromAnywhere()
{
    // The same reference gives the same table wherever it comes from and however its lines end.
    QFETCH(QString, reference);
    QFETCH(QByteArray, input);
    const Result plain = run({"--ref", mReference, "--differences", mForward});
    ExecutableRun::Options options;
    options.standardInput = input;
    const Result r = ExecutableRun::run({"--ref", reference, "--differences", mForward}, options);
    // Standard error is compared before the status and the table, so a refusal shows its message
    // in the test log and not just a wrong number.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, plain.out);
    // Checked against the planted rows too, as two equally wrong tables would pass the comparison
    // above.
    QCOMPARE(rowsOf(r.out, mForward), mPlantedRows);
}

// Each row holds a full command line and the exact text expected on standard error. The first rows
// concern the reference's content, the last ones combinations of options.
void TestDifferences::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");

    const QString trace = QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1");
    const QString missing = mDir.filePath(QStringLiteral("missing.fa"));
    const QString empty = writeFile(QStringLiteral("empty.fa"), QByteArray());
    const QString headerOnly = writeFile(QStringLiteral("header.fa"), ">only\n\n");
    QTest::newRow("missing reference")
        << QStringList {"--ref", missing, "--differences", trace}
        << "cannot read reference file '" + missing.toUtf8() + "': no such file\n";
    QTest::newRow("empty reference") << QStringList {"--ref", empty, "--report", trace}
                                     << "reference file '" + empty.toUtf8() + "' is empty\n";
    QTest::newRow("a trace as reference") << QStringList {"--ref", trace, "--differences", trace}
                                          << "reference file '" + trace.toUtf8() +
            "' is not FASTA: it does not start with a '>' header line\n";
    QTest::newRow("no letters") << QStringList {"--ref", headerOnly, "--differences", trace}
                                << "reference file '" + headerOnly.toUtf8() +
            "': record 'only' holds no sequence letters\n";
    QTest::newRow("no such record")
        << QStringList {"--ref", "chr2@" + headerOnly, "--differences", trace}
        << "reference file '" + headerOnly.toUtf8() + "' has no record named 'chr2'\n";
    const QString loop = mDir.filePath(QStringLiteral("loop.fa"));
    // The two links point at each other, so opening either one can never reach a file.
    QFile::link(loop + ".2", loop);
    QFile::link(loop, loop + ".2");
    QTest::newRow("reference behind a loop of links")
        << QStringList {"--ref", loop, "--differences", trace}
        << "cannot read reference file '" + loop.toUtf8() +
            "': too many levels of symbolic links\n";
    // The byte is named, and the line goes on after it.
    const QString nul = writeFile(QStringLiteral("nul.fa"), QByteArray(">r\nAC\0GT\n", 10));
    QTest::newRow("NUL in the reference")
        << QStringList {"--ref", nul, "--differences", trace}
        << "reference file '" + nul.toUtf8() + "', line 2: '\\x00' is not a nucleotide code\n";
    QTest::newRow("reference and read from standard input")
        << QStringList {"--ref", "-", "--differences", "-"}
        << QByteArray("--ref - and the read - cannot both come from standard input\n");
    QTest::newRow("differences without reference")
        << QStringList {"--differences", trace} << QByteArray("--differences needs --ref\n");
    // This reference has no letters and would be refused for that as well; the expected message
    // shows that the options are judged first. The no-trim row below relies on the same order.
    QTest::newRow("reference with another output")
        << QStringList {"--ref", headerOnly, "--fasta", trace}
        << QByteArray("--ref needs --differences, --report or --alleles\n");
    QTest::newRow("circular without reference")
        << QStringList {"--circular", "--report", trace}
        << QByteArray("--circular and --no-trim need --ref\n");
    QTest::newRow("no-trim with trim")
        << QStringList {"--ref", headerOnly, "--no-trim", "--trim", "--differences", trace}
        << QByteArray("--no-trim cannot go with --trim or --trim-cutoff\n");
}

// A refusal leaves standard output empty, so a script reading the table never receives a header or
// part of a table from a failed call.
void TestDifferences::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    const Result r = run(arguments);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err, error);
}

QTEST_GUILESS_MAIN(TestDifferences)
#include "tst_differences.moc"
