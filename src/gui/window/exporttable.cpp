/*
 * Holds the one table of export forms and turns a window's offers into menu rows that refer to it.
 * Lookup is by key, and texts are translated when asked for, not when the table is built. Rows
 * keep plain pointers into the table, which is static and so outlives them.
 */
#include "exporttable.h"

#include "savedialogs.h"

#include <QCoreApplication>

#include <cstring>

namespace {

constexpr char16_t imageGlyph = 0xf1c5; // a file with a picture
constexpr char16_t textGlyph = 0xf0f6; // a file with lines of text
constexpr char16_t pdfGlyph = 0xf1c1; // a file of pages

// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves it unchanged; its
// context must be the one filterName passes, or the translation is not found.
const ExportForm forms[] = {
    {"PNG", "png", QT_TRANSLATE_NOOP("ExportForm", "PNG image"), imageGlyph},
    {"SVG", "svg", QT_TRANSLATE_NOOP("ExportForm", "SVG image"), imageGlyph},
    {"PDF", "pdf", QT_TRANSLATE_NOOP("ExportForm", "PDF"), pdfGlyph},
    {"TSV", "tsv", QT_TRANSLATE_NOOP("ExportForm", "Tab-separated values"), textGlyph},
    {"FASTA", "fasta", QT_TRANSLATE_NOOP("ExportForm", "FASTA"), textGlyph},
    {"FASTQ", "fastq", QT_TRANSLATE_NOOP("ExportForm", "FASTQ"), textGlyph},
};

} // namespace

QString ExportForm::filterName() const
{
    return QCoreApplication::translate("ExportForm", filter);
}

const ExportForm *ExportForm::find(const char *format)
{
    // The comparison is exact, so "png" does not find "PNG".
    for (const ExportForm &form : forms) {
        if (std::strcmp(form.format, format) == 0)
            return &form;
    }
    return nullptr;
}

QString ExportRow::askFile(QWidget *parent, const QString &caption, const QString &folder,
                           const QString &baseName) const
{
    // Needs a form that is not null, which holds for the rows made by rowsOf.
    return SaveDialogs::askSaveFile(parent, caption, form->filterName(),
                                    QString::fromLatin1(form->suffix), folder, baseName);
}

QVector<ExportRow> ExportRow::rowsOf(const ExportOffer *offers, int count, const char *context,
                                     const Writer &writer)
{
    QVector<ExportRow> rows;
    for (int i = 0; i < count; ++i) {
        const ExportForm *form = ExportForm::find(offers[i].form);
        // An offer of a form the table lacks is a mistake of the window's list.
        Q_ASSERT(form);
        // Where assertions are compiled out, such an offer is skipped, so there can be fewer rows
        // than count and a row's index need not match its offer's. The key and the form are
        // separate: an entry "DNA" may write the form "FASTA".
        if (form)
            rows.append({QString::fromLatin1(offers[i].format),
                         QCoreApplication::translate(context, offers[i].text), form, writer});
    }
    return rows;
}
