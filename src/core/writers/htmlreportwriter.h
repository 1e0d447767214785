#ifndef VELUTRA_HTMLREPORTWRITER_H
#define VELUTRA_HTMLREPORTWRITER_H

#include "platewell.h"
#include "reportwriter.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

/// The quality report of a plate as one self-contained HTML page: a plate map coloured by a
/// measure of choice (contiguous read length, Q20 bases or status), the report's table of every
/// read, sortable by any column, a small quality plot and a thumbnail of the trace around its
/// poorest stretch for each read, a histogram of the contiguous read lengths, and the run's
/// instruments, dates and command line. The page asks for nothing from a network: its style,
/// pictures (inline SVG) and the few lines of script that sort the table and switch the map's
/// measure are all in the file, and it prints without them.
class HtmlReportWriter
{
public:
    /// What the page shows of one read, made from its trace by readOf() (so the traces of a
    /// plate need not be kept until the page is written).
    struct Read
    {
        QString file;
        QJsonObject row; ///< the report's row, by column name
        PlateWell well;
        QString qualityPlot; ///< SVG; empty without quality values
        QString thumbnail; ///< SVG; empty without signal
    };

    struct Page
    {
        QString title = QStringLiteral("Plate report");
        QString commandLine;
        QString version;
        QString generated; ///< when the page was made, as text
        QStringList columns; ///< the report's columns, in order
    };

    /// The report's row of entry, by column name (as --report --report-format json writes it).
    static QJsonObject rowOf(const ReportWriter::Entry &entry,
                             const ReportWriter::Options &options);
    /// The report's row and the pictures of entry (a trace or a failure).
    static Read readOf(const ReportWriter::Entry &entry, const ReportWriter::Options &options);

    /// The whole page.
    static QByteArray page(const QVector<Read> &reads, const Page &page);

    /// The colours of the map: the colour of a well for a measure ("crl", "q20_bases" or
    /// "status") of a row, as "#rrggbb".
    static QString wellColor(const QJsonObject &row, const QString &measure);
    /// A field of the report's row as its TSV writes it (qualities and identity with 2 decimals,
    /// signals with 1); empty for a null field.
    static QString cellText(const QString &column, const QJsonValue &value);
    /// Text made safe inside HTML elements and attributes.
    static QString escaped(const QString &text);
};

#endif
