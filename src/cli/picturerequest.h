#ifndef VELUTRA_PICTUREREQUEST_H
#define VELUTRA_PICTUREREQUEST_H

#include <QByteArray>
#include <QString>

/// What --png or --svg asks for: the trace, the target file and the state of the view that
/// draws it. The command line fills it; the picture module draws it.
struct PictureRequest
{
    QString trace; // "-" for standard input
    QByteArray standardInput; // the trace's bytes when it was read from standard input
    QString file;
    bool svg = false;
    int width = 1600; // pixels
    int height = 400; // pixels
    double scale = 2.0; // pixels per sample
    int from = 0; // first base shown
};

#endif
