#include "pagedfile.h"

#include <QIODevice>

#include <cstdlib>
#include <limits>

PagedFile::PagedFile(const QByteArray &bytes)
    : mBytes(bytes)
{ }

PagedFile::PagedFile(QIODevice *device, qint64 chunkBytes)
    : mDevice(device)
    , mChunkBytes(qMax<qint64>(1, chunkBytes))
{
    const qint64 size = device && !device->isSequential() ? device->size() : 0;
    // A QByteArray holds less than 2 GiB; larger files are no trace files.
    mValid = size > 0 && size < std::numeric_limits<int>::max();
    if (!mValid)
        return;
    // calloc rather than new: a block this large comes straight from the system, already
    // zero, and its pages take memory only once a read fills them.
    mMemory = static_cast<char *>(std::calloc(size_t(size), 1));
    if (!mMemory) {
        mValid = false;
        return;
    }
    mBytes = QByteArray::fromRawData(mMemory, int(size));
    mFetched.assign(size_t((size + mChunkBytes - 1) / mChunkBytes), false);
}

PagedFile::~PagedFile()
{
    mBytes.clear();
    std::free(mMemory);
}

bool PagedFile::fetch(qint64 offset, qint64 size)
{
    if (mFetched.empty() || size <= 0)
        return mValid;
    const qint64 total = mBytes.size();
    const qint64 begin = qBound<qint64>(0, offset, total);
    // Not offset + size: both come from the file and may add up past the 64-bit range.
    const qint64 end = size >= total - begin ? total : begin + size;
    if (begin >= end)
        return true;
    bool ok = true;
    const qint64 last = (end - 1) / mChunkBytes;
    for (qint64 chunk = begin / mChunkBytes; chunk <= last; ++chunk) {
        if (mFetched[size_t(chunk)])
            continue;
        // One read for each run of chunks not read yet.
        qint64 runEnd = chunk;
        while (runEnd < last && !mFetched[size_t(runEnd + 1)])
            ++runEnd;
        ok = readChunks(chunk, runEnd) && ok;
        chunk = runEnd;
    }
    return ok;
}

bool PagedFile::readChunks(qint64 first, qint64 last)
{
    const qint64 begin = first * mChunkBytes;
    const qint64 end = qMin<qint64>(mBytes.size(), (last + 1) * mChunkBytes);
    if (!mDevice->seek(begin))
        return false;
    qint64 done = 0;
    while (done < end - begin) {
        const qint64 got = mDevice->read(mMemory + begin + done, end - begin - done);
        if (got <= 0)
            return false;
        done += got;
    }
    for (qint64 chunk = first; chunk <= last; ++chunk)
        mFetched[size_t(chunk)] = true;
    return true;
}
