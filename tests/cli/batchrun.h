#ifndef VELUTRA_BATCHRUN_H
#define VELUTRA_BATCHRUN_H

#include "executablerun.h"

#include <QByteArray>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

/// Runs the real executable in batch mode and the corpus files it is run on.
namespace BatchRun {

using Result = ExecutableRun::Result;

/// Runs the executable with arguments, without a display.
inline Result run(const QStringList &arguments)
{
    return ExecutableRun::run(arguments);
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
