// The pictures of --png and --svg: the trace view draws them as its exports do, on the offscreen
// platform, so they need neither a display nor a window on screen.

#include "application.h"
#include "commandlineinterpreter.h"
#include "trace.h"
#include "traceview.h"

#include <QApplication>
#include <QFrame>
#include <QTranslator>

#include <cstdio>

namespace {

// The offscreen platform talks on Qt's log while it starts (a missing runtime directory, say);
// standard error carries exactly one line per refusal, as in the rest of the batch mode.
void quietMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

bool renderPicture(const Trace &trace, const CommandLineInterpreter::PictureRequest &request)
{
    const QSize size(request.width, request.height);
    TraceView view;
    // The viewport is the picture: no scroll bar or frame may take pixels from it.
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFrameShape(QFrame::NoFrame);
    // As the window shows a trace at start, but without a selection nobody made.
    view.showTrimmed(true);
    view.showSelection(false);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    // Showing lays the viewport out; on the offscreen platform nothing reaches a screen.
    view.show();
    view.setTrace(new Trace(trace));
    view.setScaleFactor(static_cast<float>(request.scale));
    view.scrollTo(trace.shiftBaseLocations().value(request.from), false);
    if (view.viewport()->size() != size) {
        std::fprintf(stderr, "cannot draw a picture of %d x %d pixels\n", request.width,
                     request.height);
        return false;
    }
    const bool written =
        request.svg ? view.toSvg(request.file) : view.toPng(request.file, QByteArrayLiteral("png"));
    if (!written)
        std::fprintf(stderr, "cannot write %s\n", request.file.toLocal8Bit().constData());
    return written;
}

} // namespace

extern "C" Q_DECL_EXPORT int velutraRenderMain(int *argc, char **argv)
{
    // Whatever the desktop offers: a picture must come out the same with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // VELUTRA_DEBUG keeps Qt's own handler, for whoever investigates a file.
    if (!qEnvironmentVariableIsSet("VELUTRA_DEBUG"))
        qInstallMessageHandler(quietMessageHandler);
    QApplication app(*argc, argv);
    QTranslator translator;
    Velutra::setupApplication(&app, &translator);
    CommandLineInterpreter::setPictureRenderer(&renderPicture);
    CommandLineInterpreter interpreter(&app);
    return interpreter.process() ? 0 : 1;
}
