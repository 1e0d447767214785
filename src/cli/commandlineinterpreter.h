#ifndef VELUTRA_COMMANDLINEINTERPRETER_H
#define VELUTRA_COMMANDLINEINTERPRETER_H

#include <QCommandLineParser>
#include <QString>

class QCoreApplication;

/// Declares the command-line options, parses them and runs the batch printers.
class CommandLineInterpreter
{
public:
    /// Parses the application's arguments at once; help, version and parse
    /// errors are answered by the parser, which then ends the program.
    explicit CommandLineInterpreter(QCoreApplication *app);

    /// Whether an output option asks for the batch mode.
    bool needCLI() const;
    /// The first positional argument; empty when there is none.
    QString filename() const;
    /// Runs the batch mode; true when the requested output was printed.
    bool process();

    bool printFasta();
    bool printTsv();
    bool printMetadatas();

    /// Whether argv asks for the window (no option of ours before "--"), so
    /// that the batch mode never needs a display or the widget libraries.
    static bool wantsWindow(int argc, char **argv);

private:
    QCommandLineParser mParser;
    QCoreApplication *mApp;
};

#endif
