// Annotated maps and clone checks through the real executable: --features of a GenBank map,
// --verify of reads planted from a clone of the plasmid of the corpus against maps of it
// (forward, reverse complemented, and turned so that a CDS crosses the origin), and
// --assemble of the same reads without a map.

#include "executablerun.h"
#include "iupaccode.h"
#include "scfwriter.h"
#include "trace.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Result = ExecutableRun::Result;

// A trace of these calls: a clean peak for each base, ten samples apart.
Trace traceOf(const QByteArray &bases, const QVector<int> &scores)
{
    // Only the four capital letters become keys here, so the calls handed in must be in capitals;
    // initTestCase gets that from toUpper().
    QHash<QChar, QVector<int>> channels;
    // Ten samples a base and ten spare at the end: the last peak of n bases sits at 10n - 5 and
    // its flank ends at 10n - 2, inside the channel.
    const int samples = bases.size() * 10 + 10;
    for (const char c : QByteArray("ACGT"))
        channels[QLatin1Char(c)] = QVector<int>(samples, 0);
    QVector<int> locations;
    for (int i = 0; i < bases.size(); ++i) {
        // The first peak is at sample 5, so its flank starts at sample 2 and peak + d never goes
        // below zero.
        const int peak = i * 10 + 5;
        locations.append(peak);
        // A call that stands for more than one base has no channel of its own, so its peak goes
        // into A; the call itself still reaches the trace unchanged through Sequence(bases).
        const QChar channel =
            QLatin1Char(IupacCode::baseCount(bases.at(i)) == 1 ? bases.at(i) : 'A');
        // A triangle of 250, 500, 750, 1000, 750, 500, 250. It reaches three samples to each side
        // while peaks are ten apart, so neighbours never overlap and the signal falls to zero
        // between them.
        for (int d = -3; d <= 3; ++d)
            channels[channel][peak + d] = 1000 - 250 * std::abs(d);
    }
    return Trace(channels, locations, scores, Sequence(bases), {});
}

// Builds one record that can be joined to others in the same file, as the closing // line ends it.
// The features text must end with a line break, because ORIGIN follows it directly; feature()
// supplies that.
QByteArray genBankRecord(const QByteArray &name, const QByteArray &bases,
                         const QByteArray &features)
{
    QByteArray text = "LOCUS       " + name + "   " + QByteArray::number(bases.size()) +
        " bp    DNA     circular SYN 01-JAN-2000\nFEATURES             Location/Qualifiers\n" +
        features + "ORIGIN\n";
    // Sixty bases a line in groups of ten, each line led by the 1-based position of its first
    // base. For 6594 bases the 110th and last line starts at 6541 and holds 54, where std::min
    // stops the inner loop and mid() cuts the last group to 4.
    for (int i = 0; i < bases.size(); i += 60) {
        text += QByteArray::number(i + 1).rightJustified(9);
        for (int j = i; j < std::min(i + 60, int(bases.size())); j += 10)
            text += ' ' + bases.mid(j, 10).toLower();
        text += '\n';
    }
    return text + "//\n";
}

// The padding matters to a GenBank reader: 5 spaces and a 16-wide key put the location at the same
// column as the qualifier on the next line, which is indented by 21.
QByteArray feature(const QByteArray &type, const QByteArray &location, const QByteArray &label)
{
    return "     " + type.leftJustified(16) + location + "\n                     /label=" + label +
        "\n";
}

// The sections of --verify's TSV output, split at blank lines, each a list of rows of cells.
QList<QList<QList<QByteArray>>> sections(const QByteArray &out)
{
    // Starts with one open section, so that the first line has a list to go into.
    QList<QList<QList<QByteArray>>> all {{}};
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty()) {
            all.append(QList<QList<QByteArray>>());
            continue;
        }
        all.last().append(line.split('\t'));
    }
    // The line break at the end of the output yields an empty last piece and with it an empty
    // section. "a\tb\n\nc\n" gives three sections, of which the last is empty and dropped here,
    // leaving two. Without this the count of tables in verify() would be one too high.
    while (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

// The map positions, gap sizes and verdict text expected below are all worked out for a plasmid of
// this length; initTestCase checks it before anything is built.
constexpr int plasmidLength = 6594;

} // namespace

// Runs map listing, clone check and assembly on one set of planted data. Qt Test calls
// initTestCase first, which fills the folder, the plasmid, the clone and the list of reads; the
// tests after it take their expected values from these, so a skip there skips them all. The clone
// is the plasmid with six known edits and the reads are overlapping pieces of it, which lets each
// test compare the executable's output with a result known beforehand. The tests may add files to
// the folder but must leave map.gb and the reads folder as they are.
class TestClone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void features();
    void verify_data();
    void verify();
    void verifyJsonAndConsensus();
    void differencesNameTheirConsequences();
    void assembleAgreesWithTheMap();
    void plasmidReadsWithoutQualities();
    void refusals_data();
    void refusals();

private:
    QString path(const QString &name) const { return mDir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes);

    QTemporaryDir mDir;
    QByteArray mPlasmid;
    QByteArray mClone;
    QStringList mReads;
};

// QVERIFY and QCOMPARE return from this helper alone: a failed write marks the running test as
// failed, but the caller goes on. A folder in the name must exist already, and the file is closed
// on return, so a later run of the executable sees all its bytes.
void TestClone::write(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void TestClone::initTestCase()
{
    QFile fasta(QStringLiteral(VELUTRA_CORPUS_DIR "/plasmid/sample.fa"));
    if (!fasta.open(QIODevice::ReadOnly))
        QSKIP("the plasmid of the corpus is not at hand");
    for (const QByteArray &line : fasta.readAll().split('\n')) {
        if (!line.startsWith('>'))
            mPlasmid += line.trimmed().toUpper();
    }
    QCOMPARE(mPlasmid.size(), plasmidLength);

    // Three maps of the plasmid in one file: as it is, reverse complemented, and turned to
    // start at 2501, so that orfA runs across the origin.
    const QByteArray reversed = IupacCode::reverseComplement(mPlasmid);
    // mid(2500) starts at base 2501, which becomes base 1. A position p above 2500 moves to p -
    // 2500 and the others to p + 4094, so orfA 2063..2899 becomes 6157..399. On the reversed map p
    // becomes 6595 - p, which turns the same range into 3696..4532 on the other strand.
    const QByteArray turned = mPlasmid.mid(2500) + mPlasmid.left(2500);
    const QByteArray map =
        genBankRecord("plasmid", mPlasmid,
                      feature("CDS", "2063..2899", "orfA") + feature("CDS", "3152..3850", "orfB") +
                          feature("misc_feature", "2950..3050", "spacer")) +
        genBankRecord("reversed", reversed,
                      feature("CDS", "complement(3696..4532)", "orfA") +
                          feature("CDS", "complement(2745..3443)", "orfB")) +
        genBankRecord("turned", turned,
                      feature("CDS", "6157..399", "orfA") + feature("CDS", "652..1350", "orfB"));
    write(QStringLiteral("map.gb"), map);
    write(QStringLiteral("plasmid.fa"), ">plasmid\n" + mPlasmid + "\n");

    // The clone: G>A at 2150 (orfA Leu30, synonymous), G>A at 2360 (orfA Val100Ile), the C
    // at 2511 deleted (orfA Thr150 frameshift), GG inserted after 3000 (outside both), C>A at
    // 3270 (orfB Ser40*), one CTT of CTTCTT at 3386 deleted (orfB Leu80del).
    QByteArray clone = mPlasmid;
    // The edits go from the highest position to the lowest, so an insertion or deletion never
    // shifts a place still to be edited and each index is the plasmid position less one. The
    // checks before the edits make sure that the plasmid holds the expected bases there.
    QCOMPARE(clone.mid(3385, 6), QByteArray("CTTCTT"));
    // Takes out the second CTT, 3389 to 3391. Removing either copy leaves the same bases, so the
    // report can't tell them apart: it places the deletion at the leftmost base, 3386, and names
    // the last of the two equal residues, Leu80.
    clone.remove(3388, 3);
    clone[3269] = 'A';
    // Index 3000 is behind base 3000, between the end of orfA at 2899 and the start of orfB at
    // 3152, so this difference has no consequence.
    clone.insert(3000, "GG");
    QCOMPARE(clone.at(2510), 'C');
    // 2511 is 448 bases after the start of orfA, and 448 = 149 * 3 + 1, so this is the second base
    // of codon 150, where the frame shifts.
    clone.remove(2510, 1);
    QCOMPARE(clone.at(2359), 'G');
    clone[2359] = 'A';
    QCOMPARE(clone.at(2149), 'C');
    // 2150 is 87 bases into orfA, the first base of codon 30. C to T there turns one leucine codon
    // into another, which is why the change is synonymous.
    clone[2149] = 'T';
    mClone = clone;

    // Six reads of 1,000 bases from 1701 on, every 300 bases, on alternating strands, with
    // qualities from 30 to 39.
    QDir().mkpath(path(QStringLiteral("reads")));
    // Read 1 holds clone bases 1701 to 2700 and read 6 holds 3201 to 4200, so together they span
    // 2500 bases. Every edit lies under at least two reads.
    for (int k = 0; k < 6; ++k) {
        QByteArray bases = clone.mid(1700 + 300 * k, 1000);
        QVector<int> scores(bases.size());
        // 7 and 10 share no factor, so ten bases in a row take all ten values: read 1 begins 30,
        // 37, 34. k shifts the pattern from read to read.
        for (int i = 0; i < scores.size(); ++i)
            scores[i] = 30 + (i * 7 + k) % 10;
        // Reads 2, 4 and 6 are turned. The scores stay as they are, as score i belongs to the i-th
        // call of the read and not to a place on the clone.
        if (k % 2 == 1)
            bases = IupacCode::reverseComplement(bases);
        const QString name = QStringLiteral("reads/read%1.scf").arg(k + 1);
        write(name, ScfWriter::toBytes(traceOf(bases, scores)));
        mReads << path(name);
    }
}

void TestClone::features()
{
    const Result result =
        ExecutableRun::run({QStringLiteral("--features"), path(QStringLiteral("map.gb"))});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QByteArray());
    const QList<QByteArray> lines = result.out.split('\n');
    QCOMPARE(lines.at(0),
             QByteArray("record\tlength\ttopology\ttype\tstart\tend\tstrand\tlocation"
                        "\tlabel"));
    QCOMPARE(lines.at(1),
             QByteArray("plasmid\t6594\tcircular\tCDS\t2063\t2899\t+\t2063..2899\torfA"));
    QCOMPARE(
        lines.at(3),
        QByteArray("plasmid\t6594\tcircular\tmisc_feature\t2950\t3050\t+\t2950..3050\tspacer"));
    QCOMPARE(lines.at(4),
             QByteArray("reversed\t6594\tcircular\tCDS\t3696\t4532\t-\t"
                        "complement(3696..4532)\torfA"));
    // A feature across the origin keeps its start behind its end, 6157 to 399, and isn't split in
    // two.
    QCOMPARE(lines.at(6), QByteArray("turned\t6594\tcircular\tCDS\t6157\t399\t+\t6157..399\torfA"));
    // 1 header + 7 features + 1 empty piece after the last line break.
    QCOMPARE(lines.size(), 9); // and the line end of the last
}

void TestClone::verify_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("differences"); // ref_pos, ref, consensus, kind, consequence

    const QString a = QStringLiteral("orfA: ");
    const QString b = QStringLiteral("orfB: ");
    // Rows stand in the order of map positions. An insertion carries the position of the base
    // before it, and where no CDS is hit the row ends in a tab with an empty consequence.
    QTest::newRow("forward map")
        << "plasmid"
        << QStringList {"2150\tC\tT\tsubstitution\t" + a + "synonymous p.Leu30=",
                        "2360\tG\tA\tsubstitution\t" + a + "missense p.Val100Ile",
                        "2511\tC\t-\tdeletion\t" + a + "frameshift p.Thr150fs",
                        QStringLiteral("3000\t-\tGG\tinsertion\t"),
                        "3270\tC\tA\tsubstitution\t" + b + "nonsense p.Ser40*",
                        "3386\tCTT\t-\tdeletion\t" + b + "in-frame deletion p.Leu80del"};
    // Position p of the forward map is 6595 - p here and the bases are complemented: C>T at 2150
    // becomes G>A at 4445. The insertion between 3000 and 3001 now follows 3594, and the deleted
    // repeat, 3386 to 3391 before, has its leftmost base at 3204.
    QTest::newRow("reverse complemented map")
        << "reversed"
        << QStringList {"3204\tAAG\t-\tdeletion\t" + b + "in-frame deletion p.Leu80del",
                        "3325\tG\tT\tsubstitution\t" + b + "nonsense p.Ser40*",
                        QStringLiteral("3594\t-\tCC\tinsertion\t"),
                        "4084\tG\t-\tdeletion\t" + a + "frameshift p.Thr150fs",
                        "4235\tC\tT\tsubstitution\t" + a + "missense p.Val100Ile",
                        "4445\tG\tA\tsubstitution\t" + a + "synonymous p.Leu30="};
    // Positions move as the map was turned: 2511 becomes 11 and 2150 becomes 6244. orfA's
    // frameshift therefore comes first and its two substitutions last, though codon numbers still
    // count from the start of the CDS at 6157.
    QTest::newRow("CDS across the origin")
        << "turned"
        << QStringList {"11\tC\t-\tdeletion\t" + a + "frameshift p.Thr150fs",
                        QStringLiteral("500\t-\tGG\tinsertion\t"),
                        "770\tC\tA\tsubstitution\t" + b + "nonsense p.Ser40*",
                        "886\tCTT\t-\tdeletion\t" + b + "in-frame deletion p.Leu80del",
                        "6244\tC\tT\tsubstitution\t" + a + "synonymous p.Leu30=",
                        "6454\tG\tA\tsubstitution\t" + a + "missense p.Val100Ile"};
}

void TestClone::verify()
{
    QFETCH(QString, record);
    QFETCH(QStringList, differences);
    // The record name before the @ picks one of the three maps in the file.
    const Result result = ExecutableRun::run(
        {QStringLiteral("--ref"), record + QLatin1Char('@') + path(QStringLiteral("map.gb")),
         QStringLiteral("--verify"), path(QStringLiteral("reads"))});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    const auto tables = sections(result.out);
    QCOMPARE(tables.size(), 4);

    // Every read aligned, on the strand it was taken from.
    const auto &reads = tables.at(0);
    QCOMPARE(reads.size(), 7);
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(reads.at(k).at(0), QByteArray("read") + QByteArray::number(k));
        // Odd reads were taken from the plasmid's own strand, and the reversed map swaps the
        // answer: read 1 is forward on "plasmid" and "turned" but reverse on "reversed".
        const bool sameStrand = (k % 2 == 1) == (record != QLatin1String("reversed"));
        QCOMPARE(reads.at(k).at(1), sameStrand ? QByteArray("forward") : QByteArray("reverse"));
        QCOMPARE(reads.at(k).at(5), QByteArray("aligned"));
    }

    // The coverage runs over the whole map without overlap, and its gap is the part no read
    // reaches: the reads cover clone 1701..4200, map 1701..4202 (the clone has 2 bases less).
    const auto &coverage = tables.at(1);
    // Each row must start one base after the end of the row before, which rules out holes and
    // overlaps alike.
    int next = 1;
    int gapBases = 0;
    for (int row = 1; row < coverage.size(); ++row) {
        QCOMPARE(coverage.at(row).at(0).toInt(), next);
        next = coverage.at(row).at(1).toInt() + 1;
        if (coverage.at(row).at(5) == "gap")
            gapBases += coverage.at(row).at(2).toInt();
        else
            QVERIFY(coverage.at(row).at(4).toInt() >= 1);
    }
    // The last row has to end at the last base of the map.
    QCOMPARE(next, plasmidLength + 1);
    QCOMPARE(gapBases, plasmidLength - 2502);

    const auto &found = tables.at(2);
    QCOMPARE(found.first().join('\t'),
             QByteArray("ref_pos\tref\tconsensus\tquality\tkind\tsupporting\tcontradicting\t"
                        "consequence"));
    // Quality is left out of the compared rows; the supporting and contradicting reads get checks
    // of their own.
    QStringList rows;
    QStringList changes; // "orfA: p.Leu30=", as the verdict names them
    for (int row = 1; row < found.size(); ++row) {
        const auto &cells = found.at(row);
        rows << QString::fromUtf8(cells.at(0) + '\t' + cells.at(1) + '\t' + cells.at(2) + '\t' +
                                  cells.at(4) + '\t' + cells.at(7));
        QVERIFY(!cells.at(5).isEmpty()); // supporting reads
        QCOMPARE(cells.at(6), QByteArray()); // none against
        // The kind between label and protein change may be one word or two, so the text is put
        // together from its first and last word: "orfB: in-frame deletion p.Leu80del" gives "orfB:
        // p.Leu80del".
        const QString consequence = QString::fromUtf8(cells.at(7));
        if (!consequence.isEmpty())
            changes << consequence.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                    consequence.section(QLatin1Char(' '), -1);
    }
    QCOMPARE(rows, differences);

    const auto &verdict = tables.at(3);
    QCOMPARE(verdict.size(), 2);
    QCOMPARE(verdict.at(1).at(0), record.toUtf8());
    const QString text = QString::fromUtf8(verdict.at(1).at(1));
    // The first and the last 300 bases lie under a single read each, so of the 2,502 map bases
    // reached, 2,502 - 600 = 1,902 have two or more. All scores are 30 or higher, so Q ≥ 20 takes
    // nothing away. The list of changes follows the order of the map and so differs between the
    // records.
    QCOMPARE(text,
             QStringLiteral("1,902 of 6,594 bases covered by ≥ 2 reads at Q ≥ 20, 2,502 by any "
                            "read; 6 differences, 5 in CDS ") +
                 changes.join(QStringLiteral(", ")));
}

void TestClone::verifyJsonAndConsensus()
{
    // No record is named here, and the first one in the file, "plasmid", is used.
    const QStringList base {QStringLiteral("--ref"), path(QStringLiteral("map.gb")),
                            QStringLiteral("--verify")};
    Result json = ExecutableRun::run(
        base + QStringList {QStringLiteral("--report-format"), QStringLiteral("json")} + mReads);
    QCOMPARE(json.status, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(json.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value(QStringLiteral("reference")).toString(), QStringLiteral("plasmid"));
    QCOMPARE(root.value(QStringLiteral("topology")).toString(), QStringLiteral("circular"));
    QCOMPARE(root.value(QStringLiteral("reads")).toArray().size(), 6);
    const QJsonArray differences = root.value(QStringLiteral("differences")).toArray();
    QCOMPARE(differences.size(), 6);
    const QJsonObject missense = differences.at(1).toObject();
    QCOMPARE(missense.value(QStringLiteral("ref_pos")).toInt(), 2360);
    const QJsonObject consequence =
        missense.value(QStringLiteral("consequences")).toArray().at(0).toObject();
    QCOMPARE(consequence.value(QStringLiteral("kind")).toString(), QStringLiteral("missense"));
    QCOMPARE(consequence.value(QStringLiteral("protein")).toString(),
             QStringLiteral("p.Val100Ile"));
    // Base 2360 lies in reads 1, 2 and 3, which start at 1701, 2001 and 2301; read 4 starts at
    // 2601.
    QCOMPARE(missense.value(QStringLiteral("supporting")).toArray().size(), 3);
    // 1 to 1700 and 4203 to 6594. They meet at the origin of the circular map but count as two.
    QCOMPARE(root.value(QStringLiteral("gaps")).toArray().size(), 2);
    QVERIFY(root.value(QStringLiteral("verdict"))
                .toString()
                .endsWith(QStringLiteral(
                    "6 differences, 5 in CDS orfA: p.Leu30=, orfA: p.Val100Ile, orfA: "
                    "p.Thr150fs, orfB: p.Ser40*, orfB: p.Leu80del")));

    // The consensus: the clone over the covered stretch, named by its place on the map.
    const Result fasta =
        ExecutableRun::run(base + QStringList {QStringLiteral("--fasta")} + mReads);
    QCOMPARE(fasta.status, 0);
    const QList<QByteArray> lines = fasta.out.split('\n');
    // The name counts map bases, 2502 of them, while the sequence below has the clone's 2500.
    QCOMPARE(lines.at(0), QByteArray(">plasmid_1701-4202"));
    QByteArray bases;
    for (int i = 1; i < lines.size() && !lines.at(i).startsWith('>'); ++i)
        bases += lines.at(i);
    QCOMPARE(bases, mClone.mid(1700, 2500));
    const Result fastq =
        ExecutableRun::run(base + QStringList {QStringLiteral("--fastq")} + mReads);
    QCOMPARE(fastq.status, 0);
    // Compares up to the separator line only; the quality line after it isn't checked.
    QVERIFY(fastq.out.startsWith("@plasmid_1701-4202\n" + mClone.mid(1700, 2500) + "\n+\n"));

    // A FASTA map verifies as well, without consequences.
    const Result plain =
        ExecutableRun::run(QStringList {QStringLiteral("--ref"), path(QStringLiteral("plasmid.fa")),
                                        QStringLiteral("--verify")} +
                           mReads);
    QCOMPARE(plain.status, 0);
    // Without features the verdict ends at the number of differences, with no part about CDS.
    QVERIFY2(plain.out.trimmed().endsWith("; 6 differences"), plain.out.right(200).constData());
}

// One read across the origin of the turned map: --differences gains the consequence, and the
// map says itself that it is circular.
void TestClone::differencesNameTheirConsequences()
{
    // Read 2 holds clone bases 2001 to 3000, which is 6095 to 6594 and then 1 to 500 on this map.
    // No --circular is given.
    const Result result = ExecutableRun::run(
        {QStringLiteral("--ref"), QStringLiteral("turned@") + path(QStringLiteral("map.gb")),
         QStringLiteral("--differences"), mReads.at(1)});
    QCOMPARE(result.status, 0);
    QList<QByteArray> consequences;
    for (const QByteArray &line : result.out.split('\n')) {
        if (!line.isEmpty())
            consequences << line.split('\t').last();
    }
    // In the read's order across the origin; its last base, the first of the inserted GG, is
    // clipped with the end it lies on, not listed.
    QCOMPARE(consequences,
             (QList<QByteArray> {"consequence", "orfA: synonymous p.Leu30=",
                                 "orfA: missense p.Val100Ile", "orfA: frameshift p.Thr150fs"}));
}

void TestClone::assembleAgreesWithTheMap()
{
    const Result result = ExecutableRun::run(QStringList {QStringLiteral("--assemble")} + mReads);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QByteArray());
    const QList<QByteArray> lines = result.out.split('\n');
    QVERIFY(lines.at(0).startsWith(">contig1"));
    QByteArray contig;
    for (int i = 1; i < lines.size() && !lines.at(i).startsWith('>'); ++i)
        contig += lines.at(i);
    // The same consensus as with the map, on either strand.
    const QByteArray expected = mClone.mid(1700, 2500);
    // With no map to set the direction, the contig may come out on either strand.
    QVERIFY2(contig == expected || contig == IupacCode::reverseComplement(expected),
             contig.left(80).constData());

    const Result report = ExecutableRun::run(
        QStringList {QStringLiteral("--assemble"), QStringLiteral("--report")} + mReads);
    QCOMPARE(report.status, 0);
    const QList<QByteArray> rows = report.out.trimmed().split('\n');
    QCOMPARE(rows.at(0), QByteArray("read\tcontig\tstrand\tstart\tend"));
    QCOMPARE(rows.size(), 7);
    // Reads 1 and 2 lie on opposite strands of the contig, 300 bases apart.
    const QList<QByteArray> first = rows.at(1).split('\t');
    const QList<QByteArray> second = rows.at(2).split('\t');
    QCOMPARE(first.at(1), QByteArray("contig1"));
    QVERIFY(first.at(2) != second.at(2));
    // The starts differ by 300 whichever way the contig runs, but the sign of the difference
    // depends on it, hence std::abs.
    QCOMPARE(std::abs(second.at(3).toInt() - first.at(3).toInt()), 300);

    // A read of something else joins nothing and is told on standard error.
    QByteArray stranger;
    // The index repeats every seven bases, 0 0 3 0 0 1 1, so the read is AATAACC over and over,
    // unlike the clone.
    for (int i = 0; i < 800; ++i)
        stranger += "ACGT"[(i * i + 3 * i) % 7 % 4];
    // Written beside the reads folder and not into it, so tests that pass the whole folder don't
    // pick it up.
    write(QStringLiteral("stranger.scf"),
          ScfWriter::toBytes(traceOf(stranger, QVector<int>(800, 30))));
    const Result alone = ExecutableRun::run(QStringList {QStringLiteral("--assemble")} + mReads +
                                            QStringList {path(QStringLiteral("stranger.scf"))});
    // A read left out is no failure: the status stays 0 and the output still holds one contig,
    // with no record for the stranger.
    QCOMPARE(alone.status, 0);
    QVERIFY2(alone.err.contains("stranger"), alone.err.constData());
    QCOMPARE(alone.out.count('>'), 1);
}

// The corpus's plasmid reads hold no quality values and long junk tails: their good parts
// align on the right strands, with qualities the caller gives them.
void TestClone::plasmidReadsWithoutQualities()
{
    const QString folder = QStringLiteral(VELUTRA_CORPUS_DIR "/plasmid");
    if (!QFileInfo(folder).isDir())
        QSKIP("the corpus is needed");
    const Result result =
        ExecutableRun::run({QStringLiteral("--ref"), folder + "/sample.fa",
                            QStringLiteral("--circular"), QStringLiteral("--verify"), folder});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err.count("no quality values, called from the signal"), 4);
    const QList<QByteArray> lines = result.out.split('\n');
    QHash<QByteArray, QList<QByteArray>> reads;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        // Keeps the rows of the reads table: the other tables don't have six cells with a read
        // name in the first.
        if (fields.size() == 6 && fields.at(0).startsWith("sample_"))
            reads.insert(fields.at(0), fields);
    }
    // Keyed by name, so this asks for four different reads.
    QCOMPARE(reads.size(), 4);
    // value() gives an empty result for a missing name or cell, so a lost read fails the
    // comparison and doesn't stop the program.
    for (const QByteArray &name : {QByteArray("sample_1"), QByteArray("sample_2")})
        QCOMPARE(reads.value(name).value(1), QByteArray("forward"));
    for (const QByteArray &name : {QByteArray("sample_5"), QByteArray("sample_6")})
        QCOMPARE(reads.value(name).value(1), QByteArray("reverse"));
    for (const auto &fields : reads) {
        QCOMPARE(fields.value(5), QByteArray("aligned"));
        QVERIFY2(fields.value(4).toDouble() >= 95.0, fields.join(' ').constData());
        // Inside the stretch the folder's notes give for the four reads.
        QVERIFY(fields.value(2).toInt() >= 1275 && fields.value(3).toInt() <= 4325);
    }

    // The consensus of each covered stretch, one record a stretch; without the map the two
    // reads that overlap join into the same consensus.
    const Result stretches = ExecutableRun::run(
        {QStringLiteral("--ref"), folder + "/sample.fa", QStringLiteral("--circular"),
         QStringLiteral("--verify"), QStringLiteral("--fasta"), folder});
    QCOMPARE(stretches.status, 0);
    QHash<QByteArray, QByteArray> records;
    QByteArray name;
    for (const QByteArray &line : stretches.out.split('\n')) {
        if (line.startsWith('>'))
            name = line.mid(1);
        else
            records[name] += line.toUpper();
    }
    // A header glued to the end of a sequence line would raise the count but add no record, and
    // two headers of one name would share a record; either breaks the equality.
    QCOMPARE(stretches.out.count('>'), records.size()); // every header on a line of its own
    QVERIFY(records.size() >= 3);
    const Result assembled = ExecutableRun::run({QStringLiteral("--assemble"), folder});
    QCOMPARE(assembled.status, 0);
    QByteArray contig;
    // Joins the sequence of all contigs, so the match below can hold only if the overlapping reads
    // gave a single one.
    for (const QByteArray &line : assembled.out.split('\n')) {
        if (!line.startsWith('>'))
            contig += line.toUpper();
    }
    // An empty contig could match an empty record and let the next check pass for nothing.
    QVERIFY(!contig.isEmpty());
    const bool same = std::any_of(records.begin(), records.end(), [&](const QByteArray &bases) {
        return bases == contig || IupacCode::reverseComplement(bases) == contig;
    });
    QVERIFY2(same, contig.constData());
}

void TestClone::refusals_data()
{
    // MAP and READS stand for paths in the temporary folder, which refusals() puts in; other file
    // names are relative and resolve there through the working directory.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");

    // x.scf doesn't exist, so the missing option has to be reported before any read is opened.
    QTest::newRow("verify without a map")
        << QStringList {QStringLiteral("--verify"), QStringLiteral("x.scf")}
        << QByteArray("--verify needs --ref\n");
    // Rows whose message may hold more text, such as a path, give just a fragment; refusals()
    // looks for it anywhere in the error output.
    QTest::newRow("no such record")
        << QStringList {QStringLiteral("--ref"), QStringLiteral("nothing@MAP"),
                        QStringLiteral("--verify"), QStringLiteral("READS")}
        << QByteArray("has no record named 'nothing'");
    QTest::newRow("features of a missing file")
        << QStringList {QStringLiteral("--features"), QStringLiteral("missing.gb")}
        << QByteArray("cannot read 'missing.gb': no such file\n");
    QTest::newRow("bad trim cutoff")
        << QStringList {QStringLiteral("--assemble"), QStringLiteral("--trim-cutoff"),
                        QStringLiteral("2"), QStringLiteral("READS")}
        << QByteArray("invalid --trim-cutoff '2'");
    QTest::newRow("features of FASTA")
        << QStringList {QStringLiteral("--features"), QStringLiteral("plasmid.fa")}
        << QByteArray("not GenBank");
    // Options the clone check does not read are refused, not passed over.
    QTest::newRow("verify with --secondary")
        << QStringList {QStringLiteral("--ref"), QStringLiteral("MAP"), QStringLiteral("--verify"),
                        QStringLiteral("--secondary"), QStringLiteral("READS")}
        << QByteArray("--verify cannot go with --secondary\n");
    QTest::newRow("assemble with --report-format")
        << QStringList {QStringLiteral("--assemble"), QStringLiteral("--report-format"),
                        QStringLiteral("json"), QStringLiteral("READS")}
        << QByteArray("--assemble cannot go with --report-format\n");
}

void TestClone::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    for (QString &argument : arguments) {
        // Replaces inside the argument as well, so "nothing@MAP" keeps its record name in front of
        // the path.
        argument.replace(QStringLiteral("MAP"), path(QStringLiteral("map.gb")));
        argument.replace(QStringLiteral("READS"), path(QStringLiteral("reads")));
    }
    ExecutableRun::Options options;
    options.workingDirectory = mDir.path();
    const Result result = ExecutableRun::run(arguments, options);
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains(error), result.err.constData());
    // Together with the check before it, this means that the reason is the whole error output,
    // with no second complaint after it.
    QCOMPARE(result.err.count('\n'), 1);
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestClone)
#include "tst_clone.moc"
