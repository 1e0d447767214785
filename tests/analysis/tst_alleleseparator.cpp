#include "alleleseparator.h"
#include "heterozygousmixture.h"
#include "qualitytrimmer.h"
#include "reference.h"
#include "secondarycaller.h"
#include "trace.h"
#include "tracefactory.h"

#include <QDir>
#include <QtTest>

#include <memory>

class TestAlleleSeparator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void plantedDeletion_data();
    void plantedDeletion();
    void againstReference_data();
    void againstReference();
    void cleanReads_data();
    void cleanReads();
    void tooShortReads();

private:
    std::unique_ptr<Trace> read(const QString &name);
};

namespace {

// The stretch on which the planted alleles are compared: the bases kept by the quality
// trimmer at an error rate of 1%, the stretch a user would read off the trace.
constexpr double highQualityCutoff = 0.01;

QString corpusPath(const QString &name)
{
    return QDir(QStringLiteral(VELUTRA_CORPUS_DIR)).filePath(name);
}

bool isBase(char letter)
{
    return letter == 'A' || letter == 'C' || letter == 'G' || letter == 'T';
}

} // namespace

void TestAlleleSeparator::initTestCase()
{
    if (!QFileInfo::exists(corpusPath(QStringLiteral("3730.ab1"))))
        QSKIP("the trace corpus is not at hand");
}

std::unique_ptr<Trace> TestAlleleSeparator::read(const QString &name)
{
    std::unique_ptr<Trace> trace(TraceFactory::createTrace(corpusPath(name)));
    if (!trace || !trace->isValid())
        return nullptr;
    return trace;
}

void TestAlleleSeparator::plantedDeletion_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("afterBase");
    QTest::addColumn<int>("removed");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("calledFromCopy");

    // Where the deletion goes: bases into each read's trimmed stretch.
    const struct
    {
        const char *file;
        int afterBase;
    } sites[] = {{"3730.ab1", 164},
                 {"3730.ab1", 414},
                 {"plate/Dmel_BBDCN941-10_2_R.ab1", 198},
                 {"plate/Dmel_TDWGB669-10_1_F.ab1", 267}};
    for (const auto &site : sites) {
        for (const int removed : {1, 2, 7, 20}) {
            for (const double fraction : {0.5, 0.3}) {
                const QString name = QStringLiteral("%1 after %2, %3 removed at %4")
                                         .arg(QFileInfo(site.file).fileName())
                                         .arg(site.afterBase)
                                         .arg(removed)
                                         .arg(fraction);
                QTest::newRow(qPrintable(name))
                    << site.file << site.afterBase << removed << fraction << false;
            }
        }
        // The read's letters may follow the shorter allele: an insertion in allele 2.
        QTest::newRow(qPrintable(QStringLiteral("%1 after %2, read follows the shorter allele")
                                     .arg(QFileInfo(site.file).fileName())
                                     .arg(site.afterBase)))
            << site.file << site.afterBase << 7 << 0.5 << true;
    }
}

void TestAlleleSeparator::plantedDeletion()
{
    QFETCH(QString, file);
    QFETCH(int, afterBase);
    QFETCH(int, removed);
    QFETCH(double, fraction);
    QFETCH(bool, calledFromCopy);

    const std::unique_ptr<Trace> original = read(file);
    QVERIFY(original);
    const QByteArray longer = original->sequence().byteArray();
    const QByteArray shorter = HeterozygousMixture::shorterAllele(*original, afterBase, removed);
    // Where the read repeats itself the deletion could sit at several places; the alleles part
    // at the last of them.
    int breakpoint = afterBase + 1;
    while (breakpoint < shorter.size() && longer[breakpoint] == shorter[breakpoint])
        ++breakpoint;

    const Trace mixture =
        HeterozygousMixture::make(*original, afterBase, removed, fraction, calledFromCopy);
    const QVector<ChannelPeaks::Base> peaks = ChannelPeaks::measure(mixture);
    const QVector<SecondaryCaller::Call> calls =
        SecondaryCaller::call(mixture, peaks, SecondaryCaller::defaultRatio);
    const AlleleSeparator::Result result = AlleleSeparator::separate(mixture, peaks, calls);

    QVERIFY(result.found);
    QCOMPARE(result.breakpoint, breakpoint);
    QCOMPARE(result.shift, calledFromCopy ? -removed : removed);
    QCOMPARE(result.indelBases, longer.mid(breakpoint, removed));

    const QualityTrimmer::Range kept =
        QualityTrimmer::keptRange(original->baseScores(), original->baseCount(), highQualityCutoff);
    const int end = kept.start + kept.length;
    QVERIFY(breakpoint > kept.start && breakpoint + removed < end);
    const QByteArray &allele1 = calledFromCopy ? shorter : longer;
    const QByteArray &allele2 = calledFromCopy ? longer : shorter;
    QCOMPARE(result.allele1.size(), longer.size());
    QCOMPARE(result.allele2.size(), longer.size());
    // After the breakpoint the shorter allele shows the bases of the read `removed` further on;
    // both must lie in the stretch.
    for (int j = kept.start; j + removed < end; ++j) {
        if (!isBase(longer[j]) || !isBase(shorter[j]))
            continue;
        // A mixed base before the indel is a site of both alleles: its code on each.
        if (j + 1 < breakpoint && calls[j].mixed) {
            QCOMPARE(result.allele1[j], calls[j].code);
            QCOMPARE(result.allele2[j], calls[j].code);
            continue;
        }
        QVERIFY2(result.allele1[j] == allele1[j] && result.allele2[j] == allele2[j],
                 qPrintable(QStringLiteral("base %1: %2/%3, planted %4/%5")
                                .arg(j)
                                .arg(result.allele1[j])
                                .arg(result.allele2[j])
                                .arg(allele1[j])
                                .arg(allele2[j])));
    }

    // The secondary calls mark the run: two in five bases where the alleles differ are mixed
    // from the breakpoint on at least (a minor allele's peak often falls short of the ratio, or
    // merges into the flank of its neighbour's), hardly any before it.
    int differing = 0;
    int mixedAfter = 0;
    int mixedBefore = 0;
    for (int j = kept.start; j + removed < end; ++j) {
        if (j < breakpoint) {
            mixedBefore += calls[j].mixed;
        } else if (longer[j] != shorter[j]) {
            ++differing;
            mixedAfter += calls[j].mixed;
        }
    }
    QVERIFY2(mixedAfter * 5 >= differing * 2,
             qPrintable(QStringLiteral("%1 of %2 mixed").arg(mixedAfter).arg(differing)));
    QVERIFY2(mixedBefore <= 2, qPrintable(QStringLiteral("%1 mixed before").arg(mixedBefore)));
}

void TestAlleleSeparator::againstReference_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<bool>("calledFromCopy");
    for (const int removed : {1, 7, 20}) {
        for (const bool copy : {false, true}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 removed, read follows the %2 allele")
                                         .arg(removed)
                                         .arg(copy ? "shorter" : "longer")))
                << removed << copy;
        }
    }
}

void TestAlleleSeparator::againstReference()
{
    // The reference is the longer allele inside flanks of its own: whichever allele the read's
    // letters follow, the reference makes the longer one allele 1, and the deletion gets the
    // place the reference gives it.
    QFETCH(int, removed);
    QFETCH(bool, calledFromCopy);
    constexpr int afterBase = 414;
    const std::unique_ptr<Trace> original = read(QStringLiteral("3730.ab1"));
    QVERIFY(original);
    const QByteArray longer = original->sequence().byteArray();
    QByteArray flank;
    for (int i = 0; i < 80; ++i)
        flank.append("ACGT"[(i * 7 + i / 3) % 4]);
    QByteArray bases = flank + longer + flank;
    for (char &letter : bases) {
        if (!isBase(letter))
            letter = 'N';
    }
    const Reference reference(QStringLiteral("clone"), bases);

    const Trace mixture =
        HeterozygousMixture::make(*original, afterBase, removed, 0.5, calledFromCopy);
    const AlleleSeparator::Result alone = AlleleSeparator::separate(mixture);
    QVERIFY(alone.found);
    QCOMPARE(alone.shift, calledFromCopy ? -removed : removed);
    const AlleleSeparator::Result result = AlleleSeparator::againstReference(alone, reference);
    QVERIFY(result.found);
    QCOMPARE(result.breakpoint, alone.breakpoint);
    QCOMPARE(result.shift, removed);
    // The alleles change places where the read follows the shorter one; at a mixed base whose
    // letters the shift did not tie to an allele, allele 1 takes the reference's letter.
    const QByteArray &expected1 = calledFromCopy ? alone.allele2 : alone.allele1;
    const QByteArray &expected2 = calledFromCopy ? alone.allele1 : alone.allele2;
    QCOMPARE(result.allele1.size(), expected1.size());
    for (int j = 0; j < expected1.size(); ++j) {
        if (!alone.placedBases.contains(j)) {
            QCOMPARE(result.allele1[j], expected1[j]);
            QCOMPARE(result.allele2[j], expected2[j]);
        } else if (result.allele1[j] != expected1[j]) {
            QCOMPARE(result.allele1[j], expected2[j]);
            QCOMPARE(result.allele2[j], expected1[j]);
            QCOMPARE(result.allele1[j], longer[j]);
        }
    }
    // The aligner puts an indel at its leftmost place in a repeat.
    int first = afterBase + 1;
    while (first > 0 && longer[first - 1] == longer[first - 1 + removed])
        --first;
    QCOMPARE(result.referencePosition, flank.size() + first + 1);

    // A reference the alleles do not align to changes nothing.
    const Reference unrelated(QStringLiteral("other"), flank.repeated(10));
    const AlleleSeparator::Result same = AlleleSeparator::againstReference(alone, unrelated);
    QCOMPARE(same.allele1, alone.allele1);
    QCOMPARE(same.shift, alone.shift);
    QCOMPARE(same.referencePosition, 0);
}

void TestAlleleSeparator::cleanReads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("clean");
    QTest::newRow("3730") << QStringLiteral("3730.ab1") << true;
    QTest::newRow("3100") << QStringLiteral("3100.ab1") << true;
    QTest::newRow("A6_1-DB3") << QStringLiteral("A6_1-DB3.ab1") << true;
    QTest::newRow("nonascii_encoding") << QStringLiteral("nonascii_encoding.ab1") << true;
    QTest::newRow("chad100") << QStringLiteral("chad100.scf") << true;
    const QStringList plate =
        QDir(corpusPath(QStringLiteral("plate"))).entryList({QStringLiteral("*.ab1")});
    for (const QString &name : plate)
        QTest::newRow(qPrintable(name)) << QStringLiteral("plate/") + name << true;
    // Reads of poor quality are full of mixed bases, yet no shift explains them.
    QTest::newRow("310, no scores") << QStringLiteral("310.ab1") << false;
    QTest::newRow("no_smpl1, short and noisy") << QStringLiteral("no_smpl1.ab1") << false;
}

void TestAlleleSeparator::cleanReads()
{
    QFETCH(QString, file);
    QFETCH(bool, clean);
    const std::unique_ptr<Trace> trace = read(file);
    QVERIFY(trace);
    const QVector<SecondaryCaller::Call> calls = SecondaryCaller::call(*trace);
    const QualityTrimmer::Range kept =
        QualityTrimmer::keptRange(trace->baseScores(), trace->baseCount());
    int mixed = 0;
    for (int j = kept.start; j < kept.start + kept.length; ++j)
        mixed += calls[j].mixed;
    // Two in a hundred trimmed bases at most; the best reads have none.
    QVERIFY2(!clean || mixed * 50 <= kept.length,
             qPrintable(QStringLiteral("%1 mixed of %2").arg(mixed).arg(kept.length)));

    const AlleleSeparator::Result result = AlleleSeparator::separate(*trace);
    QVERIFY(!result.found);
    QCOMPARE(result.breakpoint, -1);
    QCOMPARE(result.shift, 0);
    QCOMPARE(result.allele1, trace->sequence().byteArray());
    QCOMPARE(result.allele2, trace->sequence().byteArray());
}

void TestAlleleSeparator::tooShortReads()
{
    const Trace empty({}, {}, {}, Sequence(), {});
    QVERIFY(!AlleleSeparator::separate(empty).found);
    const Trace one({{'A', QVector<int> {0, 5, 0}}}, {1}, {30}, Sequence("A"), {});
    const AlleleSeparator::Result result = AlleleSeparator::separate(one);
    QVERIFY(!result.found);
    QCOMPARE(result.allele1, QByteArray("A"));
}

QTEST_GUILESS_MAIN(TestAlleleSeparator)
#include "tst_alleleseparator.moc"
