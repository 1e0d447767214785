// The report's row by column, as the HTML page and the plate window take it from a read's
// figures, against the row of the JSON report: the same values, the same decimals.

#include "outputbuffer.h"
#include "readaligner.h"
#include "readreport.h"
#include "reference.h"
#include "reportwriter.h"
#include "trace.h"
#include "tracefactory.h"
#include "tracefixture.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

// Each data row is one read, or one failure without a read. The test takes its row once from
// rowOf() and once by parsing the JSON text of writeRow(), and the two objects must be equal.
class TestReportRow : public QObject
{
    Q_OBJECT

private slots:
    void rowEqualsTheJsonReport_data();
    void rowEqualsTheJsonReport();
};

namespace {

// finish() comes before the bytes are parsed. Text that is not a JSON object gives an empty object
// here, which shows up as a difference from the row.
QJsonObject jsonRow(const ReportWriter::Entry &entry, const ReportWriter::Options &options)
{
    QByteArray bytes;
    OutputBuffer out(&bytes);
    ReportWriter::writeRow(ReportWriter::Format::Json, entry, options, out);
    out.finish();
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

void TestReportRow::rowEqualsTheJsonReport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    QTest::newRow("fixture") << TraceFixture::validAbif() << QString();
    QTest::newRow("no trace") << QByteArray() << QStringLiteral("damaged");
    const QDir corpus(QStringLiteral(VELUTRA_CORPUS_DIR));
    // The empty name stands for the corpus folder itself, so its rows are called "/name". Where
    // the corpus is absent the listings are empty and just the two fixed rows run.
    for (const QString &folder : {QString(), QStringLiteral("plate")}) {
        const QDir dir(corpus.filePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.ab1"), QStringLiteral("*.scf")},
                                                 QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                QTest::newRow(qPrintable(folder + QLatin1Char('/') + name))
                    << file.readAll() << QString();
        }
    }
}

void TestReportRow::rowEqualsTheJsonReport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    // Stays null in the "no trace" row, so the entry then carries its failure text and no trace.
    // It owns the trace that the entry points to and has to outlive it.
    std::unique_ptr<Trace> trace;
    if (failure.isEmpty()) {
        QBuffer buffer(&bytes);
        trace.reset(TraceFactory::createTrace(&buffer));
        if (!trace || !trace->isValid())
            QSKIP("no trace in this file");
    }
    ReportWriter::Entry entry {QStringLiteral("a.ab1"), QStringLiteral("ABIF"), trace.get(),
                               failure};
    // Without a reference, against the read's own middle (aligned) and against one it is not.
    ReportWriter::Options plain;
    plain.trimCutoff = 0.01;
    QCOMPARE(ReportWriter::rowOf(ReportWriter::reportOf(entry, plain), plain),
             jsonRow(entry, plain));
    // Without an aligner the test ends here, with the plain comparison done; the failure row has
    // no bases to align.
    if (!trace || !ReadAligner::available(nullptr))
        return;
    const QByteArray bases = trace->sequence().byteArray();
    // The middle half of the read: of 800 bases, the 400 from index 200 on.
    for (const QByteArray &reference :
         {bases.mid(bases.size() / 4, bases.size() / 2), QByteArray(200, 'A')}) {
        // A read of fewer than two bases has no middle, since size / 2 is 0.
        if (reference.isEmpty())
            continue;
        const ReadAligner aligner(Reference(QStringLiteral("ref"), reference));
        ReportWriter::Options options;
        // The options keep a pointer, so the aligner is declared before them and lives until the
        // end of this pass.
        options.aligner = &aligner;
        const ReadReport report = ReportWriter::reportOf(entry, options);
        // Holds for both references: a read that does not align has still been checked.
        QVERIFY(report.referenceChecked);
        const QJsonObject row = ReportWriter::rowOf(report, options);
        QCOMPARE(row, jsonRow(entry, options));
        QCOMPARE(row.value(QStringLiteral("status")).toString(), report.status);
    }
}

QTEST_GUILESS_MAIN(TestReportRow)
#include "tst_reportrow.moc"
