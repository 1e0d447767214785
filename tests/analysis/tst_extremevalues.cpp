// Crafted files whose base locations and channel values reach the ends of the int range, through
// every analysis of a read (peaks, secondary calls, alleles, amplitude, consensus) and through
// the executable's options built on them: results, and no arithmetic that overflows (the
// sanitizer build stops on any).

#include "alleleseparator.h"
#include "amplitudefit.h"
#include "channelpeaks.h"
#include "consensusbuilder.h"
#include "executablerun.h"
#include "hostiletracefiles.h"
#include "reference.h"
#include "secondarycaller.h"
#include "trace.h"
#include "tracefactory.h"
#include "tracefixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

// Both tests run over the same three files, which initTestCase() writes once into a temporary
// directory that is removed with the object. analyses() calls the library directly and checks
// sizes and ranges, since there are no exact values to expect from such input; batchOptions()
// sends the files through the executable.
class TestExtremeValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void analyses_data();
    void analyses();
    void batchOptions_data();
    void batchOptions();

private:
    // Not a slot, so Qt Test does not run it as a test. The two data functions call it to get the
    // same rows.
    void addFiles();
    QTemporaryDir mDir;
};

namespace {

// A read of 40 bases whose second half holds a second allele moved by three bases (so the
// separator runs its whole course), with the peaks of four bases at the ends of the range:
// 0x80000000 reads as -2^31, 0x7fffffff as 2^31 - 1, 0xffffffff as -1.
QByteArray mixedReadWithExtremePeaks()
{
    const QByteArray bases = "ACGTTGCAACGTAGCTGATCGATCCGTAAGCTTGCAGTCA";
    constexpr int spacing = 12;
    // The last base is centred at 12 * 40 = 480 and its peak ends at 484, inside the 492 samples.
    constexpr int samples = spacing * 41;
    TraceFixture::ScfLayout layout;
    for (QVector<int> &channel : layout.samples)
        channel = QVector<int>(samples, 0);
    // Adds a parabola nine samples wide: a height of 1000 falls to 1000 - 1000 * 16 / 20 = 200 at
    // its edges. Taking the larger value keeps a peak of the same channel that is already there.
    const auto addPeak = [&](char letter, int centre, int height) {
        const int c = QByteArray("ACGT").indexOf(letter);
        for (int t = centre - 4; t <= centre + 4; ++t) {
            const int d = t - centre;
            layout.samples[c][t] = std::max(layout.samples[c][t], height - height * d * d / 20);
        }
    };
    for (int i = 0; i < bases.size(); ++i) {
        const int centre = spacing * (i + 1);
        addPeak(bases.at(i), centre, 1000);
        // From base 20 on, the letter three bases ahead appears at 60 % of the height, shifted by
        // -1, 0 or 1 samples. The second condition stops at base 36, before i + 3 runs off the
        // string.
        if (i >= 20 && i + 3 < bases.size())
            addPeak(bases.at(i + 3), centre + (i % 3) - 1, 600);
        layout.peaks.append(quint32(centre));
        for (int c = 0; c < 4; ++c)
            layout.probabilities[c].append(char("ACGT"[c] == bases.at(i) ? 30 : 0));
    }
    // Set after the loop, so only the table of peaks is damaged and the samples keep their regular
    // shape. The first and last bases are hit, and one in each half: 10 among the single peaks, 25
    // among the mixed ones.
    layout.peaks[0] = 0xffffffffu;
    layout.peaks[10] = 0x80000000u;
    layout.peaks[25] = 0x7fffffffu;
    layout.peaks[39] = 0x80000000u;
    layout.bases = bases;
    return TraceFixture::scf(layout);
}

} // namespace

void TestExtremeValues::initTestCase()
{
    QVERIFY(mDir.isValid());
    QVERIFY(HostileTraceFiles::write(mDir.filePath(QStringLiteral("values.ab1")),
                                     HostileTraceFiles::extremeValuesAbif()));
    QVERIFY(HostileTraceFiles::write(mDir.filePath(QStringLiteral("peaks.scf")),
                                     HostileTraceFiles::extremePeaksScf()));
    QVERIFY(HostileTraceFiles::write(mDir.filePath(QStringLiteral("mixed.scf")),
                                     mixedReadWithExtremePeaks()));
}

void TestExtremeValues::addFiles()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("ABIF, locations and samples at the ends") << QStringLiteral("values.ab1");
    QTest::newRow("SCF, peaks at the ends") << QStringLiteral("peaks.scf");
    QTest::newRow("SCF, mixed read with peaks at the ends") << QStringLiteral("mixed.scf");
}

void TestExtremeValues::analyses_data()
{
    addFiles();
}

void TestExtremeValues::analyses()
{
    QFETCH(QString, file);
    const std::unique_ptr<Trace> trace(TraceFactory::createTrace(mDir.filePath(file)));
    QVERIFY(trace);
    const int bases = trace->baseCount();
    // Guards against a file that is read as empty, on which the loops below would pass without
    // checking anything.
    QVERIFY(bases >= 3);

    const QVector<ChannelPeaks::Base> peaks = ChannelPeaks::measure(*trace);
    QCOMPARE(peaks.size(), bases);
    for (const ChannelPeaks::Base &base : peaks) {
        // -1 marks a channel without a peak at this base; any other location has to be an index
        // into the samples, however wild the base's own location is.
        for (int c = 0; c < ChannelPeaks::channelCount; ++c)
            QVERIFY(base.location[c] >= -1 && base.location[c] < trace->length());
    }
    // From a ratio that lets very small second peaks through to one that asks for a peak as high
    // as the first. The lists must keep one entry per base at each of them.
    for (const double ratio : {0.01, SecondaryCaller::defaultRatio, 1.0}) {
        const QVector<SecondaryCaller::Call> calls = SecondaryCaller::call(*trace, peaks, ratio);
        QCOMPARE(calls.size(), bases);
        for (const SecondaryCaller::Call &call : calls)
            QVERIFY(call.ratio >= 0);
        QCOMPARE(SecondaryCaller::mixedSequence(*trace, calls).size(), bases);
        const AlleleSeparator::Result alleles = AlleleSeparator::separate(*trace, peaks, calls);
        QCOMPARE(alleles.allele1.size(), bases);
        QCOMPARE(alleles.allele2.size(), bases);
        // The read serves as its own reference, so a position beyond its number of bases would be
        // wrong.
        const Reference reference(QStringLiteral("read"), trace->sequence().byteArray());
        const AlleleSeparator::Result placed =
            AlleleSeparator::againstReference(alleles, reference);
        QVERIFY(placed.referencePosition >= 0 && placed.referencePosition <= bases);
    }
    QVERIFY(AmplitudeFit::amplitude(*trace, 200) >= 0);
    // The same read twice, so joining them must not make the consensus longer than the read.
    const Consensus consensus =
        ConsensusBuilder::build({ConsensusBuilder::readOf(QStringLiteral("one"), *trace),
                                 ConsensusBuilder::readOf(QStringLiteral("two"), *trace)});
    QVERIFY(consensus.bases.size() <= bases);
}

void TestExtremeValues::batchOptions_data()
{
    addFiles();
}

// What a user runs on such a file ends normally, with one record or table for it.
void TestExtremeValues::batchOptions()
{
    QFETCH(QString, file);
    const QString path = mDir.filePath(file);
    const QString reference = mDir.filePath(QStringLiteral("ref.fa"));
    QFile fasta(reference);
    QVERIFY(fasta.open(QIODevice::WriteOnly));
    fasta.write(">ref\nACGTTGCAACGTAGCTGATCGATCCGTAAGCTTGCAGTCA\n");
    // Closed before the runs, so that the other process finds the whole text on disk.
    fasta.close();
    const QList<QStringList> runs = {
        {QStringLiteral("--peaks"), path},
        {QStringLiteral("--secondary"), QStringLiteral("--fasta"), path},
        {QStringLiteral("--alleles"), path},
        {QStringLiteral("--ref"), reference, QStringLiteral("--alleles"), path},
        {QStringLiteral("--consensus"), path, path},
    };
    for (const QStringList &arguments : runs) {
        const ExecutableRun::Result result = ExecutableRun::run(arguments);
        // The message carries the arguments and the error output, because the loop runs several
        // commands for each file.
        QVERIFY2(result.status == 0,
                 qPrintable(arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                            QString::fromUtf8(result.err)));
        QVERIFY(!result.out.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestExtremeValues)
#include "tst_extremevalues.moc"
