// A file that gives no trace is refused in the same words by the window's box and by the
// batch mode's line on standard error.

#include "executablerun.h"
#include "mainwindow.h"
#include "tracefixture.h"
#include "traceloader.h"
#include "windowtestsupport.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace WindowTest;

// Sends one unusable file at a time through the loader, a shown main window and a run of the
// executable, and demands the same reason from all three. A row names the file, its content, how
// to prepare it and the expected words; the slot prepares it, strips the prefix the window and the
// batch run put before the reason, and compares the rest. One good trace, written before the rows
// run, is the partner in the pair and batch cases, so the bad file alone can be at fault.
class TestLoadFailures : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mConfig;
    QTemporaryDir mFiles;

    // Gives back the path, or a null string when the file does not open or fewer bytes than asked
    // were written, so callers need just an isEmpty() check.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = mFiles.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid() && mFiles.isValid());
        setUp(mConfig);
        QVERIFY(!write(QStringLiteral("good.ab1"), TraceFixture::validAbif()).isEmpty());
    }
    void init() { clearSettings(); }

    void sameWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("kind"); // "file", "missing" or "locked"
        QTest::addColumn<QString>("words");
        QTest::newRow("missing") << "missing.ab1" << QByteArray() << "missing"
                                 << "no such file";
        QTest::newRow("unreadable") << "locked.ab1" << TraceFixture::validAbif() << "locked"
                                    << "permission denied";
        QTest::newRow("not a trace") << "notes.ab1" << QByteArray("These are notes\n") << "file"
                                     << "not an ABIF or SCF trace";
        QTest::newRow("damaged") << "nobases.scf"
                                 << TraceFixture::scfTrace({{1}, {2}, {3}, {4}}, "", {}, "")
                                 << "file"
                                 << "the file is damaged";
        // The first 200 bytes keep the start of a valid trace, so damage is expected here, where
        // the two bytes of the next row count as no trace at all.
        QTest::newRow("truncated") << "cut.ab1" << TraceFixture::validAbif().left(200) << "file"
                                   << "the file is damaged";
        QTest::newRow("short .ab1") << "short.ab1" << QByteArray("AB") << "file"
                                    << "not an ABIF or SCF trace";
        // A named pipe with no writer: refused at once, nothing waits on it.
        QTest::newRow("named pipe") << "pipe.ab1" << QByteArray() << "fifo"
                                    << "not a regular file (use - for standard input)";
    }
    void sameWords()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QFETCH(QString, words);
        const QString path = mFiles.filePath(name);
        if (kind == QLatin1String("locked")) {
            // The superuser reads a file whatever its permission bits say, so the refusal could
            // not be provoked.
            if (::geteuid() == 0)
                QSKIP("permissions do not bind this user");
            QVERIFY(!write(name, content).isEmpty());
            // Taken away after the writing: with no permissions left, the file could not be opened
            // to fill it. A "missing" row enters no branch, so nothing is created for it.
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(!write(name, content).isEmpty());
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }

        // The core's words.
        QCOMPARE(TraceLoader::failureText(TraceLoader::load(path)), words);

        // The window's box: a read of a pair, as a file named on the "Open" dialog.
        QString windowWords;
        {
            MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            MessageBoxWatcher boxes;
            // A missing single file gets a "Cannot find file" box from setFilename(); the pair's
            // road reports it as a failed read, with the reason this test compares.
            if (kind == QLatin1String("missing"))
                QVERIFY(!window.openAmplicon({path, mFiles.filePath(QStringLiteral("good.ab1"))}));
            else
                window.setFilename(path);
            QTRY_COMPARE(boxes.seen().size(), 1);
            const QString prefix =
                QStringLiteral("Error reading | Cannot read file ") + path + QStringLiteral(": ");
            QVERIFY2(boxes.seen().first().startsWith(prefix), qPrintable(boxes.seen().first()));
            windowWords = boxes.seen().first().mid(prefix.size());
        }

        // The batch mode's line for the same file among others.
        const ExecutableRun::Result run = ExecutableRun::run(
            {QStringLiteral("--fasta"), path, mFiles.filePath(QStringLiteral("good.ab1"))});
        QVERIFY2(run.status >= 0, run.err.constData());
        const QByteArray prefix = QFile::encodeName(path) + ": ";
        QByteArray batchWords;
        // Other lines on standard error are passed over; the path is encoded as a file name
        // because the output is compared as bytes.
        for (const QByteArray &line : run.err.split('\n')) {
            if (line.startsWith(prefix))
                batchWords = line.mid(prefix.size());
        }
        QVERIFY2(!batchWords.isEmpty(), run.err.constData());

        QCOMPARE(windowWords, words);
        QCOMPARE(QString::fromUtf8(batchWords), windowWords);
        // The good file comes after the bad one, so a FASTA header here shows that the run went on
        // past the failure.
        QVERIFY(run.out.startsWith('>'));
    }
};

QTEST_MAIN(TestLoadFailures)
#include "tst_loadfailures.moc"
