#ifndef VELUTRA_VIEWEXPORT_H
#define VELUTRA_VIEWEXPORT_H

#include <QString>

class TraceView;

/// Writes the view to file in the form of format, one of the keys "PNG", "SVG", "CSV", "DNA",
/// "PROTEIN" and "FASTQ" (compared case-sensitively). False for a null view, an unknown key or a
/// failed write.
bool exportView(TraceView *view, const QString &format, const QString &file);

#endif
