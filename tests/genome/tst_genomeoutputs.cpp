// --bam and --vcf through the real executable, against genomes written by the test with reads
// planted at known places, checked by samtools and bcftools.

#include "genometestdata.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What a finished process leaves behind: its exit code and its two output streams, kept apart
// because the tests check data on one and messages on the other.
struct Run
{
    // Stands for a process that crashed. The tests compare with 0 or 1, so a crash fails both the
    // checks for success and those for a refusal.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program, blocks until it ends and collects its output. The folder becomes the working
// directory, so the tests can pass bare names such as genome.fa. A program given without a path is
// looked up on PATH.
Run run(const QString &program, const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    // Starts from the caller's own environment, as an empty one would lose PATH and the library
    // settings. The cache variable alone is replaced, so programs that honour it write below the
    // test's folder and not into the user's cache.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       folder.isEmpty() ? QDir::tempPath() : folder + "/cache");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Milliseconds, so two minutes. QProcess waits 30 seconds by default; the longer limit leaves
    // room for work on the genome of 5 Mb.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Runs the program under test, whose path is fixed when the test is built. Relative names in the
// arguments and in the messages checked later belong to the given folder.
Run velutra(const QStringList &arguments, const QString &folder)
{
    return run(QStringLiteral(VELUTRA_EXECUTABLE), arguments, folder);
}

// QVERIFY returns from the function it stands in, without a value, so this helper has to be void.
// A failed write marks the running test as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(TestFiles::write(path, bytes));
}

// Writes pairs of name and bases as FASTA. The word after the name is a description, which must
// not become part of the contig name: the tests look for plain names such as chr2.
void writeFasta(const QString &path, const QVector<QPair<QByteArray, QByteArray>> &records)
{
    QByteArray text;
    for (const auto &record : records) {
        text += '>' + record.first + " planted\n";
        // A sequence of 130 bases gives lines of 60, 60 and 10. A FASTA index computes offsets
        // from the line length, so the last line of a record alone may be shorter.
        for (int i = 0; i < record.second.size(); i += 60)
            text += record.second.mid(i, 60) + '\n';
    }
    writeFile(path, text);
}

// The non-header lines of a VCF text as "CHROM POS REF ALT GT".
QStringList variantsOf(const QByteArray &vcf)
{
    QStringList variants;
    for (const QByteArray &line : vcf.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Columns 0, 1, 3 and 4 are CHROM, POS, REF and ALT, and column 9 is the first sample,
        // whose genotype stands before the first colon. value() gives an empty string for a column
        // that is absent, so a short line shows up as a mismatch and not as a failed assertion.
        const QList<QByteArray> fields = line.split('\t');
        variants << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(QString(fields.value(0)), QString(fields.value(1)),
                             QString(fields.value(3)), QString(fields.value(4)),
                             QString(fields.value(9).split(':').value(0)));
    }
    return variants;
}

// Looks for both tools on PATH; findExecutable gives an empty string for one it doesn't find.
// Tests that depend on them skip instead of failing on a machine without them.
bool haveTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("samtools")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("bcftools")).isEmpty();
}

} // namespace

// The tests share no fields: each makes its own temporary folder, so they can run alone or in any
// order. A slot ending in _data fills the table of rows for the slot of the same name, which Qt
// Test runs once per row.
class TestGenomeOutputs : public QObject
{
    Q_OBJECT

private slots:
    void plantedInLargeGenome_data();
    void plantedInLargeGenome();
    void repeatIsSaid();
    void smallReferenceOfManyRecords();
    void samplesAndReadGroups();
    void plateIsAccepted();
    void heterozygousDeletion();
    void readsWithoutQualities();
    void refusals_data();
    void refusals();
    void neverWritesOverATrace_data();
    void neverWritesOverATrace();
};

// The strand changes how the read is stored, not where it belongs: place and CIGAR are given on
// the forward strand, so both directions expect the same ones. The suffix of the file name chooses
// the format.
void TestGenomeOutputs::plantedInLargeGenome_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QString>("bam");
    QTest::newRow("forward, BAM") << false << "out.bam";
    QTest::newRow("reverse, BAM") << true << "out.bam";
    QTest::newRow("forward, CRAM") << false << "out.cram";
}

// A 5 Mb genome of three contigs; a read of 700 bases from the second one, with a substitution,
// a one-base insertion and a three-base deletion of its own.
void TestGenomeOutputs::plantedInLargeGenome()
{
    QFETCH(bool, reverse);
    QFETCH(QString, bam);
    if (!haveTools())
        QSKIP("samtools and bcftools are needed");
    QTemporaryDir dir;
    // A fixed seed makes the generator give the same sequence in each run, so a failure can be
    // repeated.
    QRandomGenerator random(7);
    const QByteArray chr1 = GenomeTestData::randomBases(random, 1500000);
    // The read comes from the middle contig, so a position counted from the start of the genome
    // instead of the contig would be off by the 1500000 bases of chr1.
    const QByteArray chr2 = GenomeTestData::randomBases(random, 2500000);
    const QByteArray chr3 = GenomeTestData::randomBases(random, 1000000);
    writeFasta(dir.filePath("genome.fa"), {{"chr1", chr1}, {"chr2", chr2}, {"chr3", chr3}});

    const int start = 1234567; // 0-based in chr2
    QByteArray read = chr2.mid(start, 700);
    // Where the indels stand once moved to their leftmost place (0-based in chr2): a deletion
    // of chr2[d..d+2] moves left while the base before equals the last one deleted, an insertion
    // of x after chr2[i] while chr2[i] is x.
    int deleted = start + 500;
    // In GTCATCA, deleting the second TCA starts at 4. The letters at 3, 2 and 1 equal those at 6,
    // 5 and 4, so the start moves to 1, where G differs from A and the loop stops. Deleting either
    // TCA leaves the same bases.
    while (chr2.at(deleted - 1) == chr2.at(deleted + 2))
        --deleted;
    // Differs from the base that will follow it, so the insertion cannot be moved to the right.
    // Only a run of the same letter on its left leaves its place open, and the loop below walks
    // back over that run.
    const char inserted = chr2.at(start + 300) == 'A' ? 'C' : 'A';
    int insertedAfter = start + 299;
    while (chr2.at(insertedAfter) == inserted)
        --insertedAfter;
    // From the read's end backwards, so earlier offsets stay valid.
    read.remove(500, 3); // deletion of chr2 start+500..502 (1-based start+501..503)
    read.insert(300, inserted); // insertion after start+300
    // Offset 100 lies before both indels, so read and contig offsets still agree here. The new
    // letter differs from the old one in either case: G becomes T, and anything else becomes G.
    read[100] = chr2.at(start + 100) == 'G' ? 'T' : 'G'; // substitution at start+101
    const char substituted = read.at(100);
    writeFile(dir.filePath("read.ab1"),
              GenomeTestData::abifRead(reverse ? GenomeTestData::reverseComplement(read) : read));

    // Both outputs are asked for in one run, so the BAM or CRAM record and the VCF lines checked
    // below describe the same placement.
    const Run placed =
        velutra({"--ref", "genome.fa", "--bam", bam, "--vcf", "out.vcf", "read.ab1"}, dir.path());
    QVERIFY2(placed.status == 0, placed.err.constData());
    // The index takes the whole file name plus its own suffix: out.bam.bai for BAM, out.cram.crai
    // for CRAM.
    QVERIFY(QFile::exists(dir.filePath(bam + (bam.endsWith("cram") ? ".crai" : ".bai"))));
    QCOMPARE(run("samtools", {"quickcheck", bam}, dir.path()).status, 0);

    const Run view = run("samtools", {"view", bam}, dir.path());
    // Splitting the whole output at tabs works because one read gives one record. The fields used
    // are 1 for the flag, 2 for the contig, 3 for the position and 5 for the CIGAR.
    const QList<QByteArray> fields = view.out.trimmed().split('\t');
    // Flag 16 marks a read aligned as its reverse complement; 0 is a plain forward alignment.
    QCOMPARE(fields.value(1), QByteArray(reverse ? "16" : "0"));
    QCOMPARE(fields.value(2), QByteArray("chr2"));
    // SAM counts from 1, so the 0-based start 1234567 is written as 1234568.
    QCOMPARE(fields.value(3).toInt(), start + 1);
    // Bases aligned before the insertion. If neither indel moves, this is 300 and the CIGAR is
    // 300M1I200M3D197M: 700 bases of the contig against 698 of the read. Each step of an indel to
    // the left takes one base from the M before it and gives it to the M after it.
    const int before = insertedAfter - start + 1;
    const QByteArray cigar = QByteArray::number(before) + "M1I" +
        QByteArray::number(deleted - start - before) + "M3D" +
        QByteArray::number(700 - (deleted - start) - 3) + "M";
    QCOMPARE(fields.value(5), cigar);
    // The edit distance counts bases, not events: one substituted, one inserted and three deleted
    // make 5.
    QVERIFY(view.out.contains("NM:i:5"));
    // calmd tells of every record whose NM or MD differs from what it computes.
    const Run calmd = run("samtools", {"calmd", bam, "genome.fa"}, dir.path());
    QCOMPARE(calmd.status, 0);
    QVERIFY2(!calmd.err.contains("different"), calmd.err.constData());

    QFile vcfFile(dir.filePath("out.vcf"));
    QVERIFY(vcfFile.open(QIODevice::ReadOnly));
    const QByteArray vcf = vcfFile.readAll();
    const QString pos = QString::number(start + 101);
    // In order of position, as the VCF lists them. An indel is written with the base before it.
    // For the insertion that base is insertedAfter, hence the 1-based insertedAfter + 1. For the
    // deletion it is the 0-based deleted - 1, whose 1-based position is deleted, and REF holds it
    // plus the three lost bases.
    const QStringList expected = {
        QStringLiteral("chr2 %1 %2 %3 1/1").arg(pos).arg(chr2.at(start + 100)).arg(substituted),
        QStringLiteral("chr2 %1 %2 %2%3 1/1")
            .arg(insertedAfter + 1)
            .arg(chr2.at(insertedAfter))
            .arg(inserted),
        QStringLiteral("chr2 %1 %2 %3 1/1")
            .arg(deleted)
            .arg(QString(chr2.mid(deleted - 1, 4)))
            .arg(chr2.at(deleted - 1)),
    };
    // An indel in a run of its letter stands at the run's start: compare after bcftools norm.
    const Run normalised =
        run("bcftools", {"norm", "--check-ref", "e", "-f", "genome.fa", "out.vcf"}, dir.path());
    // With --check-ref e, norm exits with an error when a REF differs from the genome, so status 0
    // also confirms the reference letters.
    QVERIFY2(normalised.status == 0, normalised.err.constData());
    QVERIFY2(normalised.err.contains("/0/0/0"), normalised.err.constData()); // nothing realigned
    // Compares the text the program wrote itself, not the output of norm. A variant too many fails
    // here as well as one that is lacking.
    QCOMPARE(variantsOf(vcf), expected);
    QVERIFY(vcf.contains("##contig=<ID=chr2,length=2500000>"));
    QVERIFY(vcf.contains("##velutraCommand="));
    QCOMPARE(run("bcftools", {"view", "-H", "out.vcf"}, dir.path()).status, 0);

    // The same place and differences in the tables of the batch mode, with the contig named.
    const Run differences =
        velutra({"--ref", "genome.fa", "--differences", "read.ab1"}, dir.path());
    QVERIFY2(differences.status == 0, differences.err.constData());
    const QList<QByteArray> rows = differences.out.trimmed().split('\n');
    QVERIFY(rows.value(0).endsWith("\tconsequence\tcontig"));
    // The header and one row for each of the three planted differences.
    QCOMPARE(rows.size(), 4);
    for (const QByteArray &row : rows.mid(1))
        QVERIFY2(row.endsWith("\tchr2"), row.constData());
    // The substitution has the lowest position of the three and so comes first. The table counts
    // from 1, like the VCF.
    QCOMPARE(rows.value(1).split('\t').value(2).toInt(), start + 101);
    const Run report = velutra({"--ref", "genome.fa", "--report", "read.ab1"}, dir.path());
    QVERIFY2(report.status == 0, report.err.constData());
    // Columns are found by their header names, so the checks don't depend on the order of the
    // report's columns.
    const QList<QByteArray> header = report.out.split('\n').value(0).split('\t');
    const QList<QByteArray> fields2 = report.out.split('\n').value(1).split('\t');
    QCOMPARE(fields2.value(header.indexOf("contig")), QByteArray("chr2"));
    QCOMPARE(fields2.value(header.indexOf("ref_start")).toInt(), start + 1);
    QCOMPARE(fields2.value(header.indexOf("substitutions")), QByteArray("1"));
}

// Plants the same 900 bases in two contigs, so a read from inside them has two perfect places. The
// tie must be told on standard error and shown in the mapping quality, and it must vanish once the
// reference is narrowed to one contig.
void TestGenomeOutputs::repeatIsSaid()
{
    if (!haveTools())
        QSKIP("samtools and bcftools are needed");
    QTemporaryDir dir;
    QRandomGenerator random(11);
    const QByteArray segment = GenomeTestData::randomBases(random, 900);
    QByteArray a = GenomeTestData::randomBases(random, 200000);
    QByteArray b = GenomeTestData::randomBases(random, 200000);
    // Overwrites as many bases as it puts in, so the contig keeps its 200000 bases and the segment
    // starts at exactly 50000.
    a.replace(50000, segment.size(), segment);
    b.replace(120000, segment.size(), segment);
    writeFasta(dir.filePath("genome.fa"), {{"a", a}, {"b", b}});
    writeFile(dir.filePath("read.ab1"), GenomeTestData::abifRead(segment.mid(100, 600)));
    const Run placed = velutra({"--ref", "genome.fa", "--bam", "out.sam", "read.ab1"}, dir.path());
    QCOMPARE(placed.status, 0);
    // The read starts 100 bases into the segment and is 600 long: 50000 + 100 gives 50101 to 50700
    // counted from 1, and likewise 120101 to 120700. Neither place is better, so either order is
    // accepted.
    QVERIFY2(placed.err.contains("in a repeat, equally good at a:50101-50700, b:120101-120700") ||
                 placed.err.contains("in a repeat, equally good at b:120101-120700, a:50101-50700"),
             placed.err.constData());
    const Run view = run("samtools", {"view", "out.sam"}, dir.path());
    QCOMPARE(view.out.split('\t').value(4), QByteArray("0")); // MAPQ 0

    // One record chosen by name: the read has one place there.
    const Run chosen = velutra({"--ref", "b@genome.fa", "--bam", "b.sam", "read.ab1"}, dir.path());
    QCOMPARE(chosen.status, 0);
    QVERIFY2(!chosen.err.contains("repeat"), chosen.err.constData());
    const QList<QByteArray> record = run("samtools", {"view", "b.sam"}, dir.path()).out.split('\t');
    QCOMPARE(record.value(2), QByteArray("b"));
    QCOMPARE(record.value(3), QByteArray("120101"));
    // With contig a left out nothing competes with this place, so the quality rises from 0 to 60.
    QCOMPARE(record.value(4), QByteArray("60"));
}

// Two short records and a reverse read from the second, with SAM text on standard output. It
// checks that the header lists both records, that the position is counted within the second, and
// how a read is reported when its record isn't the chosen one.
void TestGenomeOutputs::smallReferenceOfManyRecords()
{
    if (!haveTools())
        QSKIP("samtools and bcftools are needed");
    QTemporaryDir dir;
    QRandomGenerator random(3);
    const QByteArray first = GenomeTestData::randomBases(random, 4000);
    QByteArray second = GenomeTestData::randomBases(random, 5000);
    writeFasta(dir.filePath("two.fa"), {{"first", first}, {"second", second}});
    QByteArray read = second.mid(1000, 500);
    // Offset 250 of the read is 1250 in the record, since the read starts at 1000. The letter is
    // picked to differ from the one there.
    read[250] = second.at(1250) == 'C' ? 'A' : 'C';
    writeFile(dir.filePath("read.ab1"),
              GenomeTestData::abifRead(GenomeTestData::reverseComplement(read)));
    const Run sam = velutra({"--ref", "two.fa", "--bam", "-", "read.ab1"}, dir.path());
    QVERIFY2(sam.status == 0, sam.err.constData());
    // Both records appear in file order, though no read falls on the first.
    QVERIFY(sam.out.startsWith("@HD\tVN:1.6\tSO:coordinate\n@SQ\tSN:first\tLN:4000\n"
                               "@SQ\tSN:second\tLN:5000\n"));
    // Header lines come first and the single alignment last; without trimmed() the last piece
    // would be the empty text after the final newline.
    const QList<QByteArray> record = sam.out.trimmed().split('\n').last().split('\t');
    QCOMPARE(record.value(1), QByteArray("16"));
    QCOMPARE(record.value(2), QByteArray("second"));
    QCOMPARE(record.value(3), QByteArray("1001"));
    // SAM stores the bases as they read along the reference, so the reverse read comes back as the
    // sequence it had before it was complemented.
    QCOMPARE(record.value(9), read);
    // MD counts matches around the reference letter that was replaced: 250, the letter, then 249,
    // which adds up to the 500 bases of the read.
    QVERIFY(sam.out.contains("NM:i:1\tMD:Z:250" + QByteArray(1, second.at(1250)) + "249"));

    // One record chosen by name: the read then has no place.
    const Run chosen = velutra({"--ref", "first@two.fa", "--vcf", "-", "read.ab1"}, dir.path());
    // A read without a place is reported but is no error: the exit code stays 0 and the VCF still
    // has its header, naming the chosen record alone.
    QCOMPARE(chosen.status, 0);
    QVERIFY(chosen.err.contains("read.ab1: no alignment"));
    QVERIFY(chosen.out.contains("##contig=<ID=first,length=4000>"));
    QVERIFY(!chosen.out.contains("ID=second"));
}

// A forward and a reverse read of one sample make one column; each file is a read group.
void TestGenomeOutputs::samplesAndReadGroups()
{
    if (!haveTools())
        QSKIP("samtools and bcftools are needed");
    QTemporaryDir dir;
    QRandomGenerator random(5);
    QByteArray genome = GenomeTestData::randomBases(random, 8000);
    writeFasta(dir.filePath("ref.fa"), {{"amplicon", genome}});
    // The forward read covers offsets 0 to 599 of this piece and the reverse one 200 to 799. The
    // change at 400 lies in the overlap, so both reads show it.
    QByteArray sample = genome.mid(2000, 800);
    sample[400] = genome.at(2400) == 'T' ? 'G' : 'T';
    writeFile(dir.filePath("S7_F.ab1"), GenomeTestData::abifRead(sample.left(600), "well A1"));
    writeFile(
        dir.filePath("S7_R.ab1"),
        GenomeTestData::abifRead(GenomeTestData::reverseComplement(sample.mid(200)), "well A1"));
    // Bases 5000 to 5499 of the unchanged genome: this read agrees with the reference and doesn't
    // reach the variant of the other sample.
    writeFile(dir.filePath("sample9.ab1"),
              GenomeTestData::abifRead(genome.mid(5000, 500), "well B1"));
    const Run placed =
        velutra({"--ref", "ref.fa", "--bam", "out.bam", "--vcf", "out.bcf", "."}, dir.path());
    QVERIFY2(placed.status == 0, placed.err.constData());
    const Run header = run("samtools", {"view", "-H", "out.bam"}, dir.path());
    // Three files make three read groups, although two of them belong to one sample.
    QCOMPARE(header.out.count("@RG\t"), 3);
    // The pair is expected under S7, the part its file names share, while the lone read is
    // expected under its own text, well B1.
    QVERIFY(header.out.contains("@RG\tID:S7_F\tPL:CAPILLARY\tSM:S7\n"));
    QVERIFY(header.out.contains("SM:well B1"));
    QCOMPARE(run("samtools", {"view", "-c", "out.bam"}, dir.path()).out.trimmed(), QByteArray("3"));
    const Run samples = run("bcftools", {"query", "-l", "out.bcf"}, dir.path());
    QCOMPARE(samples.out, QByteArray("S7\nwell B1\n"));
    const Run calls =
        run("bcftools", {"query", "-f", "%POS %REF %ALT [%GT ]\n", "out.bcf"}, dir.path());
    // Position 2401 is 2000 + 400 counted from 1. The second column is ./. and not 0/0 because no
    // read of that sample covers the place. The two S7 reads give one line, not two.
    QCOMPARE(calls.out,
             QByteArray("2401 ") + genome.at(2400) + ' ' + sample.at(400) + " 1/1 ./. \n");
    QVERIFY(QFile::exists(dir.filePath("out.bcf.csi")));
}

// The plate of the corpus against the consensus of its amplicons, one base of the first
// changed: every read of that amplicon shows it.
void TestGenomeOutputs::plateIsAccepted()
{
    const QString plate = QStringLiteral(VELUTRA_CORPUS_DIR "/plate");
    if (!haveTools() || !QFileInfo(plate).isDir())
        QSKIP("samtools, bcftools and the corpus are needed");
    QTemporaryDir dir;
    const Run consensus = velutra({"--consensus", plate}, dir.path());
    QCOMPARE(consensus.status, 0);
    // Written again with lines of one length, as FASTA indexes want them.
    QVector<QPair<QByteArray, QByteArray>> records;
    // Collects the FASTA text into records. The name ends at the first space, lines before the
    // first header are ignored, and the bases are put in upper case so they compare with the
    // letters used below.
    for (const QByteArray &line : consensus.out.split('\n')) {
        if (line.startsWith('>'))
            records.append({line.mid(1).split(' ').first(), QByteArray()});
        else if (!records.isEmpty())
            records.last().second += line.toUpper();
    }
    QVERIFY(records.size() == 5);
    QByteArray &changed = records.first().second;
    // The reference is changed and not the reads, so the reads differ from it at position 201. The
    // length stays the same and no other position moves.
    changed[200] = changed.at(200) == 'A' ? 'C' : 'A';
    writeFasta(dir.filePath("amplicons.fa"), records);
    const Run placed =
        velutra({"--ref", "amplicons.fa", "--bam", "plate.bam", "--vcf", "plate.vcf.gz", plate},
                dir.path());
    QVERIFY2(placed.status == 0, placed.err.constData());
    QCOMPARE(run("samtools", {"quickcheck", "plate.bam"}, dir.path()).status, 0);
    // -F 4 leaves out unmapped records, so this counts reads that found a place.
    QCOMPARE(run("samtools", {"view", "-c", "-F", "4", "plate.bam"}, dir.path()).out.trimmed(),
             QByteArray("10"));
    const Run calmd = run("samtools", {"calmd", "plate.bam", "amplicons.fa"}, dir.path());
    QVERIFY2(calmd.status == 0 && !calmd.err.contains("different"), calmd.err.constData());
    QCOMPARE(run("bcftools", {"view", "-H", "plate.vcf.gz"}, dir.path()).status, 0);
    const Run checked = run(
        "bcftools", {"norm", "--check-ref", "e", "-f", "amplicons.fa", "plate.vcf.gz"}, dir.path());
    QVERIFY2(checked.status == 0, checked.err.constData());
    const Run samples = run("bcftools", {"query", "-l", "plate.vcf.gz"}, dir.path());
    QCOMPARE(samples.out.count('\n'), 5);
    const QByteArray first = consensus.out.mid(1, consensus.out.indexOf('\n') - 1);
    // The -r option fetches a region through the index, so this also needs an index beside
    // plate.vcf.gz. The first genotype belongs to the first sample column.
    const Run planted = run(
        "bcftools", {"query", "-r", first + ":201", "-f", "[%GT ]\n", "plate.vcf.gz"}, dir.path());
    QVERIFY2(planted.out.startsWith("1/1 "), planted.out.constData());
}

// A real read of a heterozygous 7-base deletion: one 0/1 deletion, not a run of mixed bases
// from the shifted allele's peaks.
void TestGenomeOutputs::heterozygousDeletion()
{
    const QString folder = QStringLiteral(VELUTRA_CORPUS_DIR "/hetindel");
    if (!haveTools() || !QFileInfo(folder).isDir())
        QSKIP("bcftools and the corpus are needed");
    QTemporaryDir dir;
    const Run called =
        velutra({"--ref", folder + "/sample.fa", "--vcf", "-", folder + "/sample.abi"}, dir.path());
    QVERIFY2(called.status == 0, called.err.constData());
    int deletions = 0;
    int records = 0;
    for (const QByteArray &line : called.out.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        ++records;
        const QList<QByteArray> fields = line.split('\t');
        // A REF of 8 letters with an ALT of 1 is the base before the deletion plus the 7 deleted
        // ones.
        if (fields.value(3).size() == 8 && fields.value(4).size() == 1) {
            ++deletions;
            QCOMPARE(fields.value(1).toInt(), 1224); // the base before the first one lacked
            QVERIFY(fields.value(9).startsWith("0/1:"));
        }
    }
    QCOMPARE(deletions, 1);
    // After the deletion the two alleles are out of step, and calling their overlapping peaks as
    // mixed bases would give a long row of records. The limit is loose enough to allow for a few
    // other differences in a real read.
    QVERIFY2(records < 20, qPrintable(QString::number(records)));
}

// Reads stored without quality values are placed as the other outputs place them: trimmed by
// the qualities the caller gives them, not aligned with their junk tails.
void TestGenomeOutputs::readsWithoutQualities()
{
    const QString folder = QStringLiteral(VELUTRA_CORPUS_DIR "/plasmid");
    if (!haveTools() || !QFileInfo(folder).isDir())
        QSKIP("samtools and the corpus are needed");
    QTemporaryDir dir;
    // Shared by both runs, so the places compared below come from the same reference settings and
    // differ only in the output asked for.
    const QStringList reference = {"--ref", folder + "/sample.fa", "--circular"};
    const Run report = velutra(reference + QStringList {"--report", folder}, dir.path());
    QCOMPARE(report.status, 0);
    const QList<QByteArray> lines = report.out.trimmed().split('\n');
    const int start = lines.first().split('\t').indexOf("ref_start");
    QHash<QByteArray, QByteArray> starts;
    for (const QByteArray &line : lines.mid(1)) {
        const QList<QByteArray> fields = line.split('\t');
        // Keyed by the file name without folder and last suffix, which is how the SAM records name
        // their reads.
        starts.insert(QFileInfo(QString(fields.first())).completeBaseName().toUtf8(),
                      fields.value(start));
    }
    QCOMPARE(starts.size(), 4);
    const Run sam = velutra(reference + QStringList {"--bam", "-", folder}, dir.path());
    QCOMPARE(sam.status, 0);
    QCOMPARE(sam.err.count("called from the signal"), 4);
    int records = 0;
    for (const QByteArray &line : sam.out.split('\n')) {
        if (line.isEmpty() || line.startsWith('@'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // Both positions count from 1. A read name that the report lacks gives an empty value,
        // which no position equals, so it fails too.
        QCOMPARE(fields.value(3), starts.value(fields.value(0)));
        ++records;
    }
    // Without this count an output with no records would pass, as the loop would have compared
    // nothing.
    QCOMPARE(records, 4);
}

// The whole of standard error is compared, final newline included, so a refusal must print this
// one line. The inputs r.fa and r.ab1 don't exist, so the rows about options also show that
// options are judged before files are opened.
void TestGenomeOutputs::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no reference") << QStringList {"--bam", "x.bam", "r.ab1"}
                                  << QByteArray("--bam needs --ref\n");
    QTest::newRow("with another output")
        << QStringList {"--ref", "r.fa", "--vcf", "x.vcf", "--fasta", "r.ab1"}
        << QByteArray("--vcf goes with no other output option but --bam and --vcf\n");
    QTest::newRow("both on standard output")
        << QStringList {"--ref", "r.fa", "--vcf", "-", "--bam", "-", "r.ab1"}
        << QByteArray("--bam and --vcf cannot both write to standard output\n");
    QTest::newRow("one file for both")
        << QStringList {"--ref", "r.fa", "--vcf", "z.bam", "--bam", "z.bam", "r.ab1"}
        << QByteArray("--bam and --vcf cannot write the same file\n");
    QTest::newRow("no known suffix")
        << QStringList {"--ref", "r.fa", "--bam", "x.txt", "r.ab1"}
        << QByteArray("invalid --bam 'x.txt': a name ending in .sam, .bam or .cram, or -\n");
    QTest::newRow("with the HTML report")
        << QStringList {"--ref", "r.fa", "--vcf", "x.vcf", "--html", "x.html", "r.ab1"}
        << QByteArray("--vcf goes with no other output option but --bam and --vcf\n");
    QTest::newRow("an option it does not read")
        << QStringList {"--ref", "r.fa", "--vcf", "x.vcf", "--secondary-ratio", "0.4", "r.ab1"}
        << QByteArray("--vcf cannot go with --secondary-ratio\n");
    QTest::newRow("a format it does not write")
        << QStringList {"--ref", "r.fa", "--bam", "x.bam", "--report-format", "json", "r.ab1"}
        << QByteArray("--bam cannot go with --report-format\n");
    // The read is missing as well, so this row fixes the order: the reference is looked at first.
    QTest::newRow("missing reference")
        << QStringList {"--ref", "none.fa", "--vcf", "x.vcf", "r.ab1"}
        << QByteArray("cannot read reference file 'none.fa': no such file\n");
}

void TestGenomeOutputs::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const Run refused = velutra(arguments, dir.path());
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.err, message);
    // These are the output names used by the rows. A refused run must not leave even an empty file
    // behind.
    QVERIFY(!QFile::exists(dir.filePath("x.vcf")) && !QFile::exists(dir.filePath("x.bam")));
}

// The files named here exist and hold the bytes of a trace, whatever their suffix. One row names
// the input read itself as the output.
void TestGenomeOutputs::neverWritesOverATrace_data()
{
    QTest::addColumn<QStringList>("output");
    QTest::newRow("--vcf, a trace") << QStringList {"--vcf", "other.vcf"};
    QTest::newRow("--vcf, the read") << QStringList {"--vcf", "read.ab1"};
    QTest::newRow("--bam") << QStringList {"--bam", "other.sam"};
    QTest::newRow("--html") << QStringList {"--html", "other.sam"};
}

// An OUT forgotten takes the next name, most often the read itself or another trace: refused,
// the file left as it was.
void TestGenomeOutputs::neverWritesOverATrace()
{
    QFETCH(QStringList, output);
    QTemporaryDir dir;
    QRandomGenerator random(9);
    const QByteArray genome = GenomeTestData::randomBases(random, 3000);
    writeFasta(dir.filePath("ref.fa"), {{"r", genome}});
    const QByteArray read = GenomeTestData::abifRead(genome.mid(500, 400));
    writeFile(dir.filePath("read.ab1"), read);
    writeFile(dir.filePath("other.sam"), read); // traces, whatever their names
    writeFile(dir.filePath("other.vcf"), read);
    QStringList arguments = output;
    // The HTML row runs without a reference, while --vcf and --bam need one and would otherwise be
    // refused for lacking it.
    if (output.first() != QLatin1String("--html"))
        arguments = QStringList {"--ref", "ref.fa"} + arguments;
    const Run refused = velutra(arguments << "read.ab1", dir.path());
    QCOMPARE(refused.status, 1);
    // Refused as a trace, or as a name of no format the option writes.
    QVERIFY2(refused.err.startsWith("refusing to write " + output.first().toUtf8()) ||
                 refused.err.startsWith("invalid " + output.first().toUtf8()),
             refused.err.constData());
    // All three files are compared byte for byte, not just the named one. Opening a file for
    // writing would already have emptied it, so a refusal that came too late shows here.
    for (const char *name : {"read.ab1", "other.sam", "other.vcf"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), read);
    }
}

// Makes a main with QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGenomeOutputs)
#include "tst_genomeoutputs.moc"
