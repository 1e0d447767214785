#ifndef VELUTRA_ABSTRACTTRACEREADER_H
#define VELUTRA_ABSTRACTTRACEREADER_H

#include "sequence.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class QIODevice;
class Trace;

/// A trace file reader: parses the whole file in its constructor and then offers the five
/// results from which createTrace() builds a Trace.
///
/// A reader reads either a device (opened by the reader when it is not open yet) or bytes
/// already in memory. Counts, sizes and offsets from the file are checked against its size
/// before anything is read or allocated.
class AbstractTraceReader
{
public:
    /// A reader of the device; the device is not owned and must outlive the constructor.
    explicit AbstractTraceReader(QIODevice *device)
        : mDevice(device)
    { }
    /// A reader of a whole file held in memory. The bytes are shared, not copied: the memory
    /// of a QByteArray::fromRawData() view must outlive the reader.
    explicit AbstractTraceReader(const QByteArray &bytes)
        : mBytes(bytes)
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

protected:
    /// The five results, one set for every reader.
    struct Results
    {
        QHash<QChar, QVector<int>> datas;
        Sequence sequence;
        QVector<int> baseLocations;
        QVector<int> baseScores;
        QHash<QString, QVariant> metadatas;
    };

    /// The whole file: the bytes given, or the device read from its start. False (and no
    /// bytes) when the device cannot be opened for reading.
    bool readFile(QByteArray *bytes);
    /// Records that the trace cannot be whole; discardDamagedTrace() then drops it.
    void markDamaged() { mDamaged = true; }
    /// Once parsing is done: a damaged file keeps its metadata but gives no trace, since a
    /// trace assembled from data the file cut short would look whole while it is not.
    void discardDamagedTrace();

    Results mResults;

private:
    QIODevice *mDevice = nullptr;
    QByteArray mBytes;
    bool mDamaged = false;
};

#endif
