#ifndef VELUTRA_OUTPUTBUFFER_H
#define VELUTRA_OUTPUTBUFFER_H

#include <QByteArray>

#include <cstddef>
#include <cstdio>
#include <memory>

/// Collects output in a large buffer and hands it to a stdio stream in few
/// writes; remembers whether any write failed.
class OutputBuffer
{
public:
    /// Writes to stream (not owned, not closed).
    explicit OutputBuffer(std::FILE *stream);
    OutputBuffer(const OutputBuffer &) = delete;
    OutputBuffer &operator=(const OutputBuffer &) = delete;
    ~OutputBuffer();

    /// Appends size bytes.
    void append(const char *data, std::size_t size);
    /// Appends the bytes of the array.
    void append(const QByteArray &bytes) { append(bytes.constData(), std::size_t(bytes.size())); }
    /// Appends one byte.
    void append(char c)
    {
        if (mSize == capacity)
            drain();
        mData[mSize++] = c;
    }
    /// Appends the decimal form of value ("-12", "0").
    void appendNumber(int value);

    /// Writes what is left and flushes the stream; false when any write failed.
    bool finish();
    /// Whether a write has failed so far.
    bool failed() const { return mFailed; }

private:
    void drain();

    static constexpr std::size_t capacity = std::size_t(1) << 18;
    std::FILE *mStream;
    std::unique_ptr<char[]> mData;
    std::size_t mSize = 0;
    bool mFailed = false;
};

#endif
