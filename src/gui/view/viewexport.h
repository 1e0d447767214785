#ifndef VELUTRA_VIEWEXPORT_H
#define VELUTRA_VIEWEXPORT_H

#include <QString>
#include <QVector>

class TraceView;

/// One form in which the view is written to a file: one entry of the window's "Export As"
/// menu. Adding a form is one row of all().
struct ViewExport
{
    /// The key the form is chosen by ("PNG", "SVG", "CSV", "DNA", "PROTEIN", "FASTQ", "PDF").
    const char *format;
    /// The menu text, untranslated; the window translates it in its own context.
    const char *text;
    /// The code point of the icon font drawn beside the text.
    char16_t glyph;
    /// The suffix a file of the form is named with, without the dot.
    const char *suffix;
    /// Writes the view to a file; false when it cannot.
    bool (*write)(const TraceView &view, const QString &file);

    /// Every form, in menu order.
    static const QVector<ViewExport> &all();
    /// The form of a key (compared case-sensitively); null for an unknown key.
    static const ViewExport *find(const QString &format);
};

/// Writes the view to file in the form of format (see ViewExport). False for a null view, an
/// unknown key or a failed write.
bool exportView(const TraceView *view, const QString &format, const QString &file);

#endif
