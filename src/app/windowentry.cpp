// The window mode: built as a module so that the batch mode never loads the
// widget libraries. The executable resolves velutraWindowMain and calls it.

#include "application.h"
#include "commandlineinterpreter.h"
#include "glyphicons.h"
#include "mainwindow.h"
#include "referencecontroller.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTranslator>
#include <QVector>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Without a display Qt's platform plugin ends the process with a fatal message and an abort
// (status 134), after three lines about plugins. While the application object is made, the
// messages are held back; a fatal one becomes the one line a command-line user needs.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QVector<HeldMessage> heldMessages;

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("cannot open a window: no display; the batch options need none, see --help\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.append({type, QByteArray(context.category), text});
}

// Hands the messages held back while starting to the handler that was there before.
void releaseMessages(QtMessageHandler previous)
{
    qInstallMessageHandler(previous);
    const QVector<HeldMessage> held = std::exchange(heldMessages, {});
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (previous)
            previous(message.type, context, message.text);
        else
            qt_message_output(message.type, context, message.text);
    }
}

} // namespace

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
    const QtMessageHandler previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication app(*argc, argv);
    releaseMessages(previousHandler);
    QTranslator translator;
    Velutra::setupApplication(&app, &translator);
    CommandLineInterpreter interpreter(&app);
    if (interpreter.needCLI())
        return interpreter.process() ? 0 : 1;

    // The actions take their icons from the font, so it comes before the window.
    GlyphIcons::instance();
    GlyphIcons::addFont(QStringLiteral(":/font/fontawesome.ttf"));

    // One window for each read named; the first (or an empty one) lives here, the others are
    // freed when closed. The last window closed ends the loop. A FASTA file named among them
    // is the reference they are all checked against, as when it is opened in a window.
    const QStringList files = interpreter.filenames();
    MainWindow window;
    QStringList reads;
    for (const QString &file : files) {
        if (!QFile::exists(file) || !window.referenceController()->openIfReference(file))
            reads << file;
    }
    window.setFilename(reads.value(0));
    window.show();
    const QWidget *previous = &window;
    for (int i = 1; i < reads.size(); ++i) {
        if (MainWindow *next =
                MainWindow::openWindow(reads.at(i), previous, window.referenceController()))
            previous = next;
    }
    return app.exec();
}
