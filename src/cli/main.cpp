// The executable links QtCore only: the batch mode starts as fast as a plain
// console tool and needs no display. The window mode lives in a module that is
// loaded only when a window (or a picture drawn by the view) is wanted.

#include "application.h"
#include "commandlineinterpreter.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>

#ifndef VELUTRA_WINDOW_MODULE_NAME
#define VELUTRA_WINDOW_MODULE_NAME "libvelutra_window.so"
#endif
#ifndef VELUTRA_WINDOW_MODULE_RELDIR
#define VELUTRA_WINDOW_MODULE_RELDIR "../lib/velutra"
#endif

namespace {

std::string executableDir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::string(".");
    path[n] = '\0';
    std::string dir(path);
    const auto slash = dir.rfind('/');
    return slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
}

// Runs the module's entry named symbol: the window, or the pictures of --png and --svg.
int runModule(const char *symbol, int argc, char **argv)
{
    // Beside the executable in the build tree; under lib/velutra once installed.
    const std::string dir = executableDir();
    const std::string candidates[] = {
        dir + "/" VELUTRA_WINDOW_MODULE_NAME,
        dir + "/" VELUTRA_WINDOW_MODULE_RELDIR "/" VELUTRA_WINDOW_MODULE_NAME,
    };
    std::string errors;
    for (const std::string &candidate : candidates) {
        void *module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            errors += dlerror();
            errors += '\n';
            continue;
        }
        auto entry = reinterpret_cast<Velutra::WindowMain>(dlsym(module, symbol));
        if (!entry) {
            std::fprintf(stderr, "velutra: %s has no entry %s\n", candidate.c_str(), symbol);
            return 1;
        }
        // The module stays loaded until the process ends: Qt keeps pointers into it.
        return entry(&argc, argv);
    }
    std::fprintf(stderr, "velutra: cannot load the window mode:\n%s", errors.c_str());
    return 1;
}

int runWindow(int argc, char **argv)
{
    return runModule(Velutra::windowMainSymbol, argc, argv);
}

constexpr int wantsWindowStatus = -1;
constexpr int wantsPictureStatus = -2;

} // namespace

int main(int argc, char **argv)
{
    if (CommandLineInterpreter::wantsWindow(argc, argv))
        return runWindow(argc, argv);

    int status = 0;
    {
        QCoreApplication app(argc, argv);
        QTranslator translator;
        Velutra::setupApplication(&app, &translator);
        CommandLineInterpreter interpreter(&app);
        if (!interpreter.needCLI())
            status = wantsWindowStatus;
        else if (interpreter.wantsPicture())
            status = wantsPictureStatus;
        else
            status = interpreter.process() ? 0 : 1;
    }
    // Options that asked for no output (only Qt's own, say) leave the window.
    if (status == wantsWindowStatus)
        return runWindow(argc, argv);
    // The module parses the command line again under its own application object, which
    // cannot be made while this one lives.
    if (status == wantsPictureStatus)
        return runModule(Velutra::renderMainSymbol, argc, argv);
    return status;
}
