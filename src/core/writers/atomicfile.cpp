#include "atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int maxNameTries = 100;
constexpr mode_t defaultMode = 0666; // less the umask, which open() applies
// Links followed in search of a descriptor's name, as many as the system follows in a path.
constexpr int maxLinkHops = 40;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The new file beside a target is named ".NAME.tmp-PID-RANDOM": the process that writes it is
// in its name, so that a file left by a writer that was killed can be told from one still being
// written.
const char *const siblingMark = ".tmp-";

// Removes the new files of earlier writes to the target named fileName in folder whose writers
// are gone (killed before they could remove them): regular files of this user, named as
// createSibling() names them, whose process no longer runs. A file of a writer still at work
// stays.
void removeStaleSiblings(const QByteArray &folder, const QByteArray &fileName)
{
    const QByteArray prefix = '.' + fileName + siblingMark;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const QByteArray rest = name.mid(prefix.size());
        const int dash = rest.indexOf('-');
        bool ok = false;
        const qlonglong pid = rest.left(dash).toLongLong(&ok, 10);
        if (dash <= 0 || !ok || pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // still running, or not ours to tell
        const QByteArray path = folder + '/' + name;
        struct stat info;
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

// A new file of our own beside the target, made with O_EXCL so that nothing planted under the
// name is opened; -1 with errno set when none can be made.
int createSibling(const QString &target, QByteArray *name)
{
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    removeStaleSiblings(folder, QFile::encodeName(info.fileName()));
    const QString stem =
        info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() +
                                    QLatin1String(siblingMark) + QString::number(::getpid()));
    for (int i = 0; i < maxNameTries; ++i) {
        const QString candidate = stem +
            QStringLiteral("-%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                      QLatin1Char('0'));
        *name = QFile::encodeName(candidate);
        const int fd =
            ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, defaultMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool isSpecial(mode_t mode)
{
    return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

// Writes to the device, pipe or socket at target itself (no new file, no rename). Sets *special
// to false, writing nothing, when what opens there is not one after all (a link swapped for
// another since it was looked at).
bool writeInPlace(const QByteArray &target, const std::function<bool(QIODevice *)> &write,
                  QString *error, bool *special)
{
    *special = true;
    const int fd = ::open(target.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, systemError(errno));
        return false;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !isSpecial(opened.st_mode)) {
        ::close(fd);
        *special = false;
        return false;
    }
    QFile file;
    const bool written = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
        write(&file) && file.flush() && file.error() == QFileDevice::NoError;
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    file.close();
    ::close(fd);
    if (!written)
        setError(error,
                 reason.isEmpty() ? QStringLiteral("the content could not be written") : reason);
    return written;
}

// The descriptor of this process that path names (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or
// a link to one of them), or -1. The system makes such a name a link to whatever the
// descriptor is open on, a regular file too when a script sends standard output to one.
int descriptorNamedBy(const QString &path)
{
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(::getpid());
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        const QFileInfo info(current);
        if (QFileInfo(info.absolutePath()).canonicalFilePath() == descriptors) {
            bool ok = false;
            const int descriptor = info.fileName().toInt(&ok, 10);
            return ok && descriptor >= 0 ? descriptor : -1;
        }
        if (!info.isSymLink())
            return -1;
        current = info.symLinkTarget();
    }
    return -1;
}

// Writes through the open descriptor itself, where it stands (a file opened for appending is
// appended to); nothing is made, renamed or truncated.
bool writeToDescriptor(int descriptor, const std::function<bool(QIODevice *)> &write,
                       QString *error)
{
    if (::fcntl(descriptor, F_GETFD) == -1) {
        setError(error, systemError(errno));
        return false;
    }
    // What the process printed through stdio before comes first.
    if (descriptor == STDOUT_FILENO)
        std::fflush(stdout);
    else if (descriptor == STDERR_FILENO)
        std::fflush(stderr);
    QFile file;
    const bool written =
        file.open(descriptor, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) && write(&file) &&
        file.flush() && file.error() == QFileDevice::NoError;
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    file.close();
    if (!written)
        setError(error,
                 reason.isEmpty() ? QStringLiteral("the content could not be written") : reason);
    return written;
}

} // namespace

bool AtomicFile::save(const QString &path, const QByteArray &bytes, QString *error)
{
    return save(
        path, [&bytes](QIODevice *device) { return device->write(bytes) == qint64(bytes.size()); },
        error);
}

bool AtomicFile::save(const QString &path, const std::function<bool(QIODevice *)> &write,
                      QString *error, Sync sync)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("no file name"));
        return false;
    }
    // Standard output by name: a file made beside the name would be made among the system's
    // links (in /dev, say) and renamed over one, and the output itself would stay empty.
    const int descriptor = descriptorNamedBy(path);
    if (descriptor >= 0)
        return writeToDescriptor(descriptor, write, error);
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // A device, a pipe or a socket at the target, or behind a link there (/dev/stdout), takes
    // the bytes itself: a file renamed over it would put a plain file where the device node or
    // the link was (/dev/full, /dev/null, /dev/stdout, for whoever may write there), and a
    // reader at the other end of a pipe would get nothing. A link is still never followed to a
    // regular file.
    struct stat present;
    if (::stat(target.constData(), &present) == 0 && isSpecial(present.st_mode)) {
        bool special = true;
        const bool written = writeInPlace(target, write, error, &special);
        if (special)
            return written;
    }
    QByteArray sibling;
    const int fd = createSibling(path, &sibling);
    if (fd < 0) {
        setError(error, systemError(errno));
        return false;
    }
    // The permissions of the file replaced, not of what a link there points to.
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);

    QFile file;
    bool written = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
        write(&file) && file.flush() && file.error() == QFileDevice::NoError;
    QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    file.close();
    if (written && sync == Durable && ::fsync(fd) != 0) {
        written = false;
        reason = systemError(errno);
    }
    if (::close(fd) != 0 && written) {
        written = false;
        reason = systemError(errno);
    }
    if (written && std::rename(sibling.constData(), target.constData()) != 0) {
        written = false;
        reason = systemError(errno);
    }
    if (!written) {
        ::unlink(sibling.constData());
        setError(error,
                 reason.isEmpty() ? QStringLiteral("the content could not be written") : reason);
    }
    return written;
}
