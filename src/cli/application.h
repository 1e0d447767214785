#ifndef VELUTRA_APPLICATION_H
#define VELUTRA_APPLICATION_H

class QCoreApplication;
class QTranslator;
struct PictureRequest;

namespace Velutra {

/// Sets the application's name, organization and version, then loads the
/// translation for the system language and installs it (also when none loads).
void setupApplication(QCoreApplication *app, QTranslator *translator);

/// Entry point of the window mode, resolved from the window module.
using WindowMain = int (*)(int *argc, char **argv);
constexpr const char *windowMainSymbol = "velutraWindowMain";
/// Entry point of --png and --svg in the picture module: draws the picture that the command
/// line asked for, without a display; the exit status.
using PictureMain = int (*)(const PictureRequest *request);
constexpr const char *pictureMainSymbol = "velutraPictureMain";

} // namespace Velutra

#endif
