#include "reference.h"

#include "genbankreader.h"
#include "iupaccode.h"

#include <QBuffer>

#include <QFile>
#include <QFileInfo>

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
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly)) {
        setError(errorMessage,
                 QStringLiteral("cannot read reference file '%1': %2")
                     .arg(fileName,
                          QFileInfo::exists(fileName)
                              ? (QFileInfo(fileName).isDir() ? QStringLiteral("it is a folder")
                                                             : file.errorString())
                              : QStringLiteral("no such file")));
        return Reference();
    }
    return read(&file, recordName, fileName, errorMessage);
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
    while (!device->atEnd()) {
        QByteArray line = device->readLine();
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
                                 .arg(QString::fromLatin1(&c, 1)));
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
             recordName.isEmpty() ? where + QStringLiteral(" holds no GenBank record")
                                  : where +
                     QStringLiteral(" has no record named '%1'").arg(recordName));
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
