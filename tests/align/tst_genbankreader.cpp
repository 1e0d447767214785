/*
 * Checks GenBankReader with small hand-made records, with damaged text and, where it is installed,
 * against Biopython. record() lays out the hand-made texts, and segmentsText() turns parsed
 * segments back into text so that a whole location compares as one string. One test goes through
 * Reference::fromBytes, which picks a single record out of a file by name. For the comparison with
 * Biopython, a Python script unpacks a folder of sample files and prints a line per record and
 * feature; ourDump() puts the reader's results in the same form, and the two lists are compared
 * line by line. Coding features of those files are also translated and held against the protein
 * the file gives. The tests share no state and can run singly.
 */
#include "codingconsequence.h"
#include "genbankreader.h"
#include "reference.h"

#include <QtTest>

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Segments as "start..end[-]" joined by commas, '<'/'>' where partial.
QString segmentsText(const QVector<SequenceFeature::Segment> &segments)
{
    // Segments keep the order of the vector, which is the reading order of the feature. A reverse
    // segment 3..20 that is partial at both ends gives "<3..>20-". No segments give an empty
    // string, which locations() takes as "cannot be placed".
    QStringList parts;
    for (const SequenceFeature::Segment &s : segments)
        parts += QStringLiteral("%1%2..%3%4%5")
                     .arg(s.partialStart ? "<" : "")
                     .arg(s.start)
                     .arg(s.partialEnd ? ">" : "")
                     .arg(s.end)
                     .arg(s.reverse ? "-" : "");
    return parts.join(QLatin1Char(','));
}

// The length is written into LOCUS as given and is not derived from the bases, so a test can make
// the two disagree. The features must be whole lines with their column indents and line ends; an
// empty array leaves the table without entries.
QByteArray record(const QByteArray &name, int length, const QByteArray &topology,
                  const QByteArray &features, const QByteArray &bases)
{
    QByteArray text = "LOCUS       " + name + "   " + QByteArray::number(length) +
        " bp    DNA     " + topology + " SYN 01-JAN-2000\nDEFINITION  test.\nFEATURES" +
        "             Location/Qualifiers\n" + features + "ORIGIN\n";
    // Each line holds up to 60 bases after the 1-based position of its first one: 70 bases give a
    // line numbered 1 and a line numbered 61.
    for (int i = 0; i < bases.size(); i += 60)
        text += QByteArray::number(i + 1).rightJustified(9) + ' ' + bases.mid(i, 60) + '\n';
    // The closing "//" and its line end are the three bytes brokenRecords() chops off to get an
    // unfinished record.
    return text + "//\n";
}

// The Python that reads every GenBank file of a folder with Biopython, writes each one
// uncompressed into the output folder and prints what it read: "FILE name", then per record
// "R name length topology md5|None" or "P name" (protein), per feature "F type parts" with
// the parts on this record as start(0-based):end:strand, or "F type NONE".
const char *const oracleScript = R"PY(
import sys, os, gzip, hashlib, warnings
warnings.simplefilter("ignore")
from Bio import SeqIO
source, target = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(source)):
    path = os.path.join(source, name)
    if name.endswith(".bgz.gz") or not any(s in name for s in (".gb", ".gbk", ".seq", ".gp")):
        continue
    plain = name[:-3] if name.endswith(".gz") else name
    try:
        data = gzip.open(path).read() if name.endswith(".gz") else open(path, "rb").read()
        open(os.path.join(target, plain), "wb").write(data)
        with open(os.path.join(target, plain), "rt") as handle:
            records = list(SeqIO.parse(handle, "genbank"))
    except Exception:
        continue
    if not records:
        continue
    print("FILE", plain)
    for r in records:
        if r.annotations.get("molecule_type") == "protein":
            print("P", r.name)
            continue
        try:
            digest = hashlib.md5(str(r.seq).upper().replace("U", "T").encode()).hexdigest()
        except Exception:
            digest = "None"
        print("R", r.name, len(r), r.annotations.get("topology") or "linear", digest)
        for f in r.features:
            if f.location is None:
                print("F", f.type, "NONE")
                continue
            parts = [p for p in f.location.parts if not p.ref]
            print("F", f.type, ";".join("%d:%d:%s" % (int(p.start), int(p.end),
                  "-" if p.strand == -1 else "+") for p in parts) or "NONE")
)PY";

// Ours, in the oracle's words.
QStringList ourDump(const QVector<GenBankReader::Record> &records)
{
    // The order of lines and the spelling of each must follow the Python script exactly, because
    // the comparison is of plain strings. A change to one side needs the same change to the other.
    QStringList lines;
    for (const GenBankReader::Record &r : records) {
        if (r.protein) {
            lines += QStringLiteral("P ") + r.name;
            continue;
        }
        // The script prints None when Biopython cannot turn the sequence into text, so a record
        // without bases must say the same here. The script hashes upper-case letters with U as T,
        // so the digests agree only if the reader stores bases that way.
        const QString digest = r.bases.isEmpty()
            ? QStringLiteral("None")
            : QString::fromLatin1(
                  QCryptographicHash::hash(r.bases, QCryptographicHash::Md5).toHex());
        lines += QStringLiteral("R %1 %2 %3 %4")
                     .arg(r.name)
                     .arg(r.length)
                     .arg(r.circular ? "circular" : "linear", digest);
        for (const SequenceFeature &f : r.features) {
            QStringList parts;
            // Python's ranges start at 0 and exclude their end, so only the start shifts: 10..20
            // becomes 9:20. A site between bases 100 and 101, held as 101..100, becomes 100:100.
            for (const SequenceFeature::Segment &s : f.segments)
                parts += QStringLiteral("%1:%2:%3")
                             .arg(s.start - 1)
                             .arg(s.end)
                             .arg(s.reverse ? "-" : "+");
            lines += QStringLiteral("F %1 %2").arg(
                f.type, parts.isEmpty() ? QStringLiteral("NONE") : parts.join(QLatin1Char(';')));
        }
    }
    return lines;
}

} // namespace

// Qt Test calls each private slot as a test; a slot whose name ends in _data fills the table of
// rows for the slot of the same name, which then runs once per row.
class TestGenBankReader : public QObject
{
    Q_OBJECT

private slots:
    void locations_data();
    void locations();
    void recordsAndQualifiers();
    void brokenRecords_data();
    void brokenRecords();
    void asReference();
    void damagedTextNeverCrashes();
    void agreesWithBiopython();
};

void TestGenBankReader::locations_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("circular");
    QTest::addColumn<QString>("segments"); // empty: cannot be placed
    // Start and end are those of the feature as a whole, so start is the larger one when the
    // feature runs over the origin. Rows that cannot be placed expect 0 for both.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QTest::newRow("range") << QByteArray("10..20") << false << "10..20" << 10 << 20;
    QTest::newRow("single base") << QByteArray("467") << false << "467..467" << 467 << 467;
    QTest::newRow("partial ends") << QByteArray("<1..>100") << false << "<1..>100" << 1 << 100;
    QTest::newRow("complement") << QByteArray("complement(5..9)") << false << "5..9-" << 5 << 9;
    // Complementing a join reverses the order of its parts as well as their strand. The start
    // stays 10 and the end 40, although the first segment in the list is 30..40.
    QTest::newRow("join on the reverse strand, read from its end")
        << QByteArray("complement(join(10..20,30..40))") << false << "30..40-,10..20-" << 10 << 40;
    QTest::newRow("join of complements, white space")
        << QByteArray("join(complement(30..40), complement(10..20))") << false << "30..40-,10..20-"
        << 10 << 40;
    QTest::newRow("order") << QByteArray("order(1..5,8..9)") << false << "1..5,8..9" << 1 << 9;
    // The sequence has 1000 bases, so the range is cut after base 1000 and goes on at base 1.
    // Start 950 and end 50 show that these are not the lowest and highest positions.
    QTest::newRow("across the origin")
        << QByteArray("950..50") << true << "950..1000,1..50" << 950 << 50;
    QTest::newRow("join across the origin")
        << QByteArray("join(900..990,10..50)") << true << "900..990,10..50" << 900 << 50;
    // On the forward strand this is 980..1000 and then 1..20; the complement is read the other way
    // round, so the piece after the origin comes first. Start and end still read 980 and 20.
    QTest::newRow("complement across the origin")
        << QByteArray("complement(980..20)") << true << "1..20-,980..1000-" << 980 << 20;
    // The partial mark belongs to the feature's true start at 990. The cut at the origin is no
    // partial end, so neither 1000 nor 1 carries a mark.
    QTest::newRow("partial start across the origin")
        << QByteArray("<990..20") << true << "<990..1000,1..20" << 990 << 20;
    // A site between two bases covers none, and is held as a segment whose start is one more than
    // its end. Code that takes the length as end - start + 1 gets 0 for it.
    QTest::newRow("between two bases")
        << QByteArray("100^101") << false << "101..100" << 101 << 100;
    // Of the alternatives 18 and 21 the result uses 18, which is both the first listed and the
    // lowest.
    QTest::newRow("one-of start") << QByteArray("one-of(18,21)..90") << false << "18..90" << 18
                                  << 90;
    QTest::newRow("parts on other records are left out")
        << QByteArray("join(5..9,X12345.1:1..300)") << false << "5..9" << 5 << 9;
    // The same text as the row that crosses the origin of a circle: without a circle there is
    // nothing for the range to wrap around, so it must be refused.
    QTest::newRow("across the origin of a linear sequence")
        << QByteArray("950..50") << false << QString() << 0 << 0;
    // Base 1001 is one past the 1000 bases locations() states.
    QTest::newRow("past the end") << QByteArray("10..1001") << false << QString() << 0 << 0;
    QTest::newRow("zero") << QByteArray("0..10") << false << QString() << 0 << 0;
    QTest::newRow("negative") << QByteArray("complement(-2..492)") << false << QString() << 0 << 0;
    // The number is too large even for 64 bits. It must be refused, not wrapped round into a
    // position that might look valid.
    QTest::newRow("number overflow")
        << QByteArray("1..99999999999999999999") << false << QString() << 0 << 0;
    QTest::newRow("unclosed") << QByteArray("join(1..5,8..9") << false << QString() << 0 << 0;
    QTest::newRow("trailing text") << QByteArray("1..5x") << false << QString() << 0 << 0;
    // One operator word followed by 200 opening parentheses, none of them closed.
    QTest::newRow("deep nesting") << QByteArray(200, '(').prepend("complement") << false
                                  << QString() << 0 << 0;
}

void TestGenBankReader::locations()
{
    QFETCH(QByteArray, location);
    QFETCH(bool, circular);
    QFETCH(QString, segments);
    QFETCH(int, start);
    QFETCH(int, end);
    SequenceFeature feature;
    // The segments go straight into a feature, so that start() and end() are tested on what the
    // parser produced. The second argument is the sequence length that the rows are written for.
    const bool placed = GenBankReader::parseLocation(location, 1000, circular, &feature.segments);
    QCOMPARE(placed, !segments.isEmpty());
    // This also holds for refused locations: the parser must leave no half-read segments behind,
    // as with "join(1..5,8..9", whose first part is valid by itself.
    QCOMPARE(segmentsText(feature.segments), segments);
    QCOMPARE(feature.start(), start);
    QCOMPARE(feature.end(), end);
}

void TestGenBankReader::recordsAndQualifiers()
{
    // The indents matter: feature keys begin in column 6, locations and qualifiers in column 22.
    // The table covers a note and a protein that run over two lines, doubled quotes, a qualifier
    // without a value and a location broken after a comma.
    const QByteArray features = "     CDS             complement(<3..>20)\n"
                                "                     /gene=\"bla\"\n"
                                "                     /codon_start=2\n"
                                "                     /transl_table=11\n"
                                "                     /note=\"a long note that runs on\n"
                                "                     to the next line with \"\"quotes\"\"\"\n"
                                "                     /translation=\"MSIQHFRVALIPFFAAFCLPVFA\n"
                                "                     HPETLVKV\"\n"
                                "                     /pseudo\n"
                                "     misc_feature    join(1..4,\n"
                                "                     10..12)\n"
                                "                     /label=ori\n";
    // The lower-case bases of the first record and the U of the second must come back as
    // upper-case letters with T. The second record also has no features and must not inherit any
    // setting of the circular first one.
    const QByteArray text =
        record("first", 30, "circular", features, QByteArray("acgtacgtacgtacgtacgtacgtacgtac")) +
        record("second", 4, "linear", QByteArray(), "ACGU");
    QString error;
    const QVector<GenBankReader::Record> records = GenBankReader::read(text, &error);
    QCOMPARE(records.size(), 2);
    const GenBankReader::Record &first = records.at(0);
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
    QCOMPARE(first.name, QStringLiteral("first"));
    QCOMPARE(first.length, 30);
    QVERIFY(first.circular);
    QCOMPARE(first.bases, QByteArray("ACGTACGTACGTACGTACGTACGTACGTAC"));
    QCOMPARE(first.features.size(), 2);
    const SequenceFeature &cds = first.features.at(0);
    QCOMPARE(cds.type, QStringLiteral("CDS"));
    QCOMPARE(cds.location, QStringLiteral("complement(<3..>20)"));
    QCOMPARE(cds.label(), QStringLiteral("bla"));
    QCOMPARE(cds.codonStart(), 2);
    QCOMPARE(cds.translationTable(), 11);
    QCOMPARE(cds.strand(), Sequence::Reverse);
    QVERIFY(cds.partialStart() && cds.partialEnd());
    // Lines of running text are joined with one space, and a doubled quote stands for a single
    // one.
    QCOMPARE(cds.qualifier(QStringLiteral("note")),
             QStringLiteral("a long note that runs on to the next line with \"quotes\""));
    // A protein is joined without the space a note gets, as a space would break the sequence into
    // two.
    QCOMPARE(cds.qualifier(QStringLiteral("translation")),
             QStringLiteral("MSIQHFRVALIPFFAAFCLPVFAHPETLVKV"));
    // A qualifier without a value must differ from one that is absent. Presence is told by
    // isNull(), which the Biopython test relies on to skip pseudogenes.
    QVERIFY(!cds.qualifier(QStringLiteral("pseudo")).isNull());
    QCOMPARE(first.features.at(1).label(), QStringLiteral("ori"));
    QCOMPARE(segmentsText(first.features.at(1).segments), QStringLiteral("1..4,10..12"));
    QCOMPARE(records.at(1).bases, QByteArray("ACGT"));
    QVERIFY(!records.at(1).circular);
}

void TestGenBankReader::brokenRecords_data()
{
    QTest::addColumn<QByteArray>("broken");
    // A piece of the message that must occur in the record's error, not the whole message.
    QTest::addColumn<QString>("error");

    QTest::newRow("length differs")
        << record("bad", 12, "linear", QByteArray(), "ACGTACGT") << "gives 12 bases";
    // The text has eight characters and LOCUS says 8, so the count gives no reason to complain and
    // the error has to name the letter.
    QTest::newRow("letter that is no nucleotide")
        << record("bad", 8, "linear", QByteArray(), "ACGT!CGT") << "'!'";
    // Written out by hand because record() puts "bp" and "DNA" into the LOCUS line, while a
    // protein is counted in "aa".
    QTest::newRow("protein") << QByteArray(
                                    "LOCUS       bad   3 aa    linear\nORIGIN\n        1 mkv\n//\n")
                             << "protein";
    QTest::newRow("no name") << QByteArray("LOCUS\nORIGIN\n        1 acgt\n//\n") << "no name";
}

void TestGenBankReader::brokenRecords()
{
    QFETCH(QByteArray, broken);
    QFETCH(QString, error);
    const QByteArray good = record("good", 8, "linear", QByteArray(), "ACGTACGT");
    // A broken record between good ones, and one cut off at the end of the file.
    QByteArray cut = broken;
    // Removes the "//" and its line end, so the text stops right after the last line of bases. The
    // error expected is the same as for the complete record.
    cut.chop(3);
    QString fileError;
    const QVector<GenBankReader::Record> records =
        GenBankReader::read(good + broken + good + cut, &fileError);
    // Broken records stay in the list with an error of their own. They must neither hide the good
    // record that follows nor shift its place.
    QCOMPARE(records.size(), 4);
    QVERIFY(records.at(0).error.isEmpty());
    QVERIFY2(records.at(1).error.contains(error), qPrintable(records.at(1).error));
    QVERIFY(records.at(2).error.isEmpty());
    QCOMPARE(records.at(2).bases, QByteArray("ACGTACGT"));
    QVERIFY2(records.at(3).error.contains(error), qPrintable(records.at(3).error));

    // Every prefix of the text reads without a crash.
    const QByteArray all = good + broken;
    // Runs from the empty text to the complete one, both included. The results are not looked at.
    for (int n = 0; n <= all.size(); ++n)
        GenBankReader::read(all.left(n), &fileError);
}

void TestGenBankReader::asReference()
{
    const QByteArray features = "     CDS             2..7\n                     /gene=\"x\"\n";
    // The third record is broken, as it gives 9 bases and holds 4. It must not keep the other two
    // from being loaded.
    const QByteArray text = record("one", 8, "linear", QByteArray(), "ACGTACGT") +
        record("two", 8, "circular", features, "GGGGCCCC") +
        record("bad", 9, "linear", QByteArray(), "ACGT");
    QString error;
    // An empty record name picks the first record of the file.
    Reference first = Reference::fromBytes(text, QString(), QStringLiteral("map.gb"), &error);
    QCOMPARE(first.name(), QStringLiteral("one"));
    QVERIFY(!first.isCircular());
    Reference two =
        Reference::fromBytes(text, QStringLiteral("two"), QStringLiteral("map.gb"), &error);
    QCOMPARE(two.bases(), QByteArray("GGGGCCCC"));
    QVERIFY(two.isCircular());
    QCOMPARE(two.features().size(), 1);
    QCOMPARE(two.features().first().label(), QStringLiteral("x"));
    // Asking for the broken record gives a null reference and an error with the record's name; the
    // name that does not exist, below, gets a different message, so a user can tell the two apart.
    QVERIFY(Reference::fromBytes(text, QStringLiteral("bad"), QStringLiteral("map.gb"), &error)
                .isNull());
    QVERIFY2(error.contains(QStringLiteral("record 'bad'")), qPrintable(error));
    QVERIFY(Reference::fromBytes(text, QStringLiteral("three"), QStringLiteral("map.gb"), &error)
                .isNull());
    QVERIFY2(error.contains(QStringLiteral("no record named 'three'")), qPrintable(error));
    // FASTA still goes its own way.
    QCOMPARE(Reference::fromBytes(">f\nACGT\n", QString(), QStringLiteral("f.fa"), &error).bases(),
             QByteArray("ACGT"));
}

// Bytes of a rich record changed at random, and a quote left open over many lines: every text
// reads (records or errors) without a crash, and in time.
void TestGenBankReader::damagedTextNeverCrashes()
{
    const QByteArray features = "     CDS             complement(join(<3..10,12..>20))\n"
                                "                     /gene=\"bla\"\n"
                                "                     /codon_start=2\n"
                                "     misc_feature    order(1..4,one-of(5,6)..9,7^8)\n"
                                "                     /note=\"x\"\n";
    const QByteArray text =
        record("rich", 30, "circular", features, QByteArray("ACGTACGTACGTACGTACGTACGTACGTAC"));
    // The fixed seed damages the text the same way in each run, so a failure can be repeated.
    QRandomGenerator random(11);
    QString error;
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = text;
        // The upper bound is exclusive, so one to five bytes are overwritten. Two may fall on the
        // same place.
        for (int k = random.bounded(1, 6); k > 0; --k)
            damaged[random.bounded(damaged.size())] = char(random.bounded(256));
        const QVector<GenBankReader::Record> records = GenBankReader::read(damaged, &error);
        for (const GenBankReader::Record &r : records) {
            // Bases come from the text, so there cannot be more of them than it has bytes. A
            // damaged length in LOCUS must not lead to bases being made up.
            QVERIFY(r.bases.size() <= damaged.size());
            for (const SequenceFeature &f : r.features) {
                // Whatever is read must be usable as an index into the record: positions lie
                // within 1..length. The + 1 admits sites between two bases, such as 7^8, held as
                // 8..7.
                for (const SequenceFeature::Segment &s : f.segments)
                    QVERIFY(s.start >= 1 && s.end <= r.length && s.start <= s.end + 1);
            }
        }
    }
    QByteArray open =
        record("open", 4, "linear",
               "     CDS             1..4\n                     /note=\"open\n", "ACGT");
    // The lines go in before ORIGIN, inside the note whose quote was never closed. At 31 bytes
    // each they come to about 6.2 million bytes, enough for work that grows with the square of the
    // text to show as a very long run.
    open.insert(open.indexOf("ORIGIN"),
                QByteArray("                     more text\n").repeated(200000));
    const QVector<GenBankReader::Record> records = GenBankReader::read(open, &error);
    QCOMPARE(records.size(), 1);
}

void TestGenBankReader::agreesWithBiopython()
{
    // The environment variable names another folder of sample files; without it the place where
    // the Linux package puts them is used.
    const QString source = qEnvironmentVariableIsSet("VELUTRA_BIOPYTHON_TESTS")
        ? qEnvironmentVariable("VELUTRA_BIOPYTHON_TESTS")
        : QStringLiteral("/usr/share/doc/python-biopython-doc/Tests/GenBank");
    if (!QDir(source).exists())
        QSKIP("Biopython's GenBank test files are not installed");
    QString python;
    // The python3 found first on the path may be one without Biopython, so the system's own is
    // tried next. An interpreter that cannot be started gives a nonzero result too and is passed
    // over.
    for (const QString &candidate :
         {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        if (QProcess::execute(candidate, {QStringLiteral("-c"), QStringLiteral("import Bio")}) ==
            0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty())
        QSKIP("no python3 with Biopython");
    // Holds the uncompressed copies and is deleted when this object goes out of scope, so it must
    // live until the last file has been read.
    QTemporaryDir dir;
    QProcess oracle;
    // With -c, the arguments after the script arrive as sys.argv[1] and sys.argv[2]: the source
    // folder and the target folder.
    oracle.start(python,
                 {QStringLiteral("-c"), QString::fromLatin1(oracleScript), source, dir.path()});
    // Two minutes, in milliseconds, for reading the whole folder; the default of 30 seconds might
    // not be enough.
    QVERIFY(oracle.waitForFinished(120000));
    QCOMPARE(oracle.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(oracle.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QMap<QString, QStringList> expected;
    QString file;
    // A FILE line opens a group and the lines after it belong to that file. The script prints it
    // before the file's records, so the name is set by the time it is needed.
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("FILE ")))
            file = line.mid(5);
        else
            expected[file] += line;
    }
    // Without a lower bound the test would pass with nothing compared, for instance if Biopython
    // failed on the files, since the script silently skips those it cannot read.
    QVERIFY2(expected.size() >= 30, "Biopython read too few files");
    int compared = 0;
    int translations = 0;
    QStringList disagreements;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Opens the copy the script wrote, so both readers see the same uncompressed bytes.
        QFile in(dir.filePath(it.key()));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QString error;
        const QVector<GenBankReader::Record> records = GenBankReader::read(in.readAll(), &error);
        const QStringList ours = ourDump(records);
        // Our translation of every whole CDS against the /translation the file gives.
        for (const GenBankReader::Record &r : records) {
            if (r.bases.isEmpty() || !r.error.isEmpty())
                continue;
            Reference reference(r.name, r.bases);
            // Needed before translating: a CDS may run over the origin, which has a meaning only
            // on a circle.
            reference.setCircular(r.circular);
            for (const SequenceFeature &f : r.features) {
                const QString given = f.qualifier(QStringLiteral("translation"));
                // Leaves out features whose plain translation need not equal the given protein:
                // partial ones, those with parts on other records (the colon in the location),
                // which the reader drops, and those marked with exceptions or as pseudogenes.
                if (!CodingConsequence::isCoding(f) || given.isEmpty() || f.partialStart() ||
                    f.partialEnd() || f.location.contains(QLatin1Char(':')) ||
                    !f.qualifier(QStringLiteral("transl_except")).isNull() ||
                    !f.qualifier(QStringLiteral("exception")).isNull() ||
                    !f.qualifier(QStringLiteral("pseudo")).isNull())
                    continue;
                QByteArray protein = CodingConsequence::translate(reference, f);
                // The /translation qualifier does not include the stop codon, which ours ends with
                // when the CDS contains it.
                if (protein.endsWith('*'))
                    protein.chop(1);
                ++translations;
                if (QString::fromLatin1(protein) != given)
                    disagreements +=
                        QStringLiteral("%1, CDS %2: ours %3, the file's %4")
                            .arg(it.key(), f.location, QString::fromLatin1(protein.left(60)),
                                 given.left(60));
            }
        }
        // Runs to the end of the longer list. value() gives an empty string past the end of the
        // shorter one, so a missing or surplus line counts as a difference.
        for (int i = 0; i < std::max(ours.size(), it.value().size()); ++i) {
            const QString mine = ours.value(i);
            const QString theirs = it.value().value(i);
            if (mine != theirs) {
                disagreements += QStringLiteral("%1, line %2: ours '%3', Biopython '%4'")
                                     .arg(it.key())
                                     .arg(i + 1)
                                     .arg(mine.left(200), theirs.left(200));
                // One line too many or too few shifts all that follow, so only the first
                // difference of a file is reported. The other files are still compared.
                break;
            }
        }
        ++compared;
    }
    QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(QLatin1Char('\n'))));
    // Guards against the filter above leaving out nearly every CDS, which would make the
    // translation check pass without testing much.
    QVERIFY(translations > 50);
    qInfo("%d files agree with Biopython, %d translations with their files", compared,
          translations);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGenBankReader)
#include "tst_genbankreader.moc"
