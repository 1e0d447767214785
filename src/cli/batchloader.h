#ifndef VELUTRA_BATCHLOADER_H
#define VELUTRA_BATCHLOADER_H

#include "traceloader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// Reads the trace of one input of the batch mode through TraceLoader and tells, when it
/// cannot, why (TraceLoader::failureText). A call that is no IUPAC code is made an N, as every
/// output of the batch mode writes it, and said once in the warnings.
class BatchLoader
{
public:
    using Status = TraceLoader::Status;
    using Result = TraceLoader::Result;

    /// Reads the named file, decoding only contents (and with Metadata only the items of
    /// metadataKeys when it is not empty).
    static Result load(const QString &path, TraceFactory::Contents contents,
                       const QStringList &metadataKeys = QStringList());
    /// As load(), for the file the system names by nativePath (see TraceLoader::loadFile).
    static Result loadFile(const QByteArray &nativePath, TraceFactory::Contents contents,
                           const QStringList &metadataKeys = QStringList());
    /// Reads a trace held in memory (standard input); the bytes are not copied.
    static Result load(const QByteArray &bytes, TraceFactory::Contents contents,
                       const QStringList &metadataKeys = QStringList());
};

#endif
