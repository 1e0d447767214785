#ifndef VELUTRA_PAGEDFILE_H
#define VELUTRA_PAGEDFILE_H

#include <QByteArray>
#include <QtGlobal>

#include <vector>

class QIODevice;

/// The bytes of a trace file for a reader: either already in memory, or a random-access device
/// read range by range as the reader asks for them, so that what a reader skips (the samples
/// of a read whose bases alone are wanted) costs neither reads nor memory.
///
/// The whole file is addressable from the start through bytes(); a range holds the file's
/// bytes once fetch() returned true for it, and reads as zero before. Reading rather than
/// mapping keeps the memory to what is fetched (the system may map far more of a mapped file
/// than is touched) and survives a file that another process cuts short meanwhile.
class PagedFile
{
public:
    /// Bytes per read of a device: ranges are read in whole chunks of this size.
    static constexpr qint64 DefaultChunkBytes = 16 * 1024;

    /// Bytes already in memory; shared, not copied. Every range is fetched already.
    explicit PagedFile(const QByteArray &bytes);
    /// The data of an open random-access device (not owned: it must outlive this object),
    /// read chunkBytes at a time. isValid() is false when the device is sequential, empty,
    /// 2 GiB or larger, or the memory for it cannot be had.
    explicit PagedFile(QIODevice *device, qint64 chunkBytes = DefaultChunkBytes);
    ~PagedFile();
    PagedFile(const PagedFile &) = delete;
    PagedFile &operator=(const PagedFile &) = delete;

    /// Whether the file can be read through this object.
    bool isValid() const { return mValid; }
    /// Size of the whole file in bytes.
    qint64 size() const { return mBytes.size(); }
    /// The whole file, sharing this object's memory: valid while this object lives. Only the
    /// ranges fetched hold the file's bytes.
    const QByteArray &bytes() const { return mBytes; }
    /// Makes bytes offset to offset + size (clamped to the file) hold the file's bytes, reading
    /// what was not read yet. False when the device gives less than its size said (the file
    /// shrank or cannot be read): the range then holds what could be read and zeros.
    bool fetch(qint64 offset, qint64 size);

private:
    bool readChunks(qint64 first, qint64 last);

    QIODevice *mDevice = nullptr;
    char *mMemory = nullptr; // zeroed memory of the device's size; null for bytes in memory
    QByteArray mBytes;
    qint64 mChunkBytes = DefaultChunkBytes;
    std::vector<bool> mFetched; // per chunk; empty for bytes in memory
    bool mValid = true;
};

#endif
