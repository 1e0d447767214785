/*
 * Renders a trace through TracePainter::drawAll, either into a QImage or into an SVG document.
 * Both file writers collect the encoded bytes in a QBuffer and hand them to AtomicFile::save only
 * once encoding has succeeded, so a failed encoding never reaches the target file.
 */
#include "tracepicture.h"

#include "atomicfile.h"
#include "tracepainter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

QImage TracePicture::image(const PaintParameters &parameters, const Trace *trace)
{
    QImage picture(parameters.rect.size(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    TracePainter::drawAll(&painter, parameters, trace);
    painter.end();
    return picture;
}

// Pictures are encoded in memory and then saved: an encoder writing into a failing file (a full
// disk) talks on standard error of its own, and a half-written picture must not replace a file.
bool TracePicture::writeImage(const PaintParameters &parameters, const Trace *trace,
                              const QString &filename, const QByteArray &format, QString *error)
{
    // Qt lists its formats in lower case, so "PNG" is refused where "png" passes; error stays
    // untouched here.
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image(parameters, trace))) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    return AtomicFile::save(filename, bytes, error);
}

bool TracePicture::writeSvg(const PaintParameters &parameters, const Trace *trace,
                            const QString &filename, QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = parameters.rect.size();
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    // One painter unit is one pixel: an 800 by 400 picture gets the view box 0 0 800 400.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QStringLiteral("Sanger trace file"));
    generator.setDescription(
        QCoreApplication::translate("TraceView", "An SVG rendering from velutra"));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    TracePainter::drawAll(&painter, parameters, trace);
    // QSvgGenerator writes the document to its device when painting ends, so bytes is complete
    // only after this.
    if (!painter.end())
        return false;
    return AtomicFile::save(filename, bytes, error);
}
