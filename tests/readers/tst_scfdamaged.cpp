/*
 * Writes small SCF files whose header contradicts their content and parses them from memory. Wrong
 * sample or base fields must make the whole trace invalid while the comments stay readable; wrong
 * comment fields must cost only comments and leave the trace valid. Each data row starts from a
 * good layout and changes a few header fields, and the test turns that layout into bytes.
 */
#include "readertesthelpers.h"
#include "tracefixture.h"

#include <QtTest>

using Layout = TraceFixture::ScfLayout;
Q_DECLARE_METATYPE(TraceFixture::ScfLayout)

// Damaged SCF files: counts and offsets are checked against the file before anything is read.
class TestScfDamaged : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileHeader_data();
    void hostileHeader();
    void commentsStopAtTheEndOfTheFile_data();
    void commentsStopAtTheEndOfTheFile();
};

void TestScfDamaged::initTestCase()
{
    // The rows parse damaged files, which log at debug level.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestScfDamaged::hostileHeader_data()
{
    QTest::addColumn<Layout>("layout");

    const quint32 maxU32 = 4294967295u;
    const Layout base = TraceFixture::scfTraceLayout();
    Layout layout = base;
    layout.samplesCount = maxU32;
    QTest::newRow("largest sample count") << layout;
    layout = base;
    layout.samplesCount = 30;
    QTest::newRow("sample count past the end") << layout;
    layout = base;
    layout.sampleSize = 1;
    // Four channels of 1073741823 one-byte samples make 4294967292 bytes. That just fits in 32
    // bits without wrapping, so only a comparison with the file size can refuse it.
    layout.samplesCount = maxU32 / 4;
    QTest::newRow("large 8-bit sample count") << layout;
    layout = base;
    layout.basesCount = maxU32;
    QTest::newRow("largest base count") << layout;
    layout = base;
    // Fifty records of 12 bytes need 600 bytes, where 36 were written.
    layout.basesCount = 50;
    QTest::newRow("too many bases") << layout;
    layout = base;
    layout.samplesOffset = maxU32;
    QTest::newRow("samples offset past the end") << layout;
    layout = base;
    layout.basesOffset = maxU32;
    QTest::newRow("bases offset past the end") << layout;
    layout = base;
    // The offset is 4294967284. Adding the 36 bytes of three base records in 32 bits gives 24,
    // which would seem to lie inside the file.
    layout.basesOffset = maxU32 - 11;
    QTest::newRow("bases offset wrapping in 32 bits") << layout;
    layout = base;
    layout.version = "2.00";
    layout.basesCount = 0x15555556; // 12 x count wraps to 8 in 32 bits
    QTest::newRow("version 2 base count wrapping in 32 bits") << layout;
}

void TestScfDamaged::hostileHeader()
{
    QFETCH(Layout, layout);
    ParsedBytes<ScfSequenceTrace> parsed(TraceFixture::scf(layout));
    // No row touches the comment size or offset, so the comments must be found in each of them,
    // however wrong the trace fields are.
    QVERIFY(parsed.reader->isDamaged());
    QVERIFY(!parsed.trace()->isValid());
    QVERIFY(parsed.reader->datas().isEmpty());
    QCOMPARE(parsed.reader->sequence().length(), 0);
    // The comments are still read.
    QCOMPARE(parsed.reader->metadatas().value("LANE").toByteArray(), QByteArray("3"));
}

void TestScfDamaged::commentsStopAtTheEndOfTheFile_data()
{
    QTest::addColumn<quint32>("commentsSize");
    // The value -2 stands for the offset 4294967295, which an int column cannot hold.
    QTest::addColumn<int>("commentsOffset"); // -1: where the writer put them
    QTest::addColumn<QString>("expectedKeys");

    QTest::newRow("size 0 reads no comment") << 0u << -1 << "";
    QTest::newRow("size 1 is the zero byte only") << 1u << -1 << "";
    // Reading has to stop at the end of the file, with both comments found.
    QTest::newRow("largest size") << 4294967295u << -1 << "LANE NAME";
    QTest::newRow("size past the end") << 1000u << -1 << "LANE NAME";
    QTest::newRow("offset past the end") << 20u << 0x7fffffff << "";
    QTest::newRow("largest offset") << 20u << -2 << "";
    // A line that starts within the size is read whole.
    QTest::newRow("size ends in the first line") << 8u << -1 << "NAME";
}

void TestScfDamaged::commentsStopAtTheEndOfTheFile()
{
    QFETCH(quint32, commentsSize);
    QFETCH(int, commentsOffset);
    QFETCH(QString, expectedKeys);

    Layout layout = TraceFixture::scfTraceLayout();
    layout.commentsSize = commentsSize;
    if (commentsOffset == -2)
        layout.commentsOffset = 4294967295u;
    else if (commentsOffset != -1)
        layout.commentsOffset = quint32(commentsOffset);
    ParsedBytes<ScfSequenceTrace> parsed(TraceFixture::scf(layout));
    QStringList keys = parsed.reader->metadatas().keys();
    // Sorted so that the result does not depend on the order in which the container returns its
    // keys.
    keys.sort();
    QCOMPARE(keys.join(QLatin1Char(' ')), expectedKeys);
    // Comments are not the trace: it stays valid.
    QVERIFY(parsed.trace()->isValid());
    // Eight bytes end within the NAME line, after "NAME=sam". The value must still be complete,
    // while LANE, which starts beyond the size, is left out.
    if (commentsSize == 8u)
        QCOMPARE(parsed.reader->metadatas().value("NAME").toByteArray(), QByteArray("sample 12"));
}

// Supplies a main with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestScfDamaged)
#include "tst_scfdamaged.moc"
