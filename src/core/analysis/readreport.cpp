/*
 * Fills one report from a trace: metadata texts first, then quality figures and peak heights, and
 * at last the position on a reference. The status is set early and may be overwritten by a later
 * step, so the order of the steps decides which message remains. Figures that do not apply keep
 * their defaults, and flags such as traced and scored tell a reader which ones count.
 */
#include "readreport.h"

#include "genomealigner.h"
#include "readaligner.h"
#include "readstatistics.h"
#include "trace.h"

#include <QDate>
#include <QRegularExpression>
#include <QVariant>

namespace {

// The order fixes the indexes of peakHeights and peakCounts.
const char signalLetters[] = {'A', 'C', 'G', 'T'};

QString textOf(const Trace &trace, const char *key)
{
    // Byte arrays are decoded as UTF-8 explicitly; other types go through QVariant's own
    // conversion. An absent item ends as an empty text, which firstText() passes over.
    const QVariant value = trace.value(QLatin1String(key));
    if (value.type() == QVariant::ByteArray)
        return QString::fromUtf8(value.toByteArray()).trimmed();
    return value.toString().trimmed();
}

QString firstText(const Trace &trace, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString value = textOf(trace, key);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// The model and the serial number: ABIF keeps the serial among the host's settings
// ("...;SerialNumber=1404-021;"), and names the machine after it otherwise.
QString instrumentOf(const Trace &trace)
{
    static const QRegularExpression serialPattern(QStringLiteral("SerialNumber=([^;]*)"));
    const QString model = firstText(trace, {"MODL.1", "MODL"});
    // No match gives an empty capture, which leads to the machine name below.
    QString serial = serialPattern.match(textOf(trace, "HCFG.4")).captured(1).trimmed();
    if (serial.isEmpty())
        serial = firstText(trace, {"MCHN.1", "MACH"});
    QStringList parts;
    // Empty parts are left out, so a missing model or serial leaves no stray space.
    for (const QString &part : {model, serial}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// The day the run started, as yyyy-MM-dd where the file says which day it was.
QString runDateOf(const Trace &trace)
{
    const QString iso = QStringLiteral("yyyy-MM-dd");
    const QVariant abifDate = trace.value(QStringLiteral("RUND.1"));
    if (abifDate.type() == QVariant::Date)
        return abifDate.toDate().toString(iso);
    // SCF comments: "RUND=20091212.095653 - 20091212.114449", or a free DATE.
    const QString run = textOf(trace, "RUND");
    // The first eight characters, "20091212" in the example, become "2009-12-12".
    const QDate scfDate = QDate::fromString(run.left(8), QStringLiteral("yyyyMMdd"));
    if (scfDate.isValid())
        return scfDate.toString(iso);
    // A RUND text that starts with no valid date is returned as it stands; the other keys are
    // asked just when it is empty.
    return run.isEmpty() ? firstText(trace, {"RUND.1", "DATE"}) : run;
}

} // namespace

ReadReport ReadReport::of(const QString &file, const QString &format, const Trace *trace,
                          const QString &failure, const Settings &settings)
{
    ReadReport report;
    report.file = file;
    report.format = format;
    // Set before the early return, so a file without a trace still shows that a reference was
    // asked for.
    report.referenceChecked = settings.aligner || settings.genome;
    report.onGenome = settings.genome != nullptr;
    if (!trace) {
        report.status = failure;
        return report;
    }
    report.traced = true;
    const QVector<int> &scores = trace->baseScores();
    const int bases = trace->baseCount();
    report.sample = firstText(*trace, {"SMPL.1", "NAME"});
    report.instrument = instrumentOf(*trace);
    report.runDate = runDateOf(*trace);
    report.bases = bases;
    report.scored = QualityTrimmer::hasQualities(scores, bases);
    // For an unscored read keptRange() would return the whole read, so it is not called, and kept
    // stays empty.
    if (report.scored) {
        report.kept = QualityTrimmer::keptRange(scores, bases, settings.trimCutoff);
        report.meanQuality = ReadStatistics::meanQuality(scores, 0, bases);
        report.q20Bases = ReadStatistics::countAtLeast(scores, bases, ReadStatistics::goodQuality);
        report.contiguousReadLength = ReadStatistics::contiguousReadLength(scores, bases);
        // The trimmed mean is skipped when trimming leaves no bases.
        if (report.kept.length > 0)
            report.trimmedMeanQuality =
                ReadStatistics::meanQuality(scores, report.kept.start, report.kept.length);
    }
    for (int c = 0; c < 4; ++c)
        report.peakHeights[c] =
            ReadStatistics::meanPeakHeight(*trace, signalLetters[c], &report.peakCounts[c]);
    report.status = report.scored ? QStringLiteral("ok") : QStringLiteral("no quality values");
    // The genome takes precedence when both are set, and the aligner is then not used.
    if (settings.genome) {
        const GenomePlacement placement = settings.genome->place(*trace);
        report.alignment = placement.alignment;
        // Whether the read was placed overrides the flag in the copied alignment, so the status
        // check below works alike for both kinds of reference.
        report.alignment.aligned = placement.placed;
        if (placement.placed)
            report.contig = placement.contigName;
        else
            report.alignment.failure = placement.failure;
    } else if (settings.aligner) {
        report.alignment = settings.aligner->align(*trace);
    }
    // This replaces "no quality values" as well as "ok"; an unscored read that does align keeps
    // its message.
    if (report.referenceChecked && !report.alignment.aligned)
        report.status = QStringLiteral("no alignment");
    return report;
}

// A key newly read by the helpers above belongs here too, or a trace loaded with just these items
// would lack it.
QStringList ReadReport::metadataKeys()
{
    // Those of sample, instrumentOf() and runDateOf().
    return {QStringLiteral("SMPL.1"), QStringLiteral("NAME"),   QStringLiteral("MODL.1"),
            QStringLiteral("MODL"),   QStringLiteral("HCFG.4"), QStringLiteral("MCHN.1"),
            QStringLiteral("MACH"),   QStringLiteral("RUND.1"), QStringLiteral("RUND"),
            QStringLiteral("DATE")};
}
