#include "batchloader.h"

#include "trace.h"
#include "tracefactory.h"

#include <QBuffer>
#include <QFile>

#include <limits>

BatchLoader::Result BatchLoader::load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        Result result;
        result.status = Status::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    // Mapped, not copied: the readers take the bytes where they lie and decode from there.
    const qint64 size = file.size();
    if (size > std::numeric_limits<int>::max()) {
        Result result;
        result.status = Status::Unreadable;
        result.reason = QStringLiteral("File too large");
        return result;
    }
    uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    if (mapped)
        return load(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), int(size)));
    return load(file.readAll());
}

BatchLoader::Result BatchLoader::load(const QByteArray &bytes)
{
    Result result;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    switch (TraceFactory::filetype(&buffer)) {
    case TraceFactory::AbifFile:
        result.format = QStringLiteral("ABIF");
        break;
    case TraceFactory::ScfFile:
        result.format = QStringLiteral("SCF");
        break;
    default:
        result.status = Status::NotATrace;
        return result;
    }
    result.trace.reset(TraceFactory::createTrace(&buffer));
    if (!result.trace || !result.trace->isValid()) {
        result.trace.reset();
        result.status = Status::Damaged;
        return result;
    }
    result.status = Status::Loaded;
    return result;
}
