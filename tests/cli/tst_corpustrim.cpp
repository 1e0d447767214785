#include "batchrun.h"

#include <QtMath>
#include <QtTest>

// --trim on real reads, against a kept segment found by trying every segment
// (from the qualities that --fastq prints: above 93 the error probability is
// below 1e-9, too little to move a segment).
class TestCorpusTrim : public QObject
{
    Q_OBJECT

private slots:
    void keptSegment_data();
    void keptSegment();
};

namespace {

struct Record
{
    QByteArray bases;
    QByteArray quality;
};

// The bases and qualities of a FASTQ record, or nothing after a fault.
Record fastqRecord(const QByteArray &out)
{
    const QList<QByteArray> lines = out.split('\n');
    if (lines.size() != 5 || lines.at(0) != "@sequence" || lines.at(2) != "+" ||
        !lines.at(4).isEmpty())
        return {};
    return {lines.at(1), lines.at(3)};
}

// The segment of highest score that ends first, and the shortest of those
// (a base that adds exactly nothing is left out); start and length. A read whose
// qualities are all 0 has none to trim by and is kept whole.
QPair<int, int> bestSegment(const QByteArray &quality, double cutoff)
{
    if (std::all_of(quality.cbegin(), quality.cend(), [](char q) { return q == 33; }))
        return {0, int(quality.size())};
    QVector<double> prefix(1, 0.0);
    for (const char q : quality)
        prefix.append(prefix.last() + cutoff - qPow(10.0, -(q - 33) / 10.0));
    QPair<int, int> best {0, 0};
    double bestScore = 0.0;
    for (int end = 1; end <= quality.size(); ++end) {
        for (int start = end - 1; start >= 0; --start) {
            const double score = prefix.at(end) - prefix.at(start);
            if (score > bestScore) {
                bestScore = score;
                best = {start, end - start};
            }
        }
    }
    return best;
}

QList<QByteArray> rows(const QByteArray &table)
{
    QList<QByteArray> result = table.split('\n');
    result.removeLast();
    return result;
}

} // namespace

void TestCorpusTrim::keptSegment_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("cutoff");
    const auto files = BatchRun::validCorpusFiles();
    if (files.isEmpty())
        QSKIP("the trace corpus is not at hand");
    for (const auto &file : files) {
        const QString name = QFileInfo(file.first).fileName();
        for (const char *cutoff : {"0.05", "0.01", "0.2"})
            QTest::newRow(qPrintable(name + QLatin1Char(' ') + QLatin1String(cutoff)))
                << file.first << QString::fromLatin1(cutoff);
    }
}

void TestCorpusTrim::keptSegment()
{
    QFETCH(QString, path);
    QFETCH(QString, cutoff);
    const QStringList trim {QStringLiteral("--trim-cutoff"), cutoff};

    const Record full = fastqRecord(BatchRun::run({QStringLiteral("--fastq"), path}).out);
    QVERIFY(!full.bases.isEmpty());
    const BatchRun::Result trimmedRun = BatchRun::run(trim + QStringList {"--fastq", path});
    QCOMPARE(trimmedRun.status, 0);
    const Record trimmed = fastqRecord(trimmedRun.out);
    const bool unscored =
        std::all_of(full.quality.cbegin(), full.quality.cend(), [](char q) { return q == 33; });
    if (unscored) {
        // Trimmed by the qualities called from the signal, which the file lacks; a signal
        // that cannot be called leaves the read untrimmed.
        const bool called =
            trimmedRun.err == path.toLocal8Bit() + ": no quality values, called from the signal\n";
        QVERIFY2(called ||
                     trimmedRun.err ==
                         path.toLocal8Bit() + ": no quality values, printed untrimmed\n",
                 trimmedRun.err.constData());
        QVERIFY(full.bases.contains(trimmed.bases));
        if (called)
            QVERIFY(trimmed.bases.size() < full.bases.size());
        return;
    }
    QCOMPARE(trimmedRun.err, QByteArray());

    const QPair<int, int> kept = bestSegment(full.quality, cutoff.toDouble());
    QCOMPARE(trimmed.bases, full.bases.mid(kept.first, kept.second));
    QCOMPARE(trimmed.quality, full.quality.mid(kept.first, kept.second));

    const BatchRun::Result fasta = BatchRun::run(trim + QStringList {"--fasta", path});
    QCOMPARE(fasta.status, 0);
    QByteArray fastaBases = fasta.out.mid(fasta.out.indexOf('\n') + 1);
    fastaBases.replace('\n', QByteArray());
    QCOMPARE(fastaBases, trimmed.bases);

    // The trimmed table is one unbroken run of the rows of the whole table.
    const QList<QByteArray> allRows = rows(BatchRun::run({QStringLiteral("--tsv"), path}).out);
    const BatchRun::Result tsv = BatchRun::run(trim + QStringList {"--tsv", path});
    QCOMPARE(tsv.status, 0);
    const QList<QByteArray> keptRows = rows(tsv.out);
    QVERIFY(!keptRows.isEmpty());
    QCOMPARE(keptRows.first(), allRows.first());
    if (trimmed.bases.isEmpty()) {
        QCOMPARE(keptRows.size(), 1);
        return;
    }
    QVERIFY(keptRows.size() < allRows.size() || kept.second == full.bases.size());
    bool found = false;
    for (int at = 1; !found && at + keptRows.size() - 1 <= allRows.size(); ++at) {
        found = keptRows.mid(1) == allRows.mid(at, keptRows.size() - 1);
    }
    QVERIFY(found);
}

QTEST_GUILESS_MAIN(TestCorpusTrim)
#include "tst_corpustrim.moc"
