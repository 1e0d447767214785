// Several reads at once: a window per file, each with its own undo history, and the settings
// written once, by the last window to close.

#include "mainwindow.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QScreen>
#include <QTest>
#include <QUndoStack>

using namespace WindowTest;

class TestSeveralReads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openSeveralFiles_data();
    void openSeveralFiles();
    void windowsOpenedTogetherStayOnTheScreen_data();
    void windowsOpenedTogetherStayOnTheScreen();
    void eachWindowHasItsOwnHistory();
    void aFileThatDoesNotLoadLeavesNoWindow();
    void theLastWindowWritesTheSettings();
    void closeIsOneWindowQuitIsAll_data();
    void closeIsOneWindowQuitIsAll();

private:
    QTemporaryDir mConfig;
    QString mRead;
    QString mOther;
    QString mThird;
};

namespace {

// The read windows open now, other than except.
QList<MainWindow *> otherWindows(const MainWindow *except)
{
    QList<MainWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<MainWindow *>(widget);
        if (window && window != except && window->isVisible())
            windows.append(window);
    }
    return windows;
}

} // namespace

void TestSeveralReads::initTestCase()
{
    QVERIFY(mConfig.isValid());
    setUp(mConfig);
    mRead = corpusFile(QStringLiteral("3730.ab1"));
    mOther = corpusFile(QStringLiteral("3100.ab1"));
    mThird = corpusFile(QStringLiteral("310.ab1"));
}

void TestSeveralReads::init()
{
    clearSettings();
    if (mRead.isEmpty() || mOther.isEmpty() || mThird.isEmpty())
        QSKIP("the trace corpus is not at hand");
}

void TestSeveralReads::cleanup()
{
    // Windows opened for further files free themselves when closed.
    for (MainWindow *window : otherWindows(nullptr))
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSeveralReads::openSeveralFiles_data()
{
    QTest::addColumn<bool>("readShown");
    QTest::addColumn<int>("answer"); // to the question about an unsaved edit; 0: no edit
    QTest::newRow("from an empty window") << false << 0;
    QTest::newRow("from a window with a read") << true << 0;
    QTest::newRow("over an unsaved edit, discarded") << true << int(QMessageBox::Discard);
    QTest::newRow("over an unsaved edit, cancelled") << true << int(QMessageBox::Cancel);
}

void TestSeveralReads::openSeveralFiles()
{
    QFETCH(bool, readShown);
    QFETCH(int, answer);
    MainWindow window;
    window.show();
    if (readShown)
        window.setFilename(mThird);
    if (answer != 0) {
        window.view()->setSelection(3, 1);
        QTest::keyClick(window.view(), 'n');
    }
    MessageBoxWatcher boxes {QMessageBox::StandardButton(answer == 0 ? QMessageBox::Ok : answer)};
    {
        // Several names in the dialog's field, as its own list of selected files gives them.
        FileDialogAnswer dialog(QStringLiteral("\"%1\" \"%2\"").arg(mRead, mOther));
        findAction(window.menuBar(), {"&File", "&Open"})->trigger();
        QCOMPARE(dialog.count, 1);
    }
    QCOMPARE(boxes.seen().size(), answer == 0 ? 0 : 1);
    QStringList titles;
    for (MainWindow *other : otherWindows(&window))
        titles.append(other->windowTitle());
    titles.sort();
    if (answer == QMessageBox::Cancel) {
        // The edit stays, and nothing else opens.
        QCOMPARE(window.windowTitle(), QStringLiteral("310.ab1[*]"));
        QVERIFY(window.isWindowModified());
        QCOMPARE(titles, QStringList());
        return;
    }
    // The first read goes into the window the dialog was opened from, as a dropped one does;
    // the other has a window of its own.
    QCOMPARE(window.windowTitle(), QStringLiteral("3730.ab1[*]"));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(titles, QStringList({"3100.ab1[*]"}));
    // Opened together, the windows do not hide one another.
    for (MainWindow *other : otherWindows(&window))
        QVERIFY(other->pos() != window.pos());
}

void TestSeveralReads::windowsOpenedTogetherStayOnTheScreen_data()
{
    QTest::addColumn<QSize>("size"); // the size the windows start with
    QTest::newRow("small") << QSize(400, 300);
    QTest::newRow("nearly the screen") << QSize(780, 560);
    QTest::newRow("larger than the screen") << QSize(3000, 2000);
}

void TestSeveralReads::windowsOpenedTogetherStayOnTheScreen()
{
    QFETCH(QSize, size);
    QSettings().setValue(QStringLiteral("size"), size);
    MainWindow first;
    first.setFilename(mRead);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    const QRect screen = first.screen()->availableGeometry();
    // As the command line opens them: each after the one before.
    QList<const QWidget *> windows = {&first};
    for (const QString &file : {mOther, mThird, mOther, mThird}) {
        MainWindow *next = MainWindow::openWindow(file, windows.last());
        QVERIFY(next);
        windows.append(next);
    }
    for (int i = 0; i < windows.size(); ++i) {
        const QRect frame = windows.at(i)->frameGeometry();
        QVERIFY2(screen.contains(frame),
                 qPrintable(QStringLiteral("window %1 at %2, %3 %4 x %5")
                                .arg(i)
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        if (i > 0)
            QVERIFY(windows.at(i)->pos() != windows.at(i - 1)->pos());
    }
}

void TestSeveralReads::eachWindowHasItsOwnHistory()
{
    // Smaller than the screen: the next window a step down and right.
    QSettings().setValue(QStringLiteral("size"), QSize(500, 300));
    MainWindow first;
    first.setFilename(mRead);
    first.show();
    MainWindow *second = MainWindow::openWindow(mOther, &first);
    QVERIFY(second);
    QCOMPARE(second->pos(), first.pos() + QPoint(30, 30));
    const QByteArray secondBases = second->view()->trace()->sequence().byteArray();

    first.view()->setSelection(4, 1);
    QTest::keyClick(first.view(), 'n');
    first.view()->setSelection(10, 5);
    first.removeSelection();
    QCOMPARE(first.undoStack()->count(), 2);
    QCOMPARE(second->undoStack()->count(), 0);
    second->view()->setSelection(7, 1);
    QTest::keyClick(second->view(), 'a');
    QCOMPARE(second->undoStack()->count(), 1);

    // Undo in one window undoes there only.
    findAction(first.menuBar(), {"&Edit"})->menu()->actions().at(0)->trigger();
    QCOMPARE(first.undoStack()->index(), 1);
    QCOMPARE(second->undoStack()->index(), 1);
    QCOMPARE(second->view()->trace()->sequence().at(7), 'A');
    findAction(second->menuBar(), {"&Edit"})->menu()->actions().at(0)->trigger();
    QCOMPARE(second->view()->trace()->sequence().byteArray(), secondBases);
    QCOMPARE(first.undoStack()->index(), 1);
    QCOMPARE(first.view()->trace()->sequence().at(4), 'N');
}

void TestSeveralReads::aFileThatDoesNotLoadLeavesNoWindow()
{
    MessageBoxWatcher boxes;
    QVERIFY(!MainWindow::openWindow(QStringLiteral("/nonexistent/read.ab1")));
    QCOMPARE(boxes.seen(), QStringList({"Error | Cannot find file /nonexistent/read.ab1"}));
    QCOMPARE(otherWindows(nullptr).size(), 0);
}

void TestSeveralReads::theLastWindowWritesTheSettings()
{
    MainWindow first;
    first.resize(700, 500);
    first.setFilename(mRead);
    first.show();
    MainWindow *second = MainWindow::openWindow(mOther, &first);
    QVERIFY(second);
    second->resize(900, 600);
    QVERIFY(QTest::qWaitForWindowExposed(second));

    // The first one closed while another is open writes nothing; the last one writes its own.
    QVERIFY(first.close());
    QVERIFY(!QSettings().contains(QStringLiteral("size")));
    QVERIFY(second->close());
    QCOMPARE(QSettings().value(QStringLiteral("size")).toSize(), QSize(900, 600));
}

void TestSeveralReads::closeIsOneWindowQuitIsAll_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("answer"); // to the question about the second window's edit
    QTest::addColumn<bool>("kept"); // the edited window stays open
    QTest::newRow("close, the unedited window") << "Close" << 0 << true;
    QTest::newRow("quit, edit discarded") << "&Quit" << int(QMessageBox::Discard) << false;
    QTest::newRow("quit, cancelled at the edited window")
        << "&Quit" << int(QMessageBox::Cancel) << true;
}

void TestSeveralReads::closeIsOneWindowQuitIsAll()
{
    QFETCH(QString, entry);
    QFETCH(int, answer);
    QFETCH(bool, kept);
    MainWindow *first = MainWindow::openWindow(mRead);
    QVERIFY(first);
    MainWindow *second = MainWindow::openWindow(mOther, first);
    QVERIFY(second);
    second->view()->setSelection(5, 1);
    QTest::keyClick(second->view(), 'n');
    QVERIFY(second->isWindowModified());
    QVERIFY(!first->isWindowModified());

    MessageBoxWatcher boxes {QMessageBox::StandardButton(answer == 0 ? QMessageBox::Ok : answer)};
    // "Close" of the unedited window closes it alone, asking nothing; "Quit" from it closes
    // every window, each asking about its own edits, and stops at the one the user keeps.
    findAction(first->menuBar(), {"&File", entry})->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<MainWindow *> open = otherWindows(nullptr);
    if (kept) {
        // The edited window stays, with its edit; undone, it closes without a question. The
        // windows Quit had not come to yet stay too (the order is Qt's).
        QVERIFY(open.contains(second));
        QVERIFY(second->isWindowModified());
        second->undoStack()->undo();
        QVERIFY(!second->isWindowModified());
    }
    QCOMPARE(boxes.seen().size(), answer == 0 ? 0 : 1);
    if (entry == QLatin1String("Close"))
        QCOMPARE(open, QList<MainWindow *>({second}));
    else if (!kept)
        QVERIFY(open.isEmpty());
}

QTEST_MAIN(TestSeveralReads)
#include "tst_severalreads.moc"
