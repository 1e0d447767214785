#include "readertesthelpers.h"
#include "tracefixture.h"

#include <QtTest>

using Spec = TraceFixture::ScfSpec;
Q_DECLARE_METATYPE(TraceFixture::ScfSpec)

// Damaged SCF files: counts and offsets are checked against the file before anything is read.
class TestScfDamaged : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void truncatedTraceIsInvalid_data();
    void truncatedTraceIsInvalid();
    void hostileHeader_data();
    void hostileHeader();
    void commentsStopAtTheEndOfTheFile_data();
    void commentsStopAtTheEndOfTheFile();
};

void TestScfDamaged::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestScfDamaged::truncatedTraceIsInvalid_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("basesFirst");
    QTest::addColumn<int>("traceEnd"); // the shortest length that holds the trace

    // Header 128 bytes, samples 4 x 10 x 2, base records 3 x 12 of which the last 3 x 3 (in
    // version 2 the last 3) are spare bytes that nothing reads.
    QTest::newRow("3.00") << QByteArray("3.00") << false << 128 + 80 + 27;
    QTest::newRow("3.00, bases first") << QByteArray("3.00") << true << 128 + 36 + 80;
    QTest::newRow("2.00") << QByteArray("2.00") << false << 128 + 80 + 33;
}

void TestScfDamaged::truncatedTraceIsInvalid()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, basesFirst);
    QFETCH(int, traceEnd);

    Spec spec = TraceFixture::scfTraceSpec(version);
    spec.basesBeforeSamples = basesFirst;
    const QByteArray whole = TraceFixture::scf(spec);

    ParsedBytes<ScfSequenceTrace> full(whole);
    QVERIFY(full.trace()->isValid());
    for (int length = 0; length < whole.size(); ++length) {
        ParsedBytes<ScfSequenceTrace> parsed(whole.left(length));
        const bool valid = parsed.trace()->isValid();
        if (valid != (length >= traceEnd))
            QFAIL(qPrintable(QStringLiteral("first %1 bytes: valid %2").arg(length).arg(valid)));
        if (valid) {
            // A cut in the comments costs comments only.
            QCOMPARE(parsed.reader->datas(), full.reader->datas());
            QCOMPARE(parsed.reader->baseScores(), full.reader->baseScores());
        }
    }
}

void TestScfDamaged::hostileHeader_data()
{
    QTest::addColumn<Spec>("spec");

    const quint32 maxU32 = 4294967295u;
    const Spec base = TraceFixture::scfTraceSpec();
    Spec spec = base;
    spec.samplesCount = maxU32;
    QTest::newRow("largest sample count") << spec;
    spec = base;
    spec.samplesCount = 30;
    QTest::newRow("sample count past the end") << spec;
    spec = base;
    spec.sampleSize = 1;
    spec.samplesCount = maxU32 / 4;
    QTest::newRow("large 8-bit sample count") << spec;
    spec = base;
    spec.basesCount = maxU32;
    QTest::newRow("largest base count") << spec;
    spec = base;
    spec.basesCount = 50;
    QTest::newRow("too many bases") << spec;
    spec = base;
    spec.samplesOffset = maxU32;
    QTest::newRow("samples offset past the end") << spec;
    spec = base;
    spec.basesOffset = maxU32;
    QTest::newRow("bases offset past the end") << spec;
    spec = base;
    spec.basesOffset = maxU32 - 11;
    QTest::newRow("bases offset wrapping in 32 bits") << spec;
    spec = base;
    spec.version = "2.00";
    spec.basesCount = 0x15555556; // 12 x count wraps to 8 in 32 bits
    QTest::newRow("version 2 base count wrapping in 32 bits") << spec;
}

void TestScfDamaged::hostileHeader()
{
    QFETCH(Spec, spec);
    ParsedBytes<ScfSequenceTrace> parsed(TraceFixture::scf(spec));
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
    QTest::addColumn<int>("commentsOffset"); // -1: where the writer put them
    QTest::addColumn<QString>("expectedKeys");

    QTest::newRow("size 0 reads no comment") << 0u << -1 << "";
    QTest::newRow("size 1 is the zero byte only") << 1u << -1 << "";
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

    Spec spec = TraceFixture::scfTraceSpec();
    spec.commentsSize = commentsSize;
    if (commentsOffset == -2)
        spec.commentsOffset = 4294967295u;
    else if (commentsOffset != -1)
        spec.commentsOffset = quint32(commentsOffset);
    ParsedBytes<ScfSequenceTrace> parsed(TraceFixture::scf(spec));
    QStringList keys = parsed.reader->metadatas().keys();
    keys.sort();
    QCOMPARE(keys.join(QLatin1Char(' ')), expectedKeys);
    // Comments are not the trace: it stays valid.
    QVERIFY(parsed.trace()->isValid());
    if (commentsSize == 8u)
        QCOMPARE(parsed.reader->metadatas().value("NAME").toByteArray(), QByteArray("sample 12"));
}

QTEST_GUILESS_MAIN(TestScfDamaged)
#include "tst_scfdamaged.moc"
