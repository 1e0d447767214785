#include "metadatasummary.h"

#include "trace.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <initializer_list>

namespace {

const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString dateFormat = QStringLiteral("yyyy-MM-dd");
// How SCF files write a run's start and end: "20091212.095653 - 20091212.114449".
const QString scfRunFormat = QStringLiteral("yyyyMMdd.hhmmss");
constexpr int spacingDecimals = 2;

// A value as text, trimmed; SCF comments hold bytes, ABIF tags texts, numbers and dates.
QString text(const Trace &trace, const QString &key)
{
    const QVariant value = trace.value(key);
    if (value.type() == QVariant::ByteArray)
        return QString::fromUtf8(value.toByteArray()).trimmed();
    return value.toString().trimmed();
}

// Dates and times as ABIF readers decode them, or as text (2009-12-12, 09:56:53.000) where an
// SCF file written from such a read keeps them among its comments.
QDate dateOf(const Trace &trace, const QString &key)
{
    const QVariant value = trace.value(key);
    if (value.type() == QVariant::Date)
        return value.toDate();
    return QDate::fromString(text(trace, key), Qt::ISODate);
}

QTime timeOf(const Trace &trace, const QString &key)
{
    const QVariant value = trace.value(key);
    if (value.type() == QVariant::Time)
        return value.toTime();
    return QTime::fromString(text(trace, key), Qt::ISODateWithMs);
}

// The first of the keys whose value is not empty.
QString firstPresent(const Trace &trace, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString name = QString::fromLatin1(key);
        if (!text(trace, name).isEmpty())
            return name;
    }
    return QString();
}

class Builder
{
public:
    explicit Builder(const Trace &trace)
        : mTrace(trace)
    { }

    void add(const char *label, const QString &value, const QString &source)
    {
        if (!value.isEmpty())
            mItems.append({QCoreApplication::translate("MetadataSummary", label), value, source});
    }
    // The value of the first key present among keys.
    void addFirst(const char *label, std::initializer_list<const char *> keys)
    {
        const QString key = firstPresent(mTrace, keys);
        if (!key.isEmpty())
            add(label, text(mTrace, key), key);
    }
    // An ABIF date tag and its time tag (RUND.1 and RUNT.1) as one moment.
    bool addMoment(const char *label, int number)
    {
        const QString dateKey = QStringLiteral("RUND.%1").arg(number);
        const QString timeKey = QStringLiteral("RUNT.%1").arg(number);
        const QDate date = dateOf(mTrace, dateKey);
        const QTime time = timeOf(mTrace, timeKey);
        if (!date.isValid())
            return false;
        if (time.isValid())
            add(label, QDateTime(date, time).toString(dateTimeFormat), dateKey + ", " + timeKey);
        else
            add(label, date.toString(dateFormat), dateKey);
        return true;
    }
    const QVector<MetadataSummary::Item> &items() const { return mItems; }

private:
    const Trace &mTrace;
    QVector<MetadataSummary::Item> mItems;
};

// The start and end of an SCF comment RUND, as moments when they read as such.
QStringList scfRun(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return {value};
    QStringList result;
    for (const QString &part : parts) {
        const QDateTime moment = QDateTime::fromString(part.trimmed(), scfRunFormat);
        if (!moment.isValid())
            return {value};
        result.append(moment.toString(dateTimeFormat));
    }
    return result;
}

} // namespace

QVector<MetadataSummary::Item> MetadataSummary::items(const Trace &trace)
{
    Builder builder(trace);
    builder.addFirst(QT_TRANSLATE_NOOP("MetadataSummary", "Sample name"), {"SMPL.1", "NAME"});
    builder.addFirst(QT_TRANSLATE_NOOP("MetadataSummary", "Instrument"), {"MCHN.1", "MACH"});

    // The model number (3730) and, where the file has it, the instrument's own name for it
    // (3730xl).
    const char *modelLabel = QT_TRANSLATE_NOOP("MetadataSummary", "Instrument model");
    const QString model = text(trace, QStringLiteral("MODL.1"));
    const QString fullModel = text(trace, QStringLiteral("HCFG.3"));
    if (!model.isEmpty() && !fullModel.isEmpty() && fullModel != model)
        builder.add(modelLabel, model + " (" + fullModel + ')', QStringLiteral("MODL.1, HCFG.3"));
    else
        builder.addFirst(modelLabel, {"MODL.1", "HCFG.3", "MODL", "SRCE"});

    // ABIF keeps the serial number among the host's settings: "...;SerialNumber=1404-021;".
    static const QRegularExpression serialPattern(QStringLiteral("SerialNumber=([^;]*)"));
    const QRegularExpressionMatch serial =
        serialPattern.match(text(trace, QStringLiteral("HCFG.4")));
    if (serial.hasMatch())
        builder.add(QT_TRANSLATE_NOOP("MetadataSummary", "Serial number"),
                    serial.captured(1).trimmed(), QStringLiteral("HCFG.4"));

    const char *runStarted = QT_TRANSLATE_NOOP("MetadataSummary", "Run started");
    const char *runFinished = QT_TRANSLATE_NOOP("MetadataSummary", "Run finished");
    const bool abifRun = builder.addMoment(runStarted, 1);
    builder.addMoment(runFinished, 2);
    builder.addMoment(QT_TRANSLATE_NOOP("MetadataSummary", "Collection started"), 3);
    builder.addMoment(QT_TRANSLATE_NOOP("MetadataSummary", "Collection finished"), 4);
    if (!abifRun) {
        const QString run = text(trace, QStringLiteral("RUND"));
        if (!run.isEmpty()) {
            const QStringList moments = scfRun(run);
            builder.add(runStarted, moments.at(0), QStringLiteral("RUND"));
            if (moments.size() > 1)
                builder.add(runFinished, moments.at(1), QStringLiteral("RUND"));
        } else {
            builder.addFirst(QT_TRANSLATE_NOOP("MetadataSummary", "Run date"), {"DATE"});
        }
    }

    builder.addFirst(QT_TRANSLATE_NOOP("MetadataSummary", "Dye set"), {"DySN.1"});
    builder.addFirst(QT_TRANSLATE_NOOP("MetadataSummary", "Mobility file"), {"PDMF.1", "DYEP"});
    builder.addFirst(QT_TRANSLATE_NOOP("MetadataSummary", "Basecaller"), {"SPAC.2", "BCAL"});
    builder.addFirst(QT_TRANSLATE_NOOP("MetadataSummary", "Basecaller version"),
                     {"SVER.2", "VER2"});
    builder.addFirst(QT_TRANSLATE_NOOP("MetadataSummary", "Capillary / lane"), {"LANE.1", "LANE"});

    const QString spacingKey = firstPresent(trace, {"SPAC.1", "SPAC"});
    if (!spacingKey.isEmpty()) {
        bool number = false;
        const double spacing = text(trace, spacingKey).toDouble(&number);
        builder.add(QT_TRANSLATE_NOOP("MetadataSummary", "Spacing"),
                    number ? QString::number(spacing, 'f', spacingDecimals)
                           : text(trace, spacingKey),
                    spacingKey);
    }
    return builder.items();
}
