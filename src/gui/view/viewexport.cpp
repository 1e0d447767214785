#include "viewexport.h"

#include "traceview.h"

#include <QCoreApplication>

namespace {
constexpr char16_t imageGlyph = 0xf1c5; // a file with a picture
constexpr char16_t textGlyph = 0xf0f6; // a file with lines of text
constexpr char16_t pdfGlyph = 0xf1c1; // a file of pages
} // namespace

const QVector<ViewExport> &ViewExport::all()
{
    static const QVector<ViewExport> forms = {
        {"PNG", QT_TRANSLATE_NOOP("MainWindow", "PNG Image"), imageGlyph, "png",
         [](const TraceView &view, const QString &file) { return view.toPng(file); }},
        {"SVG", QT_TRANSLATE_NOOP("MainWindow", "SVG Image"), imageGlyph, "svg",
         [](const TraceView &view, const QString &file) { return view.toSvg(file); }},
        // Tab-separated whatever the entry is called: the suffix says what is in the file.
        {"CSV", QT_TRANSLATE_NOOP("MainWindow", "CSV dataset"), textGlyph, "tsv",
         [](const TraceView &view, const QString &file) { return view.toCsv(file); }},
        {"DNA", QT_TRANSLATE_NOOP("MainWindow", "FASTA dna"), textGlyph, "fasta",
         [](const TraceView &view, const QString &file) {
             return view.toFasta(file, Sequence::Dna);
         }},
        {"PROTEIN", QT_TRANSLATE_NOOP("MainWindow", "FASTA protein"), textGlyph, "fasta",
         [](const TraceView &view, const QString &file) {
             return view.toFasta(file, Sequence::Protein);
         }},
        {"FASTQ", QT_TRANSLATE_NOOP("MainWindow", "FASTQ"), textGlyph, "fastq",
         [](const TraceView &view, const QString &file) { return view.toFastq(file); }},
        // The whole read on pages, not the viewport.
        {"PDF", QT_TRANSLATE_NOOP("MainWindow", "PDF"), pdfGlyph, "pdf",
         [](const TraceView &view, const QString &file) { return view.toPdf(file); }},
    };
    return forms;
}

const ViewExport *ViewExport::find(const QString &format)
{
    for (const ViewExport &form : all()) {
        if (format == QLatin1String(form.format))
            return &form;
    }
    return nullptr;
}

bool exportView(const TraceView *view, const QString &format, const QString &file)
{
    const ViewExport *form = ViewExport::find(format);
    return view && form && form->write(*view, file);
}
