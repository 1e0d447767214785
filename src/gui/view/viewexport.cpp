/*
 * Maps a format key to the TraceView method that writes that format, through one table of keys and
 * function pointers. exportView looks the key up with find, which scans the table returned by all,
 * and then calls the row's writer.
 */
#include "viewexport.h"

#include "traceview.h"

const QVector<ViewExport> &ViewExport::all()
{
    // Built on the first call and kept until the program ends, so the pointers find hands out stay
    // valid. The lambdas capture nothing, which lets them convert to plain function pointers.
    static const QVector<ViewExport> forms = {
        {"PNG", [](const TraceView &view, const QString &file) { return view.toPng(file); }},
        {"SVG", [](const TraceView &view, const QString &file) { return view.toSvg(file); }},
        // Tab-separated values, whatever the entry is called.
        {"CSV", [](const TraceView &view, const QString &file) { return view.toCsv(file); }},
        {"DNA",
         [](const TraceView &view, const QString &file) {
             return view.toFasta(file, Sequence::Dna);
         }},
        {"PROTEIN",
         [](const TraceView &view, const QString &file) {
             return view.toFasta(file, Sequence::Protein);
         }},
        {"FASTQ", [](const TraceView &view, const QString &file) { return view.toFastq(file); }},
        // The whole read on pages, not the viewport.
        {"PDF", [](const TraceView &view, const QString &file) { return view.toPdf(file); }},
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
