/*
 * Checks the bytes that CommandLineInterpreter's writers and OutputBuffer produce, inside the test
 * process and without starting a program. A test builds a Trace in memory where it needs one,
 * hands captured() a lambda that writes into a buffer, and compares the returned bytes with a
 * literal or with Qt's own formatting. The last test bypasses captured() and writes to a device
 * that is full, so that the error path is taken as well.
 */
#include "commandlineinterpreter.h"
#include "outputbuffer.h"
#include "trace.h"

#include <QtTest>

#include <cstdio>
#include <limits>

using Channels = QHash<QChar, QVector<int>>;

class TestBatchPrinters : public QObject
{
    Q_OBJECT

private slots:
    void tsv_data();
    void tsv();
    void metadatas();
    void numbers_data();
    void numbers();
    void largeOutputArrivesWhole();
    void failedWriteIsReported();
};

namespace {

// Runs write against a temporary file and returns what reached it.
template<typename Write> QByteArray captured(Write write)
{
    // tmpfile() gives a file that vanishes when it is closed. A failure comes back as text in
    // place of the output, so the caller's comparison fails and shows the reason.
    std::FILE *file = std::tmpfile();
    if (!file)
        return "no temporary file";
    {
        // The inner block ends the buffer's life before the file is rewound, read and closed.
        OutputBuffer out(file);
        write(out);
        if (!out.finish())
            return "write failed";
    }
    // Writing left the position at the end of the file; without the rewind fread() would find
    // nothing to read.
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

void TestBatchPrinters::tsv_data()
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
    QTest::newRow("first channel shorter")
        << Channels {{'A', {1}}, {'T', {2, 3}}} << QByteArray("#A\tT\n1\t2\n");
    QTest::newRow("other letters last, sorted")
        << Channels {{'N', {3}}, {'G', {2}}, {'B', {4}}, {'A', {1}}}
        << QByteArray("#A\tG\tB\tN\n1\t2\t4\t3\n");
}

void TestBatchPrinters::tsv()
{
    QFETCH(Channels, channels);
    QFETCH(QByteArray, table);
    const Trace trace(channels, {0}, {}, Sequence("A"), {});
    QCOMPARE(captured([&](OutputBuffer &out) { CommandLineInterpreter::writeTsv(trace, out); }),
             table);
}

void TestBatchPrinters::metadatas()
{
    const QHash<QString, QVariant> metadatas {
        {QStringLiteral("NAM"), QStringLiteral("abc")},
        {QStringLiteral("TENLETTERS"), 12},
        {QStringLiteral("TWELVELETTER"), QStringLiteral("v")},
        {QStringLiteral("INVALID"), QVariant()},
        {QStringLiteral("\u00e9t\u00e9"), 2.5},
        {QStringLiteral("ABCD.1"), QStringLiteral("first")},
    };
    const Trace trace(Channels {{'A', {1}}}, {0, 0}, {}, Sequence("AC"), metadatas);
    // Keys are padded to 10 bytes: NAM gets 7 spaces, TENLETTERS none, and a longer key runs
    // straight into its value. Lines are sorted by key, with the accented key last because its
    // first byte is 0xc3.
    const QByteArray expected = "base count 2\n"
                                "ABCD.1    first\n"
                                "INVALID   \n"
                                "NAM       abc\n"
                                "TENLETTERS12\n"
                                "TWELVELETTERv\n"
                                // Padded by bytes: the key is 5 bytes of UTF-8.
                                "\xc3\xa9t\xc3\xa9     2.5\n";
    QCOMPARE(
        captured([&](OutputBuffer &out) { CommandLineInterpreter::writeMetadatas(trace, out); }),
        expected);
}

void TestBatchPrinters::numbers_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << 0;
    QTest::newRow("one digit") << 7;
    QTest::newRow("negative") << -42;
    QTest::newRow("power of ten") << 1000000;
    QTest::newRow("largest") << std::numeric_limits<int>::max();
    // The smallest int has no positive counterpart, so formatting it by negating the value first
    // would overflow.
    QTest::newRow("smallest") << std::numeric_limits<int>::min();
}

void TestBatchPrinters::numbers()
{
    QFETCH(int, value);
    QCOMPARE(captured([&](OutputBuffer &out) { out.appendNumber(value); }),
             QByteArray::number(value));
}

void TestBatchPrinters::largeOutputArrivesWhole()
{
    // Several times the buffer's capacity, in pieces that straddle its end.
    QByteArray expected;
    const QByteArray output = captured([&](OutputBuffer &out) {
        // Writes 2888890 bytes in all: 1688890 digits and four more bytes for each of the 300000
        // numbers.
        for (int i = 0; i < 300000; ++i) {
            out.appendNumber(i);
            out.append('\t');
            out.append(QByteArray("row"));
            expected += QByteArray::number(i) + "\trow";
        }
    });
    QCOMPARE(output.size(), expected.size());
    QVERIFY(output == expected);
}

void TestBatchPrinters::failedWriteIsReported()
{
    std::FILE *full = std::fopen("/dev/full", "w");
    if (!full)
        QSKIP("this system has no /dev/full");
    OutputBuffer out(full);
    out.append(QByteArray(1000, 'x'));
    // A write this small may sit in memory until it is flushed, so the error can surface as late
    // as finish(), which has to return false then.
    QVERIFY(!out.finish());
    QVERIFY(out.failed());
    std::fclose(full);
}

QTEST_GUILESS_MAIN(TestBatchPrinters)
#include "tst_batchprinters.moc"
