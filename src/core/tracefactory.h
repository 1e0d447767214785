#ifndef VELUTRA_TRACEFACTORY_H
#define VELUTRA_TRACEFACTORY_H

#include <QString>

class QIODevice;
class Trace;

/// Detects a trace file's type from its first four bytes and reads it.
class TraceFactory
{
public:
    enum FileType { UnsupportedFile = 0, AbifFile = 2, ScfFile = 3 };

    /// The type of the data on a device; leaves it open after the magic for a known type.
    static int filetype(QIODevice *device);
    /// The type of the named file (UnsupportedFile when it cannot be opened); the file is closed
    /// again.
    static int filetype(const QString &filename);
    /// A new trace owned by the caller, or null for a file of no known type.
    static Trace *createTrace(const QString &filename);
};

#endif
