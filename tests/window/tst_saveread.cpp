// Saving the edited read as an SCF trace, and the question asked before unsaved edits go.

#include "executablerun.h"
#include "mainwindow.h"
#include "scfwriter.h"
#include "testfiles.h"
#include "tracefactory.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QFileInfo>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace WindowTest;

class TestSaveRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void saveAsScf();
    void unsavedEditsAsk_data();
    void unsavedEditsAsk();
    void nothingToAskAbout();
    void everyBaseCutStillAsks_data();
    void everyBaseCutStillAsks();

private:
    // The read loaded and edited in a shown window: base 5 becomes N, a G after base 10, base
    // 20's call removed.
    void loadAndEdit(MainWindow &window);

    QTemporaryDir mConfig;
    QTemporaryDir mFiles;
    QString mRead;
    QString mOther;
};

namespace {

using TestFiles::readAll;

QAction *saveEntry(MainWindow &window)
{
    return findAction(window.menuBar(), {"&File", "Save As", "SCF trace"});
}

} // namespace

void TestSaveRead::initTestCase()
{
    QVERIFY(mConfig.isValid());
    QVERIFY(mFiles.isValid());
    setUp(mConfig);
    mRead = corpusFile(QStringLiteral("3730.ab1"));
    mOther = corpusFile(QStringLiteral("3100.ab1"));
}

void TestSaveRead::init()
{
    clearSettings();
    if (mRead.isEmpty() || mOther.isEmpty())
        QSKIP("the trace corpus is not at hand");
}

void TestSaveRead::loadAndEdit(MainWindow &window)
{
    window.setFilename(mRead);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TraceView *view = window.view();
    view->setFocus();
    view->setSelection(5, 1);
    QTest::keyClick(view, 'n');
    view->setSelection(10, 1);
    QTest::keyClick(view, Qt::Key_Insert);
    QTest::keyClick(view, 'g');
    view->setSelection(20, 1);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(window.undoStack()->count(), 3);
}

void TestSaveRead::saveAsScf()
{
    MainWindow window;
    loadAndEdit(window);
    // The title marks the unsaved edits.
    QCOMPARE(window.windowTitle(), QStringLiteral("3730.ab1[*]"));
    QVERIFY(window.isWindowModified());
    const Trace &edited = *window.view()->trace();
    const QString path = mFiles.filePath(QStringLiteral("edited"));

    {
        FileDialogAnswer answer(path);
        saveEntry(window)->trigger();
        // The read's own name, beside it, is what a user who only confirms gets.
        QCOMPARE(answer.suggested, QFileInfo(mRead).absolutePath() + QStringLiteral("/3730.scf"));
        QCOMPARE(answer.filters, QStringList({"SCF trace (*.scf)"}));
    }
    // The name typed without a suffix gets it; the file holds the read as the writer makes it.
    const QString saved = path + QStringLiteral(".scf");
    QCOMPARE(readAll(saved), ScfWriter::toBytes(edited));
    QVERIFY(window.undoStack()->isClean());
    QCOMPARE(window.windowTitle(), QStringLiteral("edited.scf[*]"));
    QVERIFY(!window.isWindowModified());
    // From now on the read is that file's, as the title says: the next Save As starts there,
    // and the differences are filed under its name.
    QCOMPARE(QFileInfo(window.view()->filename()), QFileInfo(saved));
    {
        FileDialogAnswer answer {QString()};
        saveEntry(window)->trigger();
        QCOMPARE(answer.suggested, QFileInfo(saved).absoluteFilePath());
    }

    // Opened again, by the window and by the batch mode, it is the edited read.
    MainWindow again;
    again.setFilename(saved);
    QCOMPARE(again.view()->trace()->sequence().byteArray(), edited.sequence().byteArray());
    QCOMPARE(again.view()->trace()->baseLocations(), edited.baseLocations());
    QCOMPARE(again.view()->trace()->datas(), edited.datas());
    const ExecutableRun::Result fasta = ExecutableRun::run({"--fasta", saved});
    QCOMPARE(fasta.status, 0);
    QCOMPARE(fasta.out.mid(QByteArray(">sequence\n").size()).replace('\n', ""),
             edited.sequence().byteArray());
    const ExecutableRun::Result report = ExecutableRun::run({"--report", saved});
    QCOMPARE(report.status, 0);
    const QList<QByteArray> lines = report.out.split('\n');
    const QList<QByteArray> columns = lines.at(0).split('\t');
    const QList<QByteArray> row = lines.at(1).split('\t');
    QCOMPARE(row.at(columns.indexOf("bases")).toInt(), edited.baseCount());
    QCOMPARE(row.at(columns.indexOf("status")), QByteArray("ok"));
}

void TestSaveRead::unsavedEditsAsk_data()
{
    QTest::addColumn<QString>("action"); // "close", "open" (another file), "drop" (another file)
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn"); // closed, or the other file loaded
    QTest::addColumn<bool>("saved");

    for (const char *action : {"close", "open", "drop"}) {
        const QString name = QString::fromLatin1(action);
        QTest::newRow(qPrintable(name + ", save"))
            << name << int(QMessageBox::Save) << true << true;
        QTest::newRow(qPrintable(name + ", discard"))
            << name << int(QMessageBox::Discard) << true << false;
        QTest::newRow(qPrintable(name + ", cancel"))
            << name << int(QMessageBox::Cancel) << false << false;
    }
}

void TestSaveRead::unsavedEditsAsk()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);

    MainWindow window;
    loadAndEdit(window);
    const QByteArray edited = window.view()->trace()->sequence().byteArray();
    const QString path = mFiles.filePath(action + QString::number(answer) + QStringLiteral(".scf"));

    MessageBoxWatcher boxes {QMessageBox::StandardButton(answer)};
    FileDialogAnswer dialog(path);
    bool closed = false;
    if (action == QLatin1String("close")) {
        closed = window.close();
    } else if (action == QLatin1String("open")) {
        window.setFilename(mOther);
    } else {
        QVERIFY(dropOnto(window.view()->viewport(), mOther));
        // The drop is loaded once the event loop comes round.
        QTest::qWait(100);
    }
    QCOMPARE(boxes.seen(),
             QStringList({"Unsaved edits | The read 3730.ab1 has edits that are not saved."}));
    QCOMPARE(dialog.count, saved ? 1 : 0);
    QCOMPARE(QFile::exists(path), saved);
    if (saved) {
        const std::unique_ptr<Trace> file(TraceFactory::createTrace(path));
        QVERIFY(file);
        QCOMPARE(file->sequence().byteArray(), edited);
    }

    if (action == QLatin1String("close")) {
        QCOMPARE(closed, goesOn);
        QCOMPARE(window.isVisible(), !goesOn);
    } else {
        QCOMPARE(window.view()->filename(), goesOn ? mOther : mRead);
    }
    if (!goesOn) {
        // Cancelled: the edits are all there, still unsaved.
        QCOMPARE(window.view()->trace()->sequence().byteArray(), edited);
        QCOMPARE(window.undoStack()->count(), 3);
        QVERIFY(!window.undoStack()->isClean());
    }
}

void TestSaveRead::nothingToAskAbout()
{
    // No edits, edits all undone, or edits saved: the read goes without a question.
    MessageBoxWatcher boxes(QMessageBox::Cancel);
    {
        MainWindow window;
        window.setFilename(mRead);
        window.setFilename(mOther);
        QVERIFY(window.close());
    }
    {
        MainWindow window;
        loadAndEdit(window);
        for (int i = 0; i < 3; ++i)
            window.undoStack()->undo();
        QVERIFY(window.close());
    }
    {
        MainWindow window;
        loadAndEdit(window);
        FileDialogAnswer dialog(mFiles.filePath(QStringLiteral("kept.scf")));
        QVERIFY(window.saveAsScf());
        QVERIFY(window.close());
    }
    QCOMPARE(boxes.seen(), QStringList());
}

void TestSaveRead::everyBaseCutStillAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true;
}

void TestSaveRead::everyBaseCutStillAsks()
{
    // Edits, then Select all and Delete: nothing is left on screen, but undo would give it all
    // back, so "Close" asks; there is nothing to save, so the question offers no saving.
    QFETCH(int, answer);
    QFETCH(bool, closes);
    MainWindow window;
    loadAndEdit(window);
    const QByteArray edited = window.view()->trace()->sequence().byteArray();
    TraceView *view = window.view();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    QVERIFY(!view->isValid());
    QCOMPARE(window.undoStack()->count(), 4);

    MessageBoxWatcher boxes {QMessageBox::StandardButton(answer)};
    QAction *close = findAction(window.menuBar(), {"&File", "Close"});
    QVERIFY(close);
    close->trigger();
    QCOMPARE(boxes.seen(),
             QStringList({"Unsaved edits | The read 3730.ab1 has edits that are not saved."}));
    QCOMPARE(window.isVisible(), !closes);
    if (!closes) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(view->isValid());
        QCOMPARE(view->trace()->sequence().byteArray(), edited);
    }
}

QTEST_MAIN(TestSaveRead)
#include "tst_saveread.moc"
