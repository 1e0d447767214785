#ifndef VELUTRA_TRACELOADER_H
#define VELUTRA_TRACELOADER_H

#include "tracefactory.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class Trace;

/// The one road by which the window, the batch mode and the pictures read a trace file: the
/// trace, or why there is none, in words that every caller shows alike.
class TraceLoader
{
public:
    enum class Status {
        Loaded, ///< a whole trace (of the contents asked for)
        Missing, ///< no file of that name
        Unreadable, ///< the file cannot be opened (reason says why)
        NotATrace, ///< no known format
        Damaged, ///< a known format, but no trace that can be shown
    };

    struct Result
    {
        Status status = Status::Missing;
        std::unique_ptr<Trace> trace; ///< set exactly when status is Loaded
        int type = TraceFactory::UnsupportedFile; ///< once the magic is known
        QString format; ///< the format's name ("ABIF", "SCF") once the magic is known
        QString reason; ///< the system's words for Unreadable
        QStringList warnings; ///< the limits of the readers that the file met, one line each

        bool ok() const { return status == Status::Loaded; }
        /// failureText() of this result as UTF-8, as the line "PATH: ..." goes on.
        QByteArray failure() const;
        /// The status of a report's row without a trace: "unreadable", "not a trace" or
        /// "damaged"; empty when loaded.
        QString statusName() const;
    };

    /// Reads the named file, decoding only contents (and with Metadata only the items of
    /// metadataKeys when it is not empty).
    static Result load(const QString &path,
                       TraceFactory::Contents contents = TraceFactory::AllContents,
                       const QStringList &metadataKeys = QStringList());
    /// As load(), for the file the system names by nativePath (the bytes of a folder's entry
    /// or of the command line, which need not be text). What is no regular file (a pipe, a
    /// device, a folder) is not read: a pipe without a writer would wait for ever.
    static Result loadFile(const QByteArray &nativePath,
                           TraceFactory::Contents contents = TraceFactory::AllContents,
                           const QStringList &metadataKeys = QStringList());
    /// Reads a trace held in memory (standard input, a drop); the bytes are not copied.
    static Result load(const QByteArray &bytes,
                       TraceFactory::Contents contents = TraceFactory::AllContents,
                       const QStringList &metadataKeys = QStringList());

    /// Why a result holds no trace, in lower case: "no such file", the system's reason for a
    /// file that cannot be opened ("permission denied"), "not an ABIF or SCF trace", "the file
    /// is damaged"; empty when loaded.
    static QString failureText(const Result &result);
};

#endif
