#ifndef VELUTRA_ATOMICFILE_H
#define VELUTRA_ATOMICFILE_H

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

/// Writes a file whole or not at all: the content goes to a new file beside the target, which
/// is renamed over the target's name only once complete. A failed write leaves an existing
/// file as it was, and a symbolic link planted at the target is replaced, never followed (the
/// file it points to stays untouched). The new file keeps the permissions of the regular file
/// it replaces, and otherwise gets the usual ones (0666 less the process's umask). A device, a
/// pipe or a socket at the target, or behind a link there, is written to in place, never
/// replaced. A name of one of the process's open descriptors (/dev/stdout, /dev/fd/N,
/// /proc/self/fd/N, or a link to one) is written to through that descriptor, where it stands,
/// whatever it is open on (standard output sent to a regular file too).
class AtomicFile
{
public:
    /// Whether a write waits for the file to reach the disk before it is renamed over the
    /// target (Durable, the default), or leaves that to the system (Cached: for a file that is
    /// rewritten all the time and may be lost in a crash, as a capture of the screen).
    enum Sync { Durable, Cached };

    /// Writes bytes to path; false when it cannot, with the reason in error when given.
    static bool save(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    /// Lets write fill the file through an open device; false when write returns false, when
    /// the device reports an error, or when the file cannot be made or renamed.
    static bool save(const QString &path, const std::function<bool(QIODevice *)> &write,
                     QString *error = nullptr, Sync sync = Durable);
};

#endif
