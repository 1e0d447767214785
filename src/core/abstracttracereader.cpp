#include "abstracttracereader.h"

#include "trace.h"

Trace *AbstractTraceReader::createTrace() const
{
    // Asked one by one, in a fixed order: the arguments of a call would be
    // evaluated in an order the language leaves open.
    const QHash<QChar, QVector<int>> &channels = datas();
    const QVector<int> &locations = baseLocations();
    const QVector<int> &scores = baseScores();
    const Sequence &bases = sequence();
    const QHash<QString, QVariant> &metadata = metadatas();
    return new Trace(channels, locations, scores, bases, metadata);
}
