/*
 * Runs the built executable as a separate process on small trace files made by the test itself,
 * and compares standard output, standard error and exit status byte for byte. initTestCase() fills
 * one temporary folder with good, odd and broken files, and the test slots then only pass those
 * names to run(), which uses that folder as working directory. The fixture builders and their
 * expected outputs are tied together: a change to a sample, base or score in a builder changes
 * rows of golden_data(). The last slot compares the folder with the list of names kept while
 * filling it, so it depends on running after the others.
 */
#include "executablerun.h"
#include "tracefixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this one before the other slots, and each _data slot before the test of the
    // same name; the tests run in the order of declaration.
    void initTestCase();
    void golden_data();
    void golden();
    void help();
    void outputIsDeterministic_data();
    void outputIsDeterministic();
    void failedWriteToStandardOutput();
    // Must stay the last slot: it can only notice files left behind by runs that came before it.
    void nothingIsWrittenToDisk();

private:
    using Result = ExecutableRun::Result;
    // A null stdoutFile is the usual case; failedWriteToStandardOutput() passes a device here to
    // make the writes fail.
    Result run(const QStringList &arguments, const QString &stdoutFile = QString());
    void writeFile(const QString &name, const QByteArray &content);

    // Working directory of each run, removed with its content when the test object is destroyed.
    QTemporaryDir mDir;
    // Names of all entries the test itself put into mDir, the subfolder included. Sorted at the
    // end of initTestCase(), as nothingIsWrittenToDisk() compares it with a sorted listing.
    QStringList mFilesWritten;
};

namespace {

// The same text is expected for a file that is no trace, a damaged one and a trace without bases.
// The line end belongs to it, since golden() compares whole byte strings.
const QByteArray notSupported = "this trace file is not supported\n";

QByteArray goodAbif()
{
    using F = TraceFixture;
    // The channels are passed as G, A, T, C, while the table prints A, C, G, T: its first row is
    // therefore -4, 10, 1, 7. The scores 0x15 to 0x17 are 21 to 23, which FASTQ prints as "678"
    // (21 + 33 = 54, the code of '6'). The tag CMNT with its seven-digit number gives a metadata
    // key of 12 characters, wider than the column of ten.
    return F::abifTrace({{1, 2, 3}, {-4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, "ACG", {0, 1, 2},
                        QByteArray("\x15\x16\x17"),
                        {F::abifText("SMPL", 1, "sample one", 18), F::abifShorts("LANE", 1, {7}),
                         F::abifText("CMNT", 1234567, "long key", 18)});
}

QByteArray manyBasesAbif()
{
    // 142 bases on the samples 2 to 143 stay inside the 150 samples, and are enough to make the
    // FASTA output wrap.
    QVector<int> samples(150);
    std::iota(samples.begin(), samples.end(), 0);
    QVector<int> locations(142);
    std::iota(locations.begin(), locations.end(), 2);
    QByteArray bases;
    for (int i = 0; i < 142; ++i)
        bases += "ACGT"[i % 4];
    return TraceFixture::abifTrace({samples, samples, samples, samples}, bases, locations,
                                   QByteArray(142, '\x14'));
}

// Eight bases "ACGTACGT" on peaks 1, 3, ..., 15 of 17 samples, so the base
// boundaries are 0, 2, 4, ..., 14 and the last sample 16. Sample i reads i in
// channel A, 100 + i in C, 200 + i in G and 300 + i in T.
QByteArray eightBasesAbif(const QByteArray &scores)
{
    QVector<QVector<int>> gatc(4, QVector<int>(17));
    // In the order G, A, T, C that abifTrace() takes, so A gets offset 0 and C gets 100. With a
    // different hundred for each channel, a swapped column or a shifted row shows at once in the
    // table.
    const int offsets[] = {200, 0, 300, 100};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 17; ++i)
            gatc[c][i] = offsets[c] + i;
    }
    return TraceFixture::abifTrace(gatc, "ACGTACGT", {1, 3, 5, 7, 9, 11, 13, 15}, scores);
}

// The table of eightBasesAbif() for samples from to to - 1.
QByteArray eightBasesTable(int from, int to)
{
    // With from equal to to, only the header line is left, which is also what a fully trimmed read
    // prints.
    QByteArray table = "#A\tC\tG\tT\n";
    for (int i = from; i < to; ++i)
        table += QByteArray::number(i) + '\t' + QByteArray::number(100 + i) + '\t' +
            QByteArray::number(200 + i) + '\t' + QByteArray::number(300 + i) + '\n';
    return table;
}

QByteArray fastaOfManyBases()
{
    QByteArray bases;
    for (int i = 0; i < 142; ++i)
        bases += "ACGT"[i % 4];
    // The expected line lengths are 70, 71 and 1, together 142. The first sequence line is one
    // base shorter than the next, so the three slices cannot be replaced by a loop with a single
    // width.
    return ">sequence\n" + bases.left(70) + '\n' + bases.mid(70, 71) + '\n' + bases.mid(141) + '\n';
}

} // namespace

void TestCommandLine::initTestCase()
{
    // A failed check here makes Qt Test skip the test functions, so they can rely on the folder
    // and on the executable being there.
    QVERIFY(mDir.isValid());
    // VELUTRA_EXECUTABLE must expand to a string literal, as QStringLiteral accepts nothing else.
    // The path is also the failure message.
    QVERIFY2(QFile::exists(QStringLiteral(VELUTRA_EXECUTABLE)), VELUTRA_EXECUTABLE);

    writeFile("good.ab1", goodAbif());
    // Channel C (DATA.12) holds only two samples.
    writeFile("short.ab1",
              TraceFixture::abifTrace({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11}}, "AC", {0, 2},
                                      "\x01\x02"));
    writeFile("many.ab1", manyBasesAbif());
    // scfTrace() takes its channels as A, C, G, T, unlike abifTrace(); T ends in 65535, the
    // largest unsigned 16-bit value. The text covers a key longer than the ten-character column, a
    // value with a second '=', which is absent from the expected output, and surplus blanks: "  x
    // y " is expected as "x y".
    writeFile("good.scf",
              TraceFixture::scfTrace(
                  {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {100, 200, 65535}}, "ACG", {0, 1, 2},
                  "NAM=abc\nLONGKEYNAME1=value here\nTWO=a=b\nSPACE=  x   y \n"));
    // Scores 0, 10, 40 x 4, 10, 0: the bases 2 to 5 are kept at the cutoff 0.05
    // (q10 costs 0.05 there), 1 to 6 at 0.2 (q10 gains 0.1, q0 costs 0.8).
    writeFile("trim.ab1", eightBasesAbif(QByteArray("\x00\x0a\x28\x28\x28\x28\x0a\x00", 8)));
    // Scores of 0 throughout: a read without quality values.
    writeFile("unscored.ab1", eightBasesAbif(QByteArray(8, '\0')));
    // Only the left end is cut: bases 2 to 7 are kept.
    writeFile("trimleft.ab1", eightBasesAbif(QByteArray("\x00\x00\x28\x28\x28\x28\x28\x28", 8)));
    // Scores 200, 94, 93, 92: Phred+33 stops at 93.
    writeFile("high.ab1",
              TraceFixture::abifTrace({{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
                                      "ACGT", {0, 1, 2, 3}, "\xc8\x5e\x5d\x5c"));
    writeFile("fake.ab1", "This is a fake trace file\n");
    // The magic of an ABIF file, then nothing of its directory.
    writeFile("damaged.ab1", goodAbif().left(40));
    // Channels but no base calls: a trace that cannot be shown.
    writeFile("nobases.scf", TraceFixture::scfTrace({{1}, {2}, {3}, {4}}, "", {}, ""));
    // Stays empty, and serves the row that passes a folder to --tsv. It is recorded by hand
    // because writeFile() handles files only.
    QVERIFY(QDir(mDir.path()).mkdir(QStringLiteral("folder")));
    mFilesWritten << QStringLiteral("folder");
    mFilesWritten.sort();
}

void TestCommandLine::writeFile(const QString &name, const QByteArray &content)
{
    // A failing check returns from this function at once, so a name is recorded only after its
    // whole content was accepted.
    QFile file(mDir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    mFilesWritten << name;
}

// The batch mode must work where there is no display at all.
TestCommandLine::Result TestCommandLine::run(const QStringList &arguments,
                                             const QString &stdoutFile)
{
    // With mDir as working directory the tests can use bare file names, which also keeps the
    // expected messages free of the temporary path. A file written under a relative name would
    // land there and be noticed by nothingIsWrittenToDisk().
    ExecutableRun::Options options;
    options.workingDirectory = mDir.path();
    options.stdoutFile = stdoutFile;
    return ExecutableRun::run(arguments, options);
}

void TestCommandLine::golden_data()
{
    // The values of each row must follow in this order and with exactly these types. Expected
    // texts are wrapped in QByteArray because Qt Test stores a plain literal as a QString, which
    // would not match the column.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray fasta = ">sequence\nACG\n";
    const QByteArray abifTable = "#A\tC\tG\tT\n-4\t10\t1\t7\n5\t11\t2\t8\n6\t12\t3\t9\n";
    // Keys are padded to ten characters and sorted, so NAM comes after LONGKEYNAME1 although the
    // fixture has it first. A longer key is not cut and runs straight into its value.
    const QByteArray scfMetadata = "base count 3\n"
                                   "LONGKEYNAME1value here\n"
                                   "NAM       abc\n"
                                   "SPACE     x y\n";

    QTest::newRow("fasta") << QStringList {"--fasta", "good.ab1"} << 0 << fasta << QByteArray();
    QTest::newRow("fasta, 142 bases")
        << QStringList {"--fasta", "many.ab1"} << 0 << fastaOfManyBases() << QByteArray();
    QTest::newRow("tsv") << QStringList {"--tsv", "good.ab1"} << 0 << abifTable << QByteArray();
    // The third sample of C is missing: its cell stays empty but keeps its tab, so G and T remain
    // in their columns.
    QTest::newRow("tsv, shorter channel")
        << QStringList {"--tsv", "short.ab1"} << 0
        << QByteArray("#A\tC\tG\tT\n4\t10\t1\t7\n5\t11\t2\t8\n6\t\t3\t9\n") << QByteArray();
    QTest::newRow("scf fasta") << QStringList {"--fasta", "good.scf"} << 0 << fasta << QByteArray();
    QTest::newRow("scf tsv") << QStringList {"--tsv", "good.scf"} << 0
                             << QByteArray("#A\tC\tG\tT\n1\t4\t7\t100\n2\t5\t8\t200\n"
                                           "3\t6\t9\t65535\n")
                             << QByteArray();
    QTest::newRow("scf metadatas")
        << QStringList {"--metadatas", "good.scf"} << 0 << scfMetadata << QByteArray();

    // Priority: metadatas, then fasta, then tsv, whatever their order.
    QTest::newRow("all three") << QStringList {"--tsv", "--fasta", "--metadatas", "good.scf"} << 0
                               << scfMetadata << QByteArray();
    QTest::newRow("fasta and tsv")
        << QStringList {"--tsv", "--fasta", "good.ab1"} << 0 << fasta << QByteArray();
    // The table is one file's; a plate's files go into the report.
    QTest::newRow("tsv of two files")
        << QStringList {"--tsv", "good.scf", "good.ab1"} << 1 << QByteArray()
        << QByteArray("--tsv takes one file; use --report for many\n");
    QTest::newRow("tsv of a folder") << QStringList {"--tsv", "folder"} << 1 << QByteArray()
                                     << QByteArray("--tsv takes one file; use --report for many\n");
    // After "--" the parser takes what follows as file names, not as options.
    QTest::newRow("file after --")
        << QStringList {"--fasta", "--", "good.ab1"} << 0 << fasta << QByteArray();
    // -platform and -icon take a value. If "i.png" were read as an input file, the row would fail,
    // as no such file exists in the folder.
    QTest::newRow("Qt GUI options are ignored")
        << QStringList {"-platform", "offscreen", "--fasta", "good.ab1",
                        "-reverse",  "-icon",     "i.png",   "-testability"}
        << 0 << fasta << QByteArray();

    QTest::newRow("fastq") << QStringList {"--fastq", "good.ab1"} << 0
                           << QByteArray("@sequence\nACG\n+\n678\n") << QByteArray();
    // 'I' stands for score 40 (73 - 33); the call that builds good.scf passes no scores of its
    // own.
    QTest::newRow("scf fastq") << QStringList {"--fastq", "good.scf"} << 0
                               << QByteArray("@sequence\nACG\n+\nIII\n") << QByteArray();
    // 200, 94 and 93 all print as '~' (93 + 33 = 126, the last printable ASCII character), and 92
    // as '}'.
    QTest::newRow("fastq, scores above 93")
        << QStringList {"--fastq", "high.ab1"} << 0 << QByteArray("@sequence\nACGT\n+\n~~~}\n")
        << QByteArray();
    // Priority: metadatas, fasta, fastq, tsv.
    QTest::newRow("fastq after fasta")
        << QStringList {"--fastq", "--fasta", "good.ab1"} << 0 << fasta << QByteArray();
    QTest::newRow("fastq before tsv") << QStringList {"--tsv", "--fastq", "good.ab1"} << 0
                                      << QByteArray("@sequence\nACG\n+\n678\n") << QByteArray();
    QTest::newRow("fastq after metadatas")
        << QStringList {"--fastq", "--metadatas", "good.scf"} << 0 << scfMetadata << QByteArray();

    // Of ACGTACGT the bases 2 to 5, counted from 0, are GTAC.
    QTest::newRow("trim fasta") << QStringList {"--trim", "--fasta", "trim.ab1"} << 0
                                << QByteArray(">sequence\nGTAC\n") << QByteArray();
    QTest::newRow("trim fastq") << QStringList {"--fastq", "--trim", "trim.ab1"} << 0
                                << QByteArray("@sequence\nGTAC\n+\nIIII\n") << QByteArray();
    // Bases 2 to 5 span samples 4 to 11: the table holds those and no more,
    // not even the trace's last sample that a cut leaves in place.
    QTest::newRow("trim tsv") << QStringList {"--trim", "--tsv", "trim.ab1"} << 0
                              << eightBasesTable(4, 12) << QByteArray();
    // Base 2 has its peak at sample 5 and starts at the boundary 4. With the right end uncut, the
    // table runs on through the trace's last sample, 16.
    QTest::newRow("trim tsv, left end only") << QStringList {"--trim", "--tsv", "trimleft.ab1"} << 0
                                             << eightBasesTable(4, 17) << QByteArray();
    QTest::newRow("untrimmed tsv")
        << QStringList {"--tsv", "trim.ab1"} << 0 << eightBasesTable(0, 17) << QByteArray();
    // The worst score, 21, means an error probability of about 0.008, well below the default
    // cutoff of 0.05, so the table equals the untrimmed one.
    QTest::newRow("trim keeping every base")
        << QStringList {"--trim", "--tsv", "good.ab1"} << 0 << abifTable << QByteArray();
    // The wider cutoff brings in the two bases of score 10, printed as '+' (10 + 33 = 43), on
    // either side of the four of score 40.
    QTest::newRow("trim cutoff 0.2")
        << QStringList {"--trim", "--trim-cutoff", "0.2", "--fastq", "trim.ab1"} << 0
        << QByteArray("@sequence\nCGTACG\n+\n+IIII+\n") << QByteArray();
    QTest::newRow("trim cutoff alone trims")
        << QStringList {"--trim-cutoff=0.2", "--fasta", "trim.ab1"} << 0
        << QByteArray(">sequence\nCGTACG\n") << QByteArray();
    // Scores of 21 to 23 (error probability at least 0.005) all fail a cutoff of 0.001.
    QTest::newRow("trim everything, fasta")
        << QStringList {"--trim-cutoff", "0.001", "--fasta", "good.ab1"} << 0
        << QByteArray(">sequence\n\n") << QByteArray();
    QTest::newRow("trim everything, fastq")
        << QStringList {"--trim-cutoff", "0.001", "--fastq", "good.ab1"} << 0
        << QByteArray("@sequence\n\n+\n\n") << QByteArray();
    QTest::newRow("trim everything, tsv")
        << QStringList {"--trim-cutoff", "0.001", "--tsv", "good.ab1"} << 0
        << QByteArray("#A\tC\tG\tT\n") << QByteArray();
    // Trimming by scores that say nothing would cut the whole read.
    const QByteArray unscored = "unscored.ab1: no quality values, printed untrimmed\n";
    // The notice goes to standard error and the status stays 0, so standard output still holds the
    // plain, full sequence.
    QTest::newRow("trim without quality values, fasta")
        << QStringList {"--trim", "--fasta", "unscored.ab1"} << 0
        << QByteArray(">sequence\nACGTACGT\n") << unscored;
    QTest::newRow("trim without quality values, tsv")
        << QStringList {"--trim", "--tsv", "unscored.ab1"} << 0 << eightBasesTable(0, 17)
        << unscored;
    QTest::newRow("trim leaves metadatas alone")
        << QStringList {"--trim", "--metadatas", "good.scf"} << 0 << scfMetadata << QByteArray();
    // --trim only modifies another output and is no output option by itself.
    QTest::newRow("trim without output option")
        << QStringList {"--trim", "good.ab1"} << 1 << QByteArray()
        << QByteArray("--trim needs one of --fasta, --fastq, --tsv, --scf\n");
    // Both ends of the range are excluded, hence 0 and 1. Common number parsers accept "nan" and
    // "inf", and nan compares false with any bound, so a check that only looks for values out of
    // range would let it pass. "0.05x" covers a valid number with text after it.
    for (const char *cutoff : {"0", "1", "-0.1", "1.5", "abc", "nan", "inf", "", "0.05x"}) {
        QTest::newRow(qPrintable(QStringLiteral("trim cutoff '%1'").arg(QLatin1String(cutoff))))
            << QStringList {"--trim", "--trim-cutoff", cutoff, "--fasta", "good.ab1"} << 1
            << QByteArray()
            << "invalid --trim-cutoff '" + QByteArray(cutoff) +
                "': a probability above 0 and below 1\n";
    }
    // The option has to come last here: with the file name behind it, that name would be taken as
    // the value. Messages starting with the application name are worded by Qt's command line
    // parser.
    QTest::newRow("trim cutoff without value")
        << QStringList {"--fasta", "good.ab1", "--trim-cutoff"} << 1 << QByteArray()
        << QByteArray("Velutra: Missing value after '--trim-cutoff'.\n");
    QTest::newRow("trim, missing file") << QStringList {"--trim", "--fasta", "missing.ab1"} << 1
                                        << QByteArray() << QByteArray("filename doesn't exist\n");

    QTest::newRow("no file name") << QStringList {"--tsv"} << 1 << QByteArray()
                                  << QByteArray("filename not provided\n");
    QTest::newRow("missing file") << QStringList {"--fasta", "missing.ab1"} << 1 << QByteArray()
                                  << QByteArray("filename doesn't exist\n");
    // Each option meets each bad file, 15 rows in all, and none may print partial output before
    // the error.
    for (const char *option : {"--fasta", "--tsv", "--metadatas", "--fastq", "--trim"}) {
        for (const char *file : {"fake.ab1", "damaged.ab1", "nobases.scf"}) {
            QStringList arguments {option, file};
            // --trim alone would fail for want of an output option before the file mattered, so
            // these rows run as "--tsv --trim FILE".
            if (arguments.first() == QLatin1String("--trim"))
                arguments.prepend(QStringLiteral("--tsv"));
            QTest::newRow(qPrintable(arguments.join(QLatin1Char(' '))))
                << arguments << 1 << QByteArray() << notSupported;
        }
    }
    QTest::newRow("unknown option") << QStringList {"--bogus", "good.ab1"} << 1 << QByteArray()
                                    << QByteArray("Velutra: Unknown option 'bogus'.\n");
    // A long option written with one dash is read as short ones by the parser: named as meant.
    QTest::newRow("one dash before a long option")
        << QStringList {"-fasta", "good.ab1"} << 1 << QByteArray()
        << QByteArray("unknown option '-fasta': did you mean --fasta?\n");
    // The name in the message ends at the '=': the value is not part of the suggestion.
    QTest::newRow("one dash before a long option with its value")
        << QStringList {"-png=x.png", "good.ab1"} << 1 << QByteArray()
        << QByteArray("unknown option '-png': did you mean --png?\n");
    // The file name was taken for OUT: what is missing is the output's name.
    QTest::newRow("picture without its output name")
        << QStringList {"--png", "good.ab1"} << 1 << QByteArray()
        << QByteArray("--png needs an output name before the files: --png OUT FILE\n");
    // "fas" matches no long option, so there is nothing to suggest and the parser's own complaint
    // about three short options remains.
    QTest::newRow("one dash before letters of no option")
        << QStringList {"-fas", "good.ab1"} << 1 << QByteArray()
        << QByteArray("Velutra: Unknown options: f, a, s.\n");
    // The version is spelled out in this row and the next; both must change together with the
    // application's version.
    QTest::newRow("version") << QStringList {"--version"} << 0 << QByteArray("Velutra 0.2.3\n")
                             << QByteArray();
    // The version request wins over --fasta: nothing of good.ab1 is printed.
    QTest::newRow("version among our options") << QStringList {"--fasta", "-v", "good.ab1"} << 0
                                               << QByteArray("Velutra 0.2.3\n") << QByteArray();
}

void TestCommandLine::golden()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Result result = run(arguments);
    // A failed comparison ends the row. With standard error compared first, an unexpected failure
    // shows the program's message and not just a different status.
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
}

void TestCommandLine::help()
{
    const Result result = run({"--help"});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QByteArray());
    QVERIFY(result.out.startsWith("Usage: "));
    QVERIFY(result.out.contains("[options] file...\n"));
    QVERIFY(result.out.contains("\nVelutra\n"));
    // Each entry on its line, its help text after the column that the longest option sets.
    const char *const wanted[][2] = {
        {"--fasta", "export sequence"},
        {"--tsv", "export trace data as tabular"},
        {"--metadatas", "print metadatas"},
        {"--fastq", "export sequence and quality scores as FASTQ"},
        {"--report", "write a quality report, one row per file"},
        {"--report-format <FMT>", "format of --report: tsv (default) or json"},
        {"--trim", "cut low-quality ends before --fasta, --fastq, --tsv, --scf"},
        {"--trim-cutoff <P>", "cutoff of --trim (default 0.05), implies --trim"},
        {"file...", "ab1 or scf files, folders of them, or -"}};
    // A help text too long for the line goes on below, indented to its column: joined here.
    const QString help =
        QString::fromUtf8(result.out)
            .replace(QRegularExpression(QStringLiteral("\n {8,}")), QStringLiteral(" "));
    // Only the listed entries are checked, so a new option needs its own line above to be covered.
    // Both texts are escaped because "file..." and "(default 0.05)" contain characters with a
    // meaning in regular expressions. The pattern needs a line end on both sides, so a help text
    // with extra words at its end does not match.
    for (const auto &entry : wanted) {
        const QRegularExpression line(
            QStringLiteral("\n  %1 +%2\n")
                .arg(QRegularExpression::escape(entry[0]), QRegularExpression::escape(entry[1])));
        QVERIFY2(help.contains(line), entry[0]);
    }
}

void TestCommandLine::outputIsDeterministic_data()
{
    // One row for each output checked this way; the first argument also decides whether the
    // sorting check at the end of the test applies.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("metadatas") << QStringList {"--metadatas", "good.ab1"};
    QTest::newRow("tsv") << QStringList {"--tsv", "many.ab1"};
}

void TestCommandLine::outputIsDeterministic()
{
    // Each process hashes with its own seed: only a fixed order gives the
    // same bytes every time.
    QFETCH(QStringList, arguments);
    const Result first = run(arguments);
    QCOMPARE(first.status, 0);
    // Without this check, five equally empty outputs would count as deterministic.
    QVERIFY(!first.out.isEmpty());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(run(arguments).out, first.out);

    if (arguments.first() == QLatin1String("--metadatas")) {
        // The count line comes first and is not part of the sorted list. The output ends with a
        // line end, so split() leaves an empty last element. Both are taken off before the order
        // is checked, as either could break it.
        QList<QByteArray> lines = first.out.split('\n');
        QCOMPARE(lines.takeFirst(), QByteArray("base count 3"));
        QCOMPARE(lines.takeLast(), QByteArray());
        QList<QByteArray> sorted = lines;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(lines, sorted);
        // Padding at work: "SMPL.1" has six characters and gets four blanks, while "CMNT.1234567"
        // has twelve and gets none.
        QVERIFY(lines.contains("SMPL.1    sample one"));
        QVERIFY(lines.contains("LANE.1    7"));
        QVERIFY(lines.contains("CMNT.1234567long key"));
    }
}

void TestCommandLine::failedWriteToStandardOutput()
{
    // Writes to this Linux device fail as if the disk were full, which gives a write error without
    // filling anything.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("this system has no /dev/full");
    for (const char *option : {"--fasta", "--tsv", "--metadatas", "--fastq"}) {
        const Result result = run({option, "many.ab1"}, QStringLiteral("/dev/full"));
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.startsWith("cannot write to standard output"), result.err.constData());
        // One line end means one message: the failure must not be reported again for each further
        // write.
        QCOMPARE(result.err.count('\n'), 1);
    }
    // Qt's own texts too, which the parser prints before it ends the process.
    for (const char *option : {"--help", "--version"}) {
        const Result result = run({option}, QStringLiteral("/dev/full"));
        QCOMPARE(result.status, 1);
        // Compared in full here, including the system's own error text, where the loop above
        // checks just the beginning.
        QCOMPARE(result.err,
                 QByteArray("cannot write to standard output: No space left on device\n"));
    }
}

void TestCommandLine::nothingIsWrittenToDisk()
{
    // Runs after the others: the working directory holds what the tests put there.
    QStringList entries =
        QDir(mDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // entryList() has its own sort order, which ignores case by default; sorting again in the way
    // of mFilesWritten keeps the comparison independent of it.
    entries.sort();
    QCOMPARE(entries, mFilesWritten);
}

// Creates a QCoreApplication, so the test itself needs no display either. The include below is
// required because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
