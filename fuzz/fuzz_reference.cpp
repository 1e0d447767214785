#include "iupaccode.h"
#include "quietmessages.h"
#include "reference.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

// The FASTA reader of references: any bytes give a reference or one line saying why not.
// A reference read is the first record, upper-case nucleotide codes; asked for by its name it
// is the same record; and a file read as FASTA is one that looks like FASTA to a drop.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = quietMessages();
    Q_UNUSED(quiet);
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const QString origin = QStringLiteral("input");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const Reference first = Reference::read(&buffer, QString(), origin, &error);
    if (first.isNull()) {
        if (error.isEmpty() || error.contains(QLatin1Char('\n')))
            std::abort();
        return 0;
    }
    if (!error.isEmpty() || first.length() == 0)
        std::abort();
    for (const char c : first.bases()) {
        if (!IupacCode::isCode(c) || (c >= 'a' && c <= 'z'))
            std::abort();
    }
    if (!Reference::looksLikeFasta(bytes))
        std::abort();
    if (!first.name().isEmpty()) {
        QBuffer again(&bytes);
        again.open(QIODevice::ReadOnly);
        QString againError;
        const Reference named = Reference::read(&again, first.name(), origin, &againError);
        if (named.name() != first.name() || named.bases() != first.bases())
            std::abort();
    }
    return 0;
}
