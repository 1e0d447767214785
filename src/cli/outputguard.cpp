#include "outputguard.h"

#include "tracefactory.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the regular file at path begins as a trace file does (either case, as folders are
// scanned).
bool holdsTrace(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    QByteArray magic(TraceFactory::magicSize(), Qt::Uninitialized);
    const ssize_t count = ::read(fd, magic.data(), std::size_t(magic.size()));
    ::close(fd);
    if (count != ssize_t(magic.size()))
        return false;
    return TraceFactory::typeOfStart(magic) != TraceFactory::UnsupportedFile;
}

} // namespace

QByteArray OutputGuard::refusal(const QString &target, const QStringList &inputs)
{
    if (target.isEmpty() || target == QLatin1String("-"))
        return QByteArray();
    const QByteArray path = QFile::encodeName(target);
    struct stat written;
    // What does not exist yet cannot be lost; a device or pipe is written to, never replaced.
    if (::stat(path.constData(), &written) != 0 || !S_ISREG(written.st_mode))
        return QByteArray();
    for (const QString &input : inputs) {
        struct stat read;
        if (input != QLatin1String("-") &&
            ::stat(QFile::encodeName(input).constData(), &read) == 0 &&
            read.st_dev == written.st_dev && read.st_ino == written.st_ino)
            return QByteArrayLiteral("it is one of the input files");
    }
    if (holdsTrace(path))
        return QByteArrayLiteral("it holds a trace (name another file, or remove it first)");
    return QByteArray();
}
