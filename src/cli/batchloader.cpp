#include "batchloader.h"

#include "callletters.h"
#include "trace.h"

#include <QBuffer>
#include <QFile>

namespace {

// Files up to this size are read rather than mapped (bytes); real reads are below 1 MiB.
constexpr qint64 readLimit = qint64(4) << 20;

// A call that is no IUPAC code (a line break, a '>', a byte of no character) is written as N
// by every output; said once for the file.
void writeCallsAsCodes(BatchLoader::Result *result)
{
    const QByteArray &letters = result->trace->sequence().byteArray();
    const int count = CallLetters::unwritableCount(letters);
    if (count == 0)
        return;
    const Trace &trace = *result->trace;
    Sequence sequence = trace.sequence();
    sequence.setByteArray(CallLetters::writable(letters));
    result->trace = std::make_unique<Trace>(trace.datas(), trace.baseLocations(),
                                            trace.baseScores(), sequence, trace.metadatas());
    result->warnings += count == 1
        ? QStringLiteral("1 call that is no IUPAC letter written as N")
        : QStringLiteral("%1 calls that are no IUPAC letter written as N").arg(count);
}

BatchLoader::Result fromLoad(TraceFactory::LoadResult loaded)
{
    BatchLoader::Result result;
    result.warnings = loaded.warnings;
    if (loaded.type == TraceFactory::AbifFile)
        result.format = QStringLiteral("ABIF");
    else if (loaded.type == TraceFactory::ScfFile)
        result.format = QStringLiteral("SCF");
    switch (loaded.error) {
    case TraceFactory::NoError:
        result.status = BatchLoader::Status::Loaded;
        result.trace = std::move(loaded.trace);
        writeCallsAsCodes(&result);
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

QByteArray lowerFirst(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.isEmpty() && bytes.at(0) >= 'A' && bytes.at(0) <= 'Z')
        bytes[0] = char(bytes.at(0) - 'A' + 'a');
    return bytes;
}

} // namespace

QByteArray BatchLoader::Result::failure() const
{
    switch (status) {
    case Status::Loaded:
        break;
    case Status::Missing:
        return QByteArrayLiteral("no such file");
    case Status::Unreadable:
        return lowerFirst(reason);
    case Status::NotATrace:
        return QByteArrayLiteral("not an ABIF or SCF trace");
    case Status::Damaged:
        return QByteArrayLiteral("the file is damaged");
    }
    return QByteArray();
}

QString BatchLoader::Result::statusName() const
{
    switch (status) {
    case Status::Loaded:
        break;
    case Status::Missing:
    case Status::Unreadable:
        return QStringLiteral("unreadable");
    case Status::NotATrace:
        return QStringLiteral("not a trace");
    case Status::Damaged:
        return QStringLiteral("damaged");
    }
    return QString();
}

BatchLoader::Result BatchLoader::load(const QString &path, TraceFactory::Contents contents,
                                      const QStringList &metadataKeys)
{
    // A read of the usual size goes into this thread's buffer, used again for the next file:
    // unmapping a file in a process of several threads interrupts all of them, which costs a
    // plate more than the copy. Long files are mapped.
    thread_local QByteArray buffer;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() <= readLimit) {
        const qint64 size = file.size();
        if (buffer.size() < size)
            buffer.resize(int(size));
        if (file.read(buffer.data(), size) == size && file.atEnd()) {
            QByteArray bytes = QByteArray::fromRawData(buffer.constData(), int(size));
            QBuffer device(&bytes);
            return fromLoad(TraceFactory::load(&device, contents, metadataKeys));
        }
    }
    file.close();
    Result result = fromLoad(TraceFactory::load(path, contents, metadataKeys));
    // Told apart from a file that cannot be opened: the single-file mode has its own words.
    if (result.status == Status::Unreadable && !QFile::exists(path))
        return {};
    return result;
}

BatchLoader::Result BatchLoader::load(const QByteArray &bytes, TraceFactory::Contents contents,
                                      const QStringList &metadataKeys)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    return fromLoad(TraceFactory::load(&buffer, contents, metadataKeys));
}
