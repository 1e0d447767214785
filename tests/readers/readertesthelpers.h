#ifndef VELUTRA_READERTESTHELPERS_H
#define VELUTRA_READERTESTHELPERS_H

#include "abifsequencetrace.h"
#include "scfsequencetrace.h"
#include "trace.h"

#include <QBuffer>
#include <QDate>
#include <QStringList>
#include <QVariant>

#include <memory>

// A reader parsed from bytes held in a buffer that lives as long as the reader.
template<typename Reader> struct ParsedBytes
{
    explicit ParsedBytes(const QByteArray &bytes)
        : data(bytes)
        , buffer(&data)
    {
        reader = std::make_unique<Reader>(&buffer);
    }
    std::unique_ptr<Trace> trace() const { return std::unique_ptr<Trace>(reader->createTrace()); }

    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<Reader> reader;
};

// A decoded value in one comparable line: lists in brackets, invalid values marked.
inline QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("<invalid>");
    if (value.type() == QVariant::List) {
        QStringList items;
        for (const QVariant &item : value.toList())
            items << describe(item);
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (value.type() == QVariant::Date && !value.toDate().isValid())
        return QStringLiteral("<invalid date>");
    return QString::fromLatin1(value.typeName()) + QLatin1Char(':') + value.toString();
}

#endif
