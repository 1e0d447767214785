#ifndef VELUTRA_BYTECURSOR_H
#define VELUTRA_BYTECURSOR_H

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

/// A read position over a byte range that never steps past its end.
///
/// Reads decode big-endian numbers. A read that the range cuts short consumes the bytes that
/// remain, yields 0 (or fewer bytes) and latches failed(), so a caller can read a whole record
/// and check once. The range is not owned: it must outlive the cursor.
class ByteCursor
{
public:
    ByteCursor(const char *data, qint64 size)
        : mData(data)
        , mSize(size < 0 ? 0 : size)
    { }
    explicit ByteCursor(const QByteArray &bytes)
        : ByteCursor(bytes.constData(), bytes.size())
    { }

    /// Size of the whole range in bytes.
    qint64 size() const { return mSize; }
    /// Current position in bytes from the start of the range.
    qint64 pos() const { return mPos; }
    /// Bytes between the position and the end; never negative.
    qint64 remaining() const { return mSize - mPos; }
    bool atEnd() const { return mPos >= mSize; }
    /// True once any read or seek ran past the end; stays true until clearFailure().
    bool failed() const { return mFailed; }
    void clearFailure() { mFailed = false; }

    /// Moves to pos; a position outside 0..size() leaves the cursor at the end and fails.
    bool seek(qint64 pos)
    {
        if (pos < 0 || pos > mSize) {
            mPos = mSize;
            mFailed = true;
            return false;
        }
        mPos = pos;
        return true;
    }

    /// Skips count bytes, or to the end (failing) when fewer remain.
    void skip(qint64 count) { take(count); }

    quint8 readUInt8() { return quint8(readBigEndian(1)); }
    quint16 readUInt16() { return quint16(readBigEndian(2)); }
    qint16 readInt16() { return qint16(readUInt16()); }
    quint32 readUInt32() { return quint32(readBigEndian(4)); }
    qint32 readInt32() { return qint32(readUInt32()); }
    /// An IEEE single-precision number; 0 when cut short.
    float readFloat()
    {
        const quint32 bits = readUInt32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    /// Up to count bytes from the position, sharing the range's memory (no copy): valid only
    /// while the range lives. Fewer bytes (and failed()) when the range ends first.
    QByteArray readRawView(qint64 count)
    {
        const qint64 start = mPos;
        const qint64 got = take(count);
        return QByteArray::fromRawData(mData + start, int(got));
    }
    /// Up to count bytes from the position, copied.
    QByteArray readBytes(qint64 count)
    {
        const qint64 start = mPos;
        const qint64 got = take(count);
        return QByteArray(mData + start, int(got));
    }
    /// Pointer to the byte at the position; dereference only within remaining().
    const char *current() const { return mData + mPos; }

private:
    // Consumes up to count bytes and returns how many there were.
    qint64 take(qint64 count)
    {
        if (count < 0)
            count = 0;
        qint64 got = count;
        if (got > remaining()) {
            got = remaining();
            mFailed = true;
        }
        mPos += got;
        return got;
    }

    // A number of width bytes; the bytes past the end count as absent, so the value is 0.
    quint32 readBigEndian(int width)
    {
        if (remaining() < width) {
            take(width);
            return 0;
        }
        const auto *p = reinterpret_cast<const unsigned char *>(mData + mPos);
        quint32 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | p[i];
        mPos += width;
        return value;
    }

    const char *mData;
    qint64 mSize;
    qint64 mPos = 0;
    bool mFailed = false;
};

#endif
