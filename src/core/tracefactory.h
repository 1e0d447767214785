#ifndef VELUTRA_TRACEFACTORY_H
#define VELUTRA_TRACEFACTORY_H

#include <QString>
#include <QStringList>

class QIODevice;
class Trace;

/// Detects a trace file's type from its first four bytes and reads it with the reader of that
/// format. The formats are one table in the implementation: magic, suffixes, reader.
class TraceFactory
{
public:
    enum FileType { UnsupportedFile = 0, AbifFile = 2, ScfFile = 3 };

    /// The type of the data on a device; leaves it open after the magic for a known type.
    static int filetype(QIODevice *device);
    /// The type of the named file (UnsupportedFile when it cannot be opened); the file is closed
    /// again.
    static int filetype(const QString &filename);
    /// A new trace owned by the caller, or null for a file of no known type (or one that
    /// cannot be opened). A damaged file gives a trace that is not valid.
    static Trace *createTrace(const QString &filename);
    /// As createTrace(filename) for the whole data of a device, read from its start (a
    /// sequential device from where it stands); the device is opened when it is not open yet,
    /// and not owned.
    static Trace *createTrace(QIODevice *device);
    /// The file name suffixes of the known formats, lower case without the dot (ab1, abi, abif,
    /// scf), for file dialogs and drops; the type itself is told by the magic, not the suffix.
    static QStringList suffixes();
};

#endif
