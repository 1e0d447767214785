#ifndef VELUTRA_TRACEFACTORY_H
#define VELUTRA_TRACEFACTORY_H

#include "trace.h"

#include <QFlags>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

/// Detects a trace file's type from its first four bytes and reads it with the reader of that
/// format. The formats are one table in the implementation: magic, suffixes, reader.
class TraceFactory
{
public:
    enum FileType { UnsupportedFile = 0, AbifFile = 2, ScfFile = 3 };

    /// Parts of a trace file that load() decodes; a part left out stays empty in the trace.
    /// Whether the file holds a usable trace is decided on the whole file all the same.
    enum Content {
        Bases = 0x01, ///< Trace::sequence()
        Scores = 0x02, ///< Trace::baseScores()
        Locations = 0x04, ///< Trace::baseLocations() and the base boundaries
        Channels = 0x08, ///< Trace::datas(); without them Trace::isValid() is false
        Metadata = 0x10, ///< Trace::metadatas()
        AllContents = 0x1f,
    };
    Q_DECLARE_FLAGS(Contents, Content)

    /// Why load() gave no usable trace.
    enum LoadError {
        NoError = 0,
        CannotOpen, ///< the file or device cannot be opened for reading (errorString says why)
        NotATrace, ///< no known magic: not an ABIF or SCF file
        Damaged, ///< a known format that holds no whole trace (cut short, counts past its end)
    };

    /// What load() read.
    struct LoadResult
    {
        /// The trace (of the contents asked for) when ok(); for Damaged what could be read of
        /// the file (its metadata, no trace: not valid); null otherwise.
        std::unique_ptr<Trace> trace;
        int type = UnsupportedFile;
        LoadError error = NoError;
        /// For CannotOpen the system's reason, such as "Permission denied"; empty otherwise.
        QString errorString;
        /// One line for each limit that cut what was read, such as comment lines past the
        /// limit; real files give none.
        QStringList warnings;

        bool ok() const { return error == NoError; }
    };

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
    /// Reads the named file, decoding only the contents asked for: what is not decoded is not
    /// read from the file either. With Metadata, a non-empty metadataKeys ("SMPL.1", "NAME")
    /// decodes only the items of those keys.
    static LoadResult load(const QString &filename, Contents contents = AllContents,
                           const QStringList &metadataKeys = QStringList());
    /// As load(filename) for the whole data of a device (see createTrace(QIODevice *)).
    static LoadResult load(QIODevice *device, Contents contents = AllContents,
                           const QStringList &metadataKeys = QStringList());
    /// The file name suffixes of the known formats, lower case without the dot (ab1, abi, abif,
    /// scf), for file dialogs and drops; the type itself is told by the magic, not the suffix.
    static QStringList suffixes();
    /// The number of bytes at a file's start that tell its type.
    static int magicSize();
    /// The type that the first bytes of a file tell (UnsupportedFile for fewer than
    /// magicSize() bytes or no known magic, in any letter case).
    static int typeOfStart(const QByteArray &start);
    /// The name of a format as reports and messages give it ("ABIF", "SCF"); empty for
    /// UnsupportedFile.
    static QString formatName(int type);
    /// The names of all known formats, in the order of the table.
    static QStringList formatNames();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TraceFactory::Contents)

#endif
