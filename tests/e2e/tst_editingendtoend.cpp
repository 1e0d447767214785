// Working on reads in the real program on the X display, driven with xdotool as a user's
// keyboard would drive it: a base call typed over the view and read back through the clipboard,
// the edited read saved as SCF on the way out, two reads in two windows.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestEditingEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typeABaseLetterAndSaveOnClose();
    void twoReadsInTwoWindows();

private:
    QByteArray run(const QString &program, const QStringList &arguments, int timeout = 10000);
    bool waitForClipboard(const QByteArray &expected);
    void keys(const QString &window, const QStringList &combos);
    QString waitForWindow(const QProcess &app, const QString &title, int timeout = 20000);
    QByteArray fileBases(const QString &name) const;

    QTemporaryDir mHome;
    QProcessEnvironment mEnvironment;
};

QByteArray TestEditingEndToEnd::run(const QString &program, const QStringList &arguments,
                                    int timeout)
{
    QProcess process;
    process.setProcessEnvironment(mEnvironment);
    process.start(program, arguments);
    if (!process.waitForFinished(timeout) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

bool TestEditingEndToEnd::waitForClipboard(const QByteArray &expected)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        if (run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}).trimmed() == expected)
            return true;
        QThread::msleep(100);
    }
    return false;
}

void TestEditingEndToEnd::keys(const QString &window, const QStringList &combos)
{
    run(QStringLiteral("xdotool"), {"windowfocus", "--sync", window});
    run(QStringLiteral("xdotool"), QStringList({"key", "--delay", "80"}) + combos);
}

QString TestEditingEndToEnd::waitForWindow(const QProcess &app, const QString &title, int timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeout) {
        const QString id = QString::fromLatin1(
            run(QStringLiteral("xdotool"),
                {"search", "--all", "--onlyvisible", "--pid", QString::number(app.processId()),
                 "--name", "^" + QRegularExpression::escape(title) + "$"})
                .trimmed()
                .split('\n')
                .value(0));
        if (!id.isEmpty())
            return id;
        QThread::msleep(100);
    }
    return QString();
}

QByteArray TestEditingEndToEnd::fileBases(const QString &name) const
{
    QFile expected(QStringLiteral(VELUTRA_CORPUS_DIR "/expected/") + name + ".json");
    if (!expected.open(QIODevice::ReadOnly))
        return QByteArray();
    return QJsonDocument::fromJson(expected.readAll())
        .object()
        .value(QStringLiteral("bases"))
        .toString()
        .toLatin1();
}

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
    mEnvironment = QProcessEnvironment::systemEnvironment();
    mEnvironment.insert(QStringLiteral("HOME"), mHome.path());
    mEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), mHome.filePath("config"));
    mEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), mHome.path());
    mEnvironment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Key presses write a capture file; keep it in the test's folder.
    QSettings settings(mHome.filePath("config/Fennwick/Velutra.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("capture/path"), mHome.filePath("capture.svg"));
}

void TestEditingEndToEnd::typeABaseLetterAndSaveOnClose()
{
    const QString trace = QDir(QStringLiteral(VELUTRA_CORPUS_DIR)).filePath("3730.ab1");
    const QByteArray bases = fileBases(QStringLiteral("3730.ab1"));
    QVERIFY(!bases.isEmpty());
    QProcess app;
    app.setProcessEnvironment(mEnvironment);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(VELUTRA_EXECUTABLE), {trace});
    QVERIFY(app.waitForStarted());
    const auto stop = qScopeGuard([&app] {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
    });
    const QString window = waitForWindow(app, QStringLiteral("3730.ab1"));
    QVERIFY2(!window.isEmpty(), "no window titled 3730.ab1 appeared");
    QThread::msleep(300);

    // Home selects the first base; a letter typed over it is its new call.
    keys(window, {"Home", "n", "ctrl+c"});
    QVERIFY(waitForClipboard("N"));
    keys(window, {"ctrl+a", "ctrl+c"});
    QVERIFY(waitForClipboard("N" + bases.mid(1)));
    // Insert, then a letter: a base after the selected one.
    keys(window, {"Home", "Insert", "t", "ctrl+a", "ctrl+c"});
    QVERIFY(waitForClipboard("NT" + bases.mid(1)));
    // Undo takes the insert back, not the edit before it.
    keys(window, {"ctrl+z", "ctrl+a", "ctrl+c"});
    QVERIFY(waitForClipboard("N" + bases.mid(1)));

    // Closing asks about the unsaved edit; Return saves it, under a name typed in the dialog.
    keys(window, {"alt+f"});
    QThread::msleep(300);
    keys(window, {"Up", "Return"});
    const QString question = waitForWindow(app, QStringLiteral("Unsaved edits"));
    QVERIFY2(!question.isEmpty(), "closing with an unsaved edit asked nothing");
    keys(question, {"Return"});
    const QString dialog = waitForWindow(app, QStringLiteral("Save as SCF trace"));
    QVERIFY2(!dialog.isEmpty(), "no dialog to save the read in");
    const QString saved = mHome.filePath(QStringLiteral("edited.scf"));
    keys(dialog, {"ctrl+a"});
    run(QStringLiteral("xdotool"), {"type", "--delay", "30", saved});
    keys(dialog, {"Return"});
    QVERIFY(app.waitForFinished(15000));
    QCOMPARE(app.exitCode(), 0);

    // The saved read holds the edit, as the batch mode reads it back.
    QProcess fasta;
    fasta.start(QStringLiteral(VELUTRA_EXECUTABLE), {"--fasta", saved});
    QVERIFY(fasta.waitForFinished(10000));
    QCOMPARE(fasta.exitCode(), 0);
    QCOMPARE(fasta.readAllStandardOutput().mid(10).replace('\n', ""), "N" + bases.mid(1));
}

void TestEditingEndToEnd::twoReadsInTwoWindows()
{
    const QDir corpus(QStringLiteral(VELUTRA_CORPUS_DIR));
    const QByteArray otherBases = fileBases(QStringLiteral("3100.ab1"));
    QVERIFY(!otherBases.isEmpty());
    const QString settingsFile = mHome.filePath("config/Fennwick/Velutra.conf");
    QSettings(settingsFile, QSettings::IniFormat).remove(QStringLiteral("size"));
    QProcess app;
    app.setProcessEnvironment(mEnvironment);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(VELUTRA_EXECUTABLE),
              {corpus.filePath("3730.ab1"), corpus.filePath("3100.ab1")});
    QVERIFY(app.waitForStarted());
    const auto stop = qScopeGuard([&app] {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
    });
    // One window per file named.
    const QString first = waitForWindow(app, QStringLiteral("3730.ab1"));
    const QString second = waitForWindow(app, QStringLiteral("3100.ab1"));
    QVERIFY2(!first.isEmpty() && !second.isEmpty(), "not one window for each file");
    QVERIFY2(first != second, qPrintable(first + " " + second));
    QThread::msleep(300);

    // An edit in the second window; the first's Undo cannot reach it.
    keys(second, {"Home", "a"});
    keys(first, {"ctrl+z"});
    keys(second, {"ctrl+a", "ctrl+c"});
    QVERIFY(waitForClipboard("A" + otherBases.mid(1)));

    // "Close" closes every window until one stays: the second asks about its edit, and Escape
    // keeps it open with the edit (the first may go before it or stay: the order is Qt's).
    keys(first, {"alt+f"});
    QThread::msleep(300);
    keys(first, {"Up", "Return"});
    const QString question = waitForWindow(app, QStringLiteral("Unsaved edits"));
    QVERIFY2(!question.isEmpty(), "closing with an unsaved edit asked nothing");
    keys(question, {"Escape"});
    QThread::msleep(500);
    QCOMPARE(app.state(), QProcess::Running);
    QVERIFY(!waitForWindow(app, QStringLiteral("3100.ab1"), 2000).isEmpty());
    QVERIFY(!QSettings(settingsFile, QSettings::IniFormat).contains(QStringLiteral("size")));

    // With the edit undone nothing is left to ask about: the last window closes, the program
    // ends and the settings are written.
    keys(second, {"ctrl+z", "alt+f"});
    QThread::msleep(300);
    keys(second, {"Up", "Return"});
    QVERIFY(app.waitForFinished(15000));
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(QSettings(settingsFile, QSettings::IniFormat).contains(QStringLiteral("size")));
}

QTEST_GUILESS_MAIN(TestEditingEndToEnd)
#include "tst_editingendtoend.moc"
