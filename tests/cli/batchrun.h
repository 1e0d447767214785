#ifndef VELUTRA_BATCHRUN_H
#define VELUTRA_BATCHRUN_H

#include <QByteArray>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

/// Runs the real executable in batch mode and the corpus files it is run on.
namespace BatchRun {

/// What one run of the executable gave: status -1 when it did not end in 30 s,
/// -2 when it crashed.
struct Result
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs the executable with arguments, without a display.
inline Result run(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VELUTRA_DEBUG"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELUTRA_EXECUTABLE), arguments);
    Result result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

/// The expected values of each corpus file that gives a valid trace, by file
/// path; empty when the corpus is not at hand.
inline QList<QPair<QString, QJsonObject>> validCorpusFiles()
{
    QList<QPair<QString, QJsonObject>> files;
    const QDir corpus(QStringLiteral(VELUTRA_CORPUS_DIR));
    const QDir expected(corpus.filePath(QStringLiteral("expected")));
    const QStringList names =
        expected.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(expected.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object();
        if (values.value(QStringLiteral("valid")).toBool())
            files.append(
                {corpus.filePath(values.value(QStringLiteral("file")).toString()), values});
    }
    return files;
}

} // namespace BatchRun

#endif
