#include "outputbuffer.h"

#include <algorithm>
#include <cstring>

OutputBuffer::OutputBuffer(std::FILE *stream)
    : mStream(stream)
    , mData(new char[capacity])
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
        if (mSize == capacity)
            drain();
        const std::size_t chunk = std::min(size, capacity - mSize);
        std::memcpy(mData.get() + mSize, data, chunk);
        mSize += chunk;
        data += chunk;
        size -= chunk;
    }
}

void OutputBuffer::appendNumber(int value)
{
    // Tables hold tens of thousands of numbers: formatting them by hand into
    // the buffer is many times cheaper than going through QString or printf.
    char digits[12];
    char *end = digits + sizeof(digits);
    char *p = end;
    // In unsigned arithmetic so that the most negative int has a magnitude.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    append(p, std::size_t(end - p));
}

void OutputBuffer::drain()
{
    if (mSize > 0 && !mFailed && std::fwrite(mData.get(), 1, mSize, mStream) != mSize)
        mFailed = true;
    mSize = 0;
}

bool OutputBuffer::finish()
{
    drain();
    if (std::fflush(mStream) != 0 || std::ferror(mStream))
        mFailed = true;
    return !mFailed;
}
