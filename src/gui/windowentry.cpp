// The window mode: built as a module so that the batch mode never loads the
// widget libraries. The executable resolves velutraWindowMain and calls it.

#include "application.h"
#include "commandlineinterpreter.h"
#include "glyphicons.h"
#include "mainwindow.h"

#include <QApplication>
#include <QTranslator>

// Outside the extern "C" entry: a resource initialiser declared inside it would get C linkage
// and never meet the C++ symbol that the resource compiler wrote.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

extern "C" Q_DECL_EXPORT int velutraWindowMain(int *argc, char **argv)
{
    initResources();
    // The widgets never draw with OpenGL; without this the X platform loads GLX (and with it a
    // whole graphics driver stack) for nothing, which doubles the start-up time.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(*argc, argv);
    QTranslator translator;
    Velutra::setupApplication(&app, &translator);
    CommandLineInterpreter interpreter(&app);
    if (interpreter.needCLI())
        return interpreter.process() ? 0 : 1;

    // The actions take their icons from the font, so it comes before the window.
    GlyphIcons::instance();
    GlyphIcons::addFont(QStringLiteral(":/font/fontawesome.ttf"));

    MainWindow window;
    window.setFilename(interpreter.filename());
    window.show();
    return app.exec();
}
