#include "batchrun.h"
#include "tracefixture.h"

#include <QTemporaryDir>
#include <QtTest>

// What the batch mode must never do to the user's files, through the real executable: an
// option that writes a file must not replace a trace, whether its OUT was forgotten (and the
// first file name taken for it) or names an input.
class TestBatchSafety : public QObject
{
    Q_OBJECT

private slots:
    void keepsInputsAndTraces_data();
    void keepsInputsAndTraces();
};

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

void TestBatchSafety::keepsInputsAndTraces_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The option's forms: what comes before OUT, and whether it reads one file or a pair.
    struct Output
    {
        const char *name;
        QStringList before;
        bool pair;
    };
    const Output outputs[] = {
        {"scf", {"--scf"}, false},
        {"png", {"--png"}, false},
        {"svg", {"--svg"}, false},
        {"conflicts", {"--consensus", "--conflicts"}, true},
    };
    for (const Output &output : outputs) {
        const QStringList partner = output.pair ? QStringList {"A_R.ab1"} : QStringList();
        QTest::addRow("%s OUT is an input", output.name)
            << output.before + QStringList {"A_F.ab1", "A_F.ab1"} + partner;
        QTest::addRow("%s OUT is a trace", output.name)
            << output.before + QStringList {"A_F.ab1", "A_R.ab1"};
        QTest::addRow("%s OUT missing", output.name) << output.before + QStringList {"A_F.ab1"};
        QTest::addRow("%s OUT is an SCF trace", output.name)
            << output.before + QStringList {"old.scf", "A_F.ab1"} + partner;
    }
    QTest::addRow("scf trimmed over itself") << QStringList {"--trim", "--scf", "x.scf", "x.scf"};
    // A file that is no trace is still the user's when it is read as an input.
    QTest::addRow("conflicts OUT is an input that is no trace")
        << QStringList {"--consensus", "--conflicts", "notes.txt", "notes.txt", "A_F.ab1"};
}

void TestBatchSafety::keepsInputsAndTraces()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray abif = TraceFixture::validAbif();
    const QByteArray scf = TraceFixture::validScf();
    const QMap<QString, QByteArray> files = {
        {"A_F.ab1", abif},         {"A_R.ab1", abif + QByteArray(1, '\0')},
        {"old.scf", scf},          {"x.scf", scf},
        {"notes.txt", "a note\n"},
    };
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(writeFile(dir.filePath(it.key()), it.value()));

    ExecutableRun::Options options;
    options.workingDirectory = dir.path();
    const BatchRun::Result result = ExecutableRun::run(arguments, options);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.contains("--"), result.err.constData());
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY2(readAll(dir.filePath(it.key())) == it.value(), qPrintable(it.key()));
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        files.size());
}

QTEST_GUILESS_MAIN(TestBatchSafety)
#include "tst_batchsafety.moc"
