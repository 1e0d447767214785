// The executable links QtCore only: the batch mode starts as fast as a plain
// console tool and needs no display. The window mode lives in a module that is
// loaded only when a window is wanted, the pictures of --png and --svg in another.

#include "application.h"
#include "commandlineinterpreter.h"
#include "modules.h"

#include <QCoreApplication>
#include <QTranslator>

#ifndef VELUTRA_WINDOW_MODULE_NAME
#define VELUTRA_WINDOW_MODULE_NAME "libvelutra_window.so"
#endif
#ifndef VELUTRA_PICTURE_MODULE_NAME
#define VELUTRA_PICTURE_MODULE_NAME "libvelutra_picture.so"
#endif

namespace {

int runWindow(int argc, char **argv)
{
    auto entry = reinterpret_cast<Velutra::WindowMain>(
        Velutra::moduleEntry(VELUTRA_WINDOW_MODULE_NAME, Velutra::windowMainSymbol));
    return entry ? entry(&argc, argv) : 1;
}

int runPicture(const PictureRequest &request)
{
    auto entry = reinterpret_cast<Velutra::PictureMain>(
        Velutra::moduleEntry(VELUTRA_PICTURE_MODULE_NAME, Velutra::pictureMainSymbol));
    return entry ? entry(&request) : 1;
}

constexpr int wantsWindowStatus = -1;
constexpr int wantsPictureStatus = -2;

} // namespace

int main(int argc, char **argv)
{
    if (CommandLineInterpreter::wantsWindow(argc, argv))
        return runWindow(argc, argv);

    int status = 0;
    PictureRequest picture;
    {
        QCoreApplication app(argc, argv);
        QTranslator translator;
        Velutra::setupApplication(&app, &translator);
        CommandLineInterpreter interpreter(&app);
        if (!interpreter.needCLI())
            status = wantsWindowStatus;
        else if (!interpreter.process())
            status = 1;
        else if (interpreter.wantsPicture()) {
            picture = interpreter.pictureRequest();
            status = wantsPictureStatus;
        }
    }
    // Options that asked for no output (only Qt's own, say) leave the window.
    if (status == wantsWindowStatus)
        return runWindow(argc, argv);
    // The checked request goes to the picture module, whose application object cannot be made
    // while this one lives.
    if (status == wantsPictureStatus)
        return runPicture(picture);
    return status;
}
