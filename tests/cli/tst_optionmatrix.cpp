// Every batch output beside every companion option, through the real executable: the rows of
// the printers' table say what each output reads, and each pair is either run or refused with
// its one line.

#include "batchprinter.h"
#include "executablerun.h"
#include "optionrules.h"
#include "tracefixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

// Runs the real executable with many combinations of options and checks its exit status, its
// standard error and, in some tests, its standard output and the files left behind. The test data
// is largely built from the program's own tables of printers, own outputs and rules, so a new
// table row brings new test rows by itself. Each test pairs a _data slot, which prepares command
// lines and expected refusals, with a slot that runs one of them. All of them share one temporary
// directory, which initTestCase() must fill first.
class TestOptionMatrix : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first _data slot, so those slots may already use the
    // files. If it fails, the remaining tests are not run.
    void initTestCase();
    void pairs_data();
    void pairs();
    void companionsWithoutOutput_data();
    void companionsWithoutOutput();
    void ownOutputs_data();
    void ownOutputs();
    void rules_data();
    void rules();
    void recordedLines_data();
    void recordedLines();

private:
    // Only joins the name to the directory; the file need not exist, so it serves for inputs and
    // for outputs still to be written.
    QString path(const QString &name) const { return mDir.filePath(name); }
    // Gives the option with a value that is valid by itself, so that a refusal comes from the
    // combination under test and not from a bad value. An option with no entry and no output file
    // is returned bare. A new option that takes a value therefore needs an entry in the table
    // inside, or the word after it on the command line would stand in its value's place.
    QStringList argumentsOf(const QString &option) const;
    // Everything the tests read or write lies in here; the directory is deleted together with the
    // test object.
    QTemporaryDir mDir;
};

namespace {

// A read long enough for the editing analyses, its letters fixed by a small generator: at 200
// a guide of 20 letters, followed by the PAM AGG.
constexpr int guideStart = 200;
// The letters are the same on every run and platform, because unsigned 32-bit arithmetic wraps in
// a defined way. This keeps failures repeatable and lets the guide be cut from the read by
// position.
QByteArray makeRead()
{
    QByteArray letters;
    quint32 state = 12345;
    for (int i = 0; i < 400; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 and 17 of the state, which give an index from 0 to 3. The lowest bits of
        // such a generator repeat after very few steps, so using them would give a short repeating
        // pattern instead of a varied read.
        letters += "ACGT"[(state >> 16) & 3];
    }
    // Three letters replace three, so the read stays 400 long. The guide is at offsets 200 to 219
    // and the PAM at 220 to 222, counted from 0.
    letters.replace(guideStart + 20, 3, "AGG");
    return letters;
}
// Built before main() and then only read. The traces, the reference, the sheet and every guide
// come from this one value, so they agree with each other.
const QByteArray read = makeRead();

// A clean read of well separated peaks, with qualities, so that every output has its work.
QByteArray cleanTrace()
{
    const int spacing = 12;
    // One spacing more than the peaks need: 400 * 12 + 12 = 4812 samples, while the last centre is
    // 6 + 399 * 12 = 4794. The last peak therefore falls off fully before the trace ends.
    const int samples = read.size() * spacing + spacing;
    QVector<QVector<int>> gatc(4, QVector<int>(samples, 0));
    QVector<int> locations;
    QByteArray scores;
    for (int b = 0; b < read.size(); ++b) {
        const int centre = spacing / 2 + b * spacing;
        // The channels are in the order G, A, T, C, so a C goes to channel 3. A letter outside
        // these four would give -1 and an index out of range; makeRead() produces no others.
        const int channel = QByteArray("GATC").indexOf(read.at(b));
        // A bell curve of height 1000 and standard deviation 2 samples. Halfway to the next
        // centre, 6 samples away, it has dropped to 1000 * exp(-4.5), which is cut to 11, and at
        // the next centre it adds 0. Neighbouring peaks therefore stay apart even when they share
        // a channel.
        for (int x = 0; x < samples; ++x)
            gatc[channel][x] += int(1000.0 * qExp(-0.5 * qPow((x - centre) / 2.0, 2)));
        locations << centre;
        // The byte holds the number 40 itself, without the offset of 33 that FASTQ text adds. One
        // score is added for each base, so scores, locations and letters have equal length.
        scores += char(40);
    }
    return TraceFixture::abifTrace(gatc, read, locations, scores);
}

// One companion option: its arguments, which row flag lets an output take it, and the line
// that refuses it elsewhere.
struct Companion
{
    // Used only in the row's label; the option as it is typed stands in the arguments.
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

// For the refusals that read differently beside the consensus. The row with pairs set is taken to
// be --consensus, whose name is written into the text: with option "ref" it gives "--consensus
// cannot go with --ref", and for other rows the given line is returned unchanged.
QByteArray consensusOr(const BatchPrinter &printer, const char *option, const QByteArray &line)
{
    return printer.pairs ? "--consensus cannot go with --" + QByteArray(option) + '\n' : line;
}

} // namespace

void TestOptionMatrix::initTestCase()
{
    QVERIFY(mDir.isValid());
    // Both reads have the same content under two names. That is enough here, since the tests check
    // which options go together and not what the analyses find.
    for (const char *name : {"a.ab1", "b.ab1"}) {
        QFile file(path(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(cleanTrace()) > 0);
    }
    QFile reference(path(QStringLiteral("ref.fa")));
    QVERIFY(reference.open(QIODevice::WriteOnly));
    // The read lies whole inside the reference with six extra letters at each end, 412 in all, so
    // it aligns without differences and its first base is reference position 7, counted from 1.
    QVERIFY(reference.write(">ref\nGGGCCC" + read + "TTTAAA\n") > 0);
    QFile sheet(path(QStringLiteral("sheet.tsv")));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    const QByteArray a = path(QStringLiteral("a.ab1")).toUtf8();
    // One line with three fields parted by tabs: two paths to the same read, then the 20 letters
    // of the guide. The files are flushed and closed when the QFile objects go out of scope at the
    // end of this method, before the executable is first run.
    QVERIFY(sheet.write(a + '\t' + a + '\t' + read.mid(guideStart, 20) + '\n') > 0);
    QFile map(path(QStringLiteral("map.gb")));
    QVERIFY(map.open(QIODevice::WriteOnly));
    // A minimal GenBank record. The 30 letters under ORIGIN match the 30 bp of the LOCUS line, and
    // the gene 1..10 lies within them.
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
    // The accepted functions ask the printer's own flags, while the refusal texts are written out
    // here. The refusal function is called only when accepted says no, so the two trim entries,
    // which every output accepts, can return an empty text. The lambdas capture nothing, which is
    // what lets them be stored as plain function pointers.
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
             // An output that takes no reference is told what does, unless it is the consensus,
             // which is told that the two cannot go together.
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

    // Every printer gives one row alone and one for each of the twelve companions. The alone row
    // shows that the output runs by itself, so a failure in a later row points to the companion.
    int count = 0;
    const BatchPrinter *printers = BatchPrinter::table(&count);
    for (int i = 0; i < count; ++i) {
        const BatchPrinter &printer = printers[i];
        QStringList output {QStringLiteral("--") + QLatin1String(printer.option)};
        // A row with valueName set writes to a file, so the path must follow the option at once.
        // The out. prefix is what pairs() looks for when it clears the directory.
        if (printer.valueName)
            output << path(QStringLiteral("out.") + QLatin1String(printer.option));
        // An output that cannot run without a reference gets one in all its rows. This is also why
        // --circular and --no-trim are expected to pass exactly there: an output that merely
        // accepts a reference is run without one and must refuse them. In the ref companion's row
        // --ref then stands twice, with the same file.
        if (printer.runsOnlyWith(BatchPrinter::Reference))
            output << QStringLiteral("--ref") << ref;
        const QStringList file {path(QStringLiteral("a.ab1"))};
        QTest::newRow(qPrintable(QStringLiteral("--%1 alone").arg(printer.option)))
            << output + file << true << QByteArray();
        // The companion goes between the output and the read. For "several files" the companion is
        // itself a read, so the command line ends with b.ab1 and a.ab1.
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
        // The consensus row itself is skipped, as it would only repeat --consensus. The others
        // test the opposite view of the first loop: here the printer stands beside --consensus,
        // and its ConsensusOutput flag decides.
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
    // Three options together, which the loops above do not build: --report-format must find its
    // --report also when the report is made from a consensus.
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
    // Rows of the same printer share one output name, and accepted rows leave their file behind.
    // Clearing them first means no row meets a file from an earlier one.
    for (const QString &name : QDir(mDir.path()).entryList({QStringLiteral("out.*")}))
        QVERIFY(QFile::remove(path(name)));
    const ExecutableRun::Result result = ExecutableRun::run(arguments);
    if (accepted) {
        // QVERIFY2 puts the program's own message into the failure, which tells more than the
        // status alone.
        QVERIFY2(result.status == 0, result.err.constData());
        // Only what the read itself gives may be said: no line about the options.
        QVERIFY2(!result.err.contains("--"), result.err.constData());
    } else {
        // The whole of standard error is compared, so a second line or a missing line end fails
        // too. Standard output must be empty, which shows that the refusal came before anything
        // was printed.
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, refusal);
        QVERIFY(result.out.isEmpty());
    }
}

void TestOptionMatrix::companionsWithoutOutput_data()
{
    // Here no output option is given at all, only a companion and a read. The refusal must then
    // name the outputs that would take the companion.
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
        // The files written here start with own., so the tests that clear the out.* files, and
        // rules(), which also requires that none appear, do not touch them.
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
            // Writes the same line that initTestCase() put there, so the tests that use the sheet
            // later find it unchanged. The file is closed when this lambda returns, well before
            // the executable reads it.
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
        // The row without --ref must be added before --ref joins the base. After that, every
        // further row of this output carries the reference.
        if (output.runsOnlyWith(BatchPrinter::Reference)) {
            QTest::newRow(qPrintable(QStringLiteral("--%1 without --ref").arg(output.option)))
                << base + files << "--" + QByteArray(output.option) + " needs --ref\n";
            base << QStringLiteral("--ref") << ref;
        }
        QTest::newRow(qPrintable(QStringLiteral("--%1 alone").arg(output.option)))
            << base + files << QByteArray();
        // Only where the reference is optional; where it is required, the row above already runs
        // with it.
        if (output.accepts(BatchPrinter::Reference) &&
            !output.runsOnlyWith(BatchPrinter::Reference))
            QTest::newRow(qPrintable(QStringLiteral("--%1, ref").arg(output.option)))
                << base + QStringList {QStringLiteral("--ref"), ref} + files << QByteArray();
        // From here on, only companions that the output's flags accept are tried, and each row
        // must succeed.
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
        // The function pointer may be null, which means that the output names no other outputs to
        // go beside it.
        const QStringList companions = output.outputs ? output.outputs() : QStringList();
        for (const QString &companion : companions) {
            QStringList arguments = base + QStringList {QStringLiteral("--") + companion};
            // These two need a file of their own. The companion. prefix keeps it apart from the
            // output's file, so --bam beside vcf would write own.bam and companion.vcf.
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
    // There is no separate column for acceptance: an empty refusal means that the run must
    // succeed.
    if (refusal.isEmpty()) {
        QVERIFY2(result.status == 0, result.err.constData());
        QVERIFY2(!result.err.contains("--"), result.err.constData());
    } else {
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, refusal);
    }
}

// What an option is given with: its value when it takes one.
QStringList TestOptionMatrix::argumentsOf(const QString &option) const
{
    const QString guide = QString::fromLatin1(read.mid(guideStart, 20));
    const QHash<QString, QStringList> values = {
        {QStringLiteral("ref"), {path(QStringLiteral("ref.fa"))}},
        {QStringLiteral("trim-cutoff"), {QStringLiteral("0.1")}},
        {QStringLiteral("secondary-ratio"), {QStringLiteral("0.4")}},
        {QStringLiteral("guide"), {guide}},
        {QStringLiteral("donor"), {QStringLiteral("ACGT")}},
        {QStringLiteral("max-shift"), {QStringLiteral("5")}},
        {QStringLiteral("pam"), {QStringLiteral("NGG")}},
        {QStringLiteral("pam-side"), {QStringLiteral("5")}},
        {QStringLiteral("cut-offset"), {QStringLiteral("3")}},
        {QStringLiteral("edit-window"), {QStringLiteral("1-5")}},
        {QStringLiteral("edit"), {path(QStringLiteral("a.ab1"))}},
        {QStringLiteral("edit-sheet"), {path(QStringLiteral("sheet.tsv"))}},
        {QStringLiteral("features"), {path(QStringLiteral("map.gb"))}},
        {QStringLiteral("conflicts"), {path(QStringLiteral("out.conflicts"))}},
        {QStringLiteral("pair-pattern"), {QStringLiteral("(.*)")}},
        {QStringLiteral("width"), {QStringLiteral("100")}},
        {QStringLiteral("height"), {QStringLiteral("100")}},
        {QStringLiteral("scale"), {QStringLiteral("1")}},
        {QStringLiteral("from"), {QStringLiteral("1")}},
    };
    QStringList arguments {QStringLiteral("--") + option};
    // Checked first, so an entry in the table wins over the out. name given to file outputs below.
    // The --conflicts entry still uses an out. name, so that rules() notices if a refused run
    // creates that file.
    if (values.contains(option))
        return arguments + values.value(option);
    // The outputs to a file: bam, vcf, html, scf, png, svg.
    const BatchPrinter *printer = BatchPrinter::find(option);
    // find() gives null for an option that is not a printer, so the pointer is tested first. The
    // three outputs named here take a file too, but are not looked for among the printers.
    if ((printer && printer->valueName) || option == QLatin1String("bam") ||
        option == QLatin1String("vcf") || option == QLatin1String("html"))
        arguments << path(QStringLiteral("out.") + option);
    return arguments;
}

void TestOptionMatrix::rules_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("refusal");

    const QString a = path(QStringLiteral("a.ab1"));
    const QString ref = path(QStringLiteral("ref.fa"));
    // What a subject needs beside it to reach its rule; for --no-trim, every runner that aligns.
    const auto contextsOf = [&](const OptionRule &rule, const QString &subject) {
        const QStringList reference {QStringLiteral("--ref"), ref};
        const QStringList own = argumentsOf(subject);
        // Must come before the Aligner test, whose contexts have no --ref. With the other option
        // appended, the first of the four becomes "--differences --ref ref.fa --no-trim --trim
        // a.ab1".
        if (subject == QLatin1String("no-trim") && rule.kind == OptionRule::Excludes)
            return QList<QStringList> {QStringList {QStringLiteral("--differences")} + reference +
                                           own,
                                       QStringList {QStringLiteral("--verify")} + reference + own,
                                       argumentsOf(QStringLiteral("html")) + reference + own,
                                       argumentsOf(QStringLiteral("bam")) + reference + own};
        // Without --ref, beside the printers and beside --html.
        if (rule.stage == OptionRule::Aligner)
            return QList<QStringList> {own, argumentsOf(QStringLiteral("html")) + own};
        // The value must be "-" here, not the file name from argumentsOf(). The clash is over
        // standard output, and a conflicts file would leave that free.
        if (subject == QLatin1String("conflicts") && rule.kind == OptionRule::Excludes)
            return QList<QStringList> {{QStringLiteral("--consensus"),
                                        QStringLiteral("--conflicts"), QStringLiteral("-")}};
        // With --edit and its guide present, the run gets past the rule that --edit-window needs
        // some edit analysis and reaches the one that it needs --base-edits.
        if (subject == QLatin1String("edit-window") && rule.stage == OptionRule::EditWindow)
            return QList<QStringList> {argumentsOf(QStringLiteral("edit")) +
                                       argumentsOf(QStringLiteral("guide")) + own};
        QStringList context;
        if (subject == QLatin1String("verify") || subject == QLatin1String("bam") ||
            subject == QLatin1String("vcf"))
            context = reference;
        if (subject == QLatin1String("edit") || subject == QLatin1String("base-edits"))
            context = argumentsOf(QStringLiteral("guide"));
        // The option stands last and without a value, because the loop below appends the wrong one
        // straight after it. For the cutoff value nan this gives "--fasta --trim-cutoff nan
        // a.ab1".
        if (rule.isAboutValues()) {
            // The subject with its wrong value comes last, where the row's line puts it.
            QStringList arguments;
            if (subject == QLatin1String("conflicts"))
                arguments = QStringList {QStringLiteral("--consensus")};
            if (subject == QLatin1String("report-format"))
                arguments = QStringList {QStringLiteral("--report")};
            if (subject == QLatin1String("trim-cutoff"))
                arguments = QStringList {QStringLiteral("--fasta")};
            return QList<QStringList> {arguments + context +
                                       QStringList {QStringLiteral("--") + subject}};
        }
        return QList<QStringList> {own + context};
    };
    // The order in which the run is handed on: an output later in it is the one refused.
    const QStringList handedOn = {"features", "verify", "assemble",   "bam",       "vcf",
                                  "html",     "edit",   "base-edits", "edit-sheet"};
    int printerCount = 0;
    const BatchPrinter *printers = BatchPrinter::table(&printerCount);
    QStringList printerOptions;
    for (int i = 0; i < printerCount; ++i)
        printerOptions << QLatin1String(printers[i].option);

    int count = 0;
    const OptionRule *rules = OptionRule::table(&count);
    for (int r = 0; r < count; ++r) {
        const OptionRule &rule = rules[r];
        // Reads a fixed array that ends at the first null. A full array has no null at its end, so
        // the bound of maxOptions is needed as well.
        const auto listed = [](const char *const *list) {
            QStringList names;
            for (int i = 0; i < OptionRule::maxOptions && list[i]; ++i)
                names << QLatin1String(list[i]);
            return names;
        };
        const QStringList subjects = listed(rule.subjects);
        QStringList others = listed(rule.others);
        // In rows of these two kinds, others lists what is allowed beside the subject. The test
        // turns this round and collects the candidates that are not allowed. They are worked out
        // once, from the first subject, and used for all subjects of the row.
        if (rule.kind == OptionRule::OnlyItsOutputs || rule.kind == OptionRule::OnlyWith) {
            // The outputs handed the run after the subject, and the printers.
            const int after = handedOn.indexOf(subjects.first()) + 1;
            // For "html", at index 5 of the order, mid(6) leaves edit, base-edits and edit-sheet,
            // and the printers are added to them. An output earlier in the order would be the one
            // to refuse, with its own line. A subject missing from the order gives index -1, so
            // the whole list is taken.
            QStringList candidates = rule.kind == OptionRule::OnlyWith
                ? QStringList {QStringLiteral("ref"), QStringLiteral("trim"),
                               QStringLiteral("call"), QStringLiteral("secondary")}
                : handedOn.mid(after);
            candidates += printerOptions;
            const OwnOutput *own = OwnOutput::find(rule.subjects[0]);
            const QStringList taken = own && own->outputs ? own->outputs() : QStringList();
            others.clear();
            for (const QString &candidate : candidates) {
                bool earlier = false; // an Excludes row before this one tells it
                // The first row that applies gives the message. If an earlier Excludes row of the
                // same stage already names this pair, its line would be printed instead of this
                // row's, so the candidate is left out here.
                for (int e = 0; e < r; ++e)
                    earlier = earlier ||
                        (rules[e].kind == OptionRule::Excludes && rules[e].stage == rule.stage &&
                         listed(rules[e].subjects).contains(subjects.first()) &&
                         listed(rules[e].others).contains(candidate));
                if (!earlier && !taken.contains(candidate) && !subjects.contains(candidate) &&
                    !listed(rule.others).contains(candidate))
                    others << candidate;
            }
        }
        // One empty entry makes the loop below run once and add nothing, so the needed option
        // stays missing. Adding the row's own others would satisfy the rule.
        if (rule.kind == OptionRule::Needs)
            others = QStringList {QString()};
        // For the rules about values: the wrong values given.
        if (rule.kind == OptionRule::NeedsValue)
            others = QStringList {QString()};
        // "TSV" checks that the comparison minds upper and lower case.
        if (rule.kind == OptionRule::ValueIn)
            others = QStringList {QStringLiteral("xml"), QStringLiteral("TSV")};
        // 0 and 1 are the ends, which are themselves excluded. Every ordering comparison with nan
        // is false, so a check that only asks whether the value is too low or too high would let
        // it through. "0.1x" is a good number with a letter left over.
        if (rule.kind == OptionRule::Probability)
            others = QStringList {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("nan"),
                                  QStringLiteral("0.1x")};
        for (const QString &subject : subjects) {
            const QByteArray subjectName = subject.toLatin1();
            for (const QStringList &context : contextsOf(rule, subject)) {
                for (const QString &other : others) {
                    const QByteArray otherName = other.toLatin1();
                    QStringList arguments = context;
                    // A wrong value is appended as it is, whereas another option goes through
                    // argumentsOf() so that it brings its own valid value.
                    if (rule.isAboutValues())
                        arguments << other;
                    else if (!other.isEmpty())
                        arguments += argumentsOf(other);
                    const bool ownFiles = subject == QLatin1String("edit-sheet") ||
                        (subject == QLatin1String("features") && rule.kind != OptionRule::Needs);
                    if (!ownFiles)
                        arguments << a;
                    // The label starts with the row's index in the rule table, which leads from a
                    // failure straight to the rule. The temporary directory is cut out, since its
                    // name changes with each run. The expected line is built by the rule itself;
                    // recordedLines_data() is where wording is held as literal text.
                    QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(r).arg(
                        arguments.join(QLatin1Char(' ')).remove(mDir.path() + QLatin1Char('/')))))
                        << arguments
                        << rule.line(subjectName.constData(),
                                     otherName.isEmpty() ? nullptr : otherName.constData()) +
                            '\n';
                }
            }
        }
    }
}

void TestOptionMatrix::rules()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, refusal);
    // Needed for the last check below: pairs() leaves out.* files behind, and they would look like
    // files written by the refused run.
    for (const QString &name : QDir(mDir.path()).entryList({QStringLiteral("out.*")}))
        QVERIFY(QFile::remove(path(name)));
    const ExecutableRun::Result result = ExecutableRun::run(arguments);
    // The message is compared before the status, so a failure shows which line was printed
    // instead.
    QCOMPARE(result.err, refusal);
    QCOMPARE(result.status, 1);
    QVERIFY(result.out.isEmpty());
    // A refusal must come before any output file is opened, so not even an empty one may be left
    // behind.
    QVERIFY(QDir(mDir.path()).entryList({QStringLiteral("out.*")}).isEmpty());
}

void TestOptionMatrix::recordedLines_data()
{
    // The lines the runners wrote by hand before their rules were rows, word for word.
    QTest::addColumn<QString>("arguments"); // A, B, R: the reads and the reference; G the guide
    QTest::addColumn<QByteArray>("refusal");
    // Both the command and its refusal are literals here, so a changed wording in the rule table
    // fails these rows. A new rule gets no row by itself; it has to be added by hand.
    const struct
    {
        const char *arguments;
        const char *refusal;
    } lines[] = {
        {"--features M --verify --ref R A", "--features cannot go with --verify or --assemble"},
        {"--features M --assemble A", "--features cannot go with --verify or --assemble"},
        {"--verify --ref R --assemble A", "--verify cannot go with --assemble"},
        {"--edit-sheet S --edit A --guide G", "--edit-sheet cannot go with --edit"},
        {"--edit-sheet S --base-edits --edit A --guide G",
         "--edit-sheet cannot go with --base-edits"},
        {"--base-edits --guide G --cut-offset 3 --donor A A",
         "--base-edits cannot go with --donor"},
        {"--base-edits --guide G --pam-side 5 A", "--base-edits cannot go with --pam-side"},
        {"--edit A --guide G --edit-window 1-5 A", "--edit-window needs --base-edits"},
        {"--edit-sheet S --edit-window 1-5", "--edit-window needs --base-edits"},
        {"--edit-window 1-3 A", "--edit-window needs --edit, --base-edits or --edit-sheet"},
        {"--max-shift 3 A", "--max-shift needs --edit, --base-edits or --edit-sheet"},
        {"--edit A --guide G --fasta A", "--edit cannot go with --fasta"},
        {"--edit-sheet S --donor ACGT", "--edit-sheet takes the guide and donor from the sheet"},
        {"--edit  --guide G A", "invalid --edit '': a control read"},
        {"--differences --ref R --no-trim --trim A",
         "--no-trim cannot go with --trim or --trim-cutoff"},
        {"--verify --ref R --no-trim --trim-cutoff 0.1 A",
         "--no-trim cannot go with --trim or --trim-cutoff"},
        {"--fasta --no-trim --trim A", "--circular and --no-trim need --ref"},
        {"--report --circular A", "--circular and --no-trim need --ref"},
        {"--consensus --conflicts - --report --fastq A B",
         "--conflicts - takes standard output: it cannot go with --fastq"},
        {"--consensus --conflicts  A B",
         "invalid --conflicts '': a file name, or - for standard output"},
        {"--fasta --conflicts C A", "--conflicts needs --consensus"},
        {"--pair-pattern (.*) A", "--pair-pattern needs --consensus"},
        {"--fasta --from 1 A", "--width, --height, --scale and --from need --png or --svg"},
        {"--html H --fasta A", "--html goes with no other output option"},
        {"--html  A", "invalid --html '': a file name"},
        {"--bam O.bam --ref R --html H A",
         "--bam goes with no other output option but --bam and --vcf"},
        {"--vcf O.vcf --ref R --report A",
         "--vcf goes with no other output option but --bam and --vcf"},
        {"--vcf  --ref R A", "invalid --vcf '': a file name"},
        {"--scf  A", "invalid --scf '': a file name"},
        {"--svg  A", "invalid --svg '': a file name"},
        {"--verify --ref R --trim-cutoff 2 A",
         "invalid --trim-cutoff '2': a probability above 0 and below 1"},
        {"--html H --trim-cutoff 0 A",
         "invalid --trim-cutoff '0': a probability above 0 and below 1"},
        {"--assemble --trim-cutoff -1 A",
         "invalid --trim-cutoff '-1': a probability above 0 and below 1"},
        {"--edit A --guide G --report-format XML A", "invalid --report-format 'XML': tsv or json"},
        {"--verify --ref R --report-format xml A", "invalid --report-format 'xml': tsv or json"},
        {"--consensus --report --report-format csv A B",
         "invalid --report-format 'csv': tsv or json"},
    };
    for (const auto &line : lines)
        QTest::newRow(line.arguments)
            << QString::fromLatin1(line.arguments) << QByteArray(line.refusal) + '\n';
}

void TestOptionMatrix::recordedLines()
{
    QFETCH(QString, arguments);
    QFETCH(QByteArray, refusal);
    // A word is replaced only when it matches a key as a whole, but wherever it stands, also as an
    // option's value. In "--edit A --guide G --fasta A" both A's become the path of a.ab1, while
    // "ACGT" and "-" pass through unchanged.
    const QHash<QString, QString> files = {
        {QStringLiteral("A"), path(QStringLiteral("a.ab1"))},
        {QStringLiteral("B"), path(QStringLiteral("b.ab1"))},
        {QStringLiteral("R"), path(QStringLiteral("ref.fa"))},
        {QStringLiteral("M"), path(QStringLiteral("map.gb"))},
        {QStringLiteral("S"), path(QStringLiteral("sheet.tsv"))},
        {QStringLiteral("C"), path(QStringLiteral("out.conflicts"))},
        {QStringLiteral("H"), path(QStringLiteral("out.html"))},
        {QStringLiteral("O.bam"), path(QStringLiteral("out.bam"))},
        {QStringLiteral("O.vcf"), path(QStringLiteral("out.vcf"))},
        {QStringLiteral("G"), QString::fromLatin1(read.mid(guideStart, 20))},
    };
    // split() keeps empty parts by default, so "--html  A" gives three words: --html, an empty one
    // and the read's path. For the same reason a stray double space in a line would add an empty
    // argument.
    QStringList words;
    // Two spaces stand for an empty value.
    for (const QString &word : arguments.split(QLatin1Char(' ')))
        words << files.value(word, word);
    const ExecutableRun::Result result = ExecutableRun::run(words);
    QCOMPARE(result.err, refusal);
    QCOMPARE(result.status, 1);
}

QTEST_GUILESS_MAIN(TestOptionMatrix)
#include "tst_optionmatrix.moc"
