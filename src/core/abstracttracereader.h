#ifndef VELUTRA_ABSTRACTTRACEREADER_H
#define VELUTRA_ABSTRACTTRACEREADER_H

#include "sequence.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class QIODevice;
class Trace;

/// A trace file reader: parses the whole device in its constructor and then
/// offers the five results from which createTrace() builds a Trace.
class AbstractTraceReader
{
public:
    explicit AbstractTraceReader(QIODevice *device)
        : mDevice(device)
    { }
    virtual ~AbstractTraceReader() = default;

    virtual const QHash<QChar, QVector<int>> &datas() const = 0;
    virtual const Sequence &sequence() const = 0;
    virtual const QVector<int> &baseLocations() const = 0;
    virtual const QVector<int> &baseScores() const = 0;
    virtual const QHash<QString, QVariant> &metadatas() const = 0;

    QIODevice *device() { return mDevice; }
    /// A new trace from the five results; the caller owns it.
    Trace *createTrace() const;

private:
    QIODevice *mDevice;
};

#endif
