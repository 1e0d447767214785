// The executable links QtCore only: the batch mode starts as fast as a plain
// console tool and needs no display. The window mode lives in a module that is
// loaded only when a window is wanted, the pictures of --png and --svg in another.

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
#ifndef VELUTRA_PICTURE_MODULE_NAME
#define VELUTRA_PICTURE_MODULE_NAME "libvelutra_picture.so"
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

// The entry named symbol of the module named module: beside the executable in the build tree,
// under lib/velutra once installed. Null after a message on standard error.
void *moduleEntry(const char *module, const char *symbol)
{
    const std::string dir = executableDir();
    const std::string candidates[] = {
        dir + "/" + module,
        dir + "/" VELUTRA_WINDOW_MODULE_RELDIR "/" + module,
    };
    std::string errors;
    for (const std::string &candidate : candidates) {
        void *handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            errors += dlerror();
            errors += '\n';
            continue;
        }
        // The module stays loaded until the process ends: Qt keeps pointers into it.
        void *entry = dlsym(handle, symbol);
        if (!entry)
            std::fprintf(stderr, "velutra: %s has no entry %s\n", candidate.c_str(), symbol);
        return entry;
    }
    std::fprintf(stderr, "velutra: cannot load %s:\n%s", module, errors.c_str());
    return nullptr;
}

int runWindow(int argc, char **argv)
{
    auto entry = reinterpret_cast<Velutra::WindowMain>(
        moduleEntry(VELUTRA_WINDOW_MODULE_NAME, Velutra::windowMainSymbol));
    return entry ? entry(&argc, argv) : 1;
}

int runPicture(const PictureRequest &request)
{
    auto entry = reinterpret_cast<Velutra::PictureMain>(
        moduleEntry(VELUTRA_PICTURE_MODULE_NAME, Velutra::pictureMainSymbol));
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
