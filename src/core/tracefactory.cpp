#include "tracefactory.h"

#include "abifsequencetrace.h"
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

template<typename Reader> std::unique_ptr<AbstractTraceReader> readerOf(const QByteArray &bytes)
{
    return std::make_unique<Reader>(bytes);
}

// One row per format. Adding a format is one row here and its reader.
struct Format
{
    TraceFactory::FileType type;
    const char *magic; // the first four bytes, in upper case: files may use any letter case
    const char *suffixes; // separated by spaces
    std::unique_ptr<AbstractTraceReader> (*read)(const QByteArray &bytes);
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

// The whole data of an open device, shared rather than copied when it is already in memory.
QByteArray wholeData(QIODevice *device)
{
    if (auto *buffer = qobject_cast<QBuffer *>(device))
        return buffer->data();
    if (!device->isSequential())
        device->seek(0);
    return device->readAll();
}

Trace *traceOf(const QByteArray &bytes)
{
    const Format *format = formatOf(bytes);
    if (!format)
        return nullptr;
    return format->read(bytes)->createTrace();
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
    QFile file(filename);
    return createTrace(&file);
}

Trace *TraceFactory::createTrace(QIODevice *device)
{
    if (!openForReading(device))
        return nullptr;
    return traceOf(wholeData(device));
}

QStringList TraceFactory::suffixes()
{
    QStringList all;
    for (const Format &format : formats)
        all += QString::fromLatin1(format.suffixes).split(QLatin1Char(' '));
    return all;
}
