// Working on reads in the real program on the X display, driven with xdotool as a user's
// keyboard would drive it: a base call typed over the view and read back through the clipboard,
// the edited read saved as SCF on the way out, two reads in two windows.

#include "desktopdriver.h"
#include "runningprogram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestEditingEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typeABaseLetterAndSaveOnClose();
    void twoReadsInTwoWindows();

private:
    // Presses keys in window; the slower pace lets a dialog opened by one key take the next.
    void keys(const QString &window, const QStringList &combos)
    {
        mDriver.keys(window, combos, 80);
    }
    // Copies the whole read of window until the clipboard holds bases: the window then takes
    // keys. A window just mapped may not yet.
    bool takesKeys(const QString &window, const QByteArray &bases)
    {
        QElapsedTimer timer;
        timer.start();
        do {
            keys(window, {"ctrl+a", "ctrl+c"});
            if (mDriver.waitForClipboard(bases, 2000))
                return true;
        } while (timer.elapsed() < DesktopDriver::patienceMs);
        return false;
    }
    // Closes every window through the last entry of window's "&File" menu ("&Quit").
    bool closeFromMenu(QProcess &app, const QString &window)
    {
        if (!mDriver.openMenu(app, window, QStringLiteral("alt+f")))
            return false;
        mDriver.run(QStringLiteral("xdotool"), {"key", "--delay", "80", "Up", "Return"});
        return true;
    }

    QTemporaryDir mHome;
    DesktopDriver mDriver;
};

void TestEditingEndToEnd::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display (DISPLAY is not set)");
    for (const char *tool : {"xdotool", "xclip"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
    }
    if (!QFile::exists(QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1")))
        QSKIP("the trace corpus is not at hand");
    QVERIFY(mHome.isValid());
    mDriver.setUp(mHome);
    // Key presses write a capture file; keep it in the test's folder.
    QSettings settings(mHome.filePath("config/Fennwick/Velutra.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("capture/path"), mHome.filePath("capture.svg"));
}

void TestEditingEndToEnd::typeABaseLetterAndSaveOnClose()
{
    const QString trace = QDir(QStringLiteral(VELUTRA_CORPUS_DIR)).filePath("3730.ab1");
    const QByteArray bases = DesktopDriver::corpusBases(QStringLiteral("3730.ab1"));
    QVERIFY(!bases.isEmpty());
    RunningProgram app(mDriver.environment());
    const QString window = mDriver.startWindow(app, {trace}, QStringLiteral("3730.ab1"));
    QVERIFY2(!window.isEmpty(), "no window titled 3730.ab1 appeared");

    // Home selects the first base; a letter typed over it is its new call.
    // A window just mapped may not take keys yet: it does once the whole read can be copied.
    QVERIFY2(takesKeys(window, bases), "the window takes no keys");
    keys(window, {"Home", "n", "ctrl+c"});
    QVERIFY(mDriver.waitForClipboard("N"));
    keys(window, {"ctrl+a", "ctrl+c"});
    QVERIFY(mDriver.waitForClipboard("N" + bases.mid(1)));
    // Insert, then a letter: a base after the selected one.
    keys(window, {"Home", "Insert", "t", "ctrl+a", "ctrl+c"});
    QVERIFY(mDriver.waitForClipboard("NT" + bases.mid(1)));
    // Undo takes the insert back, not the edit before it.
    keys(window, {"ctrl+z", "ctrl+a", "ctrl+c"});
    QVERIFY(mDriver.waitForClipboard("N" + bases.mid(1)));

    // Closing asks about the unsaved edit; Return saves it, under a name typed in the dialog.
    QVERIFY2(closeFromMenu(app, window), "the File menu did not open");
    const QString question = mDriver.waitForWindow(app, QStringLiteral("Unsaved edits"));
    QVERIFY2(!question.isEmpty(), "closing with an unsaved edit asked nothing");
    keys(question, {"Return"});
    const QString dialog = mDriver.waitForWindow(app, QStringLiteral("Save as SCF trace"));
    QVERIFY2(!dialog.isEmpty(), "no dialog to save the read in");
    const QString saved = mHome.filePath(QStringLiteral("edited.scf"));
    QVERIFY2(mDriver.typeInto(dialog, saved), "the save dialog took no name");
    keys(dialog, {"Return"});
    QVERIFY(app.waitForFinished(DesktopDriver::patienceMs));
    QCOMPARE(app.exitCode(), 0);

    // The saved read holds the edit, as the batch mode reads it back.
    QProcess fasta;
    fasta.start(QStringLiteral(VELUTRA_EXECUTABLE), {"--fasta", saved});
    QVERIFY(fasta.waitForFinished(DesktopDriver::patienceMs));
    QCOMPARE(fasta.exitCode(), 0);
    QCOMPARE(fasta.readAllStandardOutput().mid(10).replace('\n', ""), "N" + bases.mid(1));
}

void TestEditingEndToEnd::twoReadsInTwoWindows()
{
    const QDir corpus(QStringLiteral(VELUTRA_CORPUS_DIR));
    const QByteArray otherBases = DesktopDriver::corpusBases(QStringLiteral("3100.ab1"));
    QVERIFY(!otherBases.isEmpty());
    const QString settingsFile = mHome.filePath("config/Fennwick/Velutra.conf");
    QSettings(settingsFile, QSettings::IniFormat).remove(QStringLiteral("size"));
    RunningProgram app(mDriver.environment());
    // One window per file named.
    const QString first =
        mDriver.startWindow(app, {corpus.filePath("3730.ab1"), corpus.filePath("3100.ab1")},
                            QStringLiteral("3730.ab1"));
    const QString second = mDriver.waitForWindow(app, QStringLiteral("3100.ab1"));
    QVERIFY2(!first.isEmpty() && !second.isEmpty(), "not one window for each file");
    QVERIFY2(first != second, qPrintable(first + " " + second));

    // An edit in the second window; the first's Undo cannot reach it.
    QVERIFY2(takesKeys(first, DesktopDriver::corpusBases(QStringLiteral("3730.ab1"))),
             "the first window takes no keys");
    QVERIFY2(takesKeys(second, otherBases), "the second window takes no keys");
    keys(second, {"Home", "a"});
    keys(first, {"ctrl+z"});
    keys(second, {"ctrl+a", "ctrl+c"});
    QVERIFY(mDriver.waitForClipboard("A" + otherBases.mid(1)));

    // "Quit" closes every window until one stays: the second asks about its edit, and Escape
    // keeps it open with the edit (the first may go before it or stay: the order is Qt's).
    QVERIFY2(closeFromMenu(app, first), "the File menu did not open");
    const QString question = mDriver.waitForWindow(app, QStringLiteral("Unsaved edits"));
    QVERIFY2(!question.isEmpty(), "closing with an unsaved edit asked nothing");
    keys(question, {"Escape"});
    QVERIFY2(mDriver.waitForWindows(&app, 1, QStringLiteral("Unsaved edits"), false),
             "the question did not close");
    QCOMPARE(app.state(), QProcess::Running);
    // Its title marks the unsaved edit.
    QVERIFY(!mDriver.waitForWindow(app, QStringLiteral("3100.ab1*")).isEmpty());
    QVERIFY(!QSettings(settingsFile, QSettings::IniFormat).contains(QStringLiteral("size")));

    // With the edit undone nothing is left to ask about: the last window closes, the program
    // ends and the settings are written.
    keys(second, {"ctrl+z"});
    QVERIFY2(closeFromMenu(app, second), "the File menu did not open");
    QVERIFY(app.waitForFinished(DesktopDriver::patienceMs));
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(QSettings(settingsFile, QSettings::IniFormat).contains(QStringLiteral("size")));
}

QTEST_GUILESS_MAIN(TestEditingEndToEnd)
#include "tst_editingendtoend.moc"
