#ifndef VELUTRA_DESKTOPDRIVER_H
#define VELUTRA_DESKTOPDRIVER_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

/// Drives the real program on the X display from outside, as a user would: xdotool for keys,
/// windows and the pointer, xclip for the clipboard, ImageMagick's import for screenshots.
///
/// Every wait polls for what a step brings about, never for a fixed time, with a limit
/// generous enough for a busy machine: a step that works ends its wait as soon as it is done.
class DesktopDriver
{
public:
    /// How long a step may take before the test gives up, in milliseconds.
    static constexpr int patienceMs = 30000;
    /// The status of the window mode that could not reach the display.
    static constexpr int noDisplayStatus = 1;

    /// An environment whose home, settings and runtime folders are inside home, on the
    /// display of the test run.
    void setUp(const QTemporaryDir &home)
    {
        mEnvironment = QProcessEnvironment::systemEnvironment();
        mEnvironment.insert(QStringLiteral("HOME"), home.path());
        mEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
        mEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        mEnvironment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    const QProcessEnvironment &environment() const { return mEnvironment; }

    /// Runs a tool of the display and returns its standard output; empty on failure.
    QByteArray run(const QString &program, const QStringList &arguments, int timeout = 10000) const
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
    /// Polls a tool until its output, trimmed, is expected or the time is up.
    bool waitForOutput(const QString &program, const QStringList &arguments,
                       const QByteArray &expected, int timeout = patienceMs) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeout) {
            if (run(program, arguments).trimmed() == expected)
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    /// Polls the clipboard until it holds expected (trimmed).
    bool waitForClipboard(const QByteArray &expected, int timeout = patienceMs) const
    {
        return waitForOutput(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}, expected,
                             timeout);
    }

    /// Gives window the focus and presses the key combinations one after the other.
    void keys(const QString &window, const QStringList &combos, int delayMs = 50) const
    {
        run(QStringLiteral("xdotool"), {"windowfocus", "--sync", window});
        run(QStringLiteral("xdotool"),
            QStringList({"key", "--delay", QString::number(delayMs)}) + combos);
    }

    /// The ids of the visible windows of app (of any program when null) titled title (any
    /// title when empty).
    QStringList visibleWindows(const QProcess *app, const QString &title = QString()) const
    {
        // --all: a window that meets every condition, not any one of them.
        QStringList arguments {"search", "--all", "--onlyvisible"};
        if (app)
            arguments << "--pid" << QString::number(app->processId());
        if (!title.isEmpty())
            arguments << "--name"
                      << "^" + QRegularExpression::escape(title) + "$";
        return QString::fromLatin1(run(QStringLiteral("xdotool"), arguments).trimmed())
            .split('\n', Qt::SkipEmptyParts);
    }
    /// Polls until there are at least (or, with atLeast false, fewer than) count visible
    /// windows of app titled title (see visibleWindows()).
    bool waitForWindows(const QProcess *app, int count, const QString &title = QString(),
                        bool atLeast = true, int timeout = patienceMs) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeout) {
            if ((visibleWindows(app, title).size() >= count) == atLeast)
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    /// The id of the visible window of app titled title; empty when none appears in time or
    /// the program ends first.
    QString waitForWindow(QProcess &app, const QString &title, int timeout = patienceMs) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeout) {
            const QString id = visibleWindows(&app, title).value(0);
            if (!id.isEmpty())
                return id;
            if (app.waitForFinished(100))
                return QString();
        }
        return QString();
    }
    /// Starts the program with arguments and waits for its window titled title (any window
    /// of it when empty). An X server under load refuses a connection now and then, and the
    /// program then ends saying it has no display; such a start is tried again, twice at most.
    QString startWindow(QProcess &app, const QStringList &arguments, const QString &title) const
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            app.start(QStringLiteral(VELUTRA_EXECUTABLE), arguments);
            if (!app.waitForStarted())
                return QString();
            const QString id = waitForWindow(app, title);
            if (!id.isEmpty() || app.state() != QProcess::NotRunning ||
                app.exitCode() != noDisplayStatus)
                return id;
        }
        return QString();
    }
    /// Opens the menu of window whose mnemonic is key (such as "alt+f") and waits for it:
    /// the program then shows one more window.
    bool openMenu(QProcess &app, const QString &window, const QString &key) const
    {
        const int before = visibleWindows(&app).size();
        keys(window, {key});
        return waitForWindows(&app, before + 1);
    }

    /// Types text into the focused field of window, replacing what it held. A window just
    /// mapped may not take keys yet: the text is typed again until it can be copied back.
    bool typeInto(const QString &window, const QString &text) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < patienceMs) {
            run(QStringLiteral("xdotool"), {"windowfocus", "--sync", window});
            run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
            run(QStringLiteral("xdotool"), {"type", "--delay", "10", text});
            run(QStringLiteral("xdotool"), {"key", "ctrl+a", "ctrl+c"});
            if (waitForClipboard(text.toUtf8().trimmed(), 2000))
                return true;
        }
        return false;
    }

    /// A screenshot of window (of the whole screen for "root") written to path; null when
    /// none could be taken.
    QImage screenshot(const QString &window, const QString &path) const
    {
        QFile::remove(path);
        run(QStringLiteral("import"), {"-window", window, path}, patienceMs);
        return QImage(path);
    }

    /// The called bases of a corpus file, from its expected values; empty when not at hand.
    static QByteArray corpusBases(const QString &name)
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

private:
    QProcessEnvironment mEnvironment;
};

#endif
