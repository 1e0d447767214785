/*
 * Writes traces with ScfWriter::toBytes and checks that reading the bytes back gives the same
 * read. Corpus files go the long way: TraceFactory loads them, some get edited calls, and the
 * written file is read by TraceFactory and by io_lib's scf_dump, whose printout runScfDump() turns
 * into a Dump. Small traces built in the tests cover sample limits, qualities, comments and a
 * trace without bases through ScfSequenceTrace on a buffer. expectedScore() says which quality a
 * call should have after the round trip.
 */
#include "scfsequencetrace.h"
#include "scfwriter.h"
#include "testfiles.h"
#include "trace.h"
#include "tracefactory.h"

#include <QBuffer>
#include <QDate>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

#include <array>
#include <memory>

class TestScfWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void corpusReadsReopenIdentically_data();
    void corpusReadsReopenIdentically();
    void samplesOutsideTheFormatAndUnevenChannels();
    void qualitiesOfCallsWithoutAProbability();
    void invalidTraceGivesNothing();
    void comments_data();
    void comments();

private:
    // One folder for the whole run; the written SCF files go away with it.
    QTemporaryDir mDir;
};

namespace {

const QString corpus = QStringLiteral(VELUTRA_CORPUS_DIR);
// The position of a letter here is its channel number throughout: A 0, C 1, G 2, T 3. The arrays
// in Dump and the comparison with qualityChannel() depend on this order.
const QByteArray channelLetters = QByteArrayLiteral("ACGT");

// What io_lib's scf_dump prints of a file.
struct Dump
{
    QHash<QString, QString> header; // field name to value
    QByteArray letters;
    QVector<int> peaks;
    std::array<QVector<int>, 4> probabilities;
    std::array<QVector<int>, 4> traces;
    QByteArray comments;
};

// Runs the tool on the file and sorts its printout by section into dump. The lists are appended
// to, so dump must come in fresh. On false, error says why and dump may be unfilled.
bool runScfDump(const QString &path, Dump *dump, QString *error)
{
    QProcess process;
    process.start(QStringLiteral("scf_dump"), {path});
    // waitForFinished() is also false when the program could not start or is still running after
    // 30 seconds; the exit status then catches a crash and the exit code a file the tool refuses.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = QStringLiteral("scf_dump failed: ") +
            QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    const QByteArray output = process.readAllStandardOutput();
    // The comments are cut off first, because their free text must not be parsed as sections or
    // fields. The marker is 11 bytes long, hence the offset below.
    const int commentsAt = output.indexOf("[Comments]\n");
    if (commentsAt < 0) {
        *error = QStringLiteral("no comment section");
        return false;
    }
    // The block as stored, then the newline that scf_dump adds.
    dump->comments = output.mid(commentsAt + 11);
    dump->comments.chop(1);

    QString section;
    for (const QByteArray &raw : output.left(commentsAt).split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (line.startsWith(QLatin1Char('['))) {
            section = line;
            continue;
        }
        // What stands before the first '#' is the data, with runs of blanks made single so that it
        // splits cleanly. Blank lines and pure remarks end up empty and are passed over.
        const QString data = line.section(QLatin1Char('#'), 0, 0).simplified();
        if (data.isEmpty())
            continue;
        // Header lines have the value first and the name after the '#': "3.00 # version" is stored
        // as version = 3.00.
        if (section == QLatin1String("[Header]")) {
            dump->header.insert(line.section(QLatin1Char('#'), 1).trimmed(), data);
        } else if (section == QLatin1String("[Bases]")) {
            // Six fields are expected: the letter, its peak, and the probabilities for A, C, G and
            // T at indexes 2 to 5.
            const QStringList fields = data.split(QLatin1Char(' '));
            dump->letters.append(fields.at(0).toLatin1());
            dump->peaks.append(fields.at(1).toInt());
            for (int c = 0; c < 4; ++c)
                dump->probabilities[c].append(fields.at(2 + c).toInt());
        } else if (section.endsWith(QLatin1String("_Trace]"))) {
            // The letter follows the bracket: "[C_Trace]" gives 'C', channel 1.
            const int c = channelLetters.indexOf(section.at(1).toLatin1());
            dump->traces[c].append(data.toInt());
        }
    }
    return true;
}

// Gives the path back, or an empty string when writing failed, so the caller has one value to
// check.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    return TestFiles::write(path, bytes) ? path : QString();
}

// The quality a call keeps in the file: its own letter's probability, or for an N or an
// ambiguity code that of the code's first letter.
int expectedScore(const Trace &trace, int i)
{
    // Every nucleotide code keeps its quality; other bytes have no place for one.
    if (ScfSequenceTrace::qualityChannel(trace.sequence().at(i)) < 0 ||
        i >= trace.baseScores().size())
        return 0;
    // A probability takes one byte in the file, so a score of 300 comes back as 255.
    return qMin(trace.baseScores().at(i), 255);
}

// The same item can be a typed value in one trace and raw bytes in the other; both are brought to
// text before they are compared.
QString metadataText(const QVariant &value)
{
    return value.type() == QVariant::ByteArray ? QString::fromUtf8(value.toByteArray())
                                               : value.toString();
}

// A small valid trace, four flat channels of ten samples and one base A at sample 5 with score 30,
// so that the comments depend on the metadata alone.
Trace traceOf(const QHash<QString, QVariant> &metadatas)
{
    QHash<QChar, QVector<int>> channels;
    for (const char letter : channelLetters)
        channels.insert(QLatin1Char(letter), QVector<int>(10, 1));
    return Trace(channels, {5}, {30}, Sequence("A"), metadatas);
}

} // namespace

void TestScfWriter::initTestCase()
{
    QVERIFY(mDir.isValid());
}

void TestScfWriter::corpusReadsReopenIdentically_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("edited");
    for (const char *name : {"3730.ab1", "310.ab1", "3100.ab1", "A6_1-DB3.ab1", "empty.ab1",
                             "no_smpl1.ab1", "nonascii_encoding.ab1", "13-pilE-F.scf",
                             "chad100.scf", "version3.scf", "plate/Dmel_BBDCN941-10_1_F.ab1"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("3730.ab1 with edited calls") << QStringLiteral("3730.ab1") << true;
    QTest::newRow("version3.scf with edited calls") << QStringLiteral("version3.scf") << true;
}

void TestScfWriter::corpusReadsReopenIdentically()
{
    QFETCH(QString, file);
    QFETCH(bool, edited);
    if (!QFile::exists(corpus + QLatin1Char('/') + file))
        QSKIP("the trace corpus is not at hand");
    if (QStandardPaths::findExecutable(QStringLiteral("scf_dump")).isEmpty())
        QSKIP("io_lib's scf_dump is not installed");

    std::unique_ptr<Trace> trace(TraceFactory::createTrace(corpus + QLatin1Char('/') + file));
    QVERIFY(trace && trace->isValid());
    if (edited) {
        // Each index counts in the read as the edits before it left it. The edits cover an
        // ambiguity code, an insertion, a removal and a call added behind the last base, where the
        // index equals baseCount().
        QVERIFY(trace->replaceCalls(3, "TTK"));
        QVERIFY(trace->insertCall(10, 'G'));
        QVERIFY(trace->removeCall(20));
        QVERIFY(trace->insertCall(trace->baseCount(), 'A'));
    }

    const QByteArray bytes = ScfWriter::toBytes(*trace);
    // Only the file name is used, so "plate/x.ab1" becomes "x.ab1.scf" and needs no subfolder.
    const QString path = writeFile(mDir.filePath(QFileInfo(file).fileName() + ".scf"), bytes);
    QVERIFY(!path.isEmpty());

    // Read back by Velutra: the same read, the qualities of the calls that have a place for
    // one, and every metadata item that fits a comment line.
    std::unique_ptr<Trace> reopened(TraceFactory::createTrace(path));
    QVERIFY(reopened && reopened->isValid());
    for (const char letter : channelLetters)
        QCOMPARE(reopened->data(QLatin1Char(letter)), trace->data(QLatin1Char(letter)));
    QCOMPARE(reopened->baseLocations(), trace->baseLocations());
    QCOMPARE(reopened->shiftBaseLocations(), trace->shiftBaseLocations());
    QCOMPARE(reopened->sequence().byteArray(), trace->sequence().byteArray());
    // The file has a quality for each base, even where the original had fewer scores than bases.
    QCOMPARE(reopened->baseScores().size(), trace->baseCount());
    for (int i = 0; i < trace->baseCount(); ++i)
        QCOMPARE(reopened->baseScores().at(i), expectedScore(*trace, i));
    int itemsKept = 0;
    for (const QString &key : trace->keys()) {
        const QString value = metadataText(trace->value(key));
        // Calls and qualities have their own place in the file and are not repeated as comments. A
        // '=' would blur where the key ends, and a newline would end the comment early.
        if (key.startsWith(QLatin1String("PBAS.")) || key.startsWith(QLatin1String("PCON.")) ||
            key.contains(QLatin1Char('=')) || value.contains(QLatin1Char('=')) ||
            value.contains(QLatin1Char('\n')) || !trace->value(key).isValid())
            continue;
        QVERIFY2(reopened->keys().contains(key), qPrintable(key));
        // White space is simplified on writing, so the original is simplified before the
        // comparison.
        QCOMPARE(metadataText(reopened->value(key)), value.simplified());
        ++itemsKept;
    }
    // The sample name of an ABIF read must also turn up under the SCF key NAME.
    if (trace->metadatas().contains(QStringLiteral("SMPL.1")))
        QCOMPARE(metadataText(reopened->value(QStringLiteral("NAME"))),
                 trace->value(QStringLiteral("SMPL.1")).toString().simplified());
    // At least as many, not exactly: keys made by the writer, such as NAME, come on top of the
    // copied ones.
    QVERIFY(reopened->metadatas().size() >= itemsKept);

    // Read back by io_lib.
    Dump dump;
    QString error;
    QVERIFY2(runScfDump(path, &dump, &error), qPrintable(error));
    QCOMPARE(dump.header.value(QStringLiteral("version")), QStringLiteral("3.00"));
    // Two bytes a sample, which is what lets values up to 65535 through.
    QCOMPARE(dump.header.value(QStringLiteral("sample_size")), QStringLiteral("2"));
    QCOMPARE(dump.header.value(QStringLiteral("samples")).toInt(), trace->length());
    QCOMPARE(dump.header.value(QStringLiteral("bases")).toInt(), trace->baseCount());
    QCOMPARE(dump.letters, trace->sequence().byteArray());
    QCOMPARE(dump.peaks, trace->baseLocations());
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(dump.traces[c], trace->data(QLatin1Char(channelLetters.at(c))));
        for (int i = 0; i < trace->baseCount(); ++i) {
            // A call has its quality in one channel; the other three must hold 0 for it.
            const bool own = ScfSequenceTrace::qualityChannel(trace->sequence().at(i)) == c;
            QCOMPARE(dump.probabilities[c].at(i), own ? expectedScore(*trace, i) : 0);
        }
    }
    // Compared as bytes, so the order of the items and the line ends count too.
    QCOMPARE(dump.comments, ScfWriter::comments(*trace));
}

void TestScfWriter::samplesOutsideTheFormatAndUnevenChannels()
{
    // Channel values the format cannot hold, and channels of other lengths than A's: the file
    // still has four channels of one length, with every value that fits kept.
    QHash<QChar, QVector<int>> channels;
    // 70000 is held at 65535 and -5 at 0. The six values are filled up with two zeros to the eight
    // of G, the longest channel.
    channels.insert(QLatin1Char('A'), {0, 1, 65535, 70000, -5, 3});
    channels.insert(QLatin1Char('C'), {7, 8});
    // T is not inserted at all, and still comes back as eight zeros.
    channels.insert(QLatin1Char('G'), {1, 2, 3, 4, 5, 6, 9, 9});
    // The score 300 is over one byte and comes back as 255.
    Trace trace(channels, {1, 4}, {300, 12}, Sequence("AC"), {});

    QBuffer buffer;
    buffer.setData(ScfWriter::toBytes(trace));
    ScfSequenceTrace reader(&buffer);
    QCOMPARE(reader.version(), QByteArray("3.00"));
    QVERIFY(!reader.isDamaged());
    QCOMPARE(reader.datas().value(QLatin1Char('A')),
             QVector<int>({0, 1, 65535, 65535, 0, 3, 0, 0}));
    QCOMPARE(reader.datas().value(QLatin1Char('C')), QVector<int>({7, 8, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(reader.datas().value(QLatin1Char('G')), QVector<int>({1, 2, 3, 4, 5, 6, 9, 9}));
    QCOMPARE(reader.datas().value(QLatin1Char('T')), QVector<int>(8, 0));
    QCOMPARE(reader.baseScores(), QVector<int>({255, 12}));
}

void TestScfWriter::qualitiesOfCallsWithoutAProbability()
{
    QHash<QChar, QVector<int>> channels;
    for (const char letter : channelLetters)
        channels.insert(QLatin1Char(letter), QVector<int>(60, 0));
    // N and the ambiguity codes keep their quality in the first channel of the code, lower case
    // as upper; a byte that is no code is written as N, with its quality, and a base without a
    // score (fewer scores than bases, as some files hold) is written as 0.
    const QByteArray letters("GNRtTYKsW-bA");
    // Twelve bases but eleven scores: the last A has none and is read back as 0.
    Trace trace(channels, {2, 6, 10, 14, 18, 22, 26, 30, 34, 38, 42, 46},
                {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}, Sequence(letters), {});

    QBuffer buffer;
    buffer.setData(ScfWriter::toBytes(trace));
    ScfSequenceTrace reader(&buffer);
    // Only the '-' changes, to N; lower case letters stay as they are.
    QCOMPARE(reader.sequence().byteArray(), QByteArray("GNRtTYKsWNbA"));
    QCOMPARE(reader.baseScores(), QVector<int>({40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 0}));
    // Looks at the channels themselves. R (A or G) puts its 42 under A, Y (C or T) its 45 under C,
    // K (G or T) its 46 under G, and b (C, G or T) its 50 under C. N, and the '-' written as N,
    // use A: 41 and 49.
    const QHash<QChar, QList<unsigned char>> &probabilities = reader.probabilities();
    QCOMPARE(probabilities.value(QLatin1Char('A')),
             QList<unsigned char>({0, 41, 42, 0, 0, 0, 0, 0, 48, 49, 0, 0}));
    QCOMPARE(probabilities.value(QLatin1Char('C')),
             QList<unsigned char>({0, 0, 0, 0, 0, 45, 0, 47, 0, 0, 50, 0}));
    QCOMPARE(probabilities.value(QLatin1Char('G')),
             QList<unsigned char>({40, 0, 0, 0, 0, 0, 46, 0, 0, 0, 0, 0}));
    QCOMPARE(probabilities.value(QLatin1Char('T')),
             QList<unsigned char>({0, 0, 0, 43, 44, 0, 0, 0, 0, 0, 0, 0}));
}

void TestScfWriter::invalidTraceGivesNothing()
{
    // Samples without a single base: the writer answers with no bytes instead of a file that holds
    // no calls.
    const Trace noBases({{QLatin1Char('A'), {1, 2, 3}}}, {}, {}, Sequence(), {});
    QVERIFY(ScfWriter::toBytes(noBases).isEmpty());
}

void TestScfWriter::comments_data()
{
    QTest::addColumn<QVariantHash>("metadatas");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("none") << QVariantHash() << QByteArray();
    // Keys are trimmed too, and sorted with capitals before lower case, so "key" comes last. An
    // empty value keeps its line.
    QTest::newRow("comment items of an SCF file, white space simplified")
        << QVariantHash {{"NAME", QByteArray("sample  12")},
                         {"GELN", QByteArray()},
                         {"key ", QByteArray(" value ")}}
        << QByteArray("GELN=\nNAME=sample 12\nkey =value\n");
    // The length 3 is given because a plain literal would end at the zero byte. An item with an
    // invalid value gets no line, unlike the empty one in the row above.
    QTest::newRow("values that would not come back are left out")
        << QVariantHash {{"SIGN", QByteArray("A=1,C=2")},
                         {"NOTE", QByteArray("two\nlines")},
                         {"ZERO", QByteArray("a\0b", 3)},
                         {"APXV.1", QVariant()},
                         {"LANE", QByteArray("7")}}
        << QByteArray("LANE=7\n");
    QTest::newRow("keys that would not come back are left out")
        << QVariantHash {{"A=B", QByteArray("1")},
                         {"two\nlines", QByteArray("2")},
                         {"", QByteArray("3")}}
        << QByteArray();
    // NAME, MODL, LANE, SPAC and RUND come first, in that order, and the read's own items follow
    // sorted by key. RUND joins the start, RUND.1 with RUNT.1, and the end, RUND.2 with RUNT.2:
    // 2009-02-19 at 01:19:30 becomes 20090219.011930. PBAS.1 and PCON.2 get no line.
    QTest::newRow("an ABIF read gets the usual SCF keys first, not its calls and qualities")
        << QVariantHash {{"SMPL.1", QStringLiteral("D11F")},
                         {"MODL.1", QStringLiteral("310 ")},
                         {"LANE.1", 15},
                         {"SPAC.1", 13.84},
                         {"RUND.1", QDate(2009, 2, 19)},
                         {"RUNT.1", QTime(1, 19, 30)},
                         {"RUND.2", QDate(2009, 2, 20)},
                         {"RUNT.2", QTime(4, 4, 15)},
                         {"PBAS.1", QStringLiteral("ACGT")},
                         {"PCON.2", QStringLiteral("(((")}}
        << QByteArray("NAME=D11F\nMODL=310\nLANE=15\nSPAC=13.84\n"
                      "RUND=20090219.011930 - 20090220.040415\n"
                      "LANE.1=15\nMODL.1=310\nRUND.1=2009-02-19\nRUND.2=2009-02-20\n"
                      "RUNT.1=01:19:30.000\nRUNT.2=04:04:15.000\nSMPL.1=D11F\nSPAC.1=13.84\n");
    // Without the existing NAME, SMPL.1 would have supplied NAME=new.
    QTest::newRow("a key the read already has is not made again")
        << QVariantHash {{"SMPL.1", QStringLiteral("new")}, {"NAME", QByteArray("old")}}
        << QByteArray("NAME=old\nSMPL.1=new\n");
}

void TestScfWriter::comments()
{
    QFETCH(QVariantHash, metadatas);
    QFETCH(QByteArray, expected);
    QCOMPARE(ScfWriter::comments(traceOf(metadatas)), expected);

    // What the reader makes of the block is what went in.
    QBuffer buffer;
    buffer.setData(ScfWriter::toBytes(traceOf(metadatas)));
    ScfSequenceTrace reader(&buffer);
    // Each item ends in one newline, so the number of newlines is the number of items the reader
    // must find: 2 for the row with NAME and SMPL.1, 0 for an empty block.
    QCOMPARE(reader.metadatas().size(), expected.count('\n'));
}

QTEST_GUILESS_MAIN(TestScfWriter)
#include "tst_scfwriter.moc"
