#ifndef VELUTRA_COMMANDLINEINTERPRETER_H
#define VELUTRA_COMMANDLINEINTERPRETER_H

#include "batchprinter.h"
#include "qualitytrimmer.h"

#include <QCommandLineParser>
#include <QString>

#include <memory>

class QCoreApplication;
class Trace;

/// Declares the command-line options, parses them and runs the batch printers.
class CommandLineInterpreter
{
public:
    /// What --png or --svg asks for: the target file and the state of the view that draws it.
    struct PictureRequest
    {
        QString file;
        bool svg = false;
        int width = 1600; // pixels
        int height = 400; // pixels
        double scale = 2.0; // pixels per sample
        int from = 0; // first base shown
    };
    /// Draws trace as the request asks and writes the file; false after a one-line error on
    /// standard error, with no file left behind.
    using PictureRenderer = bool (*)(const Trace &trace, const PictureRequest &request);

    /// Parses the application's arguments at once (Qt's GUI options are left
    /// out); help, version and parse errors are answered by the parser, which
    /// then ends the program (status 0 after help or version, 1 after an error).
    explicit CommandLineInterpreter(QCoreApplication *app);

    /// Whether an output option asks for the batch mode.
    bool needCLI() const;
    /// The first positional argument; empty when there is none.
    QString filename() const;
    /// Runs the printer of the highest-priority output option given, after
    /// trimming when --trim or --trim-cutoff asks for it; true when its output
    /// was printed, false after an error reported on standard error (also for
    /// an invalid --trim-cutoff, or --trim without an output option).
    bool process();

    /// Prints the called bases as FASTA named "sequence"; false when the file
    /// gives no valid trace or standard output cannot be written.
    bool printFasta();
    /// Prints the called bases and their scores as one FASTQ record named
    /// "sequence" (Phred+33); false as printFasta().
    bool printFastq();
    /// Prints the channel table; false as printFasta().
    bool printTsv();
    /// Prints the base count and the metadata, keys sorted; false as printFasta().
    bool printMetadatas();
    /// Writes the picture of --png or --svg through the renderer; false as printFasta(), for a
    /// --from past the last base, without a renderer, or when the renderer fails.
    bool printPicture();

    /// Whether the output option that runs is --png or --svg: pictures need the widget
    /// libraries, so the executable hands these to the window module.
    bool wantsPicture() const;
    /// The renderer of printPicture(), which the window module installs; none at start.
    static void setPictureRenderer(PictureRenderer renderer);

    /// Whether argv asks for the window (no option of ours before "--"), so
    /// that the batch mode never needs a display or the widget libraries.
    static bool wantsWindow(int argc, char **argv);

private:
    // Runs one row of the printers' table on every file named.
    bool print(const BatchPrinter &printer);
    // Runs a row that writes a file named by the option's value: whole or not at all.
    bool printFile(const BatchPrinter &printer);
    // Reads the picture options into mPicture; false after a one-line error.
    bool readPictureRequest();

    QCommandLineParser mParser;
    QCoreApplication *mApp;
    BatchSettings mSettings;
    double mTrimCutoff = QualityTrimmer::defaultCutoff;
    PictureRequest mPicture;
    static PictureRenderer mPictureRenderer;
};

#endif
