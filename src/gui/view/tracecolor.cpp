/*
 * Looks up a letter's colour in a constant table filled before main() runs.
 */
#include "tracecolor.h"

// Not ready for use from another file's static initialisers, whose order is unspecified.
const QHash<QChar, QColor> TraceColor::colorsHash = {
    {QChar('A'), QColor("#009000")}, {QChar('C'), QColor("#0000ff")},
    {QChar('G'), QColor("#000000")}, {QChar('T'), QColor("#ff0000")},
    {QChar('W'), QColor("#804800")}, {QChar('S'), QColor("#000080")},
    {QChar('M'), QColor("#004880")}, {QChar('K'), QColor("#800000")},
    {QChar('R'), QColor("#004800")}, {QChar('Y'), QColor("#800080")},
    {QChar('B'), QColor("#550055")}, {QChar('D'), QColor("#553000")},
    {QChar('H'), QColor("#553055")}, {QChar('V'), QColor("#003055")},
    {QChar('N'), QColor("#999")},
};

QColor TraceColor::color(const QChar &letter)
{
    // Lookup is case-sensitive and inserts nothing: 'g' misses and gets the default black, which
    // 'G' has too.
    return colorsHash.value(letter, QColor(Qt::black));
}
