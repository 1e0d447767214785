/*
 * Converts between plate well names and zero-based rows and columns, and finds a read's well from
 * its trace first, then from the file name.
 */
#include "platewell.h"

#include "trace.h"

#include <QFileInfo>
#include <QRegularExpression>

QString PlateWell::name() const
{
    if (!isValid())
        return QString();
    return QString(QChar('A' + row)) + QString::number(column + 1);
}

PlateWell PlateWell::parse(const QString &text)
{
    static const QRegularExpression well(QStringLiteral("^([A-Pa-p])0?([1-9]|1[0-9]|2[0-4])$"));
    const QRegularExpressionMatch match = well.match(text.trimmed());
    PlateWell result;
    if (!match.hasMatch())
        return result;
    result.row = match.captured(1).toUpper().at(0).unicode() - 'A';
    result.column = match.captured(2).toInt() - 1;
    return result;
}

PlateWell PlateWell::of(const Trace *trace, const QString &path)
{
    if (trace) {
        const PlateWell tube = parse(trace->value(metadataKey()).toString());
        if (tube.isValid())
            return tube;
    }
    // The closing separator is only looked ahead at, so it can also open the next token: "A1_B2"
    // yields both wells, and the loop leaves B2 as the result.
    static const QRegularExpression token(
        QStringLiteral("(?:^|[_\\-. ])([A-Pa-p]0?(?:[1-9]|1[0-9]|2[0-4]))(?=$|[_\\-. ])"));
    const QString base = QFileInfo(path).completeBaseName();
    PlateWell found;
    QRegularExpressionMatchIterator it = token.globalMatch(base);
    while (it.hasNext())
        found = parse(it.next().captured(1));
    return found;
}
