#ifndef VELUTRA_APPLICATION_H
#define VELUTRA_APPLICATION_H

class QCoreApplication;
class QTranslator;

namespace Velutra {

/// Sets the application's name, organization and version, then loads the
/// translation for the system language and installs it (also when none loads).
void setupApplication(QCoreApplication *app, QTranslator *translator);

/// Entry point of the window mode, resolved from the window module.
using WindowMain = int (*)(int *argc, char **argv);
constexpr const char *windowMainSymbol = "velutraWindowMain";
/// Entry point of --png and --svg in the same module: widgets drawn without a display.
constexpr const char *renderMainSymbol = "velutraRenderMain";

} // namespace Velutra

#endif
