#ifndef VELUTRA_ABIFSEQUENCETRACE_H
#define VELUTRA_ABIFSEQUENCETRACE_H

#include "abstracttracereader.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <vector>

/// One 28-byte ABIF directory entry, and the file offset it was read from.
struct AbifDir
{
    QString name;
    qint32 number = 0;
    qint16 elementType = 0;
    qint16 elementSize = 0;
    qint32 numElements = 0;
    qint32 dataSize = 0;
    qint32 dataOffset = 0;
    qint32 dataHandle = 0;
    qint32 offset = 0;
};

/// Reader of ABIF (.ab1) files.
///
/// The directory is read where it lies in the file's bytes, an entry decoded each time it is
/// needed; the entries that the trace is built from are found and checked first, and the
/// other entries are decoded only when the metadata is asked for. Limits that no real file
/// reaches: a directory of at most MaxDirectoryEntries entries (a longer one is refused), and
/// decoded item data of at most four times the file's size (entries may share bytes; those
/// past it are skipped).
class AbifSequenceTrace : public AbstractTraceReader
{
public:
    /// The most directory entries a file may list; real files list 20 to 150.
    static constexpr qint64 MaxDirectoryEntries = 65536;

    /// Reads the whole device (see AbstractTraceReader).
    explicit AbifSequenceTrace(QIODevice *device,
                               TraceFactory::Contents contents = TraceFactory::AllContents,
                               const QStringList &metadataKeys = QStringList());
    /// Reads a whole file held in memory (see AbstractTraceReader).
    explicit AbifSequenceTrace(const QByteArray &bytes,
                               TraceFactory::Contents contents = TraceFactory::AllContents,
                               const QStringList &metadataKeys = QStringList());
    /// Reads the ranges of a paged file that the contents need (see AbstractTraceReader); the
    /// file must outlive the reader, since data() and dirFromOffset() read from it.
    explicit AbifSequenceTrace(PagedFile *file,
                               TraceFactory::Contents contents = TraceFactory::AllContents,
                               const QStringList &metadataKeys = QStringList());
    ~AbifSequenceTrace() override;

    /// The file's version field (101 for current instruments); 0 when the file is too short.
    int version() const { return mVersion; }
    /// The directory keys ("NAME.number"), in QString order; one key for entries that share it.
    QStringList keys() const;
    /// The decoded value of the entry "NAME.number" (the last one of that key); invalid when
    /// absent.
    QVariant data(const QString &key);
    /// The 28-byte directory entry at a file offset; fields past the end of the file read as 0.
    AbifDir dirFromOffset(int offset);
    /// An entry decoded by its element type; invalid for a type that is not decoded.
    QVariant fromDir(const AbifDir &dir);
    /// The only element of a one-element list, otherwise the whole list.
    QVariant reduce(QList<QVariant> &list);

protected:
    void readDictionnaries();
    void readTraces();
    void readBaseCalls();
    void readBaseLocations();
    void readConfScores();
    bool loadData();

private:
    // A directory entry as the table keeps it: the fields that reading uses.
    struct Entry
    {
        quint32 name = 0; // the four name bytes, big-endian; those after a zero byte cleared
        qint32 number = 0;
        qint16 elementType = 0;
        qint16 elementSize = 0;
        qint32 dataSize = 0;
        qint32 dataOffset = 0;
        qint32 offset = 0; // where the entry was read
    };

    static Entry entryOf(const AbifDir &dir);
    // The directory entry at that index, decoded where it lies in the file's bytes.
    Entry entryAt(int index) const;
    // The name and number of the entry at that index as name << 32 | number.
    quint64 tagAt(int index) const;
    static QString keyOf(const Entry &entry);
    // Finds the entries of the tags that the trace is built from.
    void indexTraceTags();
    // The last entry of that name and number (a tag of the trace); null when there is none. A
    // tag missing from a directory that the file cut short marks the reader damaged: it may be
    // among those cut off.
    const Entry *findTraceTag(quint32 name, qint32 number);
    // The number of item bytes of an entry that the file holds; *complete is false when the
    // file ends before dataSize bytes (or the size is negative).
    qint64 itemSize(const Entry &entry, bool *complete = nullptr) const;
    // The item bytes of an entry, fetched: a view into mBuffer (see itemSize()).
    QByteArray itemBytes(const Entry &entry, bool *complete = nullptr);
    // Charges bytes of decoding to the budget while loading: false once it is spent. Past it,
    // a tag of the trace damages the trace; a metadata entry is only skipped.
    bool charge(const Entry &entry, qint64 bytes);
    // Checks and charges the bytes of a trace tag whether or not they are decoded: their
    // size, or -1 with the reader damaged when the file cuts them short or the budget is
    // spent.
    qint64 checkTraceItem(const Entry &entry);
    // The item bytes of an entry, fetched, without a copy: a pointer into mBuffer, or into
    // inlineBytes for an item held in the entry itself; *size bytes (see itemSize()), never
    // null.
    const char *itemData(const Entry &entry, char (&inlineBytes)[4], qint64 *size);
    QVariant decode(const Entry &entry, const QByteArray &bytes);
    QVariant decode(const Entry &entry, const char *bytes, qint64 size);
    // The called bases of a PBAS entry: the bytes of its text as UTF-8.
    QByteArray baseLetters(const Entry &entry, const QByteArray &bytes);
    // Whether an entry decodes to a list, told from its type and size without decoding it.
    bool isList(const Entry &entry) const;
    // The number of ints a channel or location entry of that many item bytes gives (0 for a
    // text or undecoded type).
    qint64 intCount(const Entry &entry, qint64 bytes) const;
    // The entry as a list of ints (channels, peak locations), one element included.
    QVector<int> intList(const Entry &entry, const QByteArray &bytes) const;
    // Key to the index of the last entry with that key, built on first use.
    const QMap<QString, int> &keyIndex() const;
    void readMetadata();
    // The index of the last entry of each key, in directory order; the key texts of those
    // whose name is beyond ASCII, by index in the same order.
    std::vector<int> lastEntryOfEachKey(QVector<QPair<int, QString>> *texts) const;
    // Whether an entry has one of the keys asked for (see AbstractTraceReader::metadataKeys()).
    bool hasWantedKey(const Entry &entry) const;

    // The keys asked for as name bytes << 32 | number; keys whose name holds bytes beyond
    // ASCII are compared as text.
    QSet<quint64> mWantedTags;

    QByteArray mBuffer;
    qint64 mDecodeBudget = -1; // bytes left to decode while loading; -1: no limit
    bool mDirectoryCut = false; // the root count asks for more entries than the file holds
    int mVersion = 0;
    // The directory: the entries lie in mBuffer, checked to fit when it was read.
    qint32 mDirectoryOffset = 0;
    const uchar *mDirectory = nullptr; // its first byte in mBuffer
    int mEntryCount = 0;
    QHash<quint64, Entry> mTraceTags; // name << 32 | number to the trace's entries
    mutable QMap<QString, int> mKeyIndex;
    mutable bool mKeyIndexBuilt = false;
    QByteArray mBaseOrder; // the channel letters, from FWO_.1
};

#endif
