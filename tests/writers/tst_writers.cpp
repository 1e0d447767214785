/*
 * Checks the text and table writers and the output buffer under them by comparing exact bytes.
 * Most tests pass a lambda to captured(), which runs it on an OutputBuffer over a temporary file
 * and returns the bytes read back, so buffering and flushing are covered along with formatting.
 * Expected bytes come from literal tables, from Qt's own number formatting, or from a second way
 * of producing the same output. The failed-write test bypasses captured() because it needs a
 * device that refuses data.
 */
#include "fastawriter.h"
#include "fastqwriter.h"
#include "metadatawriter.h"
#include "outputbuffer.h"
#include "trace.h"
#include "tsvwriter.h"

#include <QtTest>

#include <clocale>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string>

using Channels = QHash<QChar, QVector<int>>;

class TestWriters : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test, except that a slot ending in _data supplies the
    // rows for the slot of the same name. QFETCH variables must match the column names in name and
    // type.
    void tsv_data();
    void tsv();
    void metadatas();
    void numbers_data();
    void numbers();
    void fixedDecimals_data();
    void fixedDecimals();
    void fastaIsTheSequenceText_data();
    void fastaIsTheSequenceText();
    void recordsEqualWhatIsWritten();
    void largeOutputArrivesWhole();
    void failedWriteIsReported();
};

namespace {

// Runs write against a temporary file and returns what reached it.
template<typename Write> QByteArray captured(Write write)
{
    // Failures come back as text, so the caller's comparison fails and shows the reason.
    std::FILE *file = std::tmpfile();
    if (!file)
        return "no temporary file";
    {
        // The inner block ends the buffer's life before the file is read back.
        OutputBuffer out(file);
        write(out);
        if (!out.finish())
            return "write failed";
    }
    // A stream that was just written must be repositioned before it can be read.
    std::rewind(file);
    QByteArray result;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        result.append(chunk, int(n));
    std::fclose(file);
    return result;
}

} // namespace

void TestWriters::tsv_data()
{
    QTest::addColumn<Channels>("channels");
    QTest::addColumn<QByteArray>("table");

    QTest::newRow("no channels") << Channels() << QByteArray("#\n");
    QTest::newRow("four channels of three samples")
        << Channels {{'T', {7, 8, 9}}, {'G', {4, 5, 6}}, {'C', {1, 2, 3}}, {'A', {-1, 0, 65535}}}
        << QByteArray("#A\tC\tG\tT\n-1\t1\t4\t7\n0\t2\t5\t8\n65535\t3\t6\t9\n");
    // A shorter channel leaves its field empty; the rows follow channel A.
    QTest::newRow("shorter channel") << Channels {{'A', {1, 2, 3}}, {'C', {4}}, {'G', {}}}
                                     << QByteArray("#A\tC\tG\n1\t4\t\n2\t\t\n3\t\t\n");
    // Channel A sets one row, so T's second sample, 3, is not in the table.
    QTest::newRow("first channel shorter")
        << Channels {{'A', {1}}, {'T', {2, 3}}} << QByteArray("#A\tT\n1\t2\n");
    QTest::newRow("other letters last, sorted")
        << Channels {{'N', {3}}, {'G', {2}}, {'B', {4}}, {'A', {1}}}
        << QByteArray("#A\tG\tB\tN\n1\t2\t4\t3\n");
}

void TestWriters::tsv()
{
    QFETCH(Channels, channels);
    QFETCH(QByteArray, table);
    const Trace trace(channels, {0}, {}, Sequence("A"), {});
    QCOMPARE(captured([&](OutputBuffer &out) { TsvWriter::write(trace, out); }), table);
}

void TestWriters::metadatas()
{
    // The hash has no fixed order, so the sorted lines expected below must come from the writer.
    // Keys are padded to 10 bytes: NAM gets 7 spaces, TENLETTERS none, and TWELVELETTER runs
    // straight into its value without being cut.
    const QHash<QString, QVariant> metadatas {
        {QStringLiteral("NAM"), QStringLiteral("abc")},
        {QStringLiteral("TENLETTERS"), 12},
        {QStringLiteral("TWELVELETTER"), QStringLiteral("v")},
        {QStringLiteral("INVALID"), QVariant()},
        {QStringLiteral("\u00e9t\u00e9"), 2.5},
        {QStringLiteral("ABCD.1"), QStringLiteral("first")},
    };
    const Trace trace(Channels {{'A', {1}}}, {0, 0}, {}, Sequence("AC"), metadatas);
    const QByteArray expected = "base count 2\n"
                                "ABCD.1    first\n"
                                "INVALID   \n"
                                "NAM       abc\n"
                                "TENLETTERS12\n"
                                "TWELVELETTERv\n"
                                // Padded by bytes: the key is 5 bytes of UTF-8.
                                "\xc3\xa9t\xc3\xa9     2.5\n";
    QCOMPARE(captured([&](OutputBuffer &out) { MetadataWriter::write(trace, out); }), expected);
}

void TestWriters::numbers_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << 0;
    QTest::newRow("one digit") << 7;
    QTest::newRow("negative") << -42;
    QTest::newRow("power of ten") << 1000000;
    QTest::newRow("largest") << std::numeric_limits<int>::max();
    // The magnitude, 2147483648, is one more than an int can hold, so negating the value as an int
    // would overflow.
    QTest::newRow("smallest") << std::numeric_limits<int>::min();
}

void TestWriters::numbers()
{
    QFETCH(int, value);
    QCOMPARE(captured([&](OutputBuffer &out) { out.appendNumber(value); }),
             QByteArray::number(value));
}

void TestWriters::fixedDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("two decimals") << 38.254 << 2 << QByteArray("38.25");
    QTest::newRow("rounds up") << 38.256 << 2 << QByteArray("38.26");
    QTest::newRow("pads with zeros") << 20.0 << 1 << QByteArray("20.0");
    QTest::newRow("no decimals") << 2.6 << 0 << QByteArray("3");
    // An exact half goes away from zero.
    QTest::newRow("exact half") << 38.125 << 2 << QByteArray("38.13");
    QTest::newRow("negative") << -0.26 << 1 << QByteArray("-0.3");
}

void TestWriters::fixedDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QByteArray, text);
    // A numeric locale with a decimal comma, where the system has one, must not show.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing when a locale is not installed, so the loop stops
    // at the first one that takes effect. With none installed, the test runs in the locale already
    // set.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name))
            break;
    }
    const QByteArray written =
        captured([&](OutputBuffer &out) { out.appendFixed(value, decimals); });
    // The locale belongs to the whole process and a failing QCOMPARE returns at once, so it is
    // restored before the comparison.
    std::setlocale(LC_NUMERIC, previous.c_str());
    QCOMPARE(written, text);
}

void TestWriters::fastaIsTheSequenceText_data()
{
    QTest::addColumn<QByteArray>("bases");
    QByteArray many;
    for (int i = 0; i < 300; ++i)
        many += "ACGT"[i % 4];
    // 70, 141 and 212 are each one below a multiple of 71, so both sides of those multiples are
    // tried, along with the empty sequence.
    for (const int length : {0, 1, 70, 71, 72, 141, 142, 212, 213, 300})
        QTest::newRow(qPrintable(QStringLiteral("%1 bases").arg(length))) << many.left(length);
    // Bytes that are no IUPAC code go out as N: the record stays one record of letters.
    QTest::newRow("bytes above 127, zero, line break, record mark")
        << QByteArray("AC\xe9\xffG\0T\x80\n>", 10) + many.left(70) + QByteArray("\xc3", 1);
}

void TestWriters::fastaIsTheSequenceText()
{
    QFETCH(QByteArray, bases);
    const Sequence sequence(bases);
    const QString name = QStringLiteral("r\u00e9ad 1");
    // Only these eight letters survive in the expected text. A new row holding another IUPAC
    // letter, such as R, would be expected as N here.
    QByteArray letters = bases;
    for (char &c : letters) {
        if (!QByteArray("ACGTacgt").contains(c))
            c = 'N';
    }
    QCOMPARE(FastaWriter::record(name, sequence), Sequence(letters).toFasta(name).toUtf8());
}

void TestWriters::recordsEqualWhatIsWritten()
{
    // The byte-array forms that the exports save equal what the batch mode streams.
    QVector<int> samples(20000);
    // Samples run from -100 to 19899, which mixes signs and widths of one to five digits.
    std::iota(samples.begin(), samples.end(), -100);
    const Trace trace(Channels {{'A', samples}, {'C', samples}, {'G', samples}, {'T', samples}},
                      {5, 9}, {30, 93}, Sequence("AC"), {});
    QCOMPARE(TsvWriter::table(trace),
             captured([&](OutputBuffer &out) { TsvWriter::write(trace, out); }));
    QCOMPARE(FastqWriter::record(QStringLiteral("n"), trace.sequence(), trace.baseScores()),
             captured([&](OutputBuffer &out) {
                 FastqWriter::write(QStringLiteral("n"), trace.sequence(), trace.baseScores(), out);
             }));
}

void TestWriters::largeOutputArrivesWhole()
{
    // Several times the buffer's capacity, in pieces that straddle its end.
    QByteArray expected;
    const QByteArray output = captured([&](OutputBuffer &out) {
        // Each round adds 5 to 10 bytes, as i grows from one digit to six, 2888890 bytes in total.
        // The changing width shifts where pieces meet the buffer's end.
        for (int i = 0; i < 300000; ++i) {
            out.appendNumber(i);
            out.append('\t');
            out.append(QByteArray("row"));
            expected += QByteArray::number(i) + "\trow";
        }
    });
    // Comparing sizes first gives a short, readable failure, and QVERIFY then avoids printing
    // megabytes.
    QCOMPARE(output.size(), expected.size());
    QVERIFY(output == expected);
}

void TestWriters::failedWriteIsReported()
{
    // On Linux this device opens normally but refuses written data as if the disk were full.
    std::FILE *full = std::fopen("/dev/full", "w");
    if (!full)
        QSKIP("this system has no /dev/full");
    OutputBuffer out(full);
    out.append(QByteArray(1000, 'x'));
    // So few bytes can sit in memory without an error, so finish() has to push them to the device
    // to notice the failure.
    QVERIFY(!out.finish());
    QVERIFY(out.failed());
    std::fclose(full);
}

QTEST_GUILESS_MAIN(TestWriters)
#include "tst_writers.moc"
