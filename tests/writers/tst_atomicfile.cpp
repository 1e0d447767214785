/*
 * Saves files through AtomicFile::save in a temporary folder and checks what is left on disk:
 * content, permissions, links and names. init() gives each test, and each data row, a folder of
 * its own. A test puts its starting files there with write(), saves, and then reads the result
 * back with read(), while entries() shows whether an extra file stayed behind. The failing cases
 * also ask for an error text and for the folder to be as it was before.
 */
#include "atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesNewFile();
    void replacesExistingFileKeepingItsMode();
    void replacesPlantedLinkNotItsTarget();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void refusedTargets_data();
    void refusedTargets();

private:
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &content) const;
    // Every entry of the folder, hidden ones too: nothing may be left behind.
    QStringList entries() const;

    // Holds the folder of the running test; init() replaces it, and QTemporaryDir deletes its
    // folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> mDir;
};

QByteArray TestAtomicFile::read(const QString &name) const
{
    QFile file(mDir->filePath(name));
    // The marker makes a file that cannot be opened differ from an empty one, so a comparison with
    // expected content fails visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void TestAtomicFile::write(const QString &name, const QByteArray &content) const
{
    QFile file(mDir->filePath(name));
    // A check that fails here marks the test as failed but returns from this helper only; the
    // caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

QStringList TestAtomicFile::entries() const
{
    // QDir::System is what lists dangling links on Unix. Sorting by name lets the tests compare
    // with a fixed list.
    return QDir(mDir->path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                   QDir::Name);
}

void TestAtomicFile::init()
{
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(mDir->isValid());
}

void TestAtomicFile::writesNewFile()
{
    const QString path = mDir->filePath(QStringLiteral("out.fasta"));
    QString error;
    QVERIFY(AtomicFile::save(path, QByteArray(">x\nACGT"), &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(read(QStringLiteral("out.fasta")), QByteArray(">x\nACGT"));
    QCOMPARE(entries(), QStringList {"out.fasta"});
    // The usual permissions of a new file, as an editor would make it: the umask applies.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // With a umask of 022 this expects 0666 & ~022 = 0644.
    QCOMPARE(info.st_mode & 0777, 0666 & ~mask);

    // The device form, for writers that stream (pictures).
    QVERIFY(AtomicFile::save(path, [](QIODevice *device) { return device->write("12") == 2; }));
    // The two new bytes stand alone: nothing of the longer first content follows them.
    QCOMPARE(read(QStringLiteral("out.fasta")), QByteArray("12"));
}

void TestAtomicFile::replacesExistingFileKeepingItsMode()
{
    write(QStringLiteral("table.tsv"), "old");
    const QByteArray path = QFile::encodeName(mDir->filePath(QStringLiteral("table.tsv")));
    // 0640 is not what the common umask of 022 gives a new file (0644), so the mode checked below
    // has to come from the old file.
    QCOMPARE(::chmod(path.constData(), 0640), 0);
    QVERIFY(AtomicFile::save(QString::fromLocal8Bit(path), "new content"));
    QCOMPARE(read(QStringLiteral("table.tsv")), QByteArray("new content"));
    struct stat info;
    QCOMPARE(::stat(path.constData(), &info), 0);
    // The wider mask 07777 also covers the set-user, set-group and sticky bits, which must stay
    // clear.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(entries(), QStringList {"table.tsv"});
}

void TestAtomicFile::replacesPlantedLinkNotItsTarget()
{
    // Someone who can write to the folder plants a link at the name, pointing at a file of the
    // user's: the save replaces the link and leaves that file alone.
    write(QStringLiteral("precious"), "keep me");
    // QFile::link takes the target first and the name of the link second.
    QVERIFY(QFile::link(mDir->filePath(QStringLiteral("precious")),
                        mDir->filePath(QStringLiteral("capture.svg"))));
    QVERIFY(AtomicFile::save(mDir->filePath(QStringLiteral("capture.svg")), "<svg/>"));
    QCOMPARE(read(QStringLiteral("precious")), QByteArray("keep me"));
    const QFileInfo saved(mDir->filePath(QStringLiteral("capture.svg")));
    // read() would follow a link, so the content alone does not tell a new file from a link; this
    // check looks at the entry itself.
    QVERIFY(!saved.isSymLink());
    QCOMPARE(read(QStringLiteral("capture.svg")), QByteArray("<svg/>"));
    // A dangling link is replaced the same way, and nothing is made where it points.
    QVERIFY(QFile::link(mDir->filePath(QStringLiteral("nowhere")),
                        mDir->filePath(QStringLiteral("dangling.png"))));
    QVERIFY(AtomicFile::save(mDir->filePath(QStringLiteral("dangling.png")), "png"));
    QVERIFY(!QFileInfo::exists(mDir->filePath(QStringLiteral("nowhere"))));
    QCOMPARE(entries(), (QStringList {"capture.svg", "dangling.png", "precious"}));
}

void TestAtomicFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("deviceError");
    QTest::newRow("the writer gives up") << false;
    QTest::newRow("the device refuses") << true;
}

void TestAtomicFile::failedWriteKeepsTheOldFile()
{
    QFETCH(bool, deviceError);
    write(QStringLiteral("read.fastq"), "the old record");
    QString error;
    const bool saved = AtomicFile::save(
        mDir->filePath(QStringLiteral("read.fastq")),
        [deviceError](QIODevice *device) {
            // Both rows write these bytes before they fail, so the old record survives only if
            // they never reach the target.
            device->write("half a rec");
            // A failed read gives an empty array, and 0 == 1 is false, so the callback reports
            // failure in this row too.
            if (deviceError)
                return device->read(1).size() == 1; // a write-only device cannot read
            return false;
        },
        &error);
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(read(QStringLiteral("read.fastq")), QByteArray("the old record"));
    QCOMPARE(entries(), QStringList {"read.fastq"});
}

void TestAtomicFile::refusedTargets_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("inside a missing folder") << QStringLiteral("missing/out.tsv");
    QTest::newRow("no name") << QString();
}

void TestAtomicFile::refusedTargets()
{
    QFETCH(QString, name);
    // Made for all rows, also those that do not name it, so that one expected listing fits them
    // all.
    QVERIFY(QDir(mDir->path()).mkdir(QStringLiteral("folder")));
    QString error;
    // Joined to the folder, an empty name would turn into the path of the folder itself, so it is
    // passed as it is.
    QVERIFY(!AtomicFile::save(name.isEmpty() ? name : mDir->filePath(name), "x", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(entries(), QStringList {"folder"});
    QVERIFY(QDir(mDir->filePath(QStringLiteral("folder"))).isEmpty());
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
