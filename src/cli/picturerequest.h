#ifndef VELUTRA_PICTUREREQUEST_H
#define VELUTRA_PICTUREREQUEST_H

#include <QString>

#include <memory>

class Trace;

/// What --png or --svg asks for: the trace, the target file and the state of the view that
/// draws it. The command line fills it; the picture module draws it.
struct PictureRequest
{
    // The trace as the command line loaded and checked it: the picture module draws it without
    // reading the file again (standard input could not be read twice).
    std::shared_ptr<Trace> trace;
    QString file;
    bool svg = false;
    int width = 1600; // pixels
    int height = 400; // pixels
    double scale = 2.0; // pixels per sample
    int from = 0; // first base shown
};

#endif
