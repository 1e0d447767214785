#include "outputbuffer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

OutputBuffer::OutputBuffer(std::FILE *stream)
    : mCapacity(streamCapacity)
    , mStream(stream)
    , mData(new char[mCapacity])
{ }

OutputBuffer::OutputBuffer(QByteArray *target)
    : mCapacity(arrayCapacity)
    , mTarget(target)
    , mData(new char[mCapacity])
{ }

OutputBuffer::~OutputBuffer()
{
    // Output that nobody asked to finish still reaches the stream.
    if (mSize > 0)
        drain();
}

void OutputBuffer::append(const char *data, std::size_t size)
{
    while (size > 0) {
        if (mSize == mCapacity)
            drain();
        const std::size_t chunk = std::min(size, mCapacity - mSize);
        std::memcpy(mData.get() + mSize, data, chunk);
        mSize += chunk;
        data += chunk;
        size -= chunk;
    }
}

void OutputBuffer::appendNumber(int value)
{
    // Tables hold tens of thousands of numbers: formatting them straight into
    // the buffer is many times cheaper than going through QString or printf.
    constexpr std::size_t longest = 11; // "-2147483648"
    if (mCapacity - mSize < longest)
        drain();
    char *start = mData.get() + mSize;
    mSize += std::size_t(std::to_chars(start, start + longest, value).ptr - start);
}

void OutputBuffer::appendFixed(double value, int decimals)
{
    // Never printf: the application object sets the process's numeric locale from the
    // environment, which would write 38,25 under a German one.
    append(QByteArray::number(value, 'f', decimals));
}

void OutputBuffer::drain()
{
    if (mSize > 0 && mTarget)
        mTarget->append(mData.get(), int(mSize));
    else if (mSize > 0 && !mFailed && std::fwrite(mData.get(), 1, mSize, mStream) != mSize)
        mFailed = true;
    mSize = 0;
}

bool OutputBuffer::finish()
{
    drain();
    if (mStream && (std::fflush(mStream) != 0 || std::ferror(mStream)))
        mFailed = true;
    return !mFailed;
}
