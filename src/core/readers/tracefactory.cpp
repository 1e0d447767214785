#include "tracefactory.h"

#include "abifsequencetrace.h"
#include "pagedfile.h"
#include "scfsequencetrace.h"
#include "trace.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QIODevice>
#include <QObject>

#include <memory>

namespace {

constexpr int MagicSize = 4;

template<typename Reader>
std::unique_ptr<AbstractTraceReader> readerOf(PagedFile *file, TraceFactory::Contents contents,
                                              const QStringList &metadataKeys)
{
    return std::make_unique<Reader>(file, contents, metadataKeys);
}

// One row per format. Adding a format is one row here and its reader.
struct Format
{
    TraceFactory::FileType type;
    const char *name; // as reports and messages name the format
    const char *magic; // the first four bytes, in upper case: files may use any letter case
    const char *suffixes; // separated by spaces
    std::unique_ptr<AbstractTraceReader> (*read)(PagedFile *file, TraceFactory::Contents contents,
                                                 const QStringList &metadataKeys);
};

const Format formats[] = {
    {TraceFactory::AbifFile, "ABIF", "ABIF", "ab1 abi abif", &readerOf<AbifSequenceTrace>},
    {TraceFactory::ScfFile, "SCF", ".SCF", "scf", &readerOf<ScfSequenceTrace>},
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

// The data of an open device: shared rather than copied when it is in memory already, and
// read range by range as the reader asks for them when it is a file, so that the parts that
// nothing decodes are never read.
std::unique_ptr<PagedFile> dataOf(QIODevice *device, TraceFactory::Contents contents)
{
    if (auto *buffer = qobject_cast<QBuffer *>(device))
        return std::make_unique<PagedFile>(buffer->data());
    if (qobject_cast<QFile *>(device) && !device->isSequential()) {
        auto file = std::make_unique<PagedFile>(device);
        if (file->isValid()) {
            // The channels are most of a file: with them, one read is cheaper than many.
            if (contents.testFlag(TraceFactory::Channels))
                file->fetch(0, file->size());
            return file;
        }
    }
    if (!device->isSequential())
        device->seek(0);
    return std::make_unique<PagedFile>(device->readAll());
}

TraceFactory::LoadResult loadFile(PagedFile *file, TraceFactory::Contents contents,
                                  const QStringList &metadataKeys)
{
    TraceFactory::LoadResult result;
    // The magic is read like any other range.
    file->fetch(0, MagicSize);
    const Format *format = formatOf(file->bytes());
    if (!format) {
        result.error = TraceFactory::NotATrace;
        return result;
    }
    result.type = format->type;
    const std::unique_ptr<AbstractTraceReader> reader = format->read(file, contents, metadataKeys);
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

TraceFactory::LoadResult TraceFactory::load(const QString &filename, Contents contents,
                                            const QStringList &metadataKeys)
{
    QFile file(filename);
    return load(&file, contents, metadataKeys);
}

TraceFactory::LoadResult TraceFactory::load(QIODevice *device, Contents contents,
                                            const QStringList &metadataKeys)
{
    if (!openForReading(device))
        return cannotOpen(device);
    const std::unique_ptr<PagedFile> file = dataOf(device, contents);
    // The reader is gone: nothing of the result points into the file's memory.
    return loadFile(file.get(), contents, metadataKeys);
}

QStringList TraceFactory::suffixes()
{
    QStringList all;
    for (const Format &format : formats)
        all += QString::fromLatin1(format.suffixes).split(QLatin1Char(' '));
    return all;
}

int TraceFactory::magicSize()
{
    return MagicSize;
}

int TraceFactory::typeOfStart(const QByteArray &start)
{
    const Format *format = formatOf(start);
    return format ? format->type : UnsupportedFile;
}

QString TraceFactory::formatName(int type)
{
    for (const Format &format : formats) {
        if (format.type == type)
            return QString::fromLatin1(format.name);
    }
    return QString();
}

QStringList TraceFactory::formatNames()
{
    QStringList names;
    for (const Format &format : formats)
        names << QString::fromLatin1(format.name);
    return names;
}
