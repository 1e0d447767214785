#include "abstracttracereader.h"

#include "logcategories.h"
#include "pagedfile.h"
#include "trace.h"

#include <QIODevice>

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

bool AbstractTraceReader::readFile(QByteArray *bytes)
{
    bytes->clear();
    if (mFile) {
        if (!mFile->isValid())
            return false;
        *bytes = mFile->bytes();
        return true;
    }
    if (!mDevice) {
        *bytes = mBytes;
        return true;
    }
    if (mDevice->isOpen() ? !mDevice->isReadable() : !mDevice->open(QIODevice::ReadOnly))
        return false;
    // The factory may have read the magic already.
    if (!mDevice->isSequential())
        mDevice->seek(0);
    *bytes = mDevice->readAll();
    return true;
}

bool AbstractTraceReader::fetch(qint64 offset, qint64 size)
{
    if (!mFile || mFile->fetch(offset, size))
        return true;
    qCDebug(lcReaders) << "Bytes" << offset << "to" << offset + size
                       << "could not be read: the file shrank or cannot be read";
    markDamaged();
    return false;
}

void AbstractTraceReader::discardDamagedTrace()
{
    if (!mDamaged)
        return;
    mResults.datas.clear();
    mResults.sequence = Sequence();
    mResults.baseLocations.clear();
    mResults.baseScores.clear();
    mResults.channelSizes.clear();
    mResults.baseCount = 0;
    mResults.locationCount = 0;
}

bool AbstractTraceReader::holdsValidTrace() const
{
    // The tests of Trace::isValid(), in its order, on the sizes.
    const auto a = mResults.channelSizes.constFind(QLatin1Char('A'));
    return a != mResults.channelSizes.constEnd() && a.value() > 0 && mResults.locationCount > 0 &&
        mResults.locationCount == mResults.baseCount;
}

void AbstractTraceReader::addWarning(const QString &warning)
{
    qCWarning(lcReaders).noquote() << warning;
    mWarnings.append(warning);
}
