/*
 * Reads the trace files of a corpus and checks them in two ways: against JSON files of expected
 * values, and against other reads of the same data. The second kind compares a version 2 file with
 * a version 3 file, a paged read with one from memory, and items asked for by key with a load of
 * all of them. The corpus directory is fixed when the test is built, and the tests skip when it is
 * not there. readerFor picks the reader by the format the JSON names, readerOf by the first bytes
 * of the file.
 */
#include "pagedfile.h"
#include "readertesthelpers.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Every file of the trace corpus, read in-process, against its expected values.
class TestCorpusReaders : public QObject
{
    Q_OBJECT

private slots:
    void matchesExpectedValues_data();
    void matchesExpectedValues();
    void version2AndVersion3FilesAgree();
    void pagedReadsAgreeWithWholeReads_data();
    void pagedReadsAgreeWithWholeReads();

private:
    // The macro has to expand to a string literal, as QStringLiteral accepts nothing else.
    static QString corpusDir() { return QStringLiteral(VELUTRA_CORPUS_DIR); }
};

namespace {

// A value that is no array gives an empty list, and an item that is no integer gives 0. A list
// missing from the JSON therefore matches only an empty result.
QVector<int> toInts(const QJsonValue &value)
{
    QVector<int> ints;
    for (const QJsonValue &item : value.toArray())
        ints.append(item.toInt());
    return ints;
}

// Returns null for any other format name, which the caller accepts only for a file expected to be
// invalid. The file is handed over unopened and still belongs to the caller.
std::unique_ptr<AbstractTraceReader> readerFor(const QString &format, QFile *file)
{
    if (format == QLatin1String("abif"))
        return std::make_unique<AbifSequenceTrace>(file);
    if (format == QLatin1String("scf"))
        return std::make_unique<ScfSequenceTrace>(file);
    return nullptr;
}

// The count, the first 20 and the last 20 values, as the expected files give them.
void compareSummary(const QVector<int> &values, const QJsonObject &expected)
{
    // A failing QCOMPARE returns from this helper alone: the failure is recorded, but the calling
    // test goes on with its next checks.
    QCOMPARE(values.size(), expected.value("count").toInt());
    QCOMPARE(values.mid(0, 20), toInts(expected.value("first20")));
    // qMax covers lists shorter than 20: with 3 values the start would be -17 and becomes 0, so
    // the first and last 20 are the same 3 values. With 25 values it starts at 5.
    QCOMPARE(values.mid(qMax(0, values.size() - 20)), toInts(expected.value("last20")));
}

// A reader of the file's format over a paged file, or over bytes in memory when file is null.
std::unique_ptr<AbstractTraceReader> readerOf(const QByteArray &bytes, PagedFile *file,
                                              TraceFactory::Contents contents,
                                              const QStringList &keys = QStringList())
{
    // The letter case of the magic is ignored, and whatever does not start with it goes to the SCF
    // reader. The bytes are needed for this choice even when the reading itself goes through the
    // paged file.
    if (bytes.toUpper().startsWith("ABIF"))
        return file ? std::make_unique<AbifSequenceTrace>(file, contents, keys)
                    : std::make_unique<AbifSequenceTrace>(bytes, contents, keys);
    return file ? std::make_unique<ScfSequenceTrace>(file, contents, keys)
                : std::make_unique<ScfSequenceTrace>(bytes, contents, keys);
}

} // namespace

void TestCorpusReaders::matchesExpectedValues_data()
{
    QTest::addColumn<QString>("name");
    const QDir expected(corpusDir() + QStringLiteral("/expected"));
    if (!expected.exists())
        QSKIP("the trace corpus is not at hand");
    // Cutting the five characters of ".json" leaves the name of the trace file: "a.ab1.json"
    // stands for "a.ab1" one directory up.
    for (const QString &json : expected.entryList({QStringLiteral("*.json")}, QDir::Files))
        QTest::newRow(qPrintable(json)) << json.chopped(5);
}

void TestCorpusReaders::matchesExpectedValues()
{
    QFETCH(QString, name);
    QFile json(corpusDir() + QStringLiteral("/expected/") + name + QStringLiteral(".json"));
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonObject exp = QJsonDocument::fromJson(json.readAll()).object();
    // JSON that does not parse gives an empty object. Without this check the comparisons below
    // would run against default values.
    QVERIFY(!exp.isEmpty());

    QFile file(corpusDir() + QLatin1Char('/') + name);
    std::unique_ptr<AbstractTraceReader> reader = readerFor(exp.value("format").toString(), &file);
    if (!reader) {
        QVERIFY(!exp.value("valid").toBool());
        return;
    }
    std::unique_ptr<Trace> trace(reader->createTrace());
    QCOMPARE(trace->isValid(), exp.value("valid").toBool());
    QCOMPARE(reader->sequence().byteArray(), exp.value("bases").toString().toLatin1());
    compareSummary(reader->baseLocations(), exp.value("base_locations").toObject());
    compareSummary(reader->baseScores(), exp.value("scores").toObject());

    const QJsonObject channels = exp.value("channels").toObject();
    // The loop below goes through the expected letters only, so a surplus channel would be noticed
    // by this count alone.
    QCOMPARE(reader->datas().size(), channels.size());
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        const QVector<int> samples = reader->datas().value(it.key().at(0));
        const QJsonObject summary = it.value().toObject();
        QCOMPARE(samples.size(), summary.value("count").toInt());
        // The sum covers the samples beyond the first ten that are compared one by one. It is 64
        // bits wide because a long channel can add up to more than an int holds; JSON numbers are
        // doubles, exact up to 2^53.
        qint64 sum = 0;
        for (int value : samples)
            sum += value;
        QCOMPARE(sum, qint64(summary.value("sum").toDouble()));
        QCOMPARE(samples.mid(0, 10), toInts(summary.value("first10")));
    }

    const QJsonObject metadatas = exp.value("metadatas").toObject();
    for (const QJsonValue &itemValue : metadatas.value("items").toArray()) {
        const QJsonObject item = itemValue.toObject();
        const QString key = item.value("key").toString();
        // Checked first, because a missing key would read as an empty string and could pass for an
        // empty value.
        QVERIFY2(reader->metadatas().contains(key), qPrintable(key));
        const QString value = reader->metadatas().value(key).toString();
        // An item gives either its whole value or the beginning and the end of it.
        if (item.contains("value")) {
            QCOMPARE(value, item.value("value").toString());
        } else {
            QVERIFY2(value.startsWith(item.value("prefix").toString()), qPrintable(key));
            QVERIFY2(value.endsWith(item.value("suffix").toString()), qPrintable(key));
        }
    }
    for (const QJsonValue &key : metadatas.value("absent").toArray())
        QVERIFY2(!reader->metadatas().contains(key.toString()), qPrintable(key.toString()));

    if (auto *abif = dynamic_cast<AbifSequenceTrace *>(reader.get())) {
        const QJsonObject header = exp.value("abif").toObject();
        QCOMPARE(abif->version(), header.value("version").toInt());
        // A key that occurs twice in a directory is listed once, so the expected number counts
        // distinct keys.
        QCOMPARE(abif->keys().size(), header.value("directory_entries").toInt());
        QVERIFY(!abif->isDamaged());
    }
    if (auto *scf = dynamic_cast<ScfSequenceTrace *>(reader.get())) {
        QCOMPARE(QString::fromLatin1(scf->version()),
                 exp.value("scf").toObject().value("version").toString());
        // The layout is checked apart from the version text, since it decides how samples and
        // bases are laid out in the file.
        QCOMPARE(scf->isVersion2Layout(), exp.value("layout").toString() == QLatin1String("v2"));
        QVERIFY(!scf->isDamaged());
    }
}

void TestCorpusReaders::version2AndVersion3FilesAgree()
{
    QFile v2(corpusDir() + QStringLiteral("/version2.scf"));
    QFile v3(corpusDir() + QStringLiteral("/version3.scf"));
    if (!v2.exists() || !v3.exists())
        QSKIP("the trace corpus is not at hand");
    ScfSequenceTrace second(&v2);
    ScfSequenceTrace third(&v3);
    // Two reads that both failed would agree on everything, so one of them must have channels.
    QVERIFY(!second.datas().isEmpty());
    QCOMPARE(second.datas(), third.datas());
    QCOMPARE(second.sequence().byteArray(), third.sequence().byteArray());
    QCOMPARE(second.baseLocations(), third.baseLocations());
    QCOMPARE(second.baseScores(), third.baseScores());
    QCOMPARE(second.probabilities(), third.probabilities());
    QCOMPARE(second.metadatas(), third.metadatas());
}

void TestCorpusReaders::pagedReadsAgreeWithWholeReads_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(corpusDir());
    if (!corpus.exists())
        QSKIP("the trace corpus is not at hand");
    // A plate directory that does not exist lists no files and adds no rows.
    for (const QString &dir : {corpusDir(), corpusDir() + QStringLiteral("/plate")}) {
        for (const QFileInfo &file : QDir(dir).entryInfoList({"*.ab1", "*.scf"}, QDir::Files))
            QTest::newRow(qPrintable(file.fileName())) << file.filePath();
    }
}

void TestCorpusReaders::pagedReadsAgreeWithWholeReads()
{
    // Read a byte at a time as parsing asks for them, a byte that is not asked for reads as 0:
    // every content must come out as from the whole file.
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    using F = TraceFactory;
    // The elements of a braced list must share one type, so single contents are wrapped in
    // F::Contents like the combined ones.
    for (const F::Contents contents :
         {F::Contents(F::Bases), F::Bases | F::Scores, F::Contents(F::Metadata),
          F::Bases | F::Metadata, F::Contents(F::AllContents)}) {
        // Each content gets a paged file of its own: bytes fetched for an earlier one would hide
        // that this read forgets to ask for them. It is declared before the reader and so outlives
        // it.
        PagedFile paged(&file, 1);
        const std::unique_ptr<AbstractTraceReader> pagedReader = readerOf(bytes, &paged, contents);
        const std::unique_ptr<AbstractTraceReader> wholeReader = readerOf(bytes, nullptr, contents);
        // The two reads have to agree, on damage too; that the file is intact is not required
        // here.
        QCOMPARE(pagedReader->isDamaged(), wholeReader->isDamaged());
        QCOMPARE(pagedReader->holdsValidTrace(), wholeReader->holdsValidTrace());
        QCOMPARE(pagedReader->datas(), wholeReader->datas());
        QCOMPARE(pagedReader->sequence().byteArray(), wholeReader->sequence().byteArray());
        QCOMPARE(pagedReader->baseLocations(), wholeReader->baseLocations());
        QCOMPARE(pagedReader->baseScores(), wholeReader->baseScores());
        QCOMPARE(pagedReader->metadatas(), wholeReader->metadatas());
    }

    // Asked for by key, each item is the one of a load of every key.
    const std::unique_ptr<AbstractTraceReader> all = readerOf(bytes, nullptr, F::Metadata);
    const QHash<QString, QVariant> &everything = all->metadatas();
    const QStringList keys = everything.keys();
    for (int k = 0; k < keys.size(); ++k) {
        // Every key alone, and all of them at once.
        const QStringList asked = {keys.at(k), QStringLiteral("NONE.1")};
        QCOMPARE(readerOf(bytes, nullptr, F::Metadata, asked)->metadatas(),
                 (QHash<QString, QVariant> {{keys.at(k), everything.value(keys.at(k))}}));
    }
    // An empty list is also the default argument and asks for every key, so without keys there is
    // nothing to compare.
    if (!keys.isEmpty())
        QCOMPARE(readerOf(bytes, nullptr, F::Metadata, keys)->metadatas(), everything);
}

QTEST_GUILESS_MAIN(TestCorpusReaders)
#include "tst_corpusreaders.moc"
