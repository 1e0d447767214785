#ifndef VELUTRA_ABSTRACTTRACEREADER_H
#define VELUTRA_ABSTRACTTRACEREADER_H

#include "sequence.h"
#include "tracefactory.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class PagedFile;
class QIODevice;
class Trace;

/// A trace file reader: parses the whole file in its constructor and then offers the five
/// results from which createTrace() builds a Trace.
///
/// A reader reads either a device (opened by the reader when it is not open yet) or bytes
/// already in memory, and decodes the contents asked for; the results of the others stay
/// empty. Counts, sizes and offsets from the file are checked against its size before
/// anything is read or allocated.
class AbstractTraceReader
{
public:
    /// A reader of the device; the device is not owned and must outlive the constructor. With
    /// Metadata, a non-empty metadataKeys limits the items decoded to those keys.
    explicit AbstractTraceReader(QIODevice *device,
                                 TraceFactory::Contents contents = TraceFactory::AllContents,
                                 const QStringList &metadataKeys = QStringList())
        : mDevice(device)
        , mContents(contents)
        , mMetadataKeys(metadataKeys)
    { }
    /// A reader of a whole file held in memory. The bytes are shared, not copied: the memory
    /// of a QByteArray::fromRawData() view must outlive the reader.
    explicit AbstractTraceReader(const QByteArray &bytes,
                                 TraceFactory::Contents contents = TraceFactory::AllContents,
                                 const QStringList &metadataKeys = QStringList())
        : mBytes(bytes)
        , mContents(contents)
        , mMetadataKeys(metadataKeys)
    { }
    /// A reader of a file read range by range as parsing needs them; the file is not owned and
    /// must outlive the reader.
    explicit AbstractTraceReader(PagedFile *file,
                                 TraceFactory::Contents contents = TraceFactory::AllContents,
                                 const QStringList &metadataKeys = QStringList())
        : mFile(file)
        , mContents(contents)
        , mMetadataKeys(metadataKeys)
    { }
    virtual ~AbstractTraceReader() = default;
    AbstractTraceReader(const AbstractTraceReader &) = delete;
    AbstractTraceReader &operator=(const AbstractTraceReader &) = delete;

    /// Channel signals by base letter; empty when the file holds none or is damaged.
    virtual const QHash<QChar, QVector<int>> &datas() const { return mResults.datas; }
    /// The called bases.
    virtual const Sequence &sequence() const { return mResults.sequence; }
    /// Sample index of each called base's peak.
    virtual const QVector<int> &baseLocations() const { return mResults.baseLocations; }
    /// Quality score of each called base (may be fewer than the bases).
    virtual const QVector<int> &baseScores() const { return mResults.baseScores; }
    /// The file's metadata, key to value.
    virtual const QHash<QString, QVariant> &metadatas() const { return mResults.metadatas; }

    /// The device read, or null for a reader of bytes in memory.
    QIODevice *device() { return mDevice; }
    /// A new trace from the five results; the caller owns it.
    Trace *createTrace() const;
    /// True when a count, size or offset that the trace is built from ran past the end of the
    /// file: the trace results are then empty, the metadata keeps what could be read.
    bool isDamaged() const { return mDamaged; }
    /// Whether the file holds a trace that can be shown: what Trace::isValid() tells of the
    /// trace of every content, known also when the channels or bases were not decoded.
    bool holdsValidTrace() const;
    /// One line for each limit that cut what was read; empty for real files.
    const QStringList &warnings() const { return mWarnings; }

protected:
    /// The five results, one set for every reader.
    struct Results
    {
        QHash<QChar, QVector<int>> datas;
        Sequence sequence;
        QVector<int> baseLocations;
        QVector<int> baseScores;
        QHash<QString, QVariant> metadatas;
        // Known whatever the contents: they tell whether the trace is whole.
        QHash<QChar, int> channelSizes; // samples of each channel
        int baseCount = 0;
        int locationCount = 0;
    };

    /// The whole file: the bytes given, the device read from its start, or the paged file
    /// (whose ranges hold the file's bytes once fetched). False (and no bytes) when the device
    /// cannot be opened for reading.
    bool readFile(QByteArray *bytes);
    /// Makes a range of the file's bytes readable: parsing fetches every range before it
    /// reads it. False, and the reader damaged, when the file could not be read there.
    bool fetch(qint64 offset, qint64 size);
    /// Whether the contents asked for include that one.
    bool wants(TraceFactory::Content content) const { return mContents.testFlag(content); }
    /// Whether the metadata item of that key is asked for (every key when no keys were given).
    bool wantsMetadataKey(const QString &key) const
    {
        return mMetadataKeys.isEmpty() || mMetadataKeys.contains(key);
    }
    /// The metadata keys asked for; empty for every key.
    const QStringList &metadataKeys() const { return mMetadataKeys; }
    /// Records that the trace cannot be whole; discardDamagedTrace() then drops it.
    void markDamaged() { mDamaged = true; }
    /// Records (and logs) that a limit cut what was read.
    void addWarning(const QString &warning);
    /// Once parsing is done: a damaged file keeps its metadata but gives no trace, since a
    /// trace assembled from data the file cut short would look whole while it is not.
    void discardDamagedTrace();

    Results mResults;

private:
    QIODevice *mDevice = nullptr;
    QByteArray mBytes;
    PagedFile *mFile = nullptr;
    TraceFactory::Contents mContents;
    QStringList mMetadataKeys;
    bool mDamaged = false;
    QStringList mWarnings;
};

#endif
