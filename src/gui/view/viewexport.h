#ifndef VELUTRA_VIEWEXPORT_H
#define VELUTRA_VIEWEXPORT_H

#include <QString>
#include <QVector>

class TraceView;

/// One form in which the view writes itself to a file, by the key the window's "Export As"
/// entries are chosen by; the entries' texts, suffixes and dialog filters are the window's
/// (ExportForm). Adding a form is one row of all().
struct ViewExport
{
    /// The key the form is chosen by ("PNG", "SVG", "CSV", "DNA", "PROTEIN", "FASTQ", "PDF").
    const char *format;
    /// Writes the view to a file; false when it cannot.
    bool (*write)(const TraceView &view, const QString &file);

    /// Every form.
    static const QVector<ViewExport> &all();
    /// The form of a key (compared case-sensitively); null for an unknown key.
    static const ViewExport *find(const QString &format);
};

/// Writes the view to file in the form of format (see ViewExport). False for a null view, an
/// unknown key or a failed write.
bool exportView(const TraceView *view, const QString &format, const QString &file);

#endif
