/*
 * Checks how a reference sequence is loaded from FASTA text and how bad input is reported. Qt Test
 * calls each private slot and pairs it with the slot of the same name plus _data, whose rows it
 * fetches by column name. The loading tests first put their bytes into a real file through
 * write(), then pass its path, with or without a record name and '@' in front, to Reference::load.
 * Failures are compared by their full message, so a change of wording there has to be repeated
 * here.
 */
#include "reference.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

class TestReference : public QObject
{
    Q_OBJECT

private slots:
    void loads_data();
    void loads();
    void refuses_data();
    void refuses();
    void missingFileAndFolder();
    void fileNameWithAtSign();
    void looksLikeFasta_data();
    void looksLikeFasta();

private:
    // Declared outside the slots section, so Qt Test does not run it as a test.
    QString write(const QByteArray &text, const QString &name = QStringLiteral("ref.fa"));
    QTemporaryDir mDir;
};

// Rows share the default name, so each call replaces the file of the row before. The directory
// lasts as long as the test object.
QString TestReference::write(const QByteArray &text, const QString &name)
{
    const QString path = mDir.filePath(name);
    QFile file(path);
    // A failed or short write aborts the whole run, since later checks would otherwise judge the
    // wrong content.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    // The QFile destructor closes the file here, which flushes buffered bytes before the caller
    // loads the path.
    return path;
}

void TestReference::loads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("record"); // empty: the first record
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bases");

    const QByteArray two = ">first one\nACGT\nacgt\n>second\nggcc\nTT\n";
    QTest::newRow("first record, lines joined, upper-cased")
        << two << QString() << "first" << QByteArray("ACGTACGT");
    QTest::newRow("named record") << two << "second"
                                  << "second" << QByteArray("GGCCTT");
    // The name ends at the first space of the header. "AC GT" and "NN" join to ACGTNN across the
    // blank line.
    QTest::newRow("CRLF, blank lines, spaces inside a line")
        << QByteArray("\r\n>r1 x\r\nAC GT\r\n\r\nNN\r\n") << QString() << "r1"
        << QByteArray("ACGTNN");
    // The lower-case u becomes U and is not turned into T.
    QTest::newRow("byte order mark, IUPAC codes and U")
        << QByteArray("\xEF\xBB\xBF>iupac\nRYSWKMBDHVNu\n") << QString() << "iupac"
        << QByteArray("RYSWKMBDHVNU");
    QTest::newRow("no final newline")
        << QByteArray(">a\nACG") << QString() << "a" << QByteArray("ACG");
}

void TestReference::loads()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, record);
    QFETCH(QString, name);
    QFETCH(QByteArray, bases);

    const QString path = write(text);
    // For the record "second" the argument becomes second@<path>.
    const QString argument = record.isEmpty() ? path : record + QLatin1Char('@') + path;
    QString error;
    const Reference reference = Reference::load(argument, &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));
    QCOMPARE(reference.name(), name);
    QCOMPARE(reference.bases(), bases);
    QVERIFY(error.isEmpty());
    QVERIFY(!reference.isCircular());
}

void TestReference::refuses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("message"); // the part after "reference file '<path>'"

    QTest::newRow("empty") << QByteArray() << QString() << " is empty";
    // White space alone counts as empty, not as a missing header.
    QTest::newRow("only white space") << QByteArray(" \n\n\t\n") << QString() << " is empty";
    QTest::newRow("not FASTA: plain sequence")
        << QByteArray("ACGT\n") << QString()
        << " is not FASTA: it does not start with a '>' header line";
    // The explicit length keeps the bytes after the embedded zero, where the constructor would
    // otherwise stop.
    QTest::newRow("not FASTA: a trace file")
        << QByteArray("ABIF\x00\x65tdir", 10) << QString()
        << " is not FASTA: it does not start with a '>' header line";
    // The first record is the one asked for, so loading fails instead of moving on to 'next'.
    QTest::newRow("header without letters") << QByteArray(">empty\n\n>next\nACGT\n") << QString()
                                            << ": record 'empty' holds no sequence letters";
    QTest::newRow("no such record") << QByteArray(">a\nACGT\n") << "b"
                                    << " has no record named 'b'";
    QTest::newRow("protein letters") << QByteArray(">p\nACGT\nMEEPQSDP\n") << QString()
                                     << ", line 3: 'E' is not a nucleotide code";
    QTest::newRow("alignment gaps")
        << QByteArray(">g\nAC-GT\n") << QString() << ", line 2: '-' is not a nucleotide code";
}

void TestReference::refuses()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, record);
    QFETCH(QString, message);

    const QString path = write(text);
    QString error;
    const Reference reference =
        Reference::load(record.isEmpty() ? path : record + QLatin1Char('@') + path, &error);
    QVERIFY(reference.isNull());
    // Each row's message brings its own leading space, colon or comma, because it is joined
    // directly to the closing quote.
    QCOMPARE(error, QStringLiteral("reference file '%1'").arg(path) + message);
}

void TestReference::missingFileAndFolder()
{
    QString error;
    const QString missing = mDir.filePath(QStringLiteral("missing.fa"));
    QVERIFY(Reference::load(missing, &error).isNull());
    QCOMPARE(error, QStringLiteral("cannot read reference file '%1': no such file").arg(missing));

    // The same error string is reused, so a failing load must replace the old text, not add to it.
    QVERIFY(Reference::load(mDir.path(), &error).isNull());
    QCOMPARE(error,
             QStringLiteral("cannot read reference file '%1': it is a folder").arg(mDir.path()));

    // A record name in front of a missing file: the file is what is missing.
    QVERIFY(Reference::load(QStringLiteral("chr1@") + missing, &error).isNull());
    QCOMPARE(error, QStringLiteral("cannot read reference file '%1': no such file").arg(missing));
}

void TestReference::fileNameWithAtSign()
{
    // A file that exists under the whole name is that file, not a record of another.
    const QString path = write(">whole\nGATTACA\n", QStringLiteral("clone@2.fa"));
    QString error;
    const Reference reference = Reference::load(path, &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));
    QCOMPARE(reference.bases(), QByteArray("GATTACA"));
}

void TestReference::looksLikeFasta_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("fasta");
    QTest::newRow("header") << QByteArray(">x\nACGT") << true;
    QTest::newRow("blank lines first") << QByteArray("\n \r\n>x") << true;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF>x") << true;
    QTest::newRow("ABIF") << QByteArray("ABIF\x00\x65") << false;
    QTest::newRow("SCF") << QByteArray(".scf") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestReference::looksLikeFasta()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, fasta);
    QCOMPARE(Reference::looksLikeFasta(start), fasta);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestReference)
#include "tst_reference.moc"
