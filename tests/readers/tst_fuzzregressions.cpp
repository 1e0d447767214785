/*
 * Feeds each stored input to both readers, whatever its format, and then to the factory by path.
 * Apart from opening the file nothing is asserted: a row passes when no read crashes or trips a
 * sanitizer.
 */
#include "readertesthelpers.h"
#include "tracefactory.h"

#include <QtTest>

#include <QDirIterator>
#include <QFile>

// Every input that ever made a reader fail, read again through both readers and the factory.
class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWithoutFault_data();
    void readsWithoutFault();
};

void TestFuzzRegressions::initTestCase()
{
    // Broken inputs make the readers complain at length; the rules keep that out of the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.critical=false"));
}

void TestFuzzRegressions::readsWithoutFault_data()
{
    QTest::addColumn<QString>("path");
    const QString root = QStringLiteral(VELUTRA_SOURCE_DIR "/fuzz/regressions");
    QStringList paths;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // QDirIterator promises no order, and sorting keeps the rows the same from run to run.
    paths.sort();
    for (const QString &path : paths)
        QTest::newRow(qPrintable(path.mid(root.size() + 1))) << path;
    // An empty file, so the table is never empty.
    QTest::newRow("empty input") << QString();
}

void TestFuzzRegressions::readsWithoutFault()
{
    QFETCH(QString, path);
    QByteArray bytes;
    if (!path.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    {
        ParsedBytes<AbifSequenceTrace> abif(bytes);
        abif.trace()->isValid();
        for (const QString &key : abif.reader->keys())
            abif.reader->data(key);
    }
    {
        ParsedBytes<ScfSequenceTrace> scf(bytes);
        scf.trace()->isValid();
    }
    // The factory is given a path, which the empty input does not have. It may return null for a
    // file it cannot read.
    if (!path.isEmpty()) {
        std::unique_ptr<Trace> trace(TraceFactory::createTrace(path));
        if (trace)
            trace->isValid();
    }
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
