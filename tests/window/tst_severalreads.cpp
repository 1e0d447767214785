// Several reads at once: a window per file, each with its own undo history, and the settings
// written once, by the last window to close.

#include "mainwindow.h"
#include "traceview.h"
#include "windowtestsupport.h"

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
    void eachWindowHasItsOwnHistory();
    void aFileThatDoesNotLoadLeavesNoWindow();
    void theLastWindowWritesTheSettings();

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
    QTest::newRow("from an empty window") << false;
    QTest::newRow("from a window with a read") << true;
}

void TestSeveralReads::openSeveralFiles()
{
    QFETCH(bool, readShown);
    MainWindow window;
    window.show();
    if (readShown)
        window.setFilename(mThird);
    {
        // Several names in the dialog's field, as its own list of selected files gives them.
        FileDialogAnswer answer(QStringLiteral("\"%1\" \"%2\"").arg(mRead, mOther));
        findAction(window.menuBar(), {"&File", "&Open"})->trigger();
        QCOMPARE(answer.count, 1);
    }
    QStringList titles;
    for (MainWindow *other : otherWindows(&window))
        titles.append(other->windowTitle());
    titles.sort();
    if (readShown) {
        // The read on screen stays; each file chosen has a window of its own.
        QCOMPARE(window.windowTitle(), QStringLiteral("310.ab1"));
        QCOMPARE(titles, QStringList({"3100.ab1", "3730.ab1"}));
    } else {
        QCOMPARE(window.windowTitle(), QStringLiteral("3730.ab1"));
        QCOMPARE(titles, QStringList({"3100.ab1"}));
    }
    // Opened together, the windows do not hide one another.
    for (MainWindow *other : otherWindows(&window))
        QVERIFY(other->pos() != window.pos());
}

void TestSeveralReads::eachWindowHasItsOwnHistory()
{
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

QTEST_MAIN(TestSeveralReads)
#include "tst_severalreads.moc"
