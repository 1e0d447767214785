#ifndef VELUTRA_OUTPUTBUFFER_H
#define VELUTRA_OUTPUTBUFFER_H

#include <QByteArray>

#include <cstddef>
#include <cstdio>
#include <memory>

/// Collects output in a large buffer and hands it on in few writes: to a stdio stream, or to
/// the end of a byte array. Remembers whether any write to the stream failed.
class OutputBuffer
{
public:
    /// Writes to stream (not owned, not closed).
    explicit OutputBuffer(std::FILE *stream);
    /// Appends to target (not owned), which must outlive the buffer.
    explicit OutputBuffer(QByteArray *target);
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
        if (mSize == mCapacity)
            drain();
        mData[mSize++] = c;
    }
    /// Appends the decimal form of value ("-12", "0").
    void appendNumber(int value);
    /// Appends value with exactly decimals digits after the point ("38.25"), rounded to
    /// nearest (an exact half away from zero), in the C locale whatever the process's locale.
    void appendFixed(double value, int decimals);

    /// The bytes that write(OutputBuffer &) appends, room for reserve of them made first.
    template<typename Write> static QByteArray bytesOf(Write write, int reserve = 0)
    {
        QByteArray bytes;
        bytes.reserve(reserve);
        OutputBuffer out(&bytes);
        write(out);
        out.finish();
        return bytes;
    }

    /// Hands on what is left (and flushes the stream); false when any write failed.
    bool finish();
    /// Whether a write has failed so far.
    bool failed() const { return mFailed; }

private:
    void drain();

    // Large for a stream, to make few system calls; small for a byte array, which grows anyway
    // and may be one of many made in a run.
    static constexpr std::size_t streamCapacity = std::size_t(1) << 18;
    static constexpr std::size_t arrayCapacity = std::size_t(1) << 13;
    std::size_t mCapacity;
    std::FILE *mStream = nullptr;
    QByteArray *mTarget = nullptr;
    std::unique_ptr<char[]> mData;
    std::size_t mSize = 0;
    bool mFailed = false;
};

#endif
