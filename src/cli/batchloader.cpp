#include "batchloader.h"

#include "trace.h"

#include <QBuffer>
#include <QFile>

namespace {

BatchLoader::Result fromLoad(TraceFactory::LoadResult loaded)
{
    BatchLoader::Result result;
    if (loaded.type == TraceFactory::AbifFile)
        result.format = QStringLiteral("ABIF");
    else if (loaded.type == TraceFactory::ScfFile)
        result.format = QStringLiteral("SCF");
    switch (loaded.error) {
    case TraceFactory::NoError:
        result.status = BatchLoader::Status::Loaded;
        result.trace = std::move(loaded.trace);
        break;
    case TraceFactory::CannotOpen:
        result.status = BatchLoader::Status::Unreadable;
        result.reason = loaded.errorString;
        break;
    case TraceFactory::NotATrace:
        result.status = BatchLoader::Status::NotATrace;
        break;
    case TraceFactory::Damaged:
        result.status = BatchLoader::Status::Damaged;
        break;
    }
    return result;
}

} // namespace

BatchLoader::Result BatchLoader::load(const QString &path, TraceFactory::Contents contents)
{
    Result result = fromLoad(TraceFactory::load(path, contents));
    // Told apart from a file that cannot be opened: the single-file mode has its own words.
    if (result.status == Status::Unreadable && !QFile::exists(path))
        return {};
    return result;
}

BatchLoader::Result BatchLoader::load(const QByteArray &bytes, TraceFactory::Contents contents)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    return fromLoad(TraceFactory::load(&buffer, contents));
}
