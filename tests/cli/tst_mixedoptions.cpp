/*
 * Runs the command-line program and compares its exit status, standard output and standard error
 * with answers worked out from planted letters. The planted traces are written as SCF into a
 * temporary directory, their paths go to ExecutableRun::run, and the helpers in the anonymous
 * namespace take the returned FASTA and comment lines apart. The setup slot has to come first,
 * since it fills the mixture, the clean read and the two alleles' letters that later slots share.
 * Slots ending in _data supply the rows for the slot of the same stem.
 */
#include "executablerun.h"
#include "heterozygousmixture.h"
#include "qualitytrimmer.h"
#include "scfwriter.h"
#include "secondarycaller.h"
#include "trace.h"
#include "tracefactory.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

// --secondary, --secondary-ratio, --peaks and --alleles through the real executable, on a
// heterozygous deletion planted into a real read and written to disk as an SCF file.
class TestMixedOptions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. A skip or failure here keeps all of them
    // from running, including those that build their own traces, so the rest can rely on the
    // shared members being filled.
    void initTestCase();
    void allelesOfAPlantedDeletion();
    void allelesAgainstAReference();
    void minorPeaksOffTheLocation_data();
    void minorPeaksOffTheLocation();
    void heterozygousIndelRead();
    void shoulderOnAFlank_data();
    void shoulderOnAFlank();
    void ambiguityCodesAtTheMixedBases();
    void ratioMovesTheCodes();
    void fastqKeepsTheScores();
    void peaksTable();
    void severalFiles();
    void refusals_data();
    void refusals();

private:
    QString write(const QString &name, const Trace &trace);

    // Holds each file the slots write and is deleted together with them when the test object goes.
    // Names must differ between files that are needed at the same time, because writing a name
    // again replaces its content.
    QTemporaryDir mDir;
    std::unique_ptr<Trace> mRead;
    QString mMixture; // 7 bases removed after base 300 on one allele, half of the signal
    QString mClean;
    // The read's letters as called, which may include letters other than A, C, G and T. It shares
    // its index with mShorter: position j in both is what the two alleles show at the read's base
    // j, counted from 0.
    QByteArray mLonger;
    QByteArray mShorter;
    // Part of the read that the quality trimmer keeps. Base-by-base checks on the mixture stay
    // inside it, as calls in the poor ends cannot be expected to match the planted letters.
    QualityTrimmer::Range mStretch;
};

namespace {

// Index from 0 of the last base before the deletion, so the removed bases are 301 to 307 by index.
// The program counts from 1 and reports the same place as "after base 301".
constexpr int plantedAfter = 300;
constexpr int plantedLength = 7;

// Accepts the four upper-case letters alone. N, other ambiguity codes and lower case give false,
// and the comparisons use that to pass over bases with no definite planted letter.
bool isBase(char letter)
{
    return letter == 'A' || letter == 'C' || letter == 'G' || letter == 'T';
}

// The records of a FASTA text: name to letters, lines joined; lines starting with ';' skipped.
QList<QPair<QByteArray, QByteArray>> records(const QByteArray &text)
{
    // Text before the first '>' line is dropped, as there is no record to add it to. The empty
    // piece that split leaves after a final newline adds nothing to the last record.
    QList<QPair<QByteArray, QByteArray>> result;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith('>'))
            result.append({line.mid(1), QByteArray()});
        else if (!line.startsWith(';') && !result.isEmpty())
            result.last().second += line;
    }
    return result;
}

// Gives the ';' lines in output order, with the semicolon kept, so that callers can compare the
// whole line. Together with records() this divides the output of --alleles into notes and
// sequences.
QList<QByteArray> comments(const QByteArray &text)
{
    QList<QByteArray> result;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(';'))
            result.append(line);
    }
    return result;
}

// Splits the options at spaces and puts the files last. An option value holding a space would come
// apart, so the rows in refusals_data() use values without one; file paths are passed whole and
// may contain spaces.
QStringList arguments(const QString &options, const QStringList &files)
{
    return options.split(' ', Qt::SkipEmptyParts) + files;
}

} // namespace

void TestMixedOptions::initTestCase()
{
    const QString path = QDir(QStringLiteral(VELUTRA_CORPUS_DIR)).filePath("3730.ab1");
    if (!QFileInfo::exists(path))
        QSKIP("the trace corpus is not at hand");
    QVERIFY(mDir.isValid());
    mRead.reset(TraceFactory::createTrace(path));
    QVERIFY(mRead && mRead->isValid());
    mLonger = mRead->sequence().byteArray();
    mShorter = HeterozygousMixture::shorterAllele(*mRead, plantedAfter, plantedLength);
    // The first base after the breakpoint must differ between the alleles. If it were equal, the
    // deletion could sit one base further right with the same result, and the expected "after base
    // 301" would no longer be the only right answer.
    QVERIFY(mLonger[plantedAfter + 1] != mShorter[plantedAfter + 1]);
    mStretch = QualityTrimmer::keptRange(mRead->baseScores(), mRead->baseCount(), 0.01);
    // Half of the signal goes to each allele here, while the clean file below is the same read
    // with nothing mixed in. Comparing the two shows that a reported indel comes from the planting
    // and not from the read.
    mMixture = write(QStringLiteral("mixture.scf"),
                     HeterozygousMixture::make(*mRead, plantedAfter, plantedLength, 0.5));
    mClean = write(QStringLiteral("clean.scf"), *mRead);
}

// Writes the trace as SCF and returns the full path, or an empty string when the file cannot be
// opened or no bytes are written. The file is closed when the function returns, so the program
// started afterwards sees its whole content.
QString TestMixedOptions::write(const QString &name, const Trace &trace)
{
    const QString path = mDir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ScfWriter::toBytes(trace)) <= 0)
        return QString();
    return path;
}

void TestMixedOptions::allelesOfAPlantedDeletion()
{
    const ExecutableRun::Result run = ExecutableRun::run({QStringLiteral("--alleles"), mMixture});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QByteArray());
    // Base 301 counted from 1 is the last one both alleles share.
    const QList<QByteArray> notes = comments(run.out);
    QCOMPARE(notes.size(), 1);
    // The removed letters begin at index 301, one past plantedAfter. The score itself is left
    // open: the text is compared only up to ", score ".
    QVERIFY2(notes.first().startsWith("; deletion of 7 bases after base 301 on allele 2: " +
                                      mLonger.mid(plantedAfter + 1, plantedLength) + ", score "),
             notes.first().constData());
    // The note has to come before the first record; comments() alone would find it anywhere in the
    // output.
    QVERIFY(run.out.startsWith(';'));

    const auto alleles = records(run.out);
    QCOMPARE(alleles.size(), 2);
    QCOMPARE(alleles[0].first, QByteArray("allele1"));
    QCOMPARE(alleles[1].first, QByteArray("allele2"));
    const int end = mStretch.start + mStretch.length;
    // Past the breakpoint the shorter allele shows at j the letter the longer one has at j + 7.
    // Stopping 7 bases before the end keeps both source bases inside the good stretch.
    for (int j = mStretch.start; j + plantedLength < end; ++j) {
        if (!isBase(mLonger[j]) || !isBase(mShorter[j]))
            continue;
        QCOMPARE(alleles[0].second[j], mLonger[j]);
        QCOMPARE(alleles[1].second[j], mShorter[j]);
    }

    // A clean read: the same two records, both the read, and the comment says so.
    const ExecutableRun::Result clean = ExecutableRun::run({QStringLiteral("--alleles"), mClean});
    // Finding no indel is a normal result: status 0 and two full records, so a caller can count on
    // two alleles per read.
    QCOMPARE(clean.status, 0);
    QCOMPARE(comments(clean.out), QList<QByteArray> {"; no heterozygous indel found"});
    const auto same = records(clean.out);
    QCOMPARE(same.size(), 2);
    QCOMPARE(same[0].second, mLonger);
    QCOMPARE(same[1].second, mLonger);
}

void TestMixedOptions::allelesAgainstAReference()
{
    // The read's letters follow the shorter allele: alone, allele 2 is the longer one; with the
    // longer allele as --ref, allele 1 is, and the deletion has its reference position.
    const QString shorterRead =
        write(QStringLiteral("shorter.scf"),
              HeterozygousMixture::make(*mRead, plantedAfter, plantedLength, 0.5, true));
    // 70 letters of unrelated sequence on each side of the read, so that reference positions
    // differ from read positions by a known 70 and the two cannot be confused.
    const QByteArray flank = QByteArray("GATTACA").repeated(10);
    const QString fasta = mDir.filePath(QStringLiteral("clone.fa"));
    {
        // The inner block closes the file, which flushes it to disk before the program opens it.
        QFile file(fasta);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A copy is altered, so mLonger keeps its letters for the comparisons below. Whatever is
        // not a plain base becomes N in the reference.
        QByteArray letters = mLonger;
        for (char &letter : letters)
            letter = isBase(letter) ? letter : 'N';
        file.write(">clone\n" + flank + letters + flank + "\n");
    }
    const QByteArray deleted = mLonger.mid(plantedAfter + 1, plantedLength);
    const ExecutableRun::Result alone =
        ExecutableRun::run({QStringLiteral("--alleles"), shorterRead});
    QVERIFY(comments(alone.out).value(0).startsWith(
        "; insertion of 7 bases after base 301 on allele 2: " + deleted + ", score "));
    const ExecutableRun::Result run = ExecutableRun::run(
        {QStringLiteral("--ref"), fasta, QStringLiteral("--alleles"), shorterRead});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QByteArray());
    // In a repeat the reference gives the indel its leftmost place.
    int first = plantedAfter + 1;
    // Removing 7 bases one place further left gives the same sequence when the base that comes
    // into the gap equals the one that leaves it, which is the test made here. Each equal pair
    // moves the place one base left.
    while (mLonger[first - 1] == mLonger[first - 1 + plantedLength])
        --first;
    // The flank's 70 letters plus first, plus 1 for counting from 1: with no repeat, first stays
    // 301 and the position is 70 + 301 + 1 = 372. The base number and the deleted letters remain
    // those of the place in the read; the repeat shifts only the reference position.
    const QByteArray expected = "; deletion of 7 bases after base 301 on allele 2: " + deleted +
        ", reference position " + QByteArray::number(flank.size() + first + 1) + ", score ";
    QVERIFY2(comments(run.out).value(0).startsWith(expected), run.out.left(200).constData());
    // The alleles change places; where the shift did not tie a mixed base's two letters to
    // an allele, allele 1 takes the reference's letter.
    const auto alleles = records(run.out);
    const QByteArray allele1 = alleles.value(0).second;
    const QByteArray allele2 = alleles.value(1).second;
    // Read in crossed order: the longer allele is the second record without a reference and the
    // first with one. After this, equal index means equal allele for both runs.
    const QByteArray aloneFirst = records(alone.out).value(1).second;
    const QByteArray aloneSecond = records(alone.out).value(0).second;
    QCOMPARE(allele1.size(), aloneFirst.size());
    QCOMPARE(allele2.size(), aloneSecond.size());
    // Each base must either agree with the crossed records or have its two letters exchanged. An
    // exchange is accepted only if allele 1 then carries the letter of mLonger, from which the
    // reference was made.
    for (int j = 0; j < allele1.size(); ++j) {
        if (allele1[j] == aloneFirst[j] && allele2[j] == aloneSecond[j])
            continue;
        QVERIFY2(allele1[j] == aloneSecond[j] && allele2[j] == aloneFirst[j] &&
                     allele1[j] == mLonger[j],
                 qPrintable(QStringLiteral("base %1: %2/%3, alone %4/%5")
                                .arg(j + 1)
                                .arg(allele1[j])
                                .arg(allele2[j])
                                .arg(aloneFirst[j])
                                .arg(aloneSecond[j])));
    }
}

void TestMixedOptions::minorPeaksOffTheLocation_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("offset");
    // Two widths and seven offsets make 14 pairs; the two that are skipped leave 12 rows. A
    // negative offset puts the minor peak before the base location, a positive one after it.
    for (const int width : {8, 12}) {
        for (const int offset : {0, -2, 2, -3, 3, -4, 4}) {
            // Four samples off in a cell 8 wide is the cell's edge, as near the neighbour's
            // location as its own.
            if (width == 8 && std::abs(offset) == 4)
                continue;
            QTest::newRow(qPrintable(
                QStringLiteral("cells of %1, minor peaks %2 off").arg(width).arg(offset)))
                << width << offset;
        }
    }
}

// A deletion of 3 bases whose shorter allele's peaks lie a few samples off the base locations,
// as the two alleles' fragments do when they run a little apart: every letter of both alleles
// comes out.
void TestMixedOptions::minorPeaksOffTheLocation()
{
    QFETCH(int, width);
    QFETCH(int, offset);
    constexpr int count = 120;
    constexpr int cut = 50; // the first base allele 2 lacks
    constexpr int removed = 3;
    // The seed depends on the row alone, so a row plants the same letters in every run. Width 8
    // with offset -3 gives 80 - 3 + 40 = 117, and no two rows share a seed.
    QRandomGenerator random(quint32(width * 10 + offset + 40));
    QByteArray longer;
    // Three letters more than the read needs, so that the shorter allele still has 120 after
    // losing 3. Its last three are bases the longer allele, cut to 120, no longer shows.
    for (int i = 0; i < count + removed; ++i)
        longer += "ACGT"[random.bounded(4)];
    QByteArray shorter = longer;
    shorter.remove(cut, removed);
    longer.truncate(count);
    shorter.truncate(count);

    QHash<QChar, QVector<int>> channels;
    // All four channels exist at full length before a peak is added. operator[] on an absent
    // letter would insert an empty vector, and the loop in addPeak would then drop the peak
    // without a sign.
    for (const char letter : {'A', 'C', 'G', 'T'})
        channels.insert(QLatin1Char(letter), QVector<int>(width * (count + 2), 0));
    const double sigma = width / 5.0;
    // Adds a Gaussian to whatever the channel already holds, so peaks of one letter sum up: at
    // offset 0 a base equal on both alleles reaches 600 + 400 = 1000. Samples are limited to one
    // cell width either side of the centre and to the ends of the signal.
    const auto addPeak = [&](char letter, int centre, double height) {
        QVector<int> &signal = channels[QLatin1Char(letter)];
        for (int t = std::max(0, centre - width); t < std::min(int(signal.size()), centre + width);
             ++t)
            signal[t] += int(
                std::lround(height * std::exp(-(t - centre) * (t - centre) / (2 * sigma * sigma))));
    };
    QVector<int> locations;
    for (int i = 0; i < count; ++i) {
        const int location = width * (i + 1);
        locations.append(location);
        // Before the cut one peak of 1000 stands for both alleles. From the cut on the longer
        // allele has 600 and the shorter 400, which makes the longer one the major signal and the
        // base calls given to the trace below.
        addPeak(longer[i], location, i < cut ? 1000 : 600);
        if (i >= cut)
            addPeak(shorter[i], location + offset, 400);
    }
    const QString path =
        write(QStringLiteral("off%1_%2.scf").arg(width).arg(offset),
              Trace(channels, locations, QVector<int>(count, 40), Sequence(longer), {}));

    // Where the letters repeat, the alleles part at the last place the deletion could sit.
    int breakpoint = cut;
    // The index of the first base that differs is also the count of bases shared before it, so it
    // can be printed as a number from 1 unchanged. With no repeat it stays 50, and the deleted
    // letters are those at 50 to 52.
    while (longer[breakpoint] == shorter[breakpoint])
        ++breakpoint;
    const ExecutableRun::Result run = ExecutableRun::run({QStringLiteral("--alleles"), path});
    QCOMPARE(run.status, 0);
    QVERIFY2(comments(run.out).value(0).startsWith(
                 "; deletion of 3 bases after base " + QByteArray::number(breakpoint) +
                 " on allele 2: " + longer.mid(breakpoint, removed)),
             run.out.left(120).constData());
    const auto alleles = records(run.out);
    QCOMPARE(alleles.size(), 2);
    // The last three bases are left out, where the shorter allele's letters lie beyond the end of
    // the longer one.
    for (int j = 0; j + removed < count; ++j) {
        QVERIFY2(alleles[0].second[j] == longer[j] && alleles[1].second[j] == shorter[j],
                 qPrintable(QStringLiteral("base %1: %2/%3, planted %4/%5")
                                .arg(j + 1)
                                .arg(alleles[0].second[j])
                                .arg(alleles[1].second[j])
                                .arg(longer[j])
                                .arg(shorter[j])));
    }
}

// A real read of a sample heterozygous for a deletion, with single-base heterozygous sites
// before it. Each mixed base from the indel on puts its two letters on the two alleles, each
// one before it shows as its code on both; with the reference, allele 2 written as a read and
// checked by --differences gives its deletion the place --alleles gives.
void TestMixedOptions::heterozygousIndelRead()
{
    const QString read = QStringLiteral(VELUTRA_CORPUS_DIR "/hetindel/sample.abi");
    const QString reference = QStringLiteral(VELUTRA_CORPUS_DIR "/hetindel/sample.fa");
    if (!QFileInfo::exists(read))
        QSKIP("the heterozygous indel read is not at hand");
    const ExecutableRun::Result peaks = ExecutableRun::run({QStringLiteral("--peaks"), read});
    QCOMPARE(peaks.status, 0);
    // Mixed bases (1-based) and their two letters, from the peaks table.
    QMap<int, QByteArray> mixed;
    // The header line is skipped, and the empty piece after the final newline fails the test for
    // nine fields. A base is mixed when its code, field 8, differs from the called letter in upper
    // case; without toUpper() a call in lower case would count as mixed.
    for (const QByteArray &line : peaks.out.split('\n').mid(1)) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 9 && fields[8] != fields[1].toUpper())
            mixed.insert(fields[0].toInt(), fields[2] + fields[3]);
    }
    QVERIFY(mixed.size() > 100);
    // Base 284's A merges into the flank of the A before it; the bend of the signal shows it.
    QCOMPARE(mixed.value(284), QByteArray("TA"));

    for (const bool withReference : {false, true}) {
        const QStringList options = withReference
            ? QStringList {QStringLiteral("--ref"), reference, QStringLiteral("--alleles"), read}
            : QStringList {QStringLiteral("--alleles"), read};
        const ExecutableRun::Result run = ExecutableRun::run(options);
        QCOMPARE(run.status, 0);
        const QByteArray note = comments(run.out).value(0);
        // Either "deletion" or "insertion" may stand before this text, because which allele comes
        // out as allele 1 depends on whether a reference is given.
        QVERIFY2(note.contains(" of 7 bases after base "), note.constData());
        // Split at spaces, "; deletion of 7 bases after base N" has the semicolon as piece 0 and
        // the number as piece 7. A change in the wording of the note moves this index.
        const int after = note.split(' ').value(7).toInt();
        const auto alleles = records(run.out);
        QCOMPARE(alleles.size(), 2);
        const QByteArray &first = alleles[0].second;
        const QByteArray &second = alleles[1].second;
        for (auto it = mixed.cbegin(); it != mixed.cend(); ++it) {
            const int j = it.key() - 1;
            const QByteArray letters = it.value();
            // Near the end, a base 7 further on is missing for one of the alleles, so nothing can
            // be asked of the letters there. QMap runs through its keys in rising order, which is
            // why the loop can stop here instead of passing over single bases.
            if (j + 7 >= first.size())
                break;
            if (it.key() < after) {
                const char code = SecondaryCaller::ambiguityCode(letters[0], letters[1]);
                QVERIFY2(first[j] == code && second[j] == code,
                         qPrintable(QStringLiteral("base %1 before the indel: %2/%3")
                                        .arg(it.key())
                                        .arg(first[j])
                                        .arg(second[j])));
            } else {
                // Never one letter on both alleles, nor letters the peaks do not show.
                const QByteArray placed = QByteArray(1, first[j]) + second[j];
                // Passes when the alleles differ and at least one of their two letters is among
                // the two in the peaks table.
                QVERIFY2(first[j] != second[j] &&
                             (letters.contains(first[j]) || letters.contains(second[j])),
                         qPrintable(QStringLiteral("base %1: %2/%3, peaks %4")
                                        .arg(it.key())
                                        .arg(first[j])
                                        .arg(second[j])
                                        .arg(QString::fromLatin1(letters))));
            }
        }
        // The comparison of positions needs the reference position in the note, which only the run
        // with --ref is asked for.
        if (!withReference)
            continue;

        // Allele 2 as a read of its own, every base of quality 40.
        QHash<QChar, QVector<int>> flat;
        // The signal stays at zero throughout, as the read is used for its letters and scores.
        // Bases lie 4 samples apart from sample 2, so the last location, 4n - 2 for n bases, is
        // inside the 4n + 4 samples.
        for (const char letter : {'A', 'C', 'G', 'T'})
            flat.insert(QLatin1Char(letter), QVector<int>(second.size() * 4 + 4, 0));
        QVector<int> locations;
        for (int i = 0; i < second.size(); ++i)
            locations.append(i * 4 + 2);
        const QString alleleRead =
            write(QStringLiteral("allele2.scf"),
                  Trace(flat, locations, QVector<int>(second.size(), 40), Sequence(second), {}));
        // --no-trim keeps the whole allele in the comparison, so base numbers in the table can be
        // set against those of the note.
        const ExecutableRun::Result differences =
            ExecutableRun::run({QStringLiteral("--ref"), reference, QStringLiteral("--no-trim"),
                                QStringLiteral("--differences"), alleleRead});
        QCOMPARE(differences.status, 0);
        // Collects the smallest reference position, field 2, among deletion rows whose field 5
        // lies within 15 bases of the reported place. Zero means that none was found yet, and the
        // check after the loop fails if it is still zero.
        int leftmost = 0;
        for (const QByteArray &line : differences.out.split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() >= 8 && fields[7] == "deletion" &&
                std::abs(fields[5].toInt() - after) <= 15 &&
                (leftmost == 0 || fields[2].toInt() < leftmost))
                leftmost = fields[2].toInt();
        }
        QVERIFY(leftmost > 0);
        // The comma and space after the number matter: without them a position of 37 would also
        // match a note that says 372.
        QVERIFY2(note.contains(", reference position " + QByteArray::number(leftmost) + ", "),
                 qPrintable(note + " against " + QByteArray::number(leftmost)));
    }
}

void TestMixedOptions::shoulderOnAFlank_data()
{
    QTest::addColumn<int>("shoulder"); // height of the A merged into the next base's A; 0: none
    QTest::addColumn<double>("sigma"); // width of the peaks, samples
    QTest::addColumn<QByteArray>("row"); // what --peaks gives for base 2 from the secondary on
    // The expected ratio is the second height over the first: 359 / 300 = 1.197. It may exceed 1,
    // since the called C stays primary although the A under it is taller.
    QTest::newRow("shoulder with a shallow dip") << 375 << 3.0 << QByteArray("A\t300\t359\t1.197");
    QTest::newRow("plain flank") << 0 << 3.0 << QByteArray("\t300\t0\t0.000");
    // The wide peak's flank is high without being a base: at sample 22, 9 samples from its centre,
    // the A has 1000 * exp(-81 / 40.5), about 135, beside the C's 300. The row still expects no
    // secondary letter and a height of 0.
    QTest::newRow("plain flank of a wide peak") << 0 << 4.5 << QByteArray("\t300\t0\t0.000");
}

// A C called under an A that merges into the flank of the next base's taller A, with a valley
// too shallow for a true peak: the signal's bend shows it, while a plain flank gives nothing.
void TestMixedOptions::shoulderOnAFlank()
{
    QFETCH(int, shoulder);
    QFETCH(double, sigma);
    QFETCH(QByteArray, row);
    QHash<QChar, QVector<int>> channels;
    for (const char letter : {'A', 'C', 'G', 'T'})
        channels.insert(QLatin1Char(letter), QVector<int>(56, 0));
    const auto addPeak = [&](char letter, int centre, double height) {
        QVector<int> &signal = channels[QLatin1Char(letter)];
        for (int t = 0; t < signal.size(); ++t)
            signal[t] += int(
                std::lround(height * std::exp(-(t - centre) * (t - centre) / (2 * sigma * sigma))));
    };
    // The C at 22 and the A at 31 are 9 samples apart, against 12 for the other neighbours, which
    // brings the A's flank close under the C.
    const QVector<int> locations {10, 22, 31, 43};
    addPeak('G', 10, 1000);
    addPeak('C', 22, 300);
    addPeak('A', 31, 1000);
    addPeak('T', 43, 1000);
    if (shoulder > 0)
        addPeak('A', 22, shoulder);
    // Both plain rows write shoulder0.scf. That does no harm, as each row runs the program on its
    // file before the next row replaces it.
    const QString path = write(QStringLiteral("shoulder%1.scf").arg(shoulder),
                               Trace(channels, locations, {40, 40, 40, 40}, Sequence("GCAT"), {}));
    const ExecutableRun::Result run = ExecutableRun::run({QStringLiteral("--peaks"), path});
    QCOMPARE(run.status, 0);
    const QByteArray second = run.out.split('\n').value(2);
    // The tab after the row closes the ratio field, so 1.197 cannot match a longer number. Quality
    // and code follow it and are not compared.
    QVERIFY2(second.startsWith("2\tC\tC\t" + row + '\t'), second.constData());
}

void TestMixedOptions::ambiguityCodesAtTheMixedBases()
{
    const ExecutableRun::Result plain = ExecutableRun::run({QStringLiteral("--fasta"), mMixture});
    const ExecutableRun::Result coded =
        ExecutableRun::run({QStringLiteral("--fasta"), QStringLiteral("--secondary"), mMixture});
    QCOMPARE(coded.status, 0);
    QCOMPARE(coded.err, QByteArray());
    const QByteArray letters = records(coded.out).value(0).second;
    // A single file's record is named "sequence"; severalFiles() shows the file's own name in use
    // once there is more than one.
    QCOMPARE(records(coded.out).value(0).first, QByteArray("sequence"));
    QCOMPARE(records(plain.out).value(0).second, mLonger);
    QCOMPARE(letters.size(), mLonger.size());

    // Every code written in the stretch after the breakpoint is that of the two planted
    // letters there; before it the read stays as called.
    const int breakpoint = plantedAfter + 1;
    const int end = mStretch.start + mStretch.length;
    int differing = 0;
    int written = 0;
    for (int j = mStretch.start; j + plantedLength < end; ++j) {
        if (j < breakpoint) {
            QCOMPARE(letters[j], mLonger[j]);
            continue;
        }
        if (!isBase(mLonger[j]) || !isBase(mShorter[j]))
            continue;
        const char expected = SecondaryCaller::ambiguityCode(mLonger[j], mShorter[j]);
        // A base left as called is allowed, since the signal there may not show the second letter
        // clearly enough. A base that was changed must carry exactly the planted pair's code.
        if (letters[j] != mLonger[j]) {
            QCOMPARE(letters[j], expected);
            ++written;
        }
        differing += mLonger[j] != mShorter[j];
    }
    // At least half as many codes as there are differing bases. Without this lower bound a run
    // that wrote no codes at all would pass the loop above.
    QVERIFY2(written * 2 >= differing,
             qPrintable(QStringLiteral("%1 of %2 coded").arg(written).arg(differing)));
}

void TestMixedOptions::ratioMovesTheCodes()
{
    // Counts the letters that differ from the called read. A failed run gives -1, and no order of
    // results that includes a -1 can satisfy the comparison below, so a failure cannot pass as a
    // low count.
    const auto codes = [this](const QString &ratio) {
        const ExecutableRun::Result run = ExecutableRun::run(
            {QStringLiteral("--fasta"), QStringLiteral("--secondary-ratio"), ratio, mMixture});
        const QByteArray letters = records(run.out).value(0).second;
        int count = 0;
        for (int j = 0; j < letters.size() && j < mLonger.size(); ++j)
            count += letters[j] != mLonger[j];
        return run.status == 0 ? count : -1;
    };
    // The ratio alone asks for the codes; a higher one writes fewer, 1 the fewest.
    const int loose = codes(QStringLiteral("0.2"));
    const int usual = codes(QStringLiteral("0.33"));
    const int strict = codes(QStringLiteral("1"));
    // Strictly falling counts show that the value is really used, and the last part that ratio 1
    // is accepted and still leaves some codes.
    QVERIFY2(loose > usual && usual > strict && strict > 0,
             qPrintable(QStringLiteral("%1 %2 %3").arg(loose).arg(usual).arg(strict)));
}

void TestMixedOptions::fastqKeepsTheScores()
{
    const ExecutableRun::Result fasta =
        ExecutableRun::run({QStringLiteral("--fasta"), QStringLiteral("--secondary"), mMixture});
    const ExecutableRun::Result plain = ExecutableRun::run({QStringLiteral("--fastq"), mMixture});
    const ExecutableRun::Result coded =
        ExecutableRun::run({QStringLiteral("--fastq"), QStringLiteral("--secondary"), mMixture});
    QCOMPARE(coded.status, 0);
    const QList<QByteArray> lines = coded.out.split('\n');
    const QList<QByteArray> plainLines = plain.out.split('\n');
    // A FASTQ record has four lines: name, letters, plus sign and scores. Equal line counts make
    // the indexes below mean the same in both outputs.
    QCOMPARE(lines.size(), plainLines.size());
    QCOMPARE(lines[0], QByteArray("@sequence"));
    QCOMPARE(lines[1], records(fasta.out).value(0).second);
    // The score line is the same with and without codes: an ambiguity code takes the place of a
    // letter and leaves the base's quality as it was.
    QCOMPARE(lines[3], plainLines[3]);
}

void TestMixedOptions::peaksTable()
{
    const ExecutableRun::Result run = ExecutableRun::run({QStringLiteral("--peaks"), mMixture});
    QCOMPARE(run.status, 0);
    QList<QByteArray> rows = run.out.split('\n');
    // The output must end in a newline, which split turns into one empty last piece. Taking it off
    // along with the header leaves one row per base.
    QCOMPARE(rows.takeLast(), QByteArray());
    QCOMPARE(rows.takeFirst(),
             QByteArray("index\tcalled\tprimary\tsecondary\tprimary_height\t"
                        "secondary_height\tratio\tquality\tcode"));
    QCOMPARE(rows.size(), mLonger.size());
    // The letters of --fasta --secondary on the same file serve as the answer for the code column,
    // which ties the two options to one set of calls.
    const QByteArray coded = records(ExecutableRun::run({QStringLiteral("--fasta"),
                                                         QStringLiteral("--secondary"), mMixture})
                                         .out)
                                 .value(0)
                                 .second;
    int mixed = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QList<QByteArray> fields = rows[i].split('\t');
        QCOMPARE(fields.size(), 9);
        QCOMPARE(fields[0].toInt(), i + 1);
        QCOMPARE(fields[1], mLonger.mid(i, 1));
        QCOMPARE(fields[7].toInt(), mRead->baseScores().value(i));
        QCOMPARE(fields[8], coded.mid(i, 1));
        const int primary = fields[4].toInt();
        const int secondary = fields[5].toInt();
        // No letter and height 0 go together: a secondary letter always has a height, and a height
        // always has a letter.
        QCOMPARE(fields[3].isEmpty(), secondary == 0);
        // Worked out again from the two printed heights, so the ratio column has to agree with
        // what a reader of the table would compute. It is 0 when either height is not above 0.
        const double ratio = primary > 0 && secondary > 0 ? double(secondary) / primary : 0.0;
        QCOMPARE(fields[6], QByteArray::number(ratio, 'f', 3));
        mixed += fields[8] != fields[1];
    }
    QVERIFY(mixed > 100);
}

void TestMixedOptions::severalFiles()
{
    const QString broken = mDir.filePath(QStringLiteral("broken.scf"));
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 200 bytes cover SCF's 128-byte header and just the beginning of the data, so the file
        // starts as an SCF and then breaks off.
        file.write(ScfWriter::toBytes(*mRead).left(200));
    }
    const ExecutableRun::Result run =
        ExecutableRun::run({QStringLiteral("--alleles"), mMixture, broken, mClean});
    // One damaged file makes the status 1 and gives one error line, but the files before and after
    // it are still written out. It stands in the middle of the arguments to show both.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, broken.toUtf8() + ": the file is damaged\n");
    const auto alleles = records(run.out);
    // Two records for each readable file, in the order of the arguments, with the file's base name
    // in front now that the names must tell the files apart.
    QCOMPARE(alleles.size(), 4);
    QCOMPARE(alleles[0].first, QByteArray("mixture_allele1"));
    QCOMPARE(alleles[1].first, QByteArray("mixture_allele2"));
    QCOMPARE(alleles[2].first, QByteArray("clean_allele1"));
    QCOMPARE(alleles[3].first, QByteArray("clean_allele2"));
    const QList<QByteArray> notes = comments(run.out);
    QCOMPARE(notes.size(), 2);
    QVERIFY(notes[0].startsWith("; deletion of 7 bases after base 301"));
    QCOMPARE(notes[1], QByteArray("; no heterozygous indel found"));

    // Each file's part of a many-file run is what it gives alone, under its own name.
    const ExecutableRun::Result both = ExecutableRun::run(
        {QStringLiteral("--fasta"), QStringLiteral("--secondary"), mMixture, mClean});
    QCOMPARE(both.status, 0);
    const auto sequences = records(both.out);
    QCOMPARE(sequences.size(), 2);
    QCOMPARE(sequences[0].first, QByteArray("mixture"));
    QCOMPARE(sequences[0].second,
             records(ExecutableRun::run(
                         {QStringLiteral("--fasta"), QStringLiteral("--secondary"), mMixture})
                         .out)
                 .value(0)
                 .second);
    QCOMPARE(sequences[1].first, QByteArray("clean"));
}

void TestMixedOptions::refusals_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("twoFiles");
    QTest::addColumn<QByteArray>("error");

    // The shared end of the message for a bad ratio. The rows try both limits from outside, 0 and
    // 1.01; ratioMovesTheCodes() shows that 1 itself is accepted.
    const QByteArray ratio = "a ratio above 0 and at most 1\n";
    QTest::newRow("ratio 0") << "--fasta --secondary-ratio 0" << false
                             << "invalid --secondary-ratio '0': " + ratio;
    QTest::newRow("ratio above 1") << "--peaks --secondary-ratio 1.01" << false
                                   << "invalid --secondary-ratio '1.01': " + ratio;
    QTest::newRow("negative ratio") << "--alleles --secondary-ratio -0.5" << false
                                    << "invalid --secondary-ratio '-0.5': " + ratio;
    QTest::newRow("ratio nan") << "--fastq --secondary-ratio nan" << false
                               << "invalid --secondary-ratio 'nan': " + ratio;
    QTest::newRow("ratio not a number")
        << "--fasta --secondary-ratio a" << false << "invalid --secondary-ratio 'a': " + ratio;
    QTest::newRow("secondary alone")
        << "--secondary" << false << QByteArray("--secondary needs --fasta or --fastq\n");
    QTest::newRow("secondary with tsv")
        << "--tsv --secondary" << false << QByteArray("--secondary needs --fasta or --fastq\n");
    QTest::newRow("ratio with report")
        << "--report --secondary-ratio 0.5" << false
        << QByteArray("--secondary-ratio needs --fasta, --fastq, --peaks or --alleles\n");
    QTest::newRow("with consensus") << "--consensus --secondary" << false
                                    << QByteArray("--consensus cannot go with --secondary\n");
    QTest::newRow("peaks of two files")
        << "--peaks" << true << QByteArray("--peaks takes one file\n");
}

void TestMixedOptions::refusals()
{
    QFETCH(QString, options);
    QFETCH(bool, twoFiles);
    QFETCH(QByteArray, error);
    // Both files are readable and other slots run them successfully, so a refusal here can only
    // come from the options.
    const QStringList files = twoFiles ? QStringList {mMixture, mClean} : QStringList {mMixture};
    const ExecutableRun::Result run = ExecutableRun::run(arguments(options, files));
    // The error is compared whole, which also rules out further messages, and standard output must
    // be empty: the options are turned down before any result is printed.
    QCOMPARE(run.err, error);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray());
}

// Runs the slots with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMixedOptions)
#include "tst_mixedoptions.moc"
