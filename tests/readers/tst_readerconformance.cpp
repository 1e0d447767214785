/*
 * Runs one set of Qt tests against both the ABIF and the SCF reader, so that both answer alike to
 * whole, cut, damaged and unreadable input. The base class holds the tests and asks its subclass,
 * through virtual methods, for fixtures and for readers over a device, bytes in memory or a paged
 * file. Fixtures become data rows; a test fetches one, builds a reader, turns it into a trace and
 * compares that with what the fixture says the file holds. The tests share a temporary directory,
 * where each uses its own file names. main runs the two subclasses in turn.
 */
#include "pagedfile.h"
#include "readertesthelpers.h"
#include "tracefactory.h"
#include "tracefixture.h"

#include <QtTest>

#include <QTemporaryDir>

#include <functional>

// What every trace reader promises, whatever its format: one test class, run once per reader.
// A format adds a subclass that supplies its fixtures and its reader.
class ReaderConformance : public QObject
{
    Q_OBJECT

public:
    // A small valid trace file and what it holds.
    struct Fixture
    {
        QByteArray bytes;
        // A prefix of this length or longer must give the full trace, a shorter one an invalid
        // trace. What follows it may only be metadata or bytes that the reader ignores.
        int traceEnd = 0; // the shortest prefix of bytes that holds the whole trace
        QHash<QChar, QVector<int>> channels;
        QByteArray bases;
        QVector<int> locations;
        QVector<int> scores;
        QString metadataKey; // one metadata item the file holds, and its value
        QString metadataValue;
        QByteArray damaged; // the same file with a trace count or offset past its end
    };

protected:
    using ReaderOfDevice = std::function<std::unique_ptr<AbstractTraceReader>(QIODevice *)>;
    using ReaderOfBytes = std::function<std::unique_ptr<AbstractTraceReader>(const QByteArray &)>;

    // Must return at least one fixture, because unreadableDeviceGivesNothing takes the first. The
    // text beside each fixture becomes its row name in the test output.
    virtual QList<QPair<QByteArray, Fixture>> fixtures() const = 0;
    virtual std::unique_ptr<AbstractTraceReader> readDevice(QIODevice *device) const = 0;
    // The default for contents belongs to this declaration. The overrides do not repeat it, so it
    // applies to the calls made through the base class, as the tests here do.
    virtual std::unique_ptr<AbstractTraceReader>
    readBytes(const QByteArray &bytes,
              TraceFactory::Contents contents = TraceFactory::AllContents) const = 0;
    virtual std::unique_ptr<AbstractTraceReader>
    readPaged(PagedFile *file,
              TraceFactory::Contents contents = TraceFactory::AllContents) const = 0;
    // The critical log line of a reader given fewer than four bytes; null for none.
    virtual const char *shortMagicMessage() const { return nullptr; }

private slots:
    void initTestCase();
    // Qt Test pairs slots by name: it calls the _data slot first, then runs the test once for each
    // row that it added. These private slots are inherited, so they run for each subclass object
    // given to qExec.
    void everyEntryGivesTheSameTrace_data() { addFixtureRows(); }
    void everyEntryGivesTheSameTrace();
    void truncatedTraceIsInvalid_data() { addFixtureRows(); }
    void truncatedTraceIsInvalid();
    void damagedTraceKeepsMetadata_data() { addFixtureRows(); }
    void damagedTraceKeepsMetadata();
    void unreadableDeviceGivesNothing();
    void fileCutShortWhileReadIsDamaged_data() { addFixtureRows(); }
    void fileCutShortWhileReadIsDamaged();
    void decodesOnlyWhatIsAsked_data();
    void decodesOnlyWhatIsAsked();
    void decodesOnlyTheMetadataKeysAsked_data() { addFixtureRows(); }
    void decodesOnlyTheMetadataKeysAsked();
    void traceOutlivesReaderAndFile_data() { addFixtureRows(); }
    void traceOutlivesReaderAndFile();

private:
    void addFixtureRows();
    static void compareTrace(const Trace &trace, const Fixture &fixture);

    // Deleted with its contents when the test object is destroyed.
    QTemporaryDir mDir;
};

// Lets a Fixture travel through a QVariant, which addColumn and QFETCH rely on. It has to stand
// after the complete class, at global scope, and needs Fixture to be public.
Q_DECLARE_METATYPE(ReaderConformance::Fixture)

void ReaderConformance::initTestCase()
{
    // Damaged files are logged at debug level; keep the output to what fails.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // When a check in initTestCase fails, Qt Test runs none of the test functions, so the later
    // tests may count on a usable directory.
    QVERIFY(mDir.isValid());
}

// Works only when called from a _data slot, where Qt Test has a table to fill. The column name
// must match the variable name in QFETCH(Fixture, fixture).
void ReaderConformance::addFixtureRows()
{
    QTest::addColumn<Fixture>("fixture");
    for (const auto &row : fixtures())
        QTest::newRow(row.first.constData()) << row.second;
}

// The check macros return from the function they stand in. A mismatch here marks the running test
// as failed but returns only to the caller, which then carries on with its next statement.
void ReaderConformance::compareTrace(const Trace &trace, const Fixture &fixture)
{
    QVERIFY(trace.isValid());
    QCOMPARE(trace.datas(), fixture.channels);
    QCOMPARE(trace.sequence().byteArray(), fixture.bases);
    QCOMPARE(trace.baseLocations(), fixture.locations);
    QCOMPARE(trace.baseScores(), fixture.scores);
    QCOMPARE(trace.value(fixture.metadataKey).toString(), fixture.metadataValue);
}

void ReaderConformance::everyEntryGivesTheSameTrace()
{
    QFETCH(Fixture, fixture);
    const QString path = mDir.filePath(QStringLiteral("trace"));
    {
        // The inner block closes the file, so that its bytes are flushed to disk before the
        // readers below open the same path. Opening it write-only also clears what the previous
        // row left.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(fixture.bytes), qint64(fixture.bytes.size()));
    }

    // The reader on a file it opens itself, on a buffer left after the magic (as the factory's
    // type check leaves it) and on the bytes; the factory on the name and on a buffer.
    QFile file(path);
    // The file is passed unopened. Both the reader and the trace are temporaries that live until
    // the end of the statement, so the comparison runs while the reader still exists;
    // traceOutlivesReaderAndFile covers the other case.
    compareTrace(*std::unique_ptr<Trace>(readDevice(&file)->createTrace()), fixture);
    QByteArray bytes = fixture.bytes;
    QBuffer afterMagic(&bytes);
    QVERIFY(afterMagic.open(QIODevice::ReadOnly));
    afterMagic.seek(4);
    compareTrace(*std::unique_ptr<Trace>(readDevice(&afterMagic)->createTrace()), fixture);
    compareTrace(*std::unique_ptr<Trace>(readBytes(fixture.bytes)->createTrace()), fixture);
    // Read a byte at a time as parsing asks for them: a byte that is not asked for reads as 0.
    QFile pagedFile(path);
    QVERIFY(pagedFile.open(QIODevice::ReadOnly));
    PagedFile paged(&pagedFile, 1);
    compareTrace(*std::unique_ptr<Trace>(readPaged(&paged)->createTrace()), fixture);

    std::unique_ptr<Trace> fromName(TraceFactory::createTrace(path));
    QVERIFY(fromName);
    compareTrace(*fromName, fixture);
    // Handed over closed, unlike afterMagic, so the factory has to open the device itself.
    QBuffer closed(&bytes);
    std::unique_ptr<Trace> fromDevice(TraceFactory::createTrace(&closed));
    QVERIFY(fromDevice);
    compareTrace(*fromDevice, fixture);
    // compareTrace looks at one metadata item only; this compares the whole set between the two
    // factory entries.
    QCOMPARE(fromDevice->metadatas(), fromName->metadatas());
}

// Cuts the file at each possible length and checks that validity changes exactly at traceEnd. For
// the fixture "SCF 3.00" that is 235: the first 234 bytes must give an invalid trace, the first
// 235 a valid one.
void ReaderConformance::truncatedTraceIsInvalid()
{
    QFETCH(Fixture, fixture);
    const QByteArray &whole = fixture.bytes;
    const std::unique_ptr<Trace> full(readBytes(whole)->createTrace());
    compareTrace(*full, fixture);
    // Stops one short of the full size, because the whole file has just been checked and serves as
    // the reference.
    for (int length = 0; length < whole.size(); ++length) {
        // ignoreMessage covers a single message and fails the test if that message never comes. It
        // is therefore set before each reader is built, and only for lengths 0 to 3.
        if (length < 4 && shortMagicMessage())
            QTest::ignoreMessage(QtCriticalMsg, shortMagicMessage());
        const std::unique_ptr<AbstractTraceReader> reader = readBytes(whole.left(length));
        const std::unique_ptr<Trace> trace(reader->createTrace());
        // QFAIL with a text of its own, because a plain comparison would not tell at which length
        // the loop stopped.
        if (trace->isValid() != (length >= fixture.traceEnd))
            QFAIL(qPrintable(QStringLiteral("first %1 of %2 bytes: valid %3")
                                 .arg(length)
                                 .arg(whole.size())
                                 .arg(trace->isValid())));
        // A cut inside the trace is damage; a cut after it costs metadata only.
        QCOMPARE(reader->isDamaged(), !trace->isValid());
        QCOMPARE(reader->holdsValidTrace(), trace->isValid());
        // Whether the trace is whole does not depend on what is decoded.
        if (length < 4 && shortMagicMessage())
            QTest::ignoreMessage(QtCriticalMsg, shortMagicMessage());
        // With "SCF 3.00, bases first" the base records end at byte 164 and the samples at 244. A
        // cut at 200 leaves the bases complete, yet a reader asked only for bases must still
        // report damage, since the samples are cut.
        const std::unique_ptr<AbstractTraceReader> basesOnly =
            readBytes(whole.left(length), TraceFactory::Bases);
        QCOMPARE(basesOnly->holdsValidTrace(), trace->isValid());
        QCOMPARE(basesOnly->isDamaged(), reader->isDamaged());
        if (trace->isValid()) {
            QCOMPARE(trace->datas(), full->datas());
            QCOMPARE(trace->baseScores(), full->baseScores());
            QCOMPARE(trace->sequence().byteArray(), full->sequence().byteArray());
        }
    }
}

// Damage to one part of the trace empties every part of it, while the metadata stays readable. In
// the ABIF fixture only the PLOC offset is wrong, and the channels, bases and scores must still
// come back empty.
void ReaderConformance::damagedTraceKeepsMetadata()
{
    QFETCH(Fixture, fixture);
    const std::unique_ptr<AbstractTraceReader> reader = readBytes(fixture.damaged);
    QVERIFY(reader->isDamaged());
    QVERIFY(reader->datas().isEmpty());
    QVERIFY(reader->sequence().byteArray().isEmpty());
    QVERIFY(reader->baseLocations().isEmpty());
    QVERIFY(reader->baseScores().isEmpty());
    QCOMPARE(reader->metadatas().value(fixture.metadataKey).toString(), fixture.metadataValue);
    QVERIFY(!std::unique_ptr<Trace>(reader->createTrace())->isValid());
}

void ReaderConformance::decodesOnlyWhatIsAsked_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<int>("contents");
    using F = TraceFactory;
    // The masks travel as int, a type Qt Test already knows, and the test turns them back into
    // TraceFactory::Contents.
    const QPair<const char *, int> contents[] = {
        {"nothing", 0},
        {"bases", F::Bases},
        {"scores", F::Scores},
        {"locations", F::Locations},
        {"channels", F::Channels},
        {"metadata", F::Metadata},
        {"bases and scores", F::Bases | F::Scores},
        {"all but channels", F::AllContents & ~F::Channels},
    };
    // Every layout: each decodes its fields from its own places.
    for (const auto &fixture : fixtures()) {
        // One row for each pair of fixture and mask, named like "SCF 2.00: bases". With eight
        // masks, the three SCF fixtures give 24 rows.
        for (const auto &wanted : contents)
            QTest::addRow("%s: %s", fixture.first.constData(), wanted.first)
                << fixture.second << wanted.second;
    }
}

// Loads the same file with different masks. A part that was asked for must be complete, and one
// that was not must be empty, without making the load fail or warn.
void ReaderConformance::decodesOnlyWhatIsAsked()
{
    QFETCH(Fixture, fixture);
    QFETCH(int, contents);
    const TraceFactory::Contents wanted(contents);
    QByteArray bytes = fixture.bytes;
    QBuffer buffer(&bytes);
    const TraceFactory::LoadResult loaded = TraceFactory::load(&buffer, wanted);
    // The file is whole whatever is decoded of it.
    QVERIFY(loaded.ok());
    QVERIFY(loaded.trace);
    QVERIFY(loaded.warnings.isEmpty());
    const Trace &trace = *loaded.trace;
    using Channels = QHash<QChar, QVector<int>>;
    QCOMPARE(trace.datas(), wanted & TraceFactory::Channels ? fixture.channels : Channels());
    QCOMPARE(trace.sequence().byteArray(),
             wanted & TraceFactory::Bases ? fixture.bases : QByteArray());
    QCOMPARE(trace.baseLocations(),
             wanted & TraceFactory::Locations ? fixture.locations : QVector<int>());
    QCOMPARE(trace.baseScores(), wanted & TraceFactory::Scores ? fixture.scores : QVector<int>());
    QCOMPARE(trace.value(fixture.metadataKey).toString(),
             wanted & TraceFactory::Metadata ? fixture.metadataValue : QString());
    // Checks both directions: metadata that was asked for is there, and without the flag not a
    // single item slips in.
    QCOMPARE(trace.metadatas().isEmpty(), !(wanted & TraceFactory::Metadata));

    // Read a byte at a time, only what these contents need is read, and it is all there.
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    PagedFile paged(&device, 1);
    const std::unique_ptr<AbstractTraceReader> reader = readPaged(&paged, wanted);
    QVERIFY(!reader->isDamaged());
    // holdsValidTrace speaks of the file, not of what was decoded: it must be true even in the
    // "nothing" row, where the trace has no channels or bases.
    QVERIFY(reader->holdsValidTrace());
    const std::unique_ptr<Trace> pagedTrace(reader->createTrace());
    // The reference is the trace loaded above, which has the same parts left out. A field parsed
    // from bytes that were never fetched would hold zeros here.
    QCOMPARE(pagedTrace->datas(), trace.datas());
    QCOMPARE(pagedTrace->sequence().byteArray(), trace.sequence().byteArray());
    QCOMPARE(pagedTrace->baseLocations(), trace.baseLocations());
    QCOMPARE(pagedTrace->baseScores(), trace.baseScores());
    QCOMPARE(pagedTrace->metadatas(), trace.metadatas());
}

void ReaderConformance::decodesOnlyTheMetadataKeysAsked()
{
    QFETCH(Fixture, fixture);
    QByteArray bytes = fixture.bytes;
    QBuffer buffer(&bytes);
    // The second key does not occur in the file. Asking for it must neither fail the load nor add
    // an empty item.
    const TraceFactory::LoadResult loaded = TraceFactory::load(
        &buffer, TraceFactory::Metadata, {fixture.metadataKey, QStringLiteral("ABSENT.1")});
    QVERIFY(loaded.ok());
    // Compares the whole key list, so an item that was not asked for, such as LANE in the SCF
    // fixtures, would fail the test.
    QCOMPARE(loaded.trace->keys(), QStringList {fixture.metadataKey});
    QCOMPARE(loaded.trace->value(fixture.metadataKey).toString(), fixture.metadataValue);
}

void ReaderConformance::fileCutShortWhileReadIsDamaged()
{
    // Another process may cut a file short while it is read: what is gone is damage, never a
    // read outside the file's memory.
    QFETCH(Fixture, fixture);
    const QString path = mDir.filePath(QStringLiteral("shrinking"));
    QFile file(path);
    // ReadWrite alone keeps the old content, so Truncate is needed to clear the file left by the
    // previous row.
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    QCOMPARE(file.write(fixture.bytes), qint64(fixture.bytes.size()));
    PagedFile paged(&file, 1);
    // The order matters: the first bytes are fetched while the file has its full length, and it
    // shrinks afterwards. Cutting it first would only repeat the plain truncation test.
    QVERIFY(paged.fetch(0, 4));
    // Takes away just the last byte the trace needs, the smallest cut that must count as damage:
    // for "SCF 3.00", 234 bytes remain of the 235 required.
    QVERIFY(file.resize(fixture.traceEnd - 1));
    const std::unique_ptr<AbstractTraceReader> reader = readPaged(&paged);
    QVERIFY(reader->isDamaged());
    QVERIFY(!std::unique_ptr<Trace>(reader->createTrace())->isValid());
}

// Covers a device that is open but not readable and a file that does not exist. A reader still
// yields a trace object, empty and invalid, whereas the factory logs an error and returns null.
void ReaderConformance::unreadableDeviceGivesNothing()
{
    QByteArray bytes = fixtures().first().second.bytes;
    QBuffer writeOnly(&bytes);
    QVERIFY(writeOnly.open(QIODevice::WriteOnly));
    const std::unique_ptr<AbstractTraceReader> reader = readDevice(&writeOnly);
    QVERIFY(reader->datas().isEmpty());
    QVERIFY(reader->metadatas().isEmpty());
    QVERIFY(!std::unique_ptr<Trace>(reader->createTrace())->isValid());

    QTest::ignoreMessage(QtCriticalMsg, "Cannot open file");
    QVERIFY(!TraceFactory::createTrace(&writeOnly));
    // No test creates a file of this name, so opening it must fail.
    QFile missing(mDir.filePath(QStringLiteral("missing")));
    QVERIFY(readDevice(&missing)->datas().isEmpty());
}

void ReaderConformance::traceOutlivesReaderAndFile()
{
    // Nothing of the trace may point into the reader's or the file's memory.
    QFETCH(Fixture, fixture);
    const QString path = mDir.filePath(QStringLiteral("gone"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixture.bytes);
    }
    std::unique_ptr<Trace> fromFile(TraceFactory::createTrace(path));
    // Windows refuses to delete a file that is still open or mapped, so there the check also shows
    // that the factory has let go of it.
    QVERIFY(QFile::remove(path));
    std::unique_ptr<Trace> fromBytes;
    {
        QByteArray bytes = fixture.bytes;
        // fromRawData wraps the pointer without copying or owning the memory, so bytes must live
        // as long as the reader parses from it. The reader is a temporary and is gone when this
        // statement ends.
        fromBytes.reset(
            readBytes(QByteArray::fromRawData(bytes.constData(), bytes.size()))->createTrace());
        bytes.fill('\xff');
    }
    for (const Trace *trace : {fromFile.get(), fromBytes.get()}) {
        compareTrace(*trace, fixture);
        // Goes through all metadata items, where compareTrace reads one.
        for (const QString &key : trace->keys())
            trace->value(key).toString().size();
    }
}

// ABIF: the fixture's small trace, its trace tags in the directory before the metadata.
class AbifReaderConformance : public ReaderConformance
{
    Q_OBJECT

protected:
    QList<QPair<QByteArray, Fixture>> fixtures() const override
    {
        Fixture fixture;
        const QList<TraceFixture::AbifEntry> entries = TraceFixture::abifTraceEntries();
        // With eleven entries of 28 bytes each in the directory, the last 3 x 28 = 84 bytes
        // describe metadata, so the trace ends 84 bytes before the file does. More metadata
        // entries at the end are counted by themselves; a change to the trace entries must also
        // change the 8.
        fixture.bytes = TraceFixture::abif(entries);
        // The item data, then the directory: the eight trace entries, then three metadata.
        fixture.traceEnd = fixture.bytes.size() - 28 * (entries.size() - 8);
        // The values reach both signs and the largest 16-bit number. Read as unsigned 16-bit
        // values, the -1 in channel T would come out as 65535.
        fixture.channels = {{'G', {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                            {'A', {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200}},
                            {'T', {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12}},
                            {'C', {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 32767}}};
        fixture.bases = "ACG";
        fixture.locations = {2, 6, 10};
        fixture.scores = {20, 30, 40};
        fixture.metadataKey = QStringLiteral("SMPL.1");
        fixture.metadataValue = QStringLiteral("sample one");
        QList<TraceFixture::AbifEntry> damaged = entries;
        // The offset is the largest signed 32-bit number, far beyond the file. The other entries
        // stay as they are, so the metadata can still be found.
        for (TraceFixture::AbifEntry &entry : damaged) {
            if (entry.name == "PLOC")
                entry.dataOffset = 2147483647;
        }
        fixture.damaged = TraceFixture::abif(damaged);
        return {{"ABIF", fixture}};
    }
    std::unique_ptr<AbstractTraceReader> readDevice(QIODevice *device) const override
    {
        return std::make_unique<AbifSequenceTrace>(device);
    }
    std::unique_ptr<AbstractTraceReader> readBytes(const QByteArray &bytes,
                                                   TraceFactory::Contents contents) const override
    {
        return std::make_unique<AbifSequenceTrace>(bytes, contents);
    }
    std::unique_ptr<AbstractTraceReader> readPaged(PagedFile *file,
                                                   TraceFactory::Contents contents) const override
    {
        return std::make_unique<AbifSequenceTrace>(file, contents);
    }
    // truncatedTraceIsInvalid expects this line twice for each length below four, once for each of
    // its two readers. The SCF subclass keeps the null default, so there no message is awaited.
    const char *shortMagicMessage() const override { return "Not an ABIF FILE"; }
};

// SCF: both layouts, and the base records before the samples.
class ScfReaderConformance : public ReaderConformance
{
    Q_OBJECT

protected:
    QList<QPair<QByteArray, Fixture>> fixtures() const override
    {
        // Header 128 bytes, samples 4 x 10 x 2, base records 3 x 12 of which the last 3 x 3
        // (in version 2 the last 3) are spare bytes that nothing reads.
        struct Row
        {
            const char *name;
            const char *version;
            bool basesFirst;
            int traceEnd;
        };
        // Version 3 stores the base records field by field, so its nine spare bytes lie together
        // at the end and 36 - 9 = 27 count. Version 2 stores whole records, so only the last
        // record's three spare bytes can go, leaving 33. With the bases first, the samples end the
        // trace and all 36 bytes count.
        const Row rows[] = {{"SCF 3.00", "3.00", false, 128 + 80 + 27},
                            {"SCF 3.00, bases first", "3.00", true, 128 + 36 + 80},
                            {"SCF 2.00", "2.00", false, 128 + 80 + 33}};
        QList<QPair<QByteArray, Fixture>> all;
        for (const Row &row : rows) {
            TraceFixture::ScfLayout layout = TraceFixture::scfTraceLayout(row.version);
            layout.basesBeforeSamples = row.basesFirst;
            Fixture fixture;
            fixture.bytes = TraceFixture::scf(layout);
            fixture.traceEnd = row.traceEnd;
            const QByteArray letters("ACGT");
            // layout.samples is indexed in the order A, C, G, T, which the letters must follow.
            for (int c = 0; c < 4; ++c)
                fixture.channels.insert(QLatin1Char(letters.at(c)), layout.samples[c]);
            fixture.bases = layout.bases;
            fixture.locations = {1, 5, 8};
            // The 200 does not fit a signed byte; read as one it would come out as -56.
            fixture.scores = {40, 50, 200};
            fixture.metadataKey = QStringLiteral("NAME");
            fixture.metadataValue = QStringLiteral("sample 12");
            // Changed only after the valid bytes and the expected values were taken from the
            // layout. Thirty samples in four channels of two bytes need 240 bytes, where 80 were
            // written.
            layout.samplesCount = 30;
            fixture.damaged = TraceFixture::scf(layout);
            all.append({row.name, fixture});
        }
        return all;
    }
    std::unique_ptr<AbstractTraceReader> readDevice(QIODevice *device) const override
    {
        return std::make_unique<ScfSequenceTrace>(device);
    }
    std::unique_ptr<AbstractTraceReader> readBytes(const QByteArray &bytes,
                                                   TraceFactory::Contents contents) const override
    {
        return std::make_unique<ScfSequenceTrace>(bytes, contents);
    }
    std::unique_ptr<AbstractTraceReader> readPaged(PagedFile *file,
                                                   TraceFactory::Contents contents) const override
    {
        return std::make_unique<ScfSequenceTrace>(file, contents);
    }
};

// Written out because QTEST_MAIN and its relatives run a single test object. The second run takes
// place even if the first fails, and the results are joined with |= so that a failure in either
// leaves a non-zero exit status.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AbifReaderConformance abif;
    ScfReaderConformance scf;
    int status = QTest::qExec(&abif, argc, argv);
    status |= QTest::qExec(&scf, argc, argv);
    return status;
}

#include "tst_readerconformance.moc"
