#include "readertesthelpers.h"
#include "tracefixture.h"

#include <QtTest>

using Entry = TraceFixture::AbifEntry;

// Damaged ABIF files: whatever the counts, sizes and offsets say, reading ends, stays inside
// the file, and a trace that was not read whole is not valid.
class TestAbifDamaged : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rootEntryCutShortGivesNoDirectory();
    void hostileRootEntry_data();
    void hostileRootEntry();
    void hostileTraceEntry_data();
    void hostileTraceEntry();
    void metadataEntryPastTheEndReadsWhatIsThere();
    void entriesSharingDataAreBounded();
    void metadataPastTheBudgetIsSkipped();

private:
    // The fixture trace with one entry changed by edit.
    static QByteArray withEntry(const QByteArray &name, qint32 number,
                                const std::function<void(Entry &)> &edit);
};

void TestAbifDamaged::initTestCase()
{
    // Damaged files are logged at debug level; keep the output to what fails.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

QByteArray TestAbifDamaged::withEntry(const QByteArray &name, qint32 number,
                                      const std::function<void(Entry &)> &edit)
{
    QList<Entry> entries = TraceFixture::abifTraceEntries();
    for (Entry &entry : entries) {
        if (entry.name == name && entry.number == number)
            edit(entry);
    }
    return TraceFixture::abif(entries);
}

void TestAbifDamaged::rootEntryCutShortGivesNoDirectory()
{
    // The cut at every length is in the reader conformance test; a root entry that the file
    // cuts short says nothing about the directory.
    const QByteArray whole = TraceFixture::validAbif();
    for (int length = 0; length < 34; ++length) {
        if (length < 4)
            QTest::ignoreMessage(QtCriticalMsg, "Not an ABIF FILE");
        ParsedBytes<AbifSequenceTrace> parsed(whole.left(length));
        QCOMPARE(parsed.reader->keys(), QStringList());
        QVERIFY(parsed.reader->isDamaged());
    }
}

void TestAbifDamaged::hostileRootEntry_data()
{
    QTest::addColumn<qint32>("rootCount");
    QTest::addColumn<qint32>("rootOffset"); // -1: the real one
    QTest::addColumn<int>("expectedEntries");
    QTest::addColumn<bool>("valid");

    // A count past the end reads the entries that are there: the trace is whole when its own
    // entries are among them.
    const int real = TraceFixture::abifTraceEntries().size();
    QTest::newRow("largest count") << qint32(2147483647) << -1 << real << true;
    QTest::newRow("one too many") << qint32(real + 1) << -1 << real << true;
    QTest::newRow("negative count") << qint32(-5) << -1 << 0 << false;
    QTest::newRow("smallest count") << qint32(-2147483647 - 1) << -1 << 0 << false;
    QTest::newRow("zero count") << qint32(0) << -1 << 0 << false;
    QTest::newRow("offset past the end") << qint32(real) << qint32(2147483647) << 0 << false;
    QTest::newRow("negative offset") << qint32(real) << qint32(-2147483647 - 1) << 0 << false;
    QTest::newRow("offset in the header, huge count")
        << qint32(2147483647) << qint32(0) << -2 << false; // -2: whatever fits
}

void TestAbifDamaged::hostileRootEntry()
{
    QFETCH(qint32, rootCount);
    QFETCH(qint32, rootOffset);
    QFETCH(int, expectedEntries);
    QFETCH(bool, valid);

    TraceFixture::AbifOptions options;
    options.rootCount = rootCount;
    if (rootOffset != -1)
        options.rootOffset = rootOffset;
    const QByteArray bytes = TraceFixture::abif(TraceFixture::abifTraceEntries(), options);
    ParsedBytes<AbifSequenceTrace> parsed(bytes);
    if (expectedEntries >= 0)
        QCOMPARE(parsed.reader->keys().size(), expectedEntries);
    QVERIFY(parsed.reader->keys().size() <= bytes.size() / 28);
    QCOMPARE(parsed.trace()->isValid(), valid);
}

void TestAbifDamaged::hostileTraceEntry_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<qint32>("number");
    QTest::addColumn<qint32>("dataSize"); // 0: keep
    QTest::addColumn<qint32>("dataOffset"); // 0: keep

    const qint32 maxInt = 2147483647;
    const qint32 minInt = -2147483647 - 1;
    QTest::newRow("DATA.10 huge size") << QByteArray("DATA") << 10 << maxInt << 0;
    QTest::newRow("DATA.10 negative size") << QByteArray("DATA") << 10 << -24 << 0;
    QTest::newRow("DATA.10 smallest size") << QByteArray("DATA") << 10 << minInt << 0;
    QTest::newRow("DATA.10 offset past the end") << QByteArray("DATA") << 10 << 0 << maxInt;
    QTest::newRow("DATA.10 negative offset") << QByteArray("DATA") << 10 << 0 << minInt;
    QTest::newRow("DATA.9 one past the end") << QByteArray("DATA") << 9 << 0 << 1000000;
    QTest::newRow("PLOC.1 huge size") << QByteArray("PLOC") << 1 << maxInt << 0;
    QTest::newRow("PLOC.1 offset past the end") << QByteArray("PLOC") << 1 << 0 << maxInt;
    QTest::newRow("PBAS.1 huge size") << QByteArray("PBAS") << 1 << 1000000 << 0;
    QTest::newRow("PCON.1 offset past the end") << QByteArray("PCON") << 1 << 5 << maxInt;
}

void TestAbifDamaged::hostileTraceEntry()
{
    QFETCH(QByteArray, name);
    QFETCH(qint32, number);
    QFETCH(qint32, dataSize);
    QFETCH(qint32, dataOffset);

    const QByteArray bytes = withEntry(name, number, [&](Entry &entry) {
        if (dataSize != 0)
            entry.dataSize = dataSize;
        if (dataOffset != 0)
            entry.dataOffset = dataOffset;
    });
    ParsedBytes<AbifSequenceTrace> parsed(bytes);
    QVERIFY(parsed.reader->isDamaged());
    QVERIFY(!parsed.trace()->isValid());
    // What could be read is still there.
    QCOMPARE(parsed.reader->metadatas().value("SMPL.1").toString(), QStringLiteral("sample one"));
    // Decoding the damaged entry reads no more than the file holds.
    const QVariant value =
        parsed.reader->data(QStringLiteral("%1.%2").arg(QString::fromLatin1(name)).arg(number));
    if (value.type() == QVariant::List)
        QVERIFY(value.toList().size() <= bytes.size());
    else
        QVERIFY(value.toString().size() <= bytes.size());
}

void TestAbifDamaged::metadataEntryPastTheEndReadsWhatIsThere()
{
    // Text that runs past the end gives the bytes that are there; an offset past the end
    // gives an empty text. Neither is part of the trace, which stays valid.
    QList<Entry> entries = TraceFixture::abifTraceEntries();
    entries << TraceFixture::abifText("CMNT", 1, "a comment");
    entries.last().dataOffset = 2147483647;
    QByteArray bytes = TraceFixture::abif(entries);

    ParsedBytes<AbifSequenceTrace> parsed(bytes);
    QVERIFY(parsed.trace()->isValid());
    QCOMPARE(parsed.reader->metadatas().value("CMNT.1").toString(), QString());

    // The last 28 bytes of the file are the directory's last entry: point MCHN.1 there with
    // a size that runs far past the end.
    entries.last() = TraceFixture::abifText("MCHN", 1, "abcdefgh");
    bytes = TraceFixture::abif(entries);
    const qint32 lastEntry = bytes.size() - 28;
    entries.last().dataOffset = lastEntry;
    entries.last().dataSize = 1000;
    bytes = TraceFixture::abif(entries);
    ParsedBytes<AbifSequenceTrace> cut(bytes);
    QVERIFY(cut.trace()->isValid());
    QCOMPARE(cut.reader->metadatas().value("MCHN.1").toString(), QStringLiteral("MCHN"));
}

void TestAbifDamaged::entriesSharingDataAreBounded()
{
    // 400 channels and 400 texts that all point at one item of 40,000 bytes: decoding them
    // all would take 400 times the file. The reader stops and the trace is not valid.
    const int count = 400;
    QList<Entry> entries = TraceFixture::abifTraceEntries();
    entries << TraceFixture::abifRaw("BIG_", 1, 2, 1, QByteArray(40000, 'x'));
    QByteArray order(count, 'A');
    for (int i = 0; i < count; ++i)
        order[i] = char(i % 200 + 40);
    for (Entry &entry : entries) {
        if (entry.name == "FWO_")
            entry = TraceFixture::abifText("FWO_", 1, order);
    }
    const qint32 bigOffset = TraceFixture::abif(entries).indexOf(QByteArray(40000, 'x'));
    for (int i = 0; i < count; ++i) {
        Entry shared = TraceFixture::abifRaw("DATA", 100 + i, 4, 2, QByteArray());
        shared.dataSize = 40000;
        shared.dataOffset = bigOffset;
        entries << shared;
        shared.name = "TEXT";
        shared.elementType = 2;
        entries << shared;
    }
    // The DATA.9 to DATA.12 of the fixture give way to shared ones.
    for (Entry &entry : entries) {
        if (entry.name == "DATA" && entry.number >= 9 && entry.number < 100)
            entry.number += 91;
    }
    const QByteArray bytes = TraceFixture::abif(entries);
    ParsedBytes<AbifSequenceTrace> parsed(bytes);
    QVERIFY(parsed.reader->isDamaged());
    QVERIFY(!parsed.trace()->isValid());
    qint64 decoded = 0;
    for (const QVariant &value : parsed.reader->metadatas())
        decoded += value.toString().size();
    QVERIFY(decoded <= 4 * bytes.size() + 64 * 1024);
}

void TestAbifDamaged::metadataPastTheBudgetIsSkipped()
{
    // 300 texts that all point at one block of 20,000 bytes ask for six million bytes from a
    // file of 30,000: the texts past the decoding budget are left out, the trace stays whole.
    const int count = 300;
    const int blockSize = 20000;
    QList<Entry> entries = TraceFixture::abifTraceEntries();
    entries << TraceFixture::abifRaw("BIG_", 1, 2, 1, QByteArray(blockSize, 'x'));
    const qint32 blockOffset = TraceFixture::abif(entries).indexOf(QByteArray(blockSize, 'x'));
    for (int i = 0; i < count; ++i) {
        Entry shared = TraceFixture::abifRaw("TEXT", i + 1, 2, 1, QByteArray());
        shared.dataSize = blockSize;
        shared.dataOffset = blockOffset;
        entries << shared;
    }
    const QByteArray bytes = TraceFixture::abif(entries);
    ParsedBytes<AbifSequenceTrace> parsed(bytes);
    QVERIFY(!parsed.reader->isDamaged());
    const std::unique_ptr<Trace> trace = parsed.trace();
    QVERIFY(trace->isValid());
    ParsedBytes<AbifSequenceTrace> plain(TraceFixture::validAbif());
    QCOMPARE(trace->datas(), plain.trace()->datas());
    QCOMPARE(trace->sequence().byteArray(), QByteArray("ACG"));

    const QHash<QString, QVariant> &meta = parsed.reader->metadatas();
    QCOMPARE(meta.value("SMPL.1").toString(), QStringLiteral("sample one"));
    int texts = 0;
    qint64 decoded = 0;
    for (auto it = meta.cbegin(); it != meta.cend(); ++it) {
        decoded += it.value().toString().size();
        if (it.key().startsWith(QLatin1String("TEXT."))) {
            ++texts;
            QCOMPARE(it.value().toString().size(), blockSize);
        }
    }
    QVERIFY(texts > 0);
    QVERIFY(texts < count);
    QVERIFY(decoded <= 4 * bytes.size() + 64 * 1024);
}

QTEST_GUILESS_MAIN(TestAbifDamaged)
#include "tst_abifdamaged.moc"
