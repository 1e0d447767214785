#include "basecaller.h"
#include "qualitytrimmer.h"
#include "readaligner.h"
#include "trace.h"
#include "tracefactory.h"

#include <QtTest>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

// The caller on signals made from a known sequence, and on the plate reads against the
// instruments' own calls and the peer caller.
class TestBaseCaller : public QObject
{
    Q_OBJECT

private slots:
    void madeSignal_data();
    void madeSignal();
    void tooLittleSignal();
    void plateAgainstPeer();
};

namespace {

QString plateDir()
{
    return QStringLiteral(VELUTRA_CORPUS_DIR "/plate");
}

// Gaussian peaks, one per base of sequence, at a spacing that drifts from `spacing` to
// 1.5 times it along the read (as a run's peaks widen), heights varying by `heightSpread`,
// each channel under a background of `noise` and the called peak's neighbours bleeding
// `bleed` of it into one other channel.
std::array<QVector<int>, 4> signalOf(const QByteArray &sequence, double spacing,
                                     double heightSpread, int noise, double bleed,
                                     QVector<int> *centres)
{
    QRandomGenerator random(11);
    const int n = sequence.size();
    const int length = int(n * spacing * 1.5) + 60;
    std::array<QVector<int>, 4> channels;
    for (QVector<int> &c : channels) {
        c.resize(length);
        for (int &v : c)
            v = noise > 0 ? random.bounded(noise) : 0;
    }
    double at = 30.0;
    for (int b = 0; b < n; ++b) {
        const int channel = QByteArray("ACGT").indexOf(sequence.at(b));
        const double height = 1000.0 * (1.0 - heightSpread * random.generateDouble());
        const double width = spacing * (1.0 + 0.5 * b / n) / 2.6;
        const int centre = int(std::lround(at));
        centres->append(centre);
        for (int t = -int(4 * width); t <= int(4 * width); ++t) {
            if (centre + t < 0 || centre + t >= length)
                continue;
            const double v = height * std::exp(-t * t / (2.0 * width * width));
            channels[channel][centre + t] += int(v);
            channels[(channel + 1) % 4][centre + t] += int(bleed * v);
        }
        at += spacing * (1.0 + 0.5 * b / n);
    }
    return channels;
}

} // namespace

void TestBaseCaller::madeSignal_data()
{
    QTest::addColumn<double>("spacing");
    QTest::addColumn<double>("heightSpread");
    QTest::addColumn<int>("noise");
    QTest::addColumn<double>("bleed");
    QTest::newRow("clean, 12 samples a base") << 12.0 << 0.0 << 0 << 0.0;
    QTest::newRow("heights from 30 to 100 %") << 12.0 << 0.7 << 0 << 0.0;
    QTest::newRow("narrow spacing, noise") << 8.0 << 0.3 << 40 << 0.0;
    QTest::newRow("wide spacing, bleed into a neighbour channel") << 18.0 << 0.3 << 20 << 0.15;
}

void TestBaseCaller::madeSignal()
{
    QFETCH(double, spacing);
    QFETCH(double, heightSpread);
    QFETCH(int, noise);
    QFETCH(double, bleed);
    // Runs of one letter up to five long, where peaks merge into one hump.
    QRandomGenerator random(3);
    QByteArray sequence;
    while (sequence.size() < 600) {
        const char letter = "ACGT"[random.bounded(4)];
        if (!sequence.isEmpty() && sequence.back() == letter)
            continue;
        sequence.append(QByteArray(1 + (random.bounded(8) == 0 ? random.bounded(5) : 0), letter));
    }
    QVector<int> centres;
    const BaseCaller::Result result =
        BaseCaller::call(signalOf(sequence, spacing, heightSpread, noise, bleed, &centres));
    QVERIFY(result.failure.isEmpty());
    QCOMPARE(result.locations.size(), result.bases.size());
    QCOMPARE(result.qualities.size(), result.bases.size());
    // Every base, in order; the tail of the last peak may give one call more.
    QCOMPARE(result.bases.left(sequence.size()), sequence);
    QVERIFY(result.bases.size() <= sequence.size() + 1);
    for (int i = 0; i < sequence.size(); ++i)
        QVERIFY2(qAbs(result.locations.at(i) - centres.at(i)) <= spacing / 4,
                 qPrintable(QString::number(i)));
    // Clean peaks at the expected places: good qualities throughout the middle.
    int good = 0;
    for (int q : result.qualities)
        good += q >= 20;
    QVERIFY2(good >= sequence.size() * 9 / 10, qPrintable(QString::number(good)));
}

void TestBaseCaller::tooLittleSignal()
{
    // Too short, and flat: no calls, and a reason.
    std::array<QVector<int>, 4> shortSignal;
    shortSignal.fill(QVector<int>(10, 100));
    QVERIFY(BaseCaller::call(shortSignal).isEmpty());
    QVERIFY(!BaseCaller::call(shortSignal).failure.isEmpty());
    std::array<QVector<int>, 4> flat;
    flat.fill(QVector<int>(5000, 0));
    QVERIFY(BaseCaller::call(flat).isEmpty());
}

namespace {

// Bases of Q20 or more by the peer caller ttuner in each read of files; -1 for a read it
// does not call.
QVector<int> peerGoodBases(const QString &peer, const QStringList &files)
{
    QVector<int> counts;
    QTemporaryDir out;
    for (const QString &path : files) {
        QProcess process;
        process.start(peer, {QStringLiteral("-Q"), QStringLiteral("-qd"), out.path(), path});
        process.waitForFinished(60000);
        QFile qual(out.filePath(QFileInfo(path).fileName() + QStringLiteral(".qual")));
        if (!qual.open(QIODevice::ReadOnly)) {
            counts.append(-1);
            continue;
        }
        const QList<QByteArray> lines = qual.readAll().split('\n');
        int good = 0;
        for (int i = 1; i < lines.size(); ++i) {
            for (const QByteArray &v : lines.at(i).simplified().split(' '))
                good += !v.isEmpty() && v.toInt() >= 20;
        }
        counts.append(good);
    }
    return counts;
}

} // namespace

// On the plate: inside the range the caller's own qualities keep at Q20 (the trimmer at 1 in
// 100), its calls agree with the instrument's at 99 % over the plate; and against the peer
// caller on the same reads, the bases of Q20 or more are counted.
void TestBaseCaller::plateAgainstPeer()
{
    const QDir dir(plateDir());
    QStringList files;
    for (const QString &f : dir.entryList({QStringLiteral("*.ab1")}, QDir::Files))
        files << dir.filePath(f);
    if (files.isEmpty())
        QSKIP("the plate corpus is not at hand");

    int columns = 0;
    double matching = 0.0;
    QVector<int> good;
    for (const QString &path : qAsConst(files)) {
        std::unique_ptr<Trace> trace(TraceFactory::createTrace(path));
        QVERIFY(trace && trace->isValid());
        const BaseCaller::Result result = BaseCaller::call(*trace);
        QVERIFY(!result.isEmpty());
        const QualityTrimmer::Range range =
            QualityTrimmer::keptRange(result.qualities, result.bases.size(), 0.01);
        QVERIFY(range.length >= 50);
        ReadAligner::Settings settings;
        settings.trim = false;
        const Reference instrument(QStringLiteral("instrument"), trace->sequence().byteArray());
        const ReadAlignment alignment = ReadAligner(instrument, settings)
                                            .align(result.bases.mid(range.start, range.length),
                                                   result.qualities.mid(range.start, range.length));
        QVERIFY2(alignment.aligned, qPrintable(alignment.failure));
        QCOMPARE(alignment.strand, Sequence::Forward);
        // Nothing of the range is left out of the alignment but a few bases at its ends.
        QVERIFY(alignment.readEnd - alignment.readStart + 1 >= range.length * 95 / 100);
        columns += alignment.columns.size();
        matching += alignment.identity * alignment.columns.size();
        int q20 = 0;
        for (int q : result.qualities)
            q20 += q >= 20;
        good.append(q20);
    }
    const double agreement = matching / columns;
    qInfo("agreement with the instruments' calls inside the Q20 ranges: %.4f over %d columns",
          agreement, columns);
    QVERIFY2(agreement >= 0.99, qPrintable(QString::number(agreement)));

    const QString peer = QStandardPaths::findExecutable(QStringLiteral("ttuner"));
    if (peer.isEmpty())
        QSKIP("the peer caller ttuner is not installed");
    const QVector<int> peerGood = peerGoodBases(peer, files);
    int ours = 0;
    int theirs = 0;
    for (int i = 0; i < files.size(); ++i) {
        QVERIFY2(peerGood.at(i) > 0, qPrintable(files.at(i)));
        qInfo("%s: Q20 bases %d, peer %d", qPrintable(QFileInfo(files.at(i)).fileName()),
              good.at(i), peerGood.at(i));
        ours += good.at(i);
        theirs += peerGood.at(i);
    }
    qInfo("Q20 bases on the plate: %d, peer %d", ours, theirs);
    // Over the plate the calibrated qualities give nearly as many Q20 bases as the peer's
    // (within 4 %). The peer's values are not calibrated on these reads: against the pairs'
    // consensus its calls of Q25 to Q34 fail several times as often as their values say, while
    // ours hold within a factor of 2 on reads held out of the fit (bench/calibration-basecaller).
    QVERIFY2(ours * 100 >= theirs * 96,
             qPrintable(QStringLiteral("%1 < %2").arg(ours).arg(theirs)));
}

QTEST_GUILESS_MAIN(TestBaseCaller)
#include "tst_basecaller.moc"
