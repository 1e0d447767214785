// Every batch output beside every companion option, through the real executable: the rows of
// the printers' table say what each output reads, and each pair is either run or refused with
// its one line.

#include "batchprinter.h"
#include "executablerun.h"
#include "tracefixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

class TestOptionMatrix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pairs_data();
    void pairs();
    void companionsWithoutOutput_data();
    void companionsWithoutOutput();
    void ownOutputs_data();
    void ownOutputs();

private:
    QString path(const QString &name) const { return mDir.filePath(name); }
    QTemporaryDir mDir;
};

namespace {

// A read long enough for the editing analyses, its letters fixed by a small generator: at 200
// a guide of 20 letters, followed by the PAM AGG.
constexpr int guideStart = 200;
QByteArray makeRead()
{
    QByteArray letters;
    quint32 state = 12345;
    for (int i = 0; i < 400; ++i) {
        state = state * 1103515245u + 12345u;
        letters += "ACGT"[(state >> 16) & 3];
    }
    letters.replace(guideStart + 20, 3, "AGG");
    return letters;
}
const QByteArray read = makeRead();

// A clean read of well separated peaks, with qualities, so that every output has its work.
QByteArray cleanTrace()
{
    const int spacing = 12;
    const int samples = read.size() * spacing + spacing;
    QVector<QVector<int>> gatc(4, QVector<int>(samples, 0));
    QVector<int> locations;
    QByteArray scores;
    for (int b = 0; b < read.size(); ++b) {
        const int centre = spacing / 2 + b * spacing;
        const int channel = QByteArray("GATC").indexOf(read.at(b));
        for (int x = 0; x < samples; ++x)
            gatc[channel][x] += int(1000.0 * qExp(-0.5 * qPow((x - centre) / 2.0, 2)));
        locations << centre;
        scores += char(40);
    }
    return TraceFixture::abifTrace(gatc, read, locations, scores);
}

// One companion option: its arguments, which row flag lets an output take it, and the line
// that refuses it elsewhere.
struct Companion
{
    const char *name;
    QStringList arguments;
    // Whether the output row runs with the option beside it.
    bool (*accepted)(const BatchPrinter &printer);
    // The refusal beside an output that does not take it.
    QByteArray (*refusal)(const BatchPrinter &printer);
};

bool takesReference(const BatchPrinter &printer)
{
    return printer.accepts(BatchPrinter::Reference);
}

QByteArray consensusOr(const BatchPrinter &printer, const char *option, const QByteArray &line)
{
    return printer.pairs ? "--consensus cannot go with --" + QByteArray(option) + '\n' : line;
}

} // namespace

void TestOptionMatrix::initTestCase()
{
    QVERIFY(mDir.isValid());
    for (const char *name : {"a.ab1", "b.ab1"}) {
        QFile file(path(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(cleanTrace()) > 0);
    }
    QFile reference(path(QStringLiteral("ref.fa")));
    QVERIFY(reference.open(QIODevice::WriteOnly));
    QVERIFY(reference.write(">ref\nGGGCCC" + read + "TTTAAA\n") > 0);
    QFile map(path(QStringLiteral("map.gb")));
    QVERIFY(map.open(QIODevice::WriteOnly));
    QVERIFY(map.write("LOCUS       m 30 bp DNA linear\n"
                      "FEATURES             Location/Qualifiers\n"
                      "     gene            1..10\n"
                      "                     /gene=\"x\"\n"
                      "ORIGIN\n"
                      "        1 acgtacgtac gtacgtacgt acgtacgtac\n//\n") > 0);
}

void TestOptionMatrix::pairs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("refusal");

    const QString ref = path(QStringLiteral("ref.fa"));
    const Companion companions[] = {
        // --trim cuts where the output reads bases and is left alone by the others.
        {"trim",
         {QStringLiteral("--trim")},
         [](const BatchPrinter &) { return true; },
         [](const BatchPrinter &) { return QByteArray(); }},
        {"trim-cutoff",
         {QStringLiteral("--trim-cutoff"), QStringLiteral("0.1")},
         [](const BatchPrinter &) { return true; },
         [](const BatchPrinter &) { return QByteArray(); }},
        {"ref",
         {QStringLiteral("--ref"), ref},
         takesReference,
         [](const BatchPrinter &p) {
             return consensusOr(p, "ref", "--ref needs --differences, --report or --alleles\n");
         }},
        {"secondary",
         {QStringLiteral("--secondary")},
         [](const BatchPrinter &p) { return p.accepts(BatchPrinter::Secondary); },
         [](const BatchPrinter &p) {
             return consensusOr(p, "secondary", "--secondary needs --fasta or --fastq\n");
         }},
        {"secondary-ratio",
         {QStringLiteral("--secondary-ratio"), QStringLiteral("0.4")},
         [](const BatchPrinter &p) { return p.accepts(BatchPrinter::SecondaryRatio); },
         [](const BatchPrinter &p) {
             return consensusOr(p, "secondary-ratio",
                                "--secondary-ratio needs --fasta, --fastq, --peaks or --alleles\n");
         }},
        {"report-format",
         {QStringLiteral("--report-format"), QStringLiteral("json")},
         [](const BatchPrinter &p) { return p.accepts(BatchPrinter::ReportFormat); },
         [](const BatchPrinter &) { return QByteArray("--report-format needs --report\n"); }},
        // The aligner's options go wherever --ref is given.
        {"circular",
         {QStringLiteral("--circular")},
         [](const BatchPrinter &p) { return p.runsOnlyWith(BatchPrinter::Reference); },
         [](const BatchPrinter &) { return QByteArray("--circular and --no-trim need --ref\n"); }},
        {"no-trim",
         {QStringLiteral("--no-trim")},
         [](const BatchPrinter &p) { return p.runsOnlyWith(BatchPrinter::Reference); },
         [](const BatchPrinter &) { return QByteArray("--circular and --no-trim need --ref\n"); }},
        {"conflicts",
         {QStringLiteral("--conflicts"), path(QStringLiteral("conflicts.tsv"))},
         [](const BatchPrinter &p) { return p.pairs; },
         [](const BatchPrinter &) { return QByteArray("--conflicts needs --consensus\n"); }},
        {"pair-pattern",
         {QStringLiteral("--pair-pattern"), QStringLiteral("(.*)")},
         [](const BatchPrinter &p) { return p.pairs; },
         [](const BatchPrinter &) { return QByteArray("--pair-pattern needs --consensus\n"); }},
        {"width",
         {QStringLiteral("--width"), QStringLiteral("100")},
         [](const BatchPrinter &p) { return p.valueName && !p.file; },
         [](const BatchPrinter &) {
             return QByteArray("--width, --height, --scale and --from need --png or --svg\n");
         }},
        {"several files",
         {path(QStringLiteral("b.ab1"))},
         [](const BatchPrinter &p) { return !p.oneFile; },
         [](const BatchPrinter &p) {
             return "--" + QByteArray(p.option) + " takes one file" +
                 (qstrcmp(p.option, "tsv") == 0 ? "; use --report for many" : "") + '\n';
         }},
    };

    int count = 0;
    const BatchPrinter *printers = BatchPrinter::table(&count);
    for (int i = 0; i < count; ++i) {
        const BatchPrinter &printer = printers[i];
        QStringList output {QStringLiteral("--") + QLatin1String(printer.option)};
        if (printer.valueName)
            output << path(QStringLiteral("out.") + QLatin1String(printer.option));
        if (printer.runsOnlyWith(BatchPrinter::Reference))
            output << QStringLiteral("--ref") << ref;
        const QStringList file {path(QStringLiteral("a.ab1"))};
        QTest::newRow(qPrintable(QStringLiteral("--%1 alone").arg(printer.option)))
            << output + file << true << QByteArray();
        for (const Companion &companion : companions) {
            const bool accepted = companion.accepted(printer);
            QTest::newRow(
                qPrintable(QStringLiteral("--%1, %2").arg(printer.option, companion.name)))
                << output + companion.arguments + file << accepted
                << (accepted ? QByteArray() : companion.refusal(printer));
        }
    }
    // Beside --consensus, the output that says what is written of each consensus.
    for (int i = 0; i < count; ++i) {
        const BatchPrinter &printer = printers[i];
        if (printer.pairs)
            continue;
        QStringList arguments {QStringLiteral("--consensus"),
                               QStringLiteral("--") + QLatin1String(printer.option)};
        if (printer.valueName)
            arguments << path(QStringLiteral("out.") + QLatin1String(printer.option));
        const bool accepted = printer.accepts(BatchPrinter::ConsensusOutput);
        QTest::newRow(qPrintable(QStringLiteral("--consensus, --%1").arg(printer.option)))
            << arguments + QStringList {path(QStringLiteral("a.ab1"))} << accepted
            << (accepted ? QByteArray()
                         : "--consensus cannot go with --" + QByteArray(printer.option) + '\n');
    }
    QTest::newRow("--consensus --report, report-format")
        << QStringList {QStringLiteral("--consensus"), QStringLiteral("--report"),
                        QStringLiteral("--report-format"), QStringLiteral("json"),
                        path(QStringLiteral("a.ab1"))}
        << true << QByteArray();
}

void TestOptionMatrix::pairs()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, refusal);
    for (const QString &name : QDir(mDir.path()).entryList({QStringLiteral("out.*")}))
        QVERIFY(QFile::remove(path(name)));
    const ExecutableRun::Result result = ExecutableRun::run(arguments);
    if (accepted) {
        QVERIFY2(result.status == 0, result.err.constData());
        // Only what the read itself gives may be said: no line about the options.
        QVERIFY2(!result.err.contains("--"), result.err.constData());
    } else {
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, refusal);
        QVERIFY(result.out.isEmpty());
    }
}

void TestOptionMatrix::companionsWithoutOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("refusal");
    QTest::newRow("trim") << QStringList {QStringLiteral("--trim")}
                          << QByteArray("--trim needs one of --fasta, --fastq, --tsv, --scf\n");
    QTest::newRow("ref") << QStringList {QStringLiteral("--ref"), path(QStringLiteral("ref.fa"))}
                         << QByteArray("--ref needs --differences, --report or --alleles\n");
    QTest::newRow("secondary") << QStringList {QStringLiteral("--secondary")}
                               << QByteArray("--secondary needs --fasta or --fastq\n");
    QTest::newRow("report-format")
        << QStringList {QStringLiteral("--report-format"), QStringLiteral("tsv")}
        << QByteArray("--report-format needs --report\n");
}

void TestOptionMatrix::companionsWithoutOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, refusal);
    const ExecutableRun::Result result =
        ExecutableRun::run(arguments + QStringList {path(QStringLiteral("a.ab1"))});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, refusal);
}

void TestOptionMatrix::ownOutputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("refusal"); // empty: the run goes ahead

    const QString ref = path(QStringLiteral("ref.fa"));
    const QString a = path(QStringLiteral("a.ab1"));
    const QString guide = QString::fromLatin1(read.mid(guideStart, 20));
    // What each output needs to run at all, beside its companions.
    const auto baseOf = [&](const OwnOutput &output) {
        const QString option = QStringLiteral("--") + QLatin1String(output.option);
        const QString name = QLatin1String(output.option);
        if (name == QLatin1String("bam") || name == QLatin1String("vcf") ||
            name == QLatin1String("html"))
            return QStringList {option, path(QStringLiteral("own.") + name)};
        if (name == QLatin1String("features"))
            return QStringList {option, path(QStringLiteral("map.gb"))};
        if (name == QLatin1String("edit"))
            return QStringList {option, a, QStringLiteral("--guide"), guide};
        if (name == QLatin1String("base-edits"))
            return QStringList {option, a, QStringLiteral("--guide"), guide};
        if (name == QLatin1String("edit-sheet")) {
            QFile sheet(path(QStringLiteral("sheet.tsv")));
            if (sheet.open(QIODevice::WriteOnly))
                sheet.write(a.toUtf8() + '\t' + a.toUtf8() + '\t' + guide.toUtf8() + '\n');
            return QStringList {option, sheet.fileName()};
        }
        return QStringList {option};
    };
    int count = 0;
    const OwnOutput *outputs = OwnOutput::table(&count);
    for (int i = 0; i < count; ++i) {
        const OwnOutput &output = outputs[i];
        QStringList base = baseOf(output);
        // A map and a sheet name what is read: no file names beside them.
        const bool ownFiles = QLatin1String(output.option) == QLatin1String("features") ||
            QLatin1String(output.option) == QLatin1String("edit-sheet");
        const QStringList files =
            ownFiles ? QStringList() : QStringList {path(QStringLiteral("b.ab1"))};
        if (output.runsOnlyWith(BatchPrinter::Reference)) {
            QTest::newRow(qPrintable(QStringLiteral("--%1 without --ref").arg(output.option)))
                << base + files << "--" + QByteArray(output.option) + " needs --ref\n";
            base << QStringLiteral("--ref") << ref;
        }
        QTest::newRow(qPrintable(QStringLiteral("--%1 alone").arg(output.option)))
            << base + files << QByteArray();
        if (output.accepts(BatchPrinter::Reference) &&
            !output.runsOnlyWith(BatchPrinter::Reference))
            QTest::newRow(qPrintable(QStringLiteral("--%1, ref").arg(output.option)))
                << base + QStringList {QStringLiteral("--ref"), ref} + files << QByteArray();
        if (output.accepts(BatchPrinter::Trim))
            QTest::newRow(qPrintable(QStringLiteral("--%1, trim-cutoff").arg(output.option)))
                << base + QStringList {QStringLiteral("--trim-cutoff"), QStringLiteral("0.1")} +
                    files
                << QByteArray();
        if (output.accepts(BatchPrinter::ReportFormat))
            QTest::newRow(qPrintable(QStringLiteral("--%1, report-format").arg(output.option)))
                << base + QStringList {QStringLiteral("--report-format"), QStringLiteral("json")} +
                    files
                << QByteArray();
        const QStringList companions = output.outputs ? output.outputs() : QStringList();
        for (const QString &companion : companions) {
            QStringList arguments = base + QStringList {QStringLiteral("--") + companion};
            if (companion == QLatin1String("bam") || companion == QLatin1String("vcf"))
                arguments << path(QStringLiteral("companion.") + companion);
            QTest::newRow(qPrintable(QStringLiteral("--%1, %2").arg(output.option, companion)))
                << arguments + files << QByteArray();
        }
    }
    // Refusals that the runners say in words of their own.
    QTest::newRow("--assemble, ref")
        << QStringList {QStringLiteral("--assemble"), QStringLiteral("--ref"), ref, a}
        << QByteArray("--assemble cannot go with --ref: use --verify\n");
    QTest::newRow("--bam, report")
        << QStringList {QStringLiteral("--bam"),    path(QStringLiteral("x.bam")),
                        QStringLiteral("--ref"),    ref,
                        QStringLiteral("--report"), a}
        << QByteArray("--bam goes with no other output option but --bam and --vcf\n");
    QTest::newRow("--html, fasta")
        << QStringList {QStringLiteral("--html"), path(QStringLiteral("x.html")),
                        QStringLiteral("--fasta"), a}
        << QByteArray("--html goes with no other output option\n");
    QTest::newRow("--edit, ref") << QStringList {QStringLiteral("--edit"),
                                                 a,
                                                 QStringLiteral("--guide"),
                                                 guide,
                                                 QStringLiteral("--ref"),
                                                 ref,
                                                 a}
                                 << QByteArray("--edit cannot go with --ref\n");
}

void TestOptionMatrix::ownOutputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, refusal);
    const ExecutableRun::Result result = ExecutableRun::run(arguments);
    if (refusal.isEmpty()) {
        QVERIFY2(result.status == 0, result.err.constData());
        QVERIFY2(!result.err.contains("--"), result.err.constData());
    } else {
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, refusal);
    }
}

QTEST_GUILESS_MAIN(TestOptionMatrix)
#include "tst_optionmatrix.moc"
