/*
 * Checks how an ABIF file held in memory is decoded: single directory entries into values, the
 * fixed tags into channels, bases, locations and scores, and single-valued entries into metadata.
 * TraceFixture builds the bytes, ParsedBytes runs the reader over them and keeps the buffer alive,
 * and describe() turns a decoded value into a line that names its type as well as its content.
 * Many tests start from the entry list of a valid trace and replace or append entries before the
 * bytes are built. Results of different routes are also compared with each other: channels against
 * decoded values, metadata against data(), and loads of chosen keys against full loads.
 */
#include "readertesthelpers.h"
#include "tracefixture.h"

#include <QtTest>

#include <limits>

using Entry = TraceFixture::AbifEntry;
// Entries and lists of entries travel through the test tables as column values, and addColumn()
// and QFETCH need a metatype for that. The declarations must stand at global scope, ahead of the
// functions that use them.
Q_DECLARE_METATYPE(TraceFixture::AbifEntry)
Q_DECLARE_METATYPE(QList<TraceFixture::AbifEntry>)

// Decoding of directory entries, the trace built from the fixed tags, and the metadata.
class TestAbifReader : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds the table of a test by name, the slot's own name plus _data, so the two must be
    // renamed together. The test slot then runs once per row of its table.
    void decodesElementTypes_data();
    void decodesElementTypes();
    void buildsChannelsFromBaseOrder_data();
    void buildsChannelsFromBaseOrder();
    void convertsOtherChannelTypes_data();
    void convertsOtherChannelTypes();
    void readsBasesLocationsAndScores();
    void oneBaseTraceIsValid();
    void metadataHoldsSingleValuesOnly();
    void laterDuplicateEntryWins();
    void namesOfOneTextAreOneKey_data();
    void namesOfOneTextAreOneKey();
    void readsOnlyTheKeysAsked_data();
    void readsOnlyTheKeysAsked();
    void keysJoinNameAndNumber_data();
    void keysJoinNameAndNumber();
    void checksMagicCaseInsensitively_data();
    void checksMagicCaseInsensitively();
};

// Every row is a file with a single entry. The expected text starts with the type name, so 77
// decoded as a string would not pass for the int 77.
void TestAbifReader::decodesElementTypes_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("expected");

    using F = TraceFixture;
    // Four bytes fill the room in the entry completely, leaving none for a terminator, so the text
    // must end by its size.
    QTest::newRow("char, 4 in the entry") << F::abifText("MODL", 1, "3730") << "QString:3730";
    QTest::newRow("char, 3 in the entry") << F::abifText("MODL", 1, "310") << "QString:310";
    QTest::newRow("char, trailing space") << F::abifText("MODL", 1, "310 ") << "QString:310 ";
    QTest::newRow("char, at an offset")
        << F::abifText("MCHN", 1, "ABI PRISM 310") << "QString:ABI PRISM 310";
    // The length is given because QByteArray would otherwise stop at the zero byte itself and the
    // bytes behind it would never reach the file.
    QTest::newRow("char, ends at zero byte")
        << F::abifRaw("CMNT", 1, 2, 1, QByteArray("ab\0cdefg", 8)) << "QString:ab";
    QTest::newRow("word is text") << F::abifText("WORD", 1, "words", 3) << "QString:words";
    QTest::newRow("pString") << F::abifText("SMPL", 1, "D11F sample", 18) << "QString:D11F sample";
    // The first byte is dropped only when it is the length of the rest.
    QTest::newRow("pString, first byte not the length")
        << F::abifRaw("SMPL", 1, 18, 1, QByteArray("\x02hello", 6)) << "QString:\u0002hello";
    // The first byte, M, is 77 while 16 bytes follow it, so it is no length and stays part of the
    // text.
    QTest::newRow("pString without a length byte")
        << F::abifRaw("GELP", 1, 18, 1, "Macintosh HD:gels") << "QString:Macintosh HD:gels";
    // The single byte is 0 and nothing follows it, so it does count as a length and is dropped,
    // which leaves an empty but valid string.
    QTest::newRow("pString, empty")
        << F::abifRaw("SMPL", 1, 18, 1, QByteArray("\0", 1)) << "QString:";
    QTest::newRow("cString in the entry") << F::abifText("APXV", 1, "2", 19) << "QString:2";
    QTest::newRow("cString at an offset")
        << F::abifText("APrN", 1, "Sequencing", 19) << "QString:Sequencing";
    QTest::newRow("cString without a terminator")
        << F::abifRaw("APXV", 1, 19, 1, "abcd") << "QString:abcd";
    QTest::newRow("utf-8 text") << F::abifText("CMNT", 1, "caf\xc3\xa9 ok") << "QString:café ok";
    QTest::newRow("short, one") << F::abifShorts("LANE", 1, {77}) << "int:77";
    QTest::newRow("short, negative") << F::abifShorts("LANE", 1, {-2}) << "int:-2";
    // More than one element gives a list, whereas the single short above gives a bare int.
    QTest::newRow("short, three") << F::abifShorts("DATA", 1, {1, -2, 3}) << "[int:1,int:-2,int:3]";
    // The element count rounds up: 7 bytes of 2-byte shorts make 4 elements. The last has just the
    // byte 5 to read and becomes 0, not 5 or 1280.
    QTest::newRow("short, 7 bytes end in 0")
        << F::abifRaw("DATA", 1, 4, 2, QByteArray("\0\x01\0\x02\0\x03\x05", 7))
        << "[int:1,int:2,int:3,int:0]";
    // No elements give an empty list, which is a valid value and differs from the invalid one of
    // an undecoded type.
    QTest::newRow("short, none") << F::abifRaw("DATA", 1, 4, 2, QByteArray()) << "[]";
    QTest::newRow("long, one") << F::abifLongs("SCAN", 1, {16961}) << "int:16961";
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int
    // before the minus is applied.
    QTest::newRow("long, extremes") << F::abifLongs("SCAN", 1, {2147483647, -2147483647 - 1})
                                    << "[int:2147483647,int:-2147483648]";
    // Three bytes round up to one 4-byte element, hence a bare int and not a list. The element is
    // incomplete, so it reads as 0 although its third byte is 1.
    QTest::newRow("long, 3 bytes is one element")
        << F::abifRaw("SCAN", 1, 5, 4, QByteArray("\0\0\x01", 3)) << "int:0";
    // The float nearest to 13.84 is slightly larger, and the text shows the digits of that stored
    // value.
    QTest::newRow("float") << F::abifFloats("SPAC", 1, {13.84f}) << "float:13.84000015258789";
    QTest::newRow("float, negative")
        << F::abifFloats("SPAC", 1, {-16.163063049316406f}) << "float:-16.163063049316406";
    QTest::newRow("date") << F::abifDate("RUND", 1, 2009, 2, 19) << "QDate:2009-02-19";
    // The value is still a QDate, only not a valid one, so describe() marks it differently from an
    // entry that was not decoded at all.
    QTest::newRow("date, impossible") << F::abifDate("RUND", 1, 2009, 2, 30) << "<invalid date>";
    // The last field counts hundredths of a second: 42 becomes 420 milliseconds.
    QTest::newRow("time") << F::abifTime("RUNT", 1, 13, 5, 9, 42) << "QTime:13:05:09.420";
    QTest::newRow("time, whole seconds")
        << F::abifTime("RUNT", 1, 1, 19, 30, 0) << "QTime:01:19:30.000";
    QTest::newRow("type 1 not decoded") << F::abifRaw("AUDT", 1, 1, 1, "abcdef") << "<invalid>";
    QTest::newRow("type 13 not decoded") << F::abifRaw("APXV", 1, 13, 1, "\x01") << "<invalid>";
    QTest::newRow("type 1024 not decoded")
        << F::abifRaw("CCDF", 1, 1024, 1, "abcdefgh") << "<invalid>";
}

// Decodes the single entry through data() and compares type and content in one line.
void TestAbifReader::decodesElementTypes()
{
    QFETCH(Entry, entry);
    QFETCH(QString, expected);

    ParsedBytes<AbifSequenceTrace> parsed(TraceFixture::abif({entry}));
    // Chaining arg() works because no name in the table holds a percent sign; a name such as "%2"
    // would be filled in by the second call.
    const QString key =
        QStringLiteral("%1.%2").arg(QString::fromLatin1(entry.name)).arg(entry.number);
    // The key is listed for undecoded types too. Since data() gives an invalid value both for
    // those and for an absent key, keys() is what tells the two apart.
    QCOMPARE(parsed.reader->keys(), QStringList {key});
    QCOMPARE(describe(parsed.reader->data(key)), expected);
    QVERIFY(!parsed.reader->data(QStringLiteral("NONE.1")).isValid());
    QCOMPARE(parsed.reader->version(), 101);
}

// The letter at position n of the order, counted from 0, names the channel DATA.(9 + n). The
// fixture's channels DATA.9 to DATA.12 start with 0, 100, -1 and 5, so the first sample shows
// which channel a letter received.
void TestAbifReader::buildsChannelsFromBaseOrder_data()
{
    QTest::addColumn<QByteArray>("order");
    QTest::addColumn<bool>("dropDataEleven");
    QTest::addColumn<QString>("expected"); // letter=first sample (or "-" for empty), in order

    QTest::newRow("GATC") << QByteArray("GATC") << false << "G=0 A=100 T=-1 C=5";
    QTest::newRow("ACGT") << QByteArray("ACGT") << false << "A=0 C=100 G=-1 T=5";
    // The letter keeps its place when its channel is absent: T gets an empty list and C still
    // takes DATA.12, rather than moving up.
    QTest::newRow("missing DATA.11") << QByteArray("GATC") << true << "G=0 A=100 T=- C=5";
    // With three letters DATA.12 has no name and is left out.
    QTest::newRow("three letters") << QByteArray("GAT") << false << "G=0 A=100 T=-1";
    QTest::newRow("no base order") << QByteArray() << false << "";
}

// Builds the file with the row's base order and reads back which channel each letter was given.
void TestAbifReader::buildsChannelsFromBaseOrder()
{
    QFETCH(QByteArray, order);
    QFETCH(bool, dropDataEleven);
    QFETCH(QString, expected);

    // The fixture's own order is always removed, so that an empty order in the row means a file
    // with no FWO_ entry at all.
    QList<Entry> entries;
    for (const Entry &entry : TraceFixture::abifTraceEntries()) {
        if (entry.name == "FWO_" || (dropDataEleven && entry.name == "DATA" && entry.number == 11))
            continue;
        entries << entry;
    }
    if (!order.isEmpty())
        entries << TraceFixture::abifText("FWO_", 1, order);
    // The raw channel DATA.1 is never read.
    entries << TraceFixture::abifShorts("DATA", 1, {999, 999});

    ParsedBytes<AbifSequenceTrace> parsed(TraceFixture::abif(entries));
    const QHash<QChar, QVector<int>> &datas = parsed.reader->datas();
    QStringList got;
    // Walks the letters of the order and not the hash, whose own order is unspecified, so the text
    // can be compared with the row.
    for (char letter : order) {
        const QVector<int> samples = datas.value(QLatin1Char(letter));
        got << QStringLiteral("%1=%2").arg(letter).arg(
            samples.isEmpty() ? QStringLiteral("-") : QString::number(samples.first()));
        QVERIFY(samples.isEmpty() || samples.size() == 12);
    }
    // The size check catches what the joined text cannot: an extra channel under a letter outside
    // the order. A letter with an empty channel still counts as one.
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
    QCOMPARE(datas.size(), order.size());
    // The row without an A is the one with no base order, and its trace is invalid. A missing
    // DATA.11 or a fourth letter left out does not make the trace invalid.
    QCOMPARE(parsed.trace()->isValid(), order.contains('A'));
}

// Channels are normally lists of shorts; these rows put other element types in DATA.10 and give
// the samples that should come out.
void TestAbifReader::convertsOtherChannelTypes_data()
{
    QTest::addColumn<Entry>("channel");
    QTest::addColumn<QVector<int>>("expected");
    QTest::addColumn<bool>("likeToInt"); // whether QVariant's toInt() gives the same

    using F = TraceFixture;
    QTest::newRow("longs") << F::abifLongs("DATA", 10, {70000, -70000})
                           << QVector<int> {70000, -70000} << true;
    // Halves round upwards, towards the larger number: 2.5 gives 3 but -2.5 gives -2.
    QTest::newRow("floats round") << F::abifFloats("DATA", 10, {1.4f, 2.5f, -2.5f})
                                  << QVector<int> {1, 3, -2} << true;
    // Two dates, 2009-02-19 and 2009-02-20, in 4 bytes each. Every element still yields a sample,
    // 0, so the channel keeps its length.
    QTest::newRow("dates are no numbers")
        << F::abifRaw("DATA", 10, 10, 4, QByteArray("\x07\xd9\x02\x13\x07\xd9\x02\x14", 8))
        << QVector<int> {0, 0} << true;
    // A channel of one sample is still a channel.
    QTest::newRow("single short") << F::abifShorts("DATA", 10, {5}) << QVector<int> {5} << true;
    QTest::newRow("single float") << F::abifFloats("DATA", 10, {5.f}) << QVector<int> {5} << true;
    // Text gives no samples at all, even when it consists of digits.
    QTest::newRow("text") << F::abifText("DATA", 10, "12345678") << QVector<int> {} << true;
    QTest::newRow("undecoded type")
        << F::abifRaw("DATA", 10, 1, 1, "12345678") << QVector<int> {} << true;
    // Past the int range a float gives the nearest end of it (a conversion the language
    // leaves undefined otherwise); NaN gives 0.
    QTest::newRow("floats past the int range")
        << F::abifFloats("DATA", 10,
                         {3e9f, -3e9f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 2147483520.f, -2147483648.f})
        << QVector<int> {2147483647, -2147483647 - 1, 2147483647,     -2147483647 - 1,
                         0,          2147483520,      -2147483647 - 1}
        << false;
}

// Replaces DATA.10, the second channel, which the fixture's base order assigns to A, and compares
// its samples with the row and then with the values data() gives.
void TestAbifReader::convertsOtherChannelTypes()
{
    QFETCH(Entry, channel);
    QFETCH(QVector<int>, expected);
    QFETCH(bool, likeToInt);
    QList<Entry> entries = TraceFixture::abifTraceEntries();
    for (Entry &entry : entries) {
        if (entry.name == "DATA" && entry.number == 10)
            entry = channel;
    }
    ParsedBytes<AbifSequenceTrace> parsed(TraceFixture::abif(entries));
    QCOMPARE(parsed.reader->datas().value(QLatin1Char('A')), expected);
    // Where toInt() is no measure for the expected samples, the comparison with the row above is
    // the whole test.
    if (!likeToInt)
        return;
    // The same as converting the decoded value, a single one included.
    const QVariant decoded = parsed.reader->data(QStringLiteral("DATA.10"));
    QVector<int> converted;
    // Mirrors the rules for a channel: a list converts element by element, a single value becomes
    // one sample, and text or an undecoded entry gives none. Text is excluded by hand because
    // toInt() would turn "12345678" into a number.
    if (decoded.type() == QVariant::List) {
        for (const QVariant &value : decoded.toList())
            converted << value.toInt();
    } else if (decoded.isValid() && decoded.type() != QVariant::String) {
        converted << decoded.toInt();
    }
    QCOMPARE(parsed.reader->datas().value(QLatin1Char('A')), converted);
}

// Replaces bases, locations and scores together, so that there are five of each, and the locations
// stay within the 12 samples of the channels.
void TestAbifReader::readsBasesLocationsAndScores()
{
    QList<Entry> entries = TraceFixture::abifTraceEntries();
    for (Entry &entry : entries) {
        // Scores are raw bytes in a char entry: 0x14, 0x1e, 0, 0x28 and 0xc8 are 20, 30, 0, 40 and
        // 200. Decoded as text they would end at the zero byte, and read as signed chars 200 would
        // become -56.
        if (entry.name == "PCON")
            entry = TraceFixture::abifRaw("PCON", 1, 2, 1, QByteArray("\x14\x1e\0\x28\xc8", 5));
        if (entry.name == "PBAS")
            entry = TraceFixture::abifText("PBAS", 1, "ACNGT");
        if (entry.name == "PLOC")
            entry = TraceFixture::abifShorts("PLOC", 1, {1, 3, 5, 7, 9});
    }
    ParsedBytes<AbifSequenceTrace> parsed(TraceFixture::abif(entries));
    QCOMPARE(parsed.reader->sequence().byteArray(), QByteArray("ACNGT"));
    QCOMPARE(parsed.reader->sequence().strand(), Sequence::Forward);
    QCOMPARE(parsed.reader->sequence().type(), Sequence::Dna);
    QCOMPARE(parsed.reader->baseLocations(), QVector<int>({1, 3, 5, 7, 9}));
    // A zero byte is a score like any other and 200 stays 200.
    QCOMPARE(parsed.reader->baseScores(), QVector<int>({20, 30, 0, 40, 200}));
    QVERIFY(parsed.trace()->isValid());

    ParsedBytes<AbifSequenceTrace> fixture(TraceFixture::validAbif());
    QCOMPARE(fixture.reader->sequence().byteArray(), QByteArray("ACG"));
    QCOMPARE(fixture.reader->baseLocations(), QVector<int>({2, 6, 10}));
    QCOMPARE(fixture.reader->baseScores(), QVector<int>({20, 30, 40}));
    QVERIFY(fixture.trace()->isValid());
}

// Guards the case where a list of one could be mistaken for a bare value: data() returns a single
// short as an int, yet channels and locations must still be lists.
void TestAbifReader::oneBaseTraceIsValid()
{
    // One base at sample 0 over channels of one sample: every list holds a single element,
    // stored in the entry itself.
    QList<Entry> entries {TraceFixture::abifText("FWO_", 1, "GATC")};
    // DATA.9 to DATA.12 hold 10, 20, 30 and 40, so with the order GATC the letter A gets 20 and C
    // gets 40.
    for (int i = 0; i < 4; ++i)
        entries << TraceFixture::abifShorts("DATA", 9 + i, {10 * (i + 1)});
    entries << TraceFixture::abifText("PBAS", 1, "T") << TraceFixture::abifShorts("PLOC", 1, {0})
            << TraceFixture::abifRaw("PCON", 1, 2, 1, "\x21");
    ParsedBytes<AbifSequenceTrace> parsed(TraceFixture::abif(entries));
    QCOMPARE(parsed.reader->baseLocations(), QVector<int> {0});
    QCOMPARE(parsed.reader->datas().value(QLatin1Char('A')), QVector<int> {20});
    QCOMPARE(parsed.reader->datas().value(QLatin1Char('C')), QVector<int> {40});
    QCOMPARE(parsed.reader->baseScores(), QVector<int> {33});
    const std::unique_ptr<Trace> trace = parsed.trace();
    QVERIFY(trace->isValid());
    QCOMPARE(trace->length(), 1);
    // A single base gives two shifted locations, both at sample 0.
    QCOMPARE(trace->shiftBaseLocations(), QVector<int>({0, 0}));
}

void TestAbifReader::metadataHoldsSingleValuesOnly()
{
    QList<Entry> entries = TraceFixture::abifTraceEntries();
    entries << TraceFixture::abifFloats("SPAC", 1, {13.84f})
            << TraceFixture::abifDate("RUND", 1, 2009, 2, 30)
            << TraceFixture::abifTime("RUNT", 1, 13, 5, 9, 42)
            << TraceFixture::abifRaw("AUDT", 1, 1, 1, "abcdef")
            << TraceFixture::abifRaw("EMPT", 1, 4, 2, QByteArray())
            << TraceFixture::abifFloats("LIST", 1, {1.f, 2.f});
    ParsedBytes<AbifSequenceTrace> parsed(TraceFixture::abif(entries));
    const QHash<QString, QVariant> &meta = parsed.reader->metadatas();

    // The keys of a QHash come in no fixed order, so they are sorted before the comparison.
    QStringList keys = meta.keys();
    keys.sort();
    QCOMPARE(keys,
             QStringList({"AUDT.1", "FWO_.1", "LANE.1", "MODL.1", "PBAS.1", "PCON.1", "RUND.1",
                          "RUNT.1", "SMPL.1", "SPAC.1"}));
    QCOMPARE(meta.value("SMPL.1").toString(), QStringLiteral("sample one"));
    QCOMPARE(meta.value("LANE.1").toString(), QStringLiteral("7"));
    QCOMPARE(meta.value("SPAC.1").toString(), QStringLiteral("13.84000015258789"));
    QCOMPARE(meta.value("RUNT.1").toString(), QStringLiteral("13:05:09.420"));
    // Stored although invalid; prints empty.
    QCOMPARE(meta.value("RUND.1").type(), QVariant::Date);
    // Needs contains() as well, because value() returns an invalid QVariant for an absent key too.
    QVERIFY(meta.contains("AUDT.1") && !meta.value("AUDT.1").isValid());
    QCOMPARE(meta.value("PBAS.1").toString(), QStringLiteral("ACG"));

    // The metadata decision by size agrees with decoding every entry.
    for (const QString &key : parsed.reader->keys()) {
        // An undecoded entry has an invalid value, which is not a list, so it counts as metadata
        // here too.
        const QVariant value = parsed.reader->data(key);
        QCOMPARE(meta.contains(key), value.type() != QVariant::List);
        if (meta.contains(key))
            QCOMPARE(describe(meta.value(key)), describe(value));
    }
}

// Appended entries follow the fixture's own in the directory. The later one must win for metadata
// and for channels alike, while keys() names the key once.
void TestAbifReader::laterDuplicateEntryWins()
{
    QList<Entry> entries = TraceFixture::abifTraceEntries();
    entries << TraceFixture::abifText("SMPL", 1, "second", 18)
            << TraceFixture::abifShorts("DATA", 10, {9, 8, 7});
    ParsedBytes<AbifSequenceTrace> parsed(TraceFixture::abif(entries));
    QCOMPARE(parsed.reader->metadatas().value("SMPL.1").toString(), QStringLiteral("second"));
    QCOMPARE(parsed.reader->datas().value(QLatin1Char('A')), QVector<int>({9, 8, 7}));
    QCOMPARE(parsed.reader->keys().count("SMPL.1"), 1);
}

// Different name bytes can decode to the same text. Such entries share one key, and the last of
// them decides its value.
void TestAbifReader::namesOfOneTextAreOneKey_data()
{
    using F = TraceFixture;
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // of the metadata item; empty when there is none

    // Decoding drops a UTF-8 byte order mark at the start of a name: "\xef\xbb\xbf" "A" is "A".
    const QByteArray markA("\xef\xbb\xbf"
                           "A");
    QTest::newRow("marked name last")
        << QList<Entry> {F::abifText("A", 1, "plain"), F::abifText(markA, 1, "marked")} << "A.1"
        << "marked";
    QTest::newRow("plain name last")
        << QList<Entry> {F::abifText(markA, 1, "marked"), F::abifText("A", 1, "plain")} << "A.1"
        << "plain";
    // The three bytes of the mark decode to nothing, just as four zero bytes do, so both keys
    // start with the dot.
    QTest::newRow("mark alone is the empty name")
        << QList<Entry> {F::abifText("\xef\xbb\xbf", 5, "marked"),
                         F::abifText(QByteArray(4, '\0'), 5, "empty")}
        << ".5"
        << "empty";
    // The last entry of the key is a list: the key has no metadata item, whatever came before.
    QTest::newRow("last is a list")
        << QList<Entry> {F::abifText("A", 1, "plain"), F::abifShorts(markA, 1, {1, 2})} << "A.1"
        << "";
}

// Loads the entries in full and by key; both ways must settle on the same last entry.
void TestAbifReader::namesOfOneTextAreOneKey()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QString, key);
    QFETCH(QString, value);

    ParsedBytes<AbifSequenceTrace> parsed(TraceFixture::abif(entries));
    QCOMPARE(parsed.reader->keys(), QStringList {key});
    const QHash<QString, QVariant> &meta = parsed.reader->metadatas();
    // The key stays in keys() when its last entry is a list, but an earlier text must not remain
    // as its metadata.
    QCOMPARE(meta.keys(), value.isEmpty() ? QStringList() : QStringList {key});
    QCOMPARE(meta.value(key).toString(), value);
    const AbifSequenceTrace keyed(parsed.data, TraceFactory::Metadata, {key});
    QCOMPARE(keyed.metadatas(), meta);
}

// Rows for how the bytes of a name and the signed number become the key text.
void TestAbifReader::keysJoinNameAndNumber_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("key");

    QTest::newRow("plain") << QByteArray("SMPL") << 1 << "SMPL.1";
    QTest::newRow("short name") << QByteArray("AB") << 12 << "AB.12";
    QTest::newRow("negative number") << QByteArray("USER") << -3 << "USER.-3";
    QTest::newRow("largest number") << QByteArray("USER") << 2147483647 << "USER.2147483647";
    // A name is text from the file, never a pattern to fill in.
    QTest::newRow("name %1") << QByteArray("%1") << 5 << "%1.5";
    // Filling "%1.%2" with two chained arg() calls would give AB7.7 here, because the second call
    // replaces both places marked %2.
    QTest::newRow("name with %2") << QByteArray("AB%2") << 7 << "AB%2.7";
    QTest::newRow("name beyond ASCII")
        << QByteArray("\xc3\xa9t") << 1 << QString::fromUtf8("\xc3\xa9t.1");
    // The literal is split because A and B are hex digits and would otherwise be read as part of
    // the \xff escape. The byte cannot be decoded as UTF-8 and becomes the replacement character
    // U+FFFD in the key.
    QTest::newRow("name not UTF-8") << QByteArray("\xff"
                                                  "AB")
                                    << 2
                                    << QString::fromUtf8("\xef\xbf\xbd"
                                                         "AB.2");
    // The length of 4 keeps the x behind the zero byte in the name, where it must not reach the
    // key.
    QTest::newRow("name cut by a zero byte") << QByteArray("AB\0x", 4) << 3 << "AB.3";
}

// The same key must serve keys(), data(), the metadata and a load limited to that key.
void TestAbifReader::keysJoinNameAndNumber()
{
    QFETCH(QByteArray, name);
    QFETCH(qint32, number);
    QFETCH(QString, key);

    ParsedBytes<AbifSequenceTrace> parsed(
        TraceFixture::abif({TraceFixture::abifText(name, number, "some text")}));
    QCOMPARE(parsed.reader->keys(), QStringList {key});
    QCOMPARE(parsed.reader->data(key).toString(), QStringLiteral("some text"));
    QCOMPARE(parsed.reader->metadatas().keys(), QStringList {key});
    // Asked for by its key, the entry is found by it.
    const AbifSequenceTrace keyed(parsed.data, TraceFactory::Metadata, {key});
    QCOMPARE(keyed.metadatas(), parsed.reader->metadatas());
}

// The found column must be sorted, since the test sorts the loaded keys before comparing. Keys
// asked for may come in any order, and those that match nothing are passed over.
void TestAbifReader::readsOnlyTheKeysAsked_data()
{
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("one key") << QStringList {"SMPL.1"} << QStringList {"SMPL.1"};
    QTest::newRow("absent and present")
        << QStringList {"NONE.1", "MODL.1", "LANE.1"} << QStringList {"LANE.1", "MODL.1"};
    // A key matches by its exact text. Reading the digits as a number would take both of these for
    // SMPL.1.
    QTest::newRow("number written otherwise")
        << QStringList {"SMPL.01", "SMPL.+1"} << QStringList();
    QTest::newRow("no number") << QStringList {"SMPL", "SMPL."} << QStringList();
    QTest::newRow("other letter case") << QStringList {"smpl.1"} << QStringList();
    // Cutting the asked name to four bytes would wrongly find SMPL.1.
    QTest::newRow("name past four bytes") << QStringList {"SMPLX.1"} << QStringList();
    // Lists are no metadata items, asked for or not.
    QTest::newRow("lists") << QStringList {"LIST.1", "DATA.9"} << QStringList();
}

// Adds a list and a second SMPL.1 to the fixture, then compares a load of the asked keys with a
// load of all metadata from the same bytes.
void TestAbifReader::readsOnlyTheKeysAsked()
{
    QFETCH(QStringList, asked);
    QFETCH(QStringList, found);
    QList<Entry> entries = TraceFixture::abifTraceEntries();
    entries << TraceFixture::abifShorts("LIST", 1, {1, 2})
            << TraceFixture::abifText("SMPL", 1, "second", 18);
    const QByteArray bytes = TraceFixture::abif(entries);
    const AbifSequenceTrace all(bytes, TraceFactory::Metadata);
    const AbifSequenceTrace keyed(bytes, TraceFactory::Metadata, asked);
    QStringList keys = keyed.metadatas().keys();
    keys.sort();
    QCOMPARE(keys, found);
    for (const QString &key : found)
        QCOMPARE(describe(keyed.metadatas().value(key)), describe(all.metadatas().value(key)));
    // The later of two entries of a key, as in a load of every key.
    if (found.contains("SMPL.1"))
        QCOMPARE(keyed.metadatas().value("SMPL.1").toString(), QStringLiteral("second"));
}

// The complains column says whether the critical message is expected; the letter case of the magic
// must not cause it.
void TestAbifReader::checksMagicCaseInsensitively_data()
{
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<bool>("complains");
    QTest::newRow("ABIF") << QByteArray("ABIF") << false;
    QTest::newRow("abif") << QByteArray("abif") << false;
    QTest::newRow("Abif") << QByteArray("Abif") << false;
    QTest::newRow("ABIX") << QByteArray("ABIX") << true;
    QTest::newRow("zero bytes") << QByteArray(4, '\0') << true;
}

void TestAbifReader::checksMagicCaseInsensitively()
{
    QFETCH(QByteArray, magic);
    QFETCH(bool, complains);
    TraceFixture::AbifOptions options;
    options.magic = magic;
    // Must come before the reader is built, as the message is logged during parsing. QtTest also
    // fails the test if an announced message never appears, so this checks the complaint itself.
    if (complains)
        QTest::ignoreMessage(QtCriticalMsg, "Not an ABIF FILE");
    // Reading carries on regardless of the magic.
    ParsedBytes<AbifSequenceTrace> parsed(
        TraceFixture::abif(TraceFixture::abifTraceEntries(), options));
    QVERIFY(parsed.trace()->isValid());
}

// A main function without a GUI application is enough here. The .moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAbifReader)
#include "tst_abifreader.moc"
