/*
 * Builds small SCF files in memory, parses them and compares what ScfSequenceTrace reports with
 * values written out by hand. Each test takes a layout from scfTraceLayout(), changes the fields
 * it is about, turns it into bytes with scf() and hands those to ParsedBytes, which gives access
 * to the reader and to the trace made from it. Three tests also cut or patch the finished bytes,
 * to get files whose header and contents disagree. A slot with a matching _data slot runs once per
 * row, and its QFETCH names and types must match the columns.
 */
#include "readertesthelpers.h"
#include "tracefixture.h"

#include <QtTest>

using Layout = TraceFixture::ScfLayout;

// SCF files of both layouts: samples, base records, scores and comments.
class TestScfReader : public QObject
{
    Q_OBJECT

private slots:
    void readsBothLayouts_data();
    void readsBothLayouts();
    void scoresAreTheCalledLetterProbability();
    void readsComments_data();
    void readsComments();
    void commentLinesAreReadWhole_data();
    void commentLinesAreReadWhole();
    void basesEndingBeforeTheSpareBytesLoad_data();
    void basesEndingBeforeTheSpareBytesLoad();
    void sampleSizeOtherThanOneOrTwoGivesNoChannels_data();
    void sampleSizeOtherThanOneOrTwoGivesNoChannels();
};

void TestScfReader::readsBothLayouts_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<quint32>("sampleSize");
    QTest::addColumn<bool>("basesFirst");
    // An expected result, not an input: the file itself is shaped by the version string handed to
    // scfTraceLayout().
    QTest::addColumn<bool>("version2Layout");

    QTest::newRow("3.00, 16-bit") << QByteArray("3.00") << 2u << false << false;
    QTest::newRow("3.00, 8-bit") << QByteArray("3.00") << 1u << false << false;
    // The blocks have to be found by their offsets in the header, so swapping them on disk must
    // not change any result.
    QTest::newRow("3.00, bases first") << QByteArray("3.00") << 2u << true << false;
    QTest::newRow("3.10") << QByteArray("3.10") << 2u << false << false;
    QTest::newRow("2.00, 16-bit") << QByteArray("2.00") << 2u << false << true;
    QTest::newRow("2.00, 8-bit") << QByteArray("2.00") << 1u << false << true;
    QTest::newRow("2.00, bases first") << QByteArray("2.00") << 2u << true << true;
    QTest::newRow("1.00") << QByteArray("1.00") << 2u << false << true;
    // Text that gives no number must not fall into the older layout, as a version read as 0 would.
    QTest::newRow("no number keeps version 3") << QByteArray("x.yz") << 2u << false << false;
}

void TestScfReader::readsBothLayouts()
{
    QFETCH(QByteArray, version);
    QFETCH(quint32, sampleSize);
    QFETCH(bool, basesFirst);
    QFETCH(bool, version2Layout);

    Layout layout = TraceFixture::scfTraceLayout(version);
    layout.sampleSize = sampleSize;
    layout.basesBeforeSamples = basesFirst;
    ParsedBytes<ScfSequenceTrace> parsed(TraceFixture::scf(layout));
    const ScfSequenceTrace &reader = *parsed.reader;

    QCOMPARE(reader.version(), version);
    QCOMPARE(reader.isVersion2Layout(), version2Layout);
    // One-byte samples keep only the low byte, so the expected values are cut the same way: a
    // sample of 300 comes back as 300 & 0xff = 44. For two bytes the mask is 0xffff.
    const int mask = sampleSize == 1 ? 0xff : 0xffff;
    const QString letters = QStringLiteral("ACGT");
    // Checked before the loop because value() on a missing letter gives an empty vector, and
    // because an extra channel would otherwise go unnoticed.
    QCOMPARE(reader.datas().size(), 4);
    for (int c = 0; c < 4; ++c) {
        QVector<int> expected = layout.samples[c];
        for (int &value : expected)
            value &= mask;
        QCOMPARE(reader.datas().value(letters.at(c)), expected);
    }
    QCOMPARE(reader.baseLocations(), QVector<int>({1, 5, 8}));
    QCOMPARE(reader.sequence().byteArray(), QByteArray("ACG"));
    // The 200 shows that scores are read as unsigned bytes; as a signed char it would come out as
    // -56.
    QCOMPARE(reader.baseScores(), QVector<int>({40, 50, 200}));
    // T is not among the called bases A, C and G, so its probabilities have to be kept for letters
    // that were not called too.
    QCOMPARE(reader.probabilities().value(QLatin1Char('T')), QList<unsigned char>({7, 8, 9}));
    QCOMPARE(reader.metadatas().value("NAME").toByteArray(), QByteArray("sample 12"));
    QVERIFY(parsed.trace()->isValid());
}

void TestScfReader::scoresAreTheCalledLetterProbability()
{
    Layout layout = TraceFixture::scfTraceLayout();
    // Eight samples per channel keep the peaks 0 to 5 inside the data.
    layout.samples = {QVector<int>(8, 1), QVector<int>(8, 2), QVector<int>(8, 3),
                      QVector<int>(8, 4)};
    layout.bases = "ACGTNa";
    layout.peaks = {0, 1, 2, 3, 4, 5};
    // Rows are A, C, G and T, columns are the six bases. The called letter picks the row: base 0
    // is A and takes 0x0a = 10, base 1 is C and takes 0x14 = 20, base 2 gives 30 and base 3 gives
    // 255. The last two columns hold 99 and 100 in all four rows.
    layout.probabilities = {
        QByteArray("\x0a\x01\x01\x01\x63\x64", 6), QByteArray("\x01\x14\x01\x01\x63\x64", 6),
        QByteArray("\x01\x01\x1e\x01\x63\x64", 6), QByteArray("\x01\x01\x01\xff\x63\x64", 6)};
    ParsedBytes<ScfSequenceTrace> parsed(TraceFixture::scf(layout));
    // N and lower-case letters score by the first letter of their code, here A.
    QCOMPARE(parsed.reader->baseScores(), QVector<int>({10, 20, 30, 255, 99, 100}));
}

void TestScfReader::readsComments_data()
{
    QTest::addColumn<QByteArray>("comments");
    QTest::addColumn<QString>("expected"); // key|value pairs, sorted by key

    QTest::newRow("trailing spaces") << QByteArray("NAME=sample 12   \n") << "NAME|sample 12";
    // A run of white space inside a value shrinks to one space, and a tab counts as white space.
    QTest::newRow("inner white space") << QByteArray("DYEP=DT  {BD\tSet}\n") << "DYEP|DT {BD Set}";
    // A line with more than one = sign is dropped whole, and the lines after it are still read.
    QTest::newRow("several = signs") << QByteArray("SIGN=A=1,C=2,G=3,T=4\nLANE=3\n") << "LANE|3";
    // Only the value is trimmed. The key keeps its trailing space, so a lookup for "key" would not
    // find this entry.
    QTest::newRow("key keeps its space") << QByteArray("key = value\n") << "key |value";
    // A key without a value still makes an entry, unlike a line without a = sign.
    QTest::newRow("empty value") << QByteArray("GELN=\n") << "GELN|";
    QTest::newRow("no = sign, empty lines") << QByteArray("plain line\n\n\nA=b\n") << "A|b";
    QTest::newRow("last line without newline")
        << QByteArray("A=1\nSRCE=ABI 373A or 377") << "A|1 SRCE|ABI 373A or 377";
    QTest::newRow("later key wins") << QByteArray("A=1\nA=2\n") << "A|2";
    // The carriage return goes away with the white space at the end of the value.
    QTest::newRow("windows line ends") << QByteArray("A=1\r\nB=2\r\n") << "A|1 B|2";
}

void TestScfReader::readsComments()
{
    QFETCH(QByteArray, comments);
    QFETCH(QString, expected);

    Layout layout = TraceFixture::scfTraceLayout();
    layout.comments = comments;
    ParsedBytes<ScfSequenceTrace> parsed(TraceFixture::scf(layout));
    const QHash<QString, QVariant> &meta = parsed.reader->metadatas();
    QStringList keys = meta.keys();
    // QHash has no fixed order, so the keys are sorted to make the joined text comparable.
    keys.sort();
    QStringList got;
    for (const QString &key : keys) {
        // Values are stored as raw bytes; toString() below would hide a change of the stored type.
        QCOMPARE(meta.value(key).type(), QVariant::ByteArray);
        got << key + QLatin1Char('|') + meta.value(key).toString();
    }
    // Comparing the whole joined text also catches entries that should not be there.
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestScfReader::commentLinesAreReadWhole_data()
{
    QTest::addColumn<QByteArray>("comments");
    QTest::addColumn<int>("sizeChange"); // added to the size that counts the zero byte
    QTest::addColumn<bool>("zeroByte"); // whether the file keeps the terminating zero byte
    QTest::addColumn<QString>("expected");

    // 7 bytes of NAME line and 26 of DYEP line, with no newline at the end: 33 bytes, or 34 with
    // the zero byte.
    const QByteArray real("NAME=a\nDYEP=4.618539608568165e-41");
    QTest::newRow("size counts the zero byte")
        << real << 0 << true << "DYEP|4.618539608568165e-41 NAME|a";
    QTest::newRow("size leaves the zero byte out")
        << real << -1 << true << "DYEP|4.618539608568165e-41 NAME|a";
    QTest::newRow("no zero byte, the file ends")
        << real << -1 << false << "DYEP|4.618539608568165e-41 NAME|a";
    // 34 - 10 = 24 bytes end after "DYEP=4.6185396085". A line begun inside the size is read to
    // its end, so the number is not cut to a different, plausible one.
    QTest::newRow("size ends inside the last line")
        << real << -10 << true << "DYEP|4.618539608568165e-41 NAME|a";
    // sizeof counts the literal's own zero byte, so this takes off 27 and leaves 7: exactly the
    // NAME line. The DYEP line starts outside the size and is not read.
    QTest::newRow("size ends before the last line")
        << real << -int(sizeof "DYEP=4.618539608568165e-41") << true << "NAME|a";
    // The length is given because QByteArray would otherwise stop at the inner zero byte, and C=3
    // would never reach the file.
    QTest::newRow("zero byte inside the size ends the block")
        << QByteArray("A=1\nB=2\0C=3\n", 13) << 0 << true << "A|1 B|2";
}

void TestScfReader::commentLinesAreReadWhole()
{
    QFETCH(QByteArray, comments);
    QFETCH(int, sizeChange);
    QFETCH(bool, zeroByte);
    QFETCH(QString, expected);

    Layout layout = TraceFixture::scfTraceLayout();
    layout.comments = comments;
    // Sets the size in the header apart from the real length of the block; with sizeChange 0 it
    // counts the text and its zero byte.
    layout.commentsSize = quint32(comments.size() + 1 + sizeChange);
    QByteArray bytes = TraceFixture::scf(layout);
    // The comments are the last block, their zero byte the file's last byte.
    if (!zeroByte)
        bytes.chop(1);
    ParsedBytes<ScfSequenceTrace> parsed(bytes);
    const QHash<QString, QVariant> &meta = parsed.reader->metadatas();
    QStringList keys = meta.keys();
    keys.sort();
    QStringList got;
    for (const QString &key : keys)
        got << key + QLatin1Char('|') + meta.value(key).toString();
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
    QVERIFY(parsed.trace()->isValid());
}

void TestScfReader::basesEndingBeforeTheSpareBytesLoad_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<int>("spareBytes"); // the spare bytes the file ends after

    QTest::newRow("3.00, none of the spare bytes") << QByteArray("3.00") << 0;
    QTest::newRow("3.00, some of them") << QByteArray("3.00") << 4;
    // Version 2 keeps each base's spare bytes in its own record, version 3 keeps them together at
    // the end. Six of nine bytes left means that only the last record is short.
    QTest::newRow("2.00, without the last record's") << QByteArray("2.00") << 6;
}

void TestScfReader::basesEndingBeforeTheSpareBytesLoad()
{
    QFETCH(QByteArray, version);
    QFETCH(int, spareBytes);

    // Samples, then bases, then nothing: the file ends inside the spare bytes.
    Layout layout = TraceFixture::scfTraceLayout(version);
    layout.comments.clear();
    QByteArray bytes = TraceFixture::scf(layout);
    // Three spare bytes for each of three bases make nine; a row with spareBytes 4 therefore loses
    // the last five bytes of the file.
    const int spareTotal = 3 * int(layout.bases.size());
    bytes.chop(spareTotal - spareBytes);
    ParsedBytes<ScfSequenceTrace> parsed(bytes);
    // The spare bytes carry no data, so a file without them counts as whole.
    QVERIFY(!parsed.reader->isDamaged());
    QVERIFY(parsed.trace()->isValid());
    QCOMPARE(parsed.reader->sequence().byteArray(), QByteArray("ACG"));
    QCOMPARE(parsed.reader->baseScores(), QVector<int>({40, 50, 200}));
    QCOMPARE(parsed.reader->baseLocations(), QVector<int>({1, 5, 8}));
}

void TestScfReader::sampleSizeOtherThanOneOrTwoGivesNoChannels_data()
{
    QTest::addColumn<quint32>("sampleSize");
    QTest::newRow("0") << 0u;
    QTest::newRow("3") << 3u;
    QTest::newRow("4") << 4u;
    // The largest quint32: multiplied by a sample count of two or more it no longer fits in 32
    // bits.
    QTest::newRow("largest") << 4294967295u;
}

void TestScfReader::sampleSizeOtherThanOneOrTwoGivesNoChannels()
{
    QFETCH(quint32, sampleSize);
    Layout layout = TraceFixture::scfTraceLayout();
    // The size is patched into finished bytes, so the blocks stay as scf() wrote them and only the
    // header lies. The field is big-endian: for 3 the loop writes 0, 0, 0, 3.
    QByteArray bytes = TraceFixture::scf(layout);
    // The sample size field sits at offset 40.
    for (int i = 0; i < 4; ++i)
        bytes[40 + i] = char(sampleSize >> (24 - 8 * i));
    ParsedBytes<ScfSequenceTrace> parsed(bytes);
    QVERIFY(parsed.reader->datas().isEmpty());
    // An unusable sample size costs the channels only; the bases are still read, but the trace as
    // a whole is not valid.
    QCOMPARE(parsed.reader->sequence().byteArray(), QByteArray("ACG"));
    QVERIFY(!parsed.trace()->isValid());
}

// Needs no window system, since the main function creates a QCoreApplication only.
QTEST_GUILESS_MAIN(TestScfReader)
#include "tst_scfreader.moc"
