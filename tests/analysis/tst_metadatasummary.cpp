/*
 * Checks the rows that MetadataSummary::items builds from a trace's metadata: a label, a value,
 * and the file key or keys the value came from. One table-driven test reads corpus files, another
 * builds tiny traces in memory around SCF comment keys, and a third writes a trace as SCF, reads
 * it back and compares the two summaries. All of them go through the same flattened text form, so
 * wording, order and source are checked together. The tests that need the corpus skip when a file
 * cannot be loaded.
 */
#include "metadatasummary.h"
#include "scfwriter.h"
#include "trace.h"
#include "tracefactory.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestMetadataSummary : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests and finds a table by the slot's name plus _data, so
    // the two names of a pair must change together.
    void corpusFiles_data();
    void corpusFiles();
    void scfComments_data();
    void scfComments();
    void survivesTheScfWriter();
};

namespace {

// QStringLiteral takes only a literal, so the macro must be defined by the build as a quoted
// string.
const QString corpus = QStringLiteral(VELUTRA_CORPUS_DIR);

// Flattens each item into one string, such as "Spacing | 14.20 | SPAC.1", so that whole summaries
// compare as string lists. The order of items() is kept, so a row that moves fails the test just
// as a changed value does.
QStringList lines(const Trace &trace)
{
    QStringList result;
    for (const MetadataSummary::Item &item : MetadataSummary::items(trace))
        result.append(item.label + " | " + item.value + " | " + item.source);
    return result;
}

} // namespace

void TestMetadataSummary::corpusFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");

    // Where a value is put together from several tags, the source names them all: a run time joins
    // a date tag and a time tag of the same number, and the model joins MODL.1 with HCFG.3.
    QTest::newRow("3730.ab1") << "3730.ab1"
                              << QStringList {
                                     "Sample name | 226032_C-ME-18_pCAGseqF | SMPL.1",
                                     "Instrument | ABI-3730-XL-1404-021 | MCHN.1",
                                     "Instrument model | 3730 (3730xl) | MODL.1, HCFG.3",
                                     "Serial number | 1404-021 | HCFG.4",
                                     "Run started | 2009-12-12 09:56:53 | RUND.1, RUNT.1",
                                     "Run finished | 2009-12-12 11:44:49 | RUND.2, RUNT.2",
                                     "Collection started | 2009-12-12 10:19:38 | RUND.3, RUNT.3",
                                     "Collection finished | 2009-12-12 11:44:38 | RUND.4, RUNT.4",
                                     "Dye set | Z-BigDyeV3 | DySN.1",
                                     "Mobility file | KB_3730_POP7_BDTv3.mob | PDMF.1",
                                     "Basecaller | KB.bcp | SPAC.2",
                                     "Basecaller version | KB 1.2 | SVER.2",
                                     "Capillary / lane | 77 | LANE.1",
                                     "Spacing | 14.20 | SPAC.1",
                                 };
    // A 310: a model with a trailing space, no host settings, no dye set name.
    QTest::newRow("310.ab1") << "310.ab1"
                             << QStringList {
                                    "Sample name | D11F | SMPL.1",
                                    "Instrument | ABI PRISM 310 | MCHN.1",
                                    "Instrument model | 310 | MODL.1",
                                    "Run started | 2009-02-19 01:19:30 | RUND.1, RUNT.1",
                                    "Run finished | 2009-02-19 04:04:15 | RUND.2, RUNT.2",
                                    "Collection started | 2009-02-19 02:03:56 | RUND.3, RUNT.3",
                                    "Collection finished | 2009-02-19 04:04:15 | RUND.4, RUNT.4",
                                    "Mobility file | DT310POP6{BD}.mob | PDMF.1",
                                    "Basecaller | Basecaller-310POP6.bcp | SPAC.2",
                                    "Basecaller version | ABI 1.6.0 | SVER.2",
                                    "Capillary / lane | 15 | LANE.1",
                                    "Spacing | 13.84 | SPAC.1",
                                };
    // A run that passes midnight, and a negative spacing in a file without a read.
    QTest::newRow("plate read") << "plate/Dmel_BBDCN941-10_1_F.ab1"
                                << QStringList {
                                       "Sample name | 7437725 | SMPL.1",
                                       "Instrument | genie3-18125-009 | MCHN.1",
                                       "Instrument model | 3730 (3730xl) | MODL.1, HCFG.3",
                                       "Serial number | 18125-009 | HCFG.4",
                                       "Run started | 2011-02-22 22:35:28 | RUND.1, RUNT.1",
                                       "Run finished | 2011-02-23 00:01:10 | RUND.2, RUNT.2",
                                       "Collection started | 2011-02-22 22:59:00 | RUND.3, RUNT.3",
                                       "Collection finished | 2011-02-23 00:00:39 | RUND.4, RUNT.4",
                                       "Dye set | Z-BigDyeV3 | DySN.1",
                                       "Mobility file | KB_3730_POP7_BDTv3.mob | PDMF.1",
                                       "Basecaller | KB.bcp | SPAC.2",
                                       "Basecaller version | KB 1.2 | SVER.2",
                                       "Capillary / lane | 6 | LANE.1",
                                       "Spacing | 14.64 | SPAC.1",
                                   };
    // Only the spacing row is listed here, because corpusFiles() narrows the summary for this row
    // before comparing.
    QTest::newRow("empty.ab1 spacing") << "empty.ab1" << QStringList {"Spacing | -16.16 | SPAC.1"};
    // The empty list means no row at all is expected, not just no sample name.
    QTest::newRow("no_smpl1.ab1") << "no_smpl1.ab1" << QStringList();
    // SCF comments have plain keys, so the source reads NAME or SPAC here, without the tag number
    // of the ABIF rows.
    QTest::newRow("chad100.scf") << "chad100.scf"
                                 << QStringList {
                                        "Sample name | ML4942R | NAME",
                                        "Instrument | SRC3700 | MACH",
                                        "Instrument model | ABI 373A or 377 | SRCE",
                                        "Mobility file | DT3700POP6{BD}v5.mob | DYEP",
                                        "Capillary / lane | 89 | LANE",
                                        "Spacing | 11.91 | SPAC",
                                    };
    QTest::newRow("13-pilE-F.scf, no comments") << "13-pilE-F.scf" << QStringList();
}

void TestMetadataSummary::corpusFiles()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    std::unique_ptr<Trace> trace(TraceFactory::createTrace(corpus + '/' + file));
    // QSKIP leaves only the current table row, so the other files are still tested.
    if (!trace)
        QSKIP("the trace corpus is not at hand");
    QStringList actual = lines(*trace);
    // The choice hangs on the row's name in corpusFiles_data(): if that is renamed here or there
    // alone, the full summary is compared with the single spacing row.
    if (QTest::currentDataTag() == QLatin1String("empty.ab1 spacing"))
        actual = actual.filter(QStringLiteral("Spacing"));
    QCOMPARE(actual, expected);
}

void TestMetadataSummary::scfComments_data()
{
    QTest::addColumn<QVariantHash>("metadatas");
    QTest::addColumn<QStringList>("expected");

    // One RUND value holds both ends of the run, split into two rows: 20091213.014449 becomes
    // 2009-12-13 01:44:49. DATE is present too but adds no row beside RUND.
    QTest::newRow("run dates as SCF files write them")
        << QVariantHash {{"RUND", QByteArray("20091212.095653 - 20091213.014449")},
                         {"DATE", QByteArray("Sat 12 Dec 09:56:53 2009")}}
        << QStringList {"Run started | 2009-12-12 09:56:53 | RUND",
                        "Run finished | 2009-12-13 01:44:49 | RUND"};
    // Text that does not parse as a start and end pair gives a single start row.
    QTest::newRow("run dates in another form are shown as they are")
        << QVariantHash {{"RUND", QByteArray("12 Dec 2009")}}
        << QStringList {"Run started | 12 Dec 2009 | RUND"};
    // Without RUND, the DATE text is shown unchanged under a label of its own.
    QTest::newRow("only a date line") << QVariantHash {{"DATE", QByteArray("Sat 12 Dec 2009")}}
                                      << QStringList {"Run date | Sat 12 Dec 2009 | DATE"};
    // MODL takes precedence over SRCE, which gives no second model row. A spacing that is not a
    // number is passed through instead of being formatted to two decimals.
    QTest::newRow("basecaller and model keys")
        << QVariantHash {{"BCAL", QByteArray("KB.bcp")},
                         {"VER2", QByteArray("KB 1.2")},
                         {"MODL", QByteArray("3730")},
                         {"SRCE", QByteArray("ABI 373A or 377")},
                         {"SPAC", QByteArray("not a number")}}
        << QStringList {"Instrument model | 3730 | MODL", "Basecaller | KB.bcp | BCAL",
                        "Basecaller version | KB 1.2 | VER2", "Spacing | not a number | SPAC"};
    // A lone space counts as empty, just like the zero-length name.
    QTest::newRow("empty values are left out")
        << QVariantHash {{"NAME", QByteArray("")}, {"LANE", QByteArray(" ")}} << QStringList();
}

void TestMetadataSummary::scfComments()
{
    QFETCH(QVariantHash, metadatas);
    QFETCH(QStringList, expected);
    // One channel with one sample, one location, one score and one base: just enough for a trace,
    // since only the metadata matters here.
    const Trace trace({{'A', {1}}}, {0}, {0}, Sequence("A"), metadatas);
    QCOMPARE(lines(trace), expected);
}

void TestMetadataSummary::survivesTheScfWriter()
{
    // Saving a read as SCF keeps what the summary shows, except the serial number, which the
    // ABIF file keeps in a line of several = signs.
    std::unique_ptr<Trace> trace(TraceFactory::createTrace(corpus + "/3730.ab1"));
    if (!trace)
        QSKIP("the trace corpus is not at hand");
    QTemporaryDir dir;
    QFile file(dir.filePath("read.scf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ScfWriter::toBytes(*trace));
    // Closing flushes QFile's buffer, so the bytes are on disk before the factory opens the file
    // by name.
    file.close();
    std::unique_ptr<Trace> reopened(TraceFactory::createTrace(file.fileName()));
    QVERIFY(reopened);
    // The lookahead drops the serial number from the expected side only, so the reopened trace
    // must not show one. Sources are compared as well: the rows read back must still name ABIF
    // tags such as SMPL.1, not NAME.
    QCOMPARE(lines(*reopened), lines(*trace).filter(QRegularExpression("^(?!Serial number)")));
}

QTEST_GUILESS_MAIN(TestMetadataSummary)
#include "tst_metadatasummary.moc"
