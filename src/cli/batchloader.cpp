#include "batchloader.h"

#include "callletters.h"
#include "trace.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return loadFile(QFile::encodeName(path), contents, metadataKeys);
}

BatchLoader::Result BatchLoader::loadFile(const QByteArray &nativePath,
                                          TraceFactory::Contents contents,
                                          const QStringList &metadataKeys)
{
    const auto unreadable = [](const QString &reason) {
        Result result;
        result.status = Status::Unreadable;
        result.reason = reason;
        return result;
    };
    // Without waiting: a pipe or a terminal is refused below, before anything is read.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        // Told apart from a file that cannot be opened: the single-file mode has its own words.
        if (code == ENOENT)
            return {};
        return unreadable(QString::fromLocal8Bit(std::strerror(code)));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        return unreadable(folder ? QStringLiteral("it is a folder")
                                 : QStringLiteral("not a regular file (use - for standard input)"));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unreadable(file.errorString());
    }
    // A read of the usual size goes into this thread's buffer, used again for the next file:
    // unmapping a file in a process of several threads interrupts all of them, which costs a
    // plate more than the copy. Long files are read range by range.
    thread_local QByteArray buffer;
    const qint64 size = file.size();
    if (size <= readLimit) {
        if (buffer.size() < size)
            buffer.resize(int(size));
        if (file.read(buffer.data(), size) == size && file.atEnd()) {
            QByteArray bytes = QByteArray::fromRawData(buffer.constData(), int(size));
            QBuffer device(&bytes);
            return fromLoad(TraceFactory::load(&device, contents, metadataKeys));
        }
        file.seek(0);
    }
    return fromLoad(TraceFactory::load(&file, contents, metadataKeys));
}

BatchLoader::Result BatchLoader::load(const QByteArray &bytes, TraceFactory::Contents contents,
                                      const QStringList &metadataKeys)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    return fromLoad(TraceFactory::load(&buffer, contents, metadataKeys));
}
