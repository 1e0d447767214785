// Crafted files at scale and with values at the ends of the int range, opened in the window as
// a user would open them: each is refused in its box or shown and painted, in bounded time.

#include "hostiletracefiles.h"
#include "mainwindow.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QStatusBar>
#include <QTest>

using namespace WindowTest;

class TestHostileFiles : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mConfig;
    QTemporaryDir mFiles;

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid() && mFiles.isValid());
        setUp(mConfig);
    }
    void init() { clearSettings(); }

    void openedInTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("warning"); // in the status bar after the load
        QTest::newRow("2.4 million directory entries")
            << "directory.ab1" << HostileTraceFiles::largeDirectoryAbif() << false << QString();
        QTest::newRow("1.6 million comment lines")
            << "comments.scf" << HostileTraceFiles::manyCommentLinesScf() << true << "comment";
        QTest::newRow("channels sharing one block")
            << "shared.ab1" << HostileTraceFiles::sharedBlockAbif(4 * 1024 * 1024) << true
            << QString();
        QTest::newRow("ABIF peaks at the ends of the int range")
            << "extreme.ab1" << HostileTraceFiles::extremeValuesAbif() << true << QString();
        QTest::newRow("SCF peaks at the ends of the int range")
            << "extreme.scf" << HostileTraceFiles::extremePeaksScf() << true << QString();
    }
    void openedInTheWindow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, shown);
        QFETCH(QString, warning);
        const QString path = mFiles.filePath(name);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }
        content.clear();
        MainWindow window;
        window.resize(900, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageBoxWatcher boxes;
        window.setFilename(path);
        QCOMPARE(window.view()->isValid(), shown);
        if (!shown) {
            QCOMPARE(boxes.seen().size(), 1);
            QVERIFY(boxes.seen().first().startsWith(
                QLatin1String("Error reading | Cannot read file ")));
            return;
        }
        QVERIFY(boxes.seen().isEmpty());
        QCOMPARE(window.windowTitle(), name + "[*]");
        // A limit that cut what was read is said in the status bar.
        QCOMPARE(window.statusBar()->currentMessage().contains(warning), true);
        // Painted at both ends of the read and at the smallest and largest scale.
        QTest::keyClick(window.view(), Qt::Key_End);
        for (const float scale : {0.1f, 10.0f}) {
            window.view()->setScaleFactor(scale);
            for (const int base : {0, window.view()->trace()->baseCount() - 1}) {
                window.view()->setSelection(base, 1);
                window.view()->scrollTo(window.view()->trace()->baseLocations().at(base), false);
                QVERIFY(!window.grab().isNull());
            }
        }
    }
};

QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
