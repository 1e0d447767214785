#ifndef VELUTRA_TRACEPICTURE_H
#define VELUTRA_TRACEPICTURE_H

#include "paintparameters.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class Trace;

/// Pictures of a trace as the view paints it, in memory and in files: the view's PNG and SVG
/// exports and the command line's pictures. A file is written whole or not at all.
class TracePicture
{
public:
    /// The picture of parameters.rect's size on white; plain white without a valid trace.
    static QImage image(const PaintParameters &parameters, const Trace *trace);
    /// Writes image() to filename in the image format named by format ("png", "bmp", ...).
    /// False for a format that cannot be written or when the file cannot be; an existing file
    /// is then left as it was.
    static bool writeImage(const PaintParameters &parameters, const Trace *trace,
                           const QString &filename, const QByteArray &format,
                           QString *error = nullptr);
    /// Writes the picture as SVG of parameters.rect's size in pixels, titled "Sanger trace
    /// file". False when the file cannot be written; an existing file is then left as it was.
    static bool writeSvg(const PaintParameters &parameters, const Trace *trace,
                         const QString &filename, QString *error = nullptr);
};

#endif
