#ifndef VELUTRA_BATCHLOADER_H
#define VELUTRA_BATCHLOADER_H

#include "tracefactory.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class Trace;

/// Reads the trace of one input of the batch mode and tells, when it cannot, why.
class BatchLoader
{
public:
    enum class Status {
        Loaded, ///< a whole trace (of the contents asked for)
        Missing, ///< no file of that name
        Unreadable, ///< the file cannot be opened (reason says why)
        NotATrace, ///< neither ABIF nor SCF
        Damaged, ///< ABIF or SCF, but no trace that can be shown
    };

    struct Result
    {
        Status status = Status::Missing;
        std::unique_ptr<Trace> trace; ///< set exactly when status is Loaded
        QString format; ///< "ABIF" or "SCF" once the magic is known
        QString reason; ///< the system's words for Unreadable
        QStringList warnings; ///< the limits of the readers that the file met, one line each

        /// Why there is no trace, as the line "PATH: ..." on standard error goes on ("no such
        /// file", "permission denied", "not an ABIF or SCF trace", "the file is damaged");
        /// empty when loaded.
        QByteArray failure() const;
        /// The status of a report's row without a trace: "unreadable", "not a trace" or
        /// "damaged"; empty when loaded.
        QString statusName() const;
    };

    /// Reads the named file, decoding only contents (and with Metadata only the items of
    /// metadataKeys when it is not empty).
    static Result load(const QString &path, TraceFactory::Contents contents,
                       const QStringList &metadataKeys = QStringList());
    /// As load(), for the file the system names by nativePath (the bytes of a folder's entry
    /// or of the command line, which need not be text). What is no regular file (a pipe, a
    /// device, a folder) is not read: a pipe without a writer would wait for ever.
    static Result loadFile(const QByteArray &nativePath, TraceFactory::Contents contents,
                           const QStringList &metadataKeys = QStringList());
    /// Reads a trace held in memory (standard input); the bytes are not copied.
    static Result load(const QByteArray &bytes, TraceFactory::Contents contents,
                       const QStringList &metadataKeys = QStringList());
};

#endif
