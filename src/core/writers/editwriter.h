#ifndef VELUTRA_EDITWRITER_H
#define VELUTRA_EDITWRITER_H

#include "baseeditanalysis.h"
#include "editanalysis.h"
#include "reportwriter.h"

#include <QString>
#include <QStringList>

class OutputBuffer;

/// The tables of the genome-editing analyses, one row per edited read (the indel spectrum) or
/// per edited read and guide position (base editing), as tab-separated text with a header or as
/// a JSON array of objects keyed by the column names. Shares are percent with 1 decimal, R²
/// with 3; fields without a value are empty (null in JSON).
class EditWriter
{
public:
    using Format = ReportWriter::Format;

    /// One edited read of the indel table.
    struct Entry
    {
        QString file;
        QString control;
        QStringList guides;
        bool donor = false; ///< whether a donor was given (knockin is empty otherwise)
        const EditAnalysis::Result *result = nullptr; ///< null when a read could not be read
        QString failure; ///< the status when there is no result
    };

    /// file, control, guide, cut, r_squared, wild_type, edited, knockout, knockin, spectrum,
    /// p_values, status.
    static QStringList columns();
    /// file, position, reference, A, C, G, T, significant.
    static QStringList baseColumns();

    /// The indels as "shift:percent" joined by ";", largest share first; the donor's allele
    /// as "knockin:percent".
    static QString spectrum(const EditAnalysis::Result &result);
    /// The p-value of each allele of spectrum(), in its order, as "shift:p" joined by ";";
    /// empty for the unedited allele.
    static QString pValues(const EditAnalysis::Result &result);

    static void writeBegin(Format format, const QStringList &columns, OutputBuffer &out);
    static void writeBetween(Format format, OutputBuffer &out);
    static void writeEnd(Format format, int rows, OutputBuffer &out);
    static void writeRow(Format format, const Entry &entry, OutputBuffer &out);
    /// The 20 rows of one read (rows of a JSON array separated by writeBetween's text).
    static void writeBaseRows(Format format, const QString &file,
                              const BaseEditAnalysis::Result &result, OutputBuffer &out);
};

#endif
