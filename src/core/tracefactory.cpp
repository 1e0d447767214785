#include "tracefactory.h"

#include "abifsequencetrace.h"
#include "scfsequencetrace.h"
#include "trace.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QIODevice>
#include <QObject>

#include <limits>
#include <memory>

namespace {

constexpr int MagicSize = 4;

template<typename Reader>
std::unique_ptr<AbstractTraceReader> readerOf(const QByteArray &bytes,
                                              TraceFactory::Contents contents)
{
    return std::make_unique<Reader>(bytes, contents);
}

// One row per format. Adding a format is one row here and its reader.
struct Format
{
    TraceFactory::FileType type;
    const char *magic; // the first four bytes, in upper case: files may use any letter case
    const char *suffixes; // separated by spaces
    std::unique_ptr<AbstractTraceReader> (*read)(const QByteArray &bytes,
                                                 TraceFactory::Contents contents);
};

const Format formats[] = {
    {TraceFactory::AbifFile, "ABIF", "ab1 abi abif", &readerOf<AbifSequenceTrace>},
    {TraceFactory::ScfFile, ".SCF", "scf", &readerOf<ScfSequenceTrace>},
};

const Format *formatOf(const QByteArray &start)
{
    if (start.size() < MagicSize)
        return nullptr;
    const QByteArray magic = start.left(MagicSize).toUpper();
    for (const Format &format : formats) {
        if (magic == format.magic)
            return &format;
    }
    return nullptr;
}

bool openForReading(QIODevice *device)
{
    if (device && (device->isOpen() ? device->isReadable() : device->open(QIODevice::ReadOnly)))
        return true;
    qCritical().noquote() << QObject::tr("Cannot open file");
    return false;
}

TraceFactory::LoadResult cannotOpen(QIODevice *device)
{
    TraceFactory::LoadResult result;
    result.error = TraceFactory::CannotOpen;
    if (device)
        result.errorString = device->errorString();
    return result;
}

// The whole data of an open device, shared rather than copied when it is already in memory,
// and mapped rather than copied when it is a file: pages that nothing decodes are then never
// read. *mapped is the mapping to release once nothing points into it any more.
QByteArray wholeData(QIODevice *device, uchar **mapped)
{
    *mapped = nullptr;
    if (auto *buffer = qobject_cast<QBuffer *>(device))
        return buffer->data();
    if (auto *file = qobject_cast<QFile *>(device)) {
        const qint64 size = file->size();
        // A QByteArray holds less than 2 GiB; larger files are no trace files.
        if (size > 0 && size < std::numeric_limits<int>::max()) {
            *mapped = file->map(0, size);
            if (*mapped)
                return QByteArray::fromRawData(reinterpret_cast<const char *>(*mapped), int(size));
        }
    }
    if (!device->isSequential())
        device->seek(0);
    return device->readAll();
}

TraceFactory::LoadResult loadBytes(const QByteArray &bytes, TraceFactory::Contents contents)
{
    TraceFactory::LoadResult result;
    const Format *format = formatOf(bytes);
    if (!format) {
        result.error = TraceFactory::NotATrace;
        return result;
    }
    result.type = format->type;
    const std::unique_ptr<AbstractTraceReader> reader = format->read(bytes, contents);
    result.trace.reset(reader->createTrace());
    result.warnings = reader->warnings();
    if (reader->isDamaged() || !reader->holdsValidTrace())
        result.error = TraceFactory::Damaged;
    return result;
}

} // namespace

int TraceFactory::filetype(QIODevice *device)
{
    if (!openForReading(device))
        return UnsupportedFile;
    const Format *format = formatOf(device->read(MagicSize));
    if (format)
        return format->type;
    device->close();
    return UnsupportedFile;
}

int TraceFactory::filetype(const QString &filename)
{
    QFile file(filename);
    return filetype(&file);
}

Trace *TraceFactory::createTrace(const QString &filename)
{
    return load(filename).trace.release();
}

Trace *TraceFactory::createTrace(QIODevice *device)
{
    return load(device).trace.release();
}

TraceFactory::LoadResult TraceFactory::load(const QString &filename, Contents contents)
{
    QFile file(filename);
    return load(&file, contents);
}

TraceFactory::LoadResult TraceFactory::load(QIODevice *device, Contents contents)
{
    if (!openForReading(device))
        return cannotOpen(device);
    uchar *mapped = nullptr;
    LoadResult result = loadBytes(wholeData(device, &mapped), contents);
    // The reader, and with it every view of the mapping, is gone: nothing of the result
    // points into the file.
    if (mapped)
        static_cast<QFile *>(device)->unmap(mapped);
    return result;
}

QStringList TraceFactory::suffixes()
{
    QStringList all;
    for (const Format &format : formats)
        all += QString::fromLatin1(format.suffixes).split(QLatin1Char(' '));
    return all;
}
