/*
 * Writes edit analysis results as TSV or as a JSON array from one description of each row.
 * writeRow() and writeBaseRows() build a list of typed fields in the order of their column names,
 * and writeFields() alone turns that list into either format. The caller frames the output:
 * writeBegin() with the matching columns, then the rows with writeBetween() between them, then
 * writeEnd() with the row count. Nothing here remembers the position in the array, so a skipped or
 * extra separator gives invalid JSON.
 */
#include "editwriter.h"

#include "outputbuffer.h"

namespace {

// One field: text, a number with its decimals, or nothing.
struct Field
{
    // Empty is the default, so a default-constructed Field is a missing value: nothing between the
    // tabs in TSV, null in JSON. An empty Text differs from it in JSON, where it becomes "".
    enum Kind { Empty, Text, Number };
    Kind kind = Empty;
    QByteArray text;
    double number = 0.0;
    int decimals = 0;

    static Field ofText(const QString &value) { return {Text, value.toUtf8(), 0.0, 0}; }
    static Field ofNumber(double value, int decimals) { return {Number, {}, value, decimals}; }
};

// Escapes what would split a row. The backslash is doubled as well, so that a real tab (\t) can be
// told from a backslash followed by the letter t (\\t).
void appendTsvText(const QByteArray &text, OutputBuffer &out)
{
    for (const char c : text) {
        if (c == '\t')
            out.append(QByteArrayLiteral("\\t"));
        else if (c == '\n')
            out.append(QByteArrayLiteral("\\n"));
        else if (c == '\r')
            out.append(QByteArrayLiteral("\\r"));
        else if (c == '\\')
            out.append(QByteArrayLiteral("\\\\"));
        else
            out.append(c);
    }
}

void appendJsonText(const QByteArray &text, OutputBuffer &out)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.append('\\');
            out.append(c);
        } else if (byte < 0x20) {
            out.append(QByteArrayLiteral("\\u00"));
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0xf]);
        } else {
            out.append(c);
        }
    }
    out.append('"');
}

// names and fields run in parallel. JSON looks up a name for each field, so names must be at least
// as long as fields; TSV ignores names and relies on the header having the same order.
void writeFields(EditWriter::Format format, const QStringList &names, const QVector<Field> &fields,
                 OutputBuffer &out)
{
    const bool json = format == EditWriter::Format::Json;
    if (json)
        out.append('{');
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(json ? QByteArrayLiteral(", ") : QByteArrayLiteral("\t"));
        if (json) {
            appendJsonText(names.at(i).toUtf8(), out);
            out.append(QByteArrayLiteral(": "));
        }
        const Field &field = fields[i];
        if (field.kind == Field::Number)
            out.appendFixed(field.number, field.decimals);
        else if (field.kind == Field::Text)
            json ? appendJsonText(field.text, out) : appendTsvText(field.text, out);
        else if (json)
            out.append(QByteArrayLiteral("null"));
    }
    // A TSV row ends its own line, but a JSON object is left open-ended for writeBetween() or
    // writeEnd() to continue.
    out.append(json ? '}' : '\n');
}

} // namespace

// The order here is the order in which writeRow() adds its fields; a column added or moved must
// change in both places.
QStringList EditWriter::columns()
{
    return {QStringLiteral("file"),     QStringLiteral("control"),   QStringLiteral("guide"),
            QStringLiteral("cut"),      QStringLiteral("r_squared"), QStringLiteral("wild_type"),
            QStringLiteral("edited"),   QStringLiteral("knockout"),  QStringLiteral("knockin"),
            QStringLiteral("spectrum"), QStringLiteral("p_values"),  QStringLiteral("status")};
}

// The four base columns take the shares of a position in the order they are stored, one field
// each.
QStringList EditWriter::baseColumns()
{
    return {QStringLiteral("file"), QStringLiteral("position"),   QStringLiteral("reference"),
            QStringLiteral("A"),    QStringLiteral("C"),          QStringLiteral("G"),
            QStringLiteral("T"),    QStringLiteral("significant")};
}

QString EditWriter::pValues(const EditAnalysis::Result &result)
{
    QStringList items;
    for (const EditAnalysis::Component &component : result.spectrum()) {
        const bool knockin = component.kind == EditAnalysis::Component::Knockin;
        QString item = knockin ? QStringLiteral("knockin") : QString::number(component.shift);
        item += QLatin1Char(':');
        // The unshifted component keeps its name and colon but gets no p-value, so the items still
        // match those of spectrum() one by one, as in "-1:0.012;0:;knockin:0.03".
        if (knockin || component.shift != 0)
            item += QString::number(component.pValue, 'g', 2);
        items << item;
    }
    return items.join(QLatin1Char(';'));
}

QString EditWriter::spectrum(const EditAnalysis::Result &result)
{
    QStringList items;
    for (const EditAnalysis::Component &component : result.spectrum()) {
        const QString name = component.kind == EditAnalysis::Component::Knockin
            ? QStringLiteral("knockin")
            : QString::number(component.shift);
        // One decimal, as for the other shares in the row: a shift of -1 with a share of 12.34
        // gives "-1:12.3".
        items << name + QLatin1Char(':') + QString::number(component.share, 'f', 1);
    }
    return items.join(QLatin1Char(';'));
}

void EditWriter::writeBegin(Format format, const QStringList &columns, OutputBuffer &out)
{
    if (format == Format::Json) {
        out.append(QByteArrayLiteral("[\n"));
        return;
    }
    out.append(columns.join(QLatin1Char('\t')).toUtf8());
    out.append('\n');
}

void EditWriter::writeBetween(Format format, OutputBuffer &out)
{
    if (format == Format::Json)
        out.append(QByteArrayLiteral(",\n"));
}

void EditWriter::writeEnd(Format format, int rows, OutputBuffer &out)
{
    // The last object has no newline yet, so one is needed before the bracket. With no rows, the
    // newline from writeBegin() is still the last thing written, and the result is "[", a line
    // break and "]".
    if (format == Format::Json)
        out.append(rows > 0 ? QByteArrayLiteral("\n]\n") : QByteArrayLiteral("]\n"));
}

void EditWriter::writeRow(Format format, const Entry &entry, OutputBuffer &out)
{
    QVector<Field> fields;
    fields << Field::ofText(entry.file) << Field::ofText(entry.control)
           << Field::ofText(entry.guides.join(QLatin1Char(',')));
    const EditAnalysis::Result *result = entry.result;
    if (result && result->ok()) {
        QStringList cuts;
        for (const GuideSite &site : result->sites)
            cuts << QString::number(site.cut);
        // Without a donor the knock-in is an empty field rather than 0.0, which keeps "not looked
        // for" apart from "none found".
        fields << Field::ofText(cuts.join(QLatin1Char(','))) << Field::ofNumber(result->rSquared, 3)
               << Field::ofNumber(result->wildType, 1) << Field::ofNumber(result->edited, 1)
               << Field::ofNumber(result->knockout, 1)
               << (entry.donor ? Field::ofNumber(result->knockin, 1) : Field())
               << Field::ofText(spectrum(*result)) << Field::ofText(pValues(*result))
               << Field::ofText(result->status());
    } else {
        // A failed row keeps its full width: three fields so far, eight empty ones from cut to
        // p_values, and the status make twelve. The status then carries the reason, from the
        // result if there is one, otherwise from the entry.
        fields.resize(fields.size() + 8);
        fields << Field::ofText(result ? result->error : entry.failure);
    }
    writeFields(format, columns(), fields, out);
}

void EditWriter::writeBaseRows(Format format, const QString &file,
                               const BaseEditAnalysis::Result &result, OutputBuffer &out)
{
    const QStringList names = baseColumns();
    bool first = true;
    for (const BaseEditAnalysis::Position &position : result.positions) {
        // Separators go only between the rows of this result. A caller that writes several results
        // into one array has to put writeBetween() between them itself, and count the positions as
        // rows for writeEnd().
        if (!first)
            writeBetween(format, out);
        first = false;
        QVector<Field> fields;
        fields << Field::ofText(file) << Field::ofNumber(position.position, 0)
               << Field::ofText(QString(QLatin1Char(position.reference)));
        for (double share : position.shares)
            fields << Field::ofNumber(share, 1);
        fields << Field::ofText(position.significant ? QStringLiteral("yes")
                                                     : QStringLiteral("no"));
        writeFields(format, names, fields, out);
    }
}
