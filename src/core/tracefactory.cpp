#include "tracefactory.h"

#include "abifsequencetrace.h"
#include "scfsequencetrace.h"
#include "trace.h"

#include <QDebug>
#include <QFile>
#include <QIODevice>
#include <QObject>

#include <memory>

namespace {
constexpr qint64 magicSize = 4;
}

int TraceFactory::filetype(QIODevice *device)
{
    if (!device || !device->open(QIODevice::ReadOnly)) {
        qCritical().noquote() << QObject::tr("Cannot open file");
        return UnsupportedFile;
    }
    const QByteArray magic = device->read(magicSize).toUpper();
    if (magic == "ABIF")
        return AbifFile;
    if (magic == ".SCF")
        return ScfFile;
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
    std::unique_ptr<AbstractTraceReader> reader;
    switch (filetype(filename)) {
    case AbifFile:
        reader = std::make_unique<AbifSequenceTrace>(&file);
        break;
    case ScfFile:
        reader = std::make_unique<ScfSequenceTrace>(&file);
        break;
    default:
        return nullptr;
    }
    return reader->createTrace();
}
