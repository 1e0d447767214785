#ifndef VELUTRA_EXECUTABLERUN_H
#define VELUTRA_EXECUTABLERUN_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

/// Runs the real velutra executable the way a script would, with no display.
namespace ExecutableRun {

/// What one run gave: status -1 when it did not end in time (err then says so), -2 when it
/// crashed.
struct Result
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

struct Options
{
    QString workingDirectory;
    /// Where standard output goes instead of Result::out, when set.
    QString stdoutFile;
    /// NAME=VALUE pairs set after the display variables are removed.
    QStringList environment;
    /// What the run reads on standard input, when set.
    QByteArray standardInput;
    int timeoutMs = 30000;
};

/// Runs the executable with arguments; DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and
/// VELUTRA_DEBUG are removed from the environment first.
inline Result run(const QStringList &arguments, const Options &options = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VELUTRA_DEBUG"})
        environment.remove(QString::fromLatin1(name));
    for (const QString &pair : options.environment)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
    if (!options.stdoutFile.isEmpty())
        process.setStandardOutputFile(options.stdoutFile);
    process.start(QStringLiteral(VELUTRA_EXECUTABLE), arguments);
    if (!options.standardInput.isNull()) {
        process.write(options.standardInput);
        process.closeWriteChannel();
    }
    Result result;
    if (!process.waitForFinished(options.timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = "no end within " + QByteArray::number(options.timeoutMs / 1000) + " s";
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace ExecutableRun

#endif
