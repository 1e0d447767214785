// The pictures of --png and --svg: the trace painter draws them into an image or an SVG file,
// as the view's exports do, on the offscreen platform, so that they need no display, no widget
// and none of the window's libraries.

#include "application.h"
#include "paintparameters.h"
#include "picturerequest.h"
#include "trace.h"
#include "tracegeometry.h"
#include "tracepicture.h"

#include <QGuiApplication>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The offscreen platform talks on Qt's log while it starts (a missing runtime directory, say);
// standard error carries exactly one line per refusal, as in the rest of the batch mode.
void quietMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// As the window shows a trace at start, but without a selection nobody made.
constexpr PaintParameters::Layers kPictureLayers = PaintParameters::Layers(
    PaintParameters::Bases | PaintParameters::Positions | PaintParameters::AminoAcid |
    PaintParameters::Curves | PaintParameters::Quality | PaintParameters::Trimmed);

bool drawPicture(const PictureRequest &request)
{
    // The command line has read and checked the file; its trace is drawn as it was loaded.
    const std::shared_ptr<Trace> &trace = request.trace;
    if (!trace || !trace->isValid() || request.from < 0 || request.from >= trace->baseCount()) {
        std::fprintf(stderr, "this trace file is not supported\n");
        return false;
    }
    const QSize size(request.width, request.height);
    const float scale = static_cast<float>(request.scale);
    // The first base's left boundary at the left edge, as far as the trace goes: the view's
    // scroll bar keeps its value within the same range.
    const int maximum = TraceGeometry::scrollMaximum(trace->length(), size.width(), scale);
    const int scroll = std::clamp(trace->shiftBaseLocations().value(request.from), 0, maximum);
    const PaintParameters parameters =
        PaintParameters::picture(trace.get(), size, scale, scroll, kPictureLayers);
    // "-" is standard output, as for --conflicts: the descriptor's name is written through it.
    const bool toStandardOutput = request.file == QLatin1String("-");
    const QString target = toStandardOutput ? QStringLiteral("/proc/self/fd/1") : request.file;
    QString error;
    const bool written = request.svg
        ? TracePicture::writeSvg(parameters, trace.get(), target, &error)
        : TracePicture::writeImage(parameters, trace.get(), target, "png", &error);
    if (!written) {
        const QByteArray reason = error.isEmpty() ? QByteArray() : ": " + error.toLocal8Bit();
        std::fprintf(stderr, "cannot write %s%s\n",
                     toStandardOutput ? "to standard output"
                                      : request.file.toLocal8Bit().constData(),
                     reason.constData());
    }
    return written;
}

} // namespace

extern "C" Q_DECL_EXPORT int velutraPictureMain(const PictureRequest *request)
{
    // Whatever the desktop offers: a picture must come out the same with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // VELUTRA_DEBUG keeps Qt's own handler, for whoever investigates a file.
    if (!qEnvironmentVariableIsSet("VELUTRA_DEBUG"))
        qInstallMessageHandler(quietMessageHandler);
    // The command line's options were read already; Qt's own (-platform, ...) must not
    // override the platform above, so none are handed on.
    static char programName[] = "velutra";
    static char *arguments[] = {programName, nullptr};
    static int argumentCount = 1;
    QGuiApplication app(argumentCount, arguments);
    QTranslator translator;
    Velutra::setupApplication(&app, &translator);
    return drawPicture(*request) ? 0 : 1;
}
