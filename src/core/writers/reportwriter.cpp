/*
 * Turns reads, and pairs of reads, into the rows of two report tables, as TSV or JSON. A read
 * becomes a ReadReport in reportOf(), fieldsOf() flattens that into typed fields, and
 * writeFields() or rowOf() matches the fields to column names purely by position. Nothing is kept
 * between calls, so the caller holds the output together: the begin part, the rows with
 * writeBetween() between them, then writeEnd() with the row count, under one format and one set of
 * options.
 */
#include "reportwriter.h"

#include "consensus.h"
#include "differencewriter.h"
#include "genomealigner.h"
#include "outputbuffer.h"
#include "readaligner.h"
#include "readreport.h"
#include "readstatistics.h"
#include "trace.h"

#include <QJsonValue>

#include <vector>

namespace {

// HtmlReportWriter::cellText() promises the same decimals for these columns, so a change here has
// to be made there too.
constexpr int qualityDecimals = 2;
constexpr int signalDecimals = 1;
constexpr int identityDecimals = 2;
// ref_start, ref_end, read_start, read_end, strand, identity, substitutions, insertions,
// deletions.
constexpr int referenceColumns = 9;

// One field of a row: empty, a text, a whole number or a number with fixed decimals.
struct Field
{
    // Empty is the default kind, so resize() and emplace_back() on a vector of fields add blank
    // cells. The other members count only for the kind they belong to.
    enum Kind { Empty, Text, Integer, Decimal };
    Kind kind = Empty;
    QByteArray text;
    qint64 integer = 0;
    double decimal = 0.0;
    int decimals = 0;

    // An empty text becomes an Empty field, so JSON shows null rather than a pair of quotes.
    static Field ofText(const QString &value)
    {
        Field field;
        if (!value.isEmpty()) {
            field.kind = Text;
            field.text = value.toUtf8();
        }
        return field;
    }
    static Field ofInteger(qint64 value)
    {
        Field field;
        field.kind = Integer;
        field.integer = value;
        return field;
    }
    static Field ofDecimal(double value, int decimals)
    {
        Field field;
        field.kind = Decimal;
        field.decimal = value;
        field.decimals = decimals;
        return field;
    }
};

// Lays the report out in the order of columns(options), blank where a value is missing. The report
// has to be made with the same options: its own flags decide which reference fields appear, while
// the header follows the options.
std::vector<Field> fieldsOf(const ReadReport &report, const ReportWriter::Options &options)
{
    std::vector<Field> fields;
    fields.push_back(Field::ofText(report.file));
    fields.push_back(Field::ofText(report.format));
    if (!report.traced) {
        // A read without a trace keeps only file, format and status. With the 18 basic columns the
        // row grows from 2 fields to 17, and the status becomes the 18th.
        fields.resize(ReportWriter::columns(options).size() - 1);
        fields.push_back(Field::ofText(report.status));
        return fields;
    }
    fields.push_back(Field::ofText(report.sample));
    fields.push_back(Field::ofText(report.instrument));
    fields.push_back(Field::ofText(report.runDate));
    fields.push_back(Field::ofInteger(report.bases));
    if (report.scored) {
        const QualityTrimmer::Range &kept = report.kept;
        fields.push_back(Field::ofDecimal(report.meanQuality, qualityDecimals));
        fields.push_back(Field::ofInteger(report.q20Bases));
        fields.push_back(Field::ofInteger(report.contiguousReadLength));
        // The kept range is a 0-based start and a length, the columns are 1-based and inclusive:
        // start 9 and length 100 give 10 and 109. An empty range leaves both blank, but its length
        // is still written as 0.
        if (kept.length > 0) {
            fields.push_back(Field::ofInteger(kept.start + 1));
            fields.push_back(Field::ofInteger(kept.start + kept.length));
        } else {
            fields.resize(fields.size() + 2);
        }
        fields.push_back(Field::ofInteger(kept.length));
        if (kept.length > 0)
            fields.push_back(Field::ofDecimal(report.trimmedMeanQuality, qualityDecimals));
        else
            fields.emplace_back();
    } else {
        // Seven blanks stand for mean_quality through trimmed_mean_quality; the number has to
        // follow the pushes of the scored branch.
        fields.resize(fields.size() + 7);
    }
    // A channel with no counted peaks gets a blank, not a height of 0.0. The header has four
    // signal columns, in the order A, C, G, T.
    for (std::size_t c = 0; c < report.peakHeights.size(); ++c)
        fields.push_back(report.peakCounts[c] > 0
                             ? Field::ofDecimal(report.peakHeights[c], signalDecimals)
                             : Field());
    if (report.referenceChecked) {
        const ReadAlignment &alignment = report.alignment;
        if (report.onGenome)
            fields.push_back(Field::ofText(report.contig));
        if (alignment.aligned) {
            fields.push_back(Field::ofInteger(alignment.refStart));
            fields.push_back(Field::ofInteger(alignment.refEnd));
            // The aligned range of the read, 1-based: the bases outside it are clipped.
            fields.push_back(Field::ofInteger(alignment.readStart + 1));
            fields.push_back(Field::ofInteger(alignment.readEnd + 1));
            fields.push_back(
                Field::ofText(QString::fromLatin1(DifferenceWriter::strandName(alignment.strand))));
            // The identity is held as a fraction: 0.985 is written as 98.50.
            fields.push_back(Field::ofDecimal(alignment.identity * 100.0, identityDecimals));
            fields.push_back(Field::ofInteger(alignment.substitutions));
            fields.push_back(Field::ofInteger(alignment.insertions));
            fields.push_back(Field::ofInteger(alignment.deletions));
        } else {
            fields.resize(fields.size() + referenceColumns);
            // The reason goes out through the caller's pointer, and only here: an aligned read
            // leaves the previous value in place, so a caller reusing the pointer has to reset it
            // between reads.
            if (options.alignmentFailure)
                *options.alignmentFailure = alignment.failure;
        }
    }
    fields.push_back(Field::ofText(report.status));
    return fields;
}

// A text field of the table, with the characters that would break its rows and columns
// written as escapes.
void appendTsvText(const QByteArray &text, OutputBuffer &out)
{
    for (const char c : text) {
        switch (c) {
        // Doubling the backslash keeps an escaped tab distinct from a backslash followed by t in
        // the text itself.
        case '\\':
            out.append(QByteArrayLiteral("\\\\"));
            break;
        case '\t':
            out.append(QByteArrayLiteral("\\t"));
            break;
        case '\n':
            out.append(QByteArrayLiteral("\\n"));
            break;
        case '\r':
            out.append(QByteArrayLiteral("\\r"));
            break;
        default:
            out.append(c);
        }
    }
}

void appendJsonText(const QByteArray &text, OutputBuffer &out)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes above 0x7f are negative and would pass for control
        // characters; as unsigned they go through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.append('\\');
            out.append(c);
        } else if (c == '\n') {
            out.append(QByteArrayLiteral("\\n"));
        } else if (c == '\t') {
            out.append(QByteArrayLiteral("\\t"));
        } else if (byte < 0x20) {
            // Other control characters take four hex digits: a carriage return, 0x0d, ends in
            // 000d.
            out.append(QByteArrayLiteral("\\u00"));
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0xf]);
        } else {
            out.append(c);
        }
    }
    out.append('"');
}

// Writes numbers only; an Empty field adds nothing, which is how TSV gets its blank cells.
// Integers avoid appendNumber(), which takes an int and would narrow a qint64.
void appendValue(const Field &field, OutputBuffer &out)
{
    if (field.kind == Field::Integer)
        out.append(QByteArray::number(field.integer));
    else if (field.kind == Field::Decimal)
        out.appendFixed(field.decimal, field.decimals);
}

// A row of the table, or one object of the JSON array keyed by the column names.
void writeFields(ReportWriter::Format format, const QStringList &names,
                 const std::vector<Field> &fields, OutputBuffer &out)
{
    // A TSV row ends its own line and leaves the names unused; a JSON object ends bare, since
    // writeBetween() or writeEnd() supplies what follows.
    if (format == ReportWriter::Format::Tsv) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out.append('\t');
            if (fields[i].kind == Field::Text)
                appendTsvText(fields[i].text, out);
            else
                appendValue(fields[i], out);
        }
        out.append('\n');
        return;
    }
    out.append('{');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(QByteArrayLiteral(", "));
        appendJsonText(names.at(int(i)).toUtf8(), out);
        out.append(QByteArrayLiteral(": "));
        if (fields[i].kind == Field::Empty)
            out.append(QByteArrayLiteral("null"));
        else if (fields[i].kind == Field::Text)
            appendJsonText(fields[i].text, out);
        else
            appendValue(fields[i], out);
    }
    out.append('}');
}

} // namespace

// fieldsOf() fills these by position, so the two change together. Status stays last because
// columns(options) inserts the reference columns just before the final name.
QStringList ReportWriter::columns()
{
    return {QStringLiteral("file"),
            QStringLiteral("format"),
            QStringLiteral("sample"),
            QStringLiteral("instrument"),
            QStringLiteral("run_date"),
            QStringLiteral("bases"),
            QStringLiteral("mean_quality"),
            QStringLiteral("q20_bases"),
            QStringLiteral("crl"),
            QStringLiteral("trim_start"),
            QStringLiteral("trim_end"),
            QStringLiteral("trimmed_length"),
            QStringLiteral("trimmed_mean_quality"),
            QStringLiteral("signal_A"),
            QStringLiteral("signal_C"),
            QStringLiteral("signal_G"),
            QStringLiteral("signal_T"),
            QStringLiteral("status")};
}

QStringList ReportWriter::metadataKeys()
{
    return ReadReport::metadataKeys();
}

QStringList ReportWriter::columns(const Options &options)
{
    QStringList names = columns();
    if (options.genome)
        names.insert(names.size() - 1, QStringLiteral("contig"));
    // Each insert lands after the previous one and before status, so the names keep the order
    // written here, which is the order in which fieldsOf() pushes the values. Their number has to
    // equal referenceColumns.
    if (options.aligner || options.genome) {
        names.insert(names.size() - 1, QStringLiteral("ref_start"));
        names.insert(names.size() - 1, QStringLiteral("ref_end"));
        names.insert(names.size() - 1, QStringLiteral("read_start"));
        names.insert(names.size() - 1, QStringLiteral("read_end"));
        names.insert(names.size() - 1, QStringLiteral("strand"));
        names.insert(names.size() - 1, QStringLiteral("identity"));
        names.insert(names.size() - 1, QStringLiteral("substitutions"));
        names.insert(names.size() - 1, QStringLiteral("insertions"));
        names.insert(names.size() - 1, QStringLiteral("deletions"));
    }
    return names;
}

void ReportWriter::writeBegin(Format format, OutputBuffer &out)
{
    writeBegin(format, Options(), out);
}

void ReportWriter::writeBegin(Format format, const Options &options, OutputBuffer &out)
{
    if (format == Format::Json) {
        out.append(QByteArrayLiteral("[\n"));
        return;
    }
    out.append(columns(options).join(QLatin1Char('\t')).toUtf8());
    out.append('\n');
}

void ReportWriter::writeBetween(Format format, OutputBuffer &out)
{
    if (format == Format::Json)
        out.append(QByteArrayLiteral(",\n"));
}

ReadReport ReportWriter::reportOf(const Entry &entry, const Options &options)
{
    ReadReport::Settings settings;
    settings.trimCutoff = options.trimCutoff;
    settings.aligner = options.aligner;
    settings.genome = options.genome;
    return ReadReport::of(entry.file, entry.format, entry.trace, entry.failure, settings);
}

void ReportWriter::writeRow(Format format, const Entry &entry, const Options &options,
                            OutputBuffer &out)
{
    writeRow(format, reportOf(entry, options), options, out);
}

void ReportWriter::writeRow(Format format, const ReadReport &report, const Options &options,
                            OutputBuffer &out)
{
    writeFields(format, columns(options), fieldsOf(report, options), out);
}

QJsonObject ReportWriter::rowOf(const ReadReport &report, const Options &options)
{
    // QJsonObject sorts its keys, so the column order is lost in the result; it has to be taken
    // from columns(options).
    const QStringList names = columns(options);
    const std::vector<Field> fields = fieldsOf(report, options);
    QJsonObject row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field &field = fields[i];
        // Starts as null and stays so for an Empty field, so a blank column still has its key.
        QJsonValue value;
        if (field.kind == Field::Text) {
            value = QString::fromUtf8(field.text);
        } else if (field.kind == Field::Integer) {
            value = double(field.integer);
        } else if (field.kind == Field::Decimal) {
            // The number as the JSON report writes it, with its decimals.
            QByteArray text;
            OutputBuffer out(&text);
            appendValue(field, out);
            out.finish();
            value = text.toDouble();
        }
        row.insert(names.at(int(i)), value);
    }
    return row;
}

QStringList ReportWriter::pairColumns()
{
    return {QStringLiteral("pair"),         QStringLiteral("files"),
            QStringLiteral("reads_used"),   QStringLiteral("consensus_length"),
            QStringLiteral("conflicts"),    QStringLiteral("mean_quality"),
            QStringLiteral("both_covered"), QStringLiteral("status")};
}

void ReportWriter::writePairBegin(Format format, OutputBuffer &out)
{
    if (format == Format::Json) {
        out.append(QByteArrayLiteral("[\n"));
        return;
    }
    out.append(pairColumns().join(QLatin1Char('\t')).toUtf8());
    out.append('\n');
}

void ReportWriter::writePairRow(Format format, const PairEntry &entry, OutputBuffer &out)
{
    std::vector<Field> fields;
    fields.push_back(Field::ofText(entry.pair));
    fields.push_back(Field::ofText(entry.files.join(QStringLiteral(", "))));
    if (const Consensus *consensus = entry.consensus) {
        fields.push_back(Field::ofInteger(consensus->readsUsed()));
        fields.push_back(Field::ofInteger(consensus->bases.size()));
        fields.push_back(Field::ofInteger(consensus->conflicts.size()));
        fields.push_back(consensus->bases.isEmpty()
                             ? Field()
                             : Field::ofDecimal(consensus->meanQuality(), qualityDecimals));
        fields.push_back(Field::ofInteger(consensus->multiplyCovered()));
    } else {
        // Without a consensus the five columns from reads_used to both_covered stay blank, and the
        // status still lands in the eighth.
        fields.resize(fields.size() + 5);
    }
    fields.push_back(Field::ofText(entry.status));
    writeFields(format, pairColumns(), fields, out);
}

void ReportWriter::writeEnd(Format format, int rows, OutputBuffer &out)
{
    // The last JSON object has no line break yet, so one comes before the bracket; with no rows,
    // the opening line has already supplied it. TSV needs no ending.
    if (format == Format::Json)
        out.append(rows > 0 ? QByteArrayLiteral("\n]\n") : QByteArrayLiteral("]\n"));
}
