// The window mode: built as a module so that the batch mode never loads the
// widget libraries. The executable resolves velutraWindowMain and calls it.

#include "application.h"
#include "commandlineinterpreter.h"

#include <QApplication>
#include <QMainWindow>
#include <QTranslator>

extern "C" Q_DECL_EXPORT int velutraWindowMain(int *argc, char **argv)
{
    Q_INIT_RESOURCE(resources);
    QApplication app(*argc, argv);
    QTranslator translator;
    Velutra::setupApplication(&app, &translator);
    CommandLineInterpreter interpreter(&app);
    if (interpreter.needCLI())
        return interpreter.process() ? 0 : 1;

    QMainWindow window;
    window.resize(800, 400);
    window.setWindowTitle(QStringLiteral("Velutra"));
    window.show();
    return app.exec();
}
