// The progress line of long batch runs: on a terminal's standard error (a pseudo-terminal made
// by script(1)) for runs of more than eight files, never in redirected output nor for a few.

#include "genometestdata.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
        QLatin1Char('\'');
}

} // namespace

class TestProgressLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onTerminalOnly_data();
    void onTerminalOnly();

private:
    QTemporaryDir mDir;
};

// Twelve reads of one reference in reads/, three in few/.
void TestProgressLine::initTestCase()
{
    QVERIFY(mDir.isValid());
    QRandomGenerator random(3);
    const QByteArray reference = GenomeTestData::randomBases(random, 3000);
    writeFile(mDir.filePath("ref.fa"), ">ref\n" + reference + '\n');
    QDir(mDir.path()).mkdir("reads");
    QDir(mDir.path()).mkdir("few");
    for (int i = 0; i < 12; ++i) {
        // Forward and reverse reads of six amplicons, so that --consensus pairs them.
        const QByteArray bases = reference.mid(200 * (i / 2), 500);
        const QString name = QStringLiteral("a%1_%2.ab1").arg(i / 2).arg(i % 2 ? "R" : "F");
        const QByteArray read =
            GenomeTestData::abifRead(i % 2 ? GenomeTestData::reverseComplement(bases) : bases);
        writeFile(mDir.filePath("reads/" + name), read);
        if (i < 3)
            writeFile(mDir.filePath("few/" + name), read);
    }
}

void TestProgressLine::onTerminalOnly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("steps");
    QTest::newRow("report") << QStringList {"--report"} << 12;
    QTest::newRow("differences") << QStringList {"--ref", "ref.fa", "--differences"} << 12;
    QTest::newRow("consensus") << QStringList {"--consensus"} << 6;
    QTest::newRow("bam") << QStringList {"--ref", "ref.fa", "--bam", "out.sam"} << 12;
}

void TestProgressLine::onTerminalOnly()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, steps);
    const QString program = QStringLiteral(VELUTRA_EXECUTABLE);

    // Redirected: standard error holds no progress, and standard output is the same as ever.
    QProcess redirected;
    redirected.setWorkingDirectory(mDir.path());
    redirected.start(program, arguments + QStringList {"reads"});
    QVERIFY(redirected.waitForFinished(60000));
    QCOMPARE(redirected.exitCode(), 0);
    const QByteArray records = redirected.readAllStandardOutput();
    QCOMPARE(redirected.readAllStandardError(), QByteArray());

    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        QSKIP("script(1) is needed for a terminal");
    // On a terminal, with standard output to a file: the line counts up and is cleared.
    for (const QString &folder : {QStringLiteral("reads"), QStringLiteral("few")}) {
        QStringList command = {quoted(program)};
        for (const QString &argument : arguments + QStringList {folder})
            command << quoted(argument);
        QProcess terminal;
        terminal.setWorkingDirectory(mDir.path());
        terminal.start(script, {"-qec", command.join(' ') + " > out.txt", "/dev/null"});
        terminal.closeWriteChannel();
        QVERIFY(terminal.waitForFinished(60000));
        QCOMPARE(terminal.exitCode(), 0);
        const QByteArray screen = terminal.readAllStandardOutput();
        QFile out(mDir.filePath("out.txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        if (folder == QLatin1String("few")) {
            QVERIFY2(!screen.contains("reading"), screen.constData());
            continue;
        }
        QVERIFY2(screen.contains("reading 1 of " + QByteArray::number(steps)), screen.constData());
        const QByteArray last = "reading " + QByteArray::number(steps) + " of " +
            QByteArray::number(steps) + "\r\033[K";
        QVERIFY2(screen.endsWith(last), screen.constData());
        // The records do not change with the terminal; nothing of the line is in them.
        if (!arguments.contains("--bam"))
            QCOMPARE(out.readAll(), records);
    }
}

QTEST_MAIN(TestProgressLine)
#include "tst_progressline.moc"
