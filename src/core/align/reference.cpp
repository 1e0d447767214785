#include "reference.h"

#include "genbankreader.h"
#include "iupaccode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setError(QString *errorMessage, const QString &text)
{
    if (errorMessage)
        *errorMessage = text;
}

// The record name of a header line: its first word after '>'.
QString recordNameOf(const QByteArray &header)
{
    const QByteArray rest = header.mid(1).trimmed();
    int end = 0;
    while (end < rest.size() && !QChar::isSpace(uchar(rest.at(end))))
        ++end;
    return QString::fromUtf8(rest.left(end));
}

// A byte of the file as a message shows it: itself when printable, else its code ("\x00"), so
// that a NUL or a control byte can neither cut the line nor hide in it.
QString shownByte(char c)
{
    const auto byte = uchar(c);
    if (byte >= 0x20 && byte < 0x7f)
        return QString(QLatin1Char(c));
    return QStringLiteral("\\x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
}

// Why the file at fileName cannot be read, in the system's words where it has them; empty when
// nothing is known to stop it.
QString whyUnreadable(const QString &fileName)
{
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("no such file");
        QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (!reason.isEmpty())
            reason[0] = reason.at(0).toLower();
        return reason;
    }
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("it is a folder");
    // A pipe or a device other than standard input (named /dev/stdin, say) is not read: a pipe
    // that nobody writes to would hold the run for ever.
    struct stat input;
    if (!S_ISREG(info.st_mode) &&
        !(::fstat(STDIN_FILENO, &input) == 0 && input.st_dev == info.st_dev &&
          input.st_ino == info.st_ino))
        return QStringLiteral("not a regular file (use - for standard input)");
    return QString();
}

} // namespace

Reference::Reference(const QString &name, const QByteArray &bases)
    : mName(name)
    , mBases(bases)
{ }

Reference Reference::load(const QString &argument, QString *errorMessage)
{
    QString fileName = argument;
    QString recordName;
    const int at = argument.indexOf(QLatin1Char('@'));
    if (at > 0 && !QFileInfo::exists(argument)) {
        recordName = argument.left(at);
        fileName = argument.mid(at + 1);
    }
    QFile file;
    // "-" is standard input, as for the reads.
    const bool standardInput = fileName == QLatin1String("-");
    QString reason = standardInput ? QString() : whyUnreadable(fileName);
    if (reason.isEmpty()) {
        if (standardInput ? !file.open(stdin, QIODevice::ReadOnly)
                          : (file.setFileName(fileName), !file.open(QIODevice::ReadOnly)))
            reason = file.errorString();
    }
    if (!reason.isEmpty()) {
        setError(errorMessage,
                 QStringLiteral("cannot read reference file '%1': %2").arg(fileName, reason));
        return Reference();
    }
    const QString origin = standardInput ? QStringLiteral("standard input") : fileName;
    // A pipe (standard input, /dev/stdin) tells its end only once read to it: read whole.
    if (file.isSequential()) {
        QByteArray text = file.readAll();
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        return read(&buffer, recordName, origin, errorMessage);
    }
    return read(&file, recordName, origin, errorMessage);
}

Reference Reference::read(QIODevice *device, const QString &recordName, const QString &origin,
                          QString *errorMessage)
{
    const QString where = QStringLiteral("reference file '%1'").arg(origin);
    if (GenBankReader::looksLikeGenBank(device->peek(256)))
        return fromBytes(device->readAll(), recordName, origin, errorMessage);
    bool sawText = false;
    bool inRecord = false;
    QString name;
    QByteArray bases;
    qint64 lineNumber = 0;
    // Lines end at LF, CR LF or a lone CR (as old Macintosh editors write them).
    QList<QByteArray> pending;
    while (!pending.isEmpty() || !device->atEnd()) {
        if (pending.isEmpty()) {
            QByteArray chunk = device->readLine();
            if (chunk.endsWith('\n'))
                chunk.chop(1);
            pending = chunk.split('\r');
            // A CR LF ends one line, not two.
            if (pending.size() > 1 && pending.last().isEmpty())
                pending.removeLast();
        }
        QByteArray line = pending.takeFirst();
        ++lineNumber;
        // A byte order mark in front of the first line is no part of the text.
        if (lineNumber == 1 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        const QByteArray text = line.trimmed();
        if (text.isEmpty())
            continue;
        if (!sawText && !text.startsWith('>')) {
            setError(errorMessage,
                     where +
                         QStringLiteral(" is not FASTA: it does not start "
                                        "with a '>' header line"));
            return Reference();
        }
        sawText = true;
        if (text.startsWith('>')) {
            if (inRecord)
                break; // the record ends where the next one begins
            const QString thisName = recordNameOf(text);
            if (recordName.isEmpty() || thisName == recordName) {
                inRecord = true;
                name = thisName;
            }
            continue;
        }
        if (!inRecord)
            continue;
        for (const char c : text) {
            if (QChar::isSpace(uchar(c)))
                continue;
            if (!IupacCode::isCode(c)) {
                setError(errorMessage,
                         where +
                             QStringLiteral(", line %1: '%2' is not a nucleotide code")
                                 .arg(lineNumber)
                                 .arg(shownByte(c)));
                return Reference();
            }
            bases.append(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
        }
    }
    if (!sawText) {
        setError(errorMessage, where + QStringLiteral(" is empty"));
        return Reference();
    }
    if (!inRecord) {
        setError(errorMessage, where + QStringLiteral(" has no record named '%1'").arg(recordName));
        return Reference();
    }
    if (bases.isEmpty()) {
        setError(errorMessage,
                 where + QStringLiteral(": record '%1' holds no sequence letters").arg(name));
        return Reference();
    }
    return Reference(name, bases);
}

Reference Reference::fromBytes(const QByteArray &bytes, const QString &recordName,
                               const QString &origin, QString *errorMessage)
{
    const QString where = QStringLiteral("reference file '%1'").arg(origin);
    if (!GenBankReader::looksLikeGenBank(bytes.left(256))) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return read(&buffer, recordName, origin, errorMessage);
    }
    QString error;
    const QVector<GenBankReader::Record> records = GenBankReader::read(bytes, &error);
    for (const GenBankReader::Record &record : records) {
        if (!recordName.isEmpty() && record.name != recordName)
            continue;
        if (!record.error.isEmpty()) {
            setError(errorMessage,
                     where + QStringLiteral(": record '%1': %2").arg(record.name, record.error));
            return Reference();
        }
        if (record.bases.isEmpty()) {
            setError(errorMessage,
                     where + QStringLiteral(": record '%1' holds no sequence").arg(record.name));
            return Reference();
        }
        Reference reference(record.name, record.bases);
        reference.setCircular(record.circular);
        reference.setFeatures(record.features);
        return reference;
    }
    setError(errorMessage,
             recordName.isEmpty()
                 ? where + QStringLiteral(" holds no GenBank record")
                 : where + QStringLiteral(" has no record named '%1'").arg(recordName));
    return Reference();
}

bool Reference::looksLikeFasta(const QByteArray &start)
{
    int i = start.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < start.size() && QChar::isSpace(uchar(start.at(i))))
        ++i;
    return i < start.size() && start.at(i) == '>';
}

bool Reference::isFastaFile(const QString &path)
{
    // Enough for a byte order mark and the blank lines some tools write before the header.
    constexpr qint64 sniffBytes = 256;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    return looksLikeFasta(file.read(sniffBytes));
}

bool Reference::isGenBankFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    return GenBankReader::looksLikeGenBank(file.read(256));
}

QStringList Reference::suffixes()
{
    return {QStringLiteral("fa"),  QStringLiteral("fasta"), QStringLiteral("fas"),
            QStringLiteral("fna"), QStringLiteral("ffn"),   QStringLiteral("fsa"),
            QStringLiteral("seq")};
}
