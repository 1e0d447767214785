#include "traceloader.h"

#include "trace.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files up to this size are read rather than mapped (bytes); real reads are below 1 MiB.
constexpr qint64 readLimit = qint64(4) << 20;

QString translated(const char *text)
{
    return QCoreApplication::translate("TraceLoader", text);
}

TraceLoader::Result fromLoad(TraceFactory::LoadResult loaded)
{
    TraceLoader::Result result;
    result.warnings = loaded.warnings;
    result.type = loaded.type;
    result.format = TraceFactory::formatName(loaded.type);
    switch (loaded.error) {
    case TraceFactory::NoError:
        if (loaded.trace) {
            result.status = TraceLoader::Status::Loaded;
            result.trace = std::move(loaded.trace);
        } else {
            result.status = TraceLoader::Status::Damaged;
        }
        break;
    case TraceFactory::CannotOpen:
        result.status = TraceLoader::Status::Unreadable;
        result.reason = loaded.errorString;
        break;
    case TraceFactory::NotATrace:
        result.status = TraceLoader::Status::NotATrace;
        break;
    case TraceFactory::Damaged:
        result.status = TraceLoader::Status::Damaged;
        break;
    }
    return result;
}

TraceLoader::Result unreadable(const QString &reason)
{
    TraceLoader::Result result;
    result.status = TraceLoader::Status::Unreadable;
    result.reason = reason;
    return result;
}

QString lowerFirst(const QString &text)
{
    if (text.isEmpty() || !text.at(0).isUpper())
        return text;
    return text.at(0).toLower() + text.mid(1);
}

// "ABIF or SCF": the formats of the factory's table.
QString formatNames()
{
    return TraceFactory::formatNames().join(translated(" or "));
}

} // namespace

QByteArray TraceLoader::Result::failure() const
{
    return failureText(*this).toUtf8();
}

QString TraceLoader::Result::statusName() const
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

QString TraceLoader::failureText(const Result &result)
{
    switch (result.status) {
    case Status::Loaded:
        break;
    case Status::Missing:
        return translated("no such file");
    case Status::Unreadable:
        return lowerFirst(result.reason);
    case Status::NotATrace:
        return translated("not an %1 trace").arg(formatNames());
    case Status::Damaged:
        return translated("the file is damaged");
    }
    return QString();
}

TraceLoader::Result TraceLoader::load(const QString &path, TraceFactory::Contents contents,
                                      const QStringList &metadataKeys)
{
    return loadFile(QFile::encodeName(path), contents, metadataKeys);
}

TraceLoader::Result TraceLoader::loadFile(const QByteArray &nativePath,
                                          TraceFactory::Contents contents,
                                          const QStringList &metadataKeys)
{
    // Without waiting: a pipe or a terminal is refused below, before anything is read.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        // Told apart from a file that cannot be opened: callers may have words of their own.
        if (code == ENOENT)
            return {};
        return unreadable(QString::fromLocal8Bit(std::strerror(code)));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        return unreadable(folder ? translated("it is a folder")
                                 : translated("not a regular file (use - for standard input)"));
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

TraceLoader::Result TraceLoader::load(const QByteArray &bytes, TraceFactory::Contents contents,
                                      const QStringList &metadataKeys)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    return fromLoad(TraceFactory::load(&buffer, contents, metadataKeys));
}
