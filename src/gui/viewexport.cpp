/*
 * Compares the format key with each known one in turn and returns the result of the matching
 * TraceView writer; DNA and PROTEIN share toFasta and differ just in the sequence type passed.
 */
#include "viewexport.h"

#include "traceview.h"

bool exportView(TraceView *view, const QString &format, const QString &file)
{
    if (!view)
        return false;
    if (format == QLatin1String("PNG"))
        return view->toPng(file);
    if (format == QLatin1String("SVG"))
        return view->toSvg(file);
    if (format == QLatin1String("CSV"))
        return view->toCsv(file);
    if (format == QLatin1String("DNA"))
        return view->toFasta(file, Sequence::Dna);
    if (format == QLatin1String("PROTEIN"))
        return view->toFasta(file, Sequence::Protein);
    if (format == QLatin1String("FASTQ"))
        return view->toFastq(file);
    return false;
}
