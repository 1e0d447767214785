/*
 * Checks how TraceFactory recognises a trace by its first four bytes and what callers get back
 * from a path, an open or closed device, or load(). Contents are held in a QBuffer or written to a
 * QTemporaryDir, which removes its files when the test function returns. The filetype tests cover
 * recognition alone, the createTrace tests the step from bytes to a trace, and the load tests the
 * reason for a failure. The last test reads real files and is skipped for those that are absent.
 */
#include "trace.h"
#include "tracefactory.h"
#include "tracefixture.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestTraceFactory : public QObject
{
    Q_OBJECT

private slots:
    void filetype_data();
    void filetype();
    void deviceStaysOpenAfterKnownMagic();
    void unopenableFile();
    void unknownFileGivesNoTrace();
    void suffixesOfTheKnownFormats();
    void deviceEntry_data();
    void deviceEntry();
    void loadTellsWhy_data();
    void loadTellsWhy();
    void corpusFilesGiveValidTraces_data();
    void corpusFilesGiveValidTraces();
};

void TestTraceFactory::filetype_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("type");
    // The length is given so that the zero byte after the magic is kept.
    QTest::newRow("ABIF") << QByteArray("ABIF\0\x65", 6) << int(TraceFactory::AbifFile);
    QTest::newRow("abif") << QByteArray("abif....") << int(TraceFactory::AbifFile);
    // Upper and lower case may be mixed, and four bytes are enough: nothing has to follow the
    // magic.
    QTest::newRow("Abif") << QByteArray("Abif") << int(TraceFactory::AbifFile);
    QTest::newRow(".SCF") << QByteArray(".SCF....") << int(TraceFactory::ScfFile);
    QTest::newRow(".scf") << QByteArray(".scf\0\0", 6) << int(TraceFactory::ScfFile);
    // One byte short of a magic, so the read comes up short and nothing matches.
    QTest::newRow("three bytes") << QByteArray("ABI") << int(TraceFactory::UnsupportedFile);
    QTest::newRow("empty") << QByteArray() << int(TraceFactory::UnsupportedFile);
    QTest::newRow("text") << QByteArray("This is a fake trace file\n")
                          << int(TraceFactory::UnsupportedFile);
    QTest::newRow("magic not at start")
        << QByteArray(" ABIF") << int(TraceFactory::UnsupportedFile);
}

void TestTraceFactory::filetype()
{
    QFETCH(QByteArray, content);
    QFETCH(int, type);

    QBuffer buffer(&content);
    // The buffer is still closed here; filetype() opens it itself.
    QCOMPARE(TraceFactory::filetype(&buffer), type);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("trace"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Writes the buffered bytes to disk before the path is opened a second time below.
    file.close();
    // The path and the device must give the same answer for the same bytes.
    QCOMPARE(TraceFactory::filetype(path), type);
    if (type == TraceFactory::UnsupportedFile) {
        // After an unknown magic the device is closed again, while a known one leaves it open.
        QVERIFY(!buffer.isOpen());
        QVERIFY(!TraceFactory::createTrace(path));
    }
}

void TestTraceFactory::deviceStaysOpenAfterKnownMagic()
{
    QByteArray content("ABIFrest");
    QBuffer buffer(&content);
    QCOMPARE(TraceFactory::filetype(&buffer), int(TraceFactory::AbifFile));
    QVERIFY(buffer.isOpen());
    // The four magic bytes have been read and the position is not put back, so code that goes on
    // with this device starts behind them.
    QCOMPARE(buffer.pos(), qint64(4));
}

void TestTraceFactory::unopenableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.ab1"));
    // Each call covers one message, and the test fails if that message never comes. That is why it
    // is repeated before each attempt to open.
    QTest::ignoreMessage(QtCriticalMsg, "Cannot open file");
    QCOMPARE(TraceFactory::filetype(missing), int(TraceFactory::UnsupportedFile));
    QTest::ignoreMessage(QtCriticalMsg, "Cannot open file");
    QVERIFY(!TraceFactory::createTrace(missing));
    // A directory exists but cannot be read as a file.
    QTest::ignoreMessage(QtCriticalMsg, "Cannot open file");
    QVERIFY(!TraceFactory::createTrace(dir.path()));
}

void TestTraceFactory::unknownFileGivesNoTrace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The suffix is that of a real trace, which shows that the content decides and not the name.
    const QString path = dir.filePath(QStringLiteral("fake.ab1"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("GIF89a");
    file.close();
    QVERIFY(!TraceFactory::createTrace(path));
}

void TestTraceFactory::suffixesOfTheKnownFormats()
{
    // The order is part of the comparison, and the suffixes come without a dot.
    QCOMPARE(TraceFactory::suffixes(), QStringList({"ab1", "abi", "abif", "scf"}));
}

void TestTraceFactory::deviceEntry_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("opened"); // whether the buffer is open before the call
    QTest::addColumn<int>("bases"); // -1: no trace

    QTest::newRow("ABIF") << TraceFixture::validAbif() << false << 3;
    QTest::newRow("ABIF, buffer open") << TraceFixture::validAbif() << true << 3;
    QTest::newRow("SCF") << TraceFixture::validScf() << false << 3;
    // Only the four magic bytes are replaced; mid(4) keeps the rest of the valid file.
    QTest::newRow("lower-case magic")
        << QByteArray(".scf" + TraceFixture::validScf().mid(4)) << false << 3;
    QTest::newRow("unknown") << QByteArray("GIF89a") << false << -1;
    QTest::newRow("empty") << QByteArray() << false << -1;
}

void TestTraceFactory::deviceEntry()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opened);
    QFETCH(int, bases);

    QBuffer buffer(&content);
    if (opened) {
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // Leaves the device in the middle of the magic. createTrace() has to go back to the start,
        // or it would see "IF" first and find no known format.
        buffer.seek(2);
    }
    // The caller owns the returned trace, so it is put into a unique_ptr at once.
    const std::unique_ptr<Trace> trace(TraceFactory::createTrace(&buffer));
    QCOMPARE(bool(trace), bases >= 0);
    if (trace) {
        QVERIFY(trace->isValid());
        QCOMPARE(trace->baseCount(), bases);
    }
}

void TestTraceFactory::loadTellsWhy_data()
{
    QTest::addColumn<QString>("name"); // a file written with content; "-" for none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("type");

    using F = TraceFactory;
    QTest::newRow("ABIF") << "t.ab1" << TraceFixture::validAbif() << int(F::NoError)
                          << int(F::AbifFile);
    QTest::newRow("SCF") << "t.scf" << TraceFixture::validScf() << int(F::NoError)
                         << int(F::ScfFile);
    QTest::newRow("text") << "fake.ab1" << QByteArray("This is a fake trace file\n")
                          << int(F::NotATrace) << int(F::UnsupportedFile);
    QTest::newRow("empty") << "empty.ab1" << QByteArray() << int(F::NotATrace)
                           << int(F::UnsupportedFile);
    // The first 200 bytes still hold the magic, so the format is known and the error is Damaged,
    // not NotATrace.
    QTest::newRow("ABIF cut short")
        << "cut.ab1" << TraceFixture::validAbif().left(200) << int(F::Damaged) << int(F::AbifFile);
    QTest::newRow("SCF cut short")
        << "cut.scf" << TraceFixture::validScf().left(200) << int(F::Damaged) << int(F::ScfFile);
    // Whole, but nothing to show: channels without called bases.
    QTest::newRow("SCF without bases")
        << "nobases.scf" << TraceFixture::scfTrace({{1}, {2}, {3}, {4}}, "", {}, "")
        << int(F::Damaged) << int(F::ScfFile);
    QTest::newRow("missing") << "-" << QByteArray() << int(F::CannotOpen)
                             << int(F::UnsupportedFile);
}

void TestTraceFactory::loadTellsWhy()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QFETCH(int, type);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("missing.ab1"));
    if (name != QLatin1String("-")) {
        path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when it goes out of scope at the end of this block,
        // before load() reads it.
        file.write(content);
    } else {
        // Only the missing file logs anything. Announcing the message for the other rows would
        // make them fail.
        QTest::ignoreMessage(QtCriticalMsg, "Cannot open file");
    }
    const TraceFactory::LoadResult loaded = TraceFactory::load(path);
    QCOMPARE(int(loaded.error), error);
    // The type is reported for damaged files as well, and is UnsupportedFile where no format was
    // recognised.
    QCOMPARE(loaded.type, type);
    QCOMPARE(loaded.ok(), error == TraceFactory::NoError);
    // Only a file that cannot be opened brings a text of its own; for the other errors the code
    // has to be enough.
    QCOMPARE(loaded.errorString.isEmpty(), error != TraceFactory::CannotOpen);
    // A damaged file still gives what could be read, never a valid trace.
    QCOMPARE(bool(loaded.trace), error == TraceFactory::NoError || error == TraceFactory::Damaged);
    if (loaded.trace)
        QCOMPARE(loaded.trace->isValid(), loaded.ok());
}

void TestTraceFactory::corpusFilesGiveValidTraces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bases");
    QTest::newRow("ABIF") << "3730.ab1" << 1165;
    QTest::newRow("SCF version 3") << "version3.scf" << 1106;
    QTest::newRow("SCF version 2") << "version2.scf" << 1106;
}

void TestTraceFactory::corpusFilesGiveValidTraces()
{
    QFETCH(QString, name);
    QFETCH(int, bases);
    // The macro has to be a string literal, as it is joined with "/" at compile time.
    const QString path = QStringLiteral(VELUTRA_CORPUS_DIR "/") + name;
    // Skips this row only; the other corpus files are still tried.
    if (!QFile::exists(path))
        QSKIP("the trace corpus is not at hand");
    const std::unique_ptr<Trace> trace(TraceFactory::createTrace(path));
    QVERIFY(trace);
    QVERIFY(trace->isValid());
    QCOMPARE(trace->baseCount(), bases);
    QCOMPARE(trace->basesAvaible(), QList<QChar>({'A', 'C', 'G', 'T'}));
}

QTEST_GUILESS_MAIN(TestTraceFactory)
#include "tst_tracefactory.moc"
