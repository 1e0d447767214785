#ifndef VELUTRA_COMMANDLINEINTERPRETER_H
#define VELUTRA_COMMANDLINEINTERPRETER_H

#include "batchprinter.h"
#include "consensusrunner.h"
#include "picturerequest.h"
#include "qualitytrimmer.h"

#include <QCommandLineParser>
#include <QString>

#include <memory>

class QCoreApplication;
class GenomeReference;
class ReadAligner;
class Trace;

/// Declares the command-line options, parses them and runs the batch printers.
class CommandLineInterpreter
{
public:
    /// Parses the application's arguments at once (Qt's GUI options are left
    /// out); help, version and parse errors are answered by the parser, which
    /// then ends the program (status 0 after help or version, 1 after an error).
    explicit CommandLineInterpreter(QCoreApplication *app);
    ~CommandLineInterpreter();

    /// Whether an output option asks for the batch mode.
    bool needCLI() const;
    /// The first positional argument; empty when there is none.
    QString filename() const;
    /// Every positional argument, in order: the files the window mode opens, one window each.
    QStringList filenames() const;
    /// Runs the printer of the highest-priority output option given, after
    /// trimming when --trim or --trim-cutoff asks for it; true when its output
    /// was printed (for --png and --svg: ready in pictureRequest()), false after
    /// an error reported on standard error (also for an invalid --trim-cutoff,
    /// or --trim without an output option).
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
    /// Checks what the picture of --png or --svg needs: true once pictureRequest() holds it,
    /// false as printFasta() or for a --from past the last base. The picture itself is drawn
    /// by the picture module, from the request, so that the batch mode never loads the widget
    /// libraries.
    bool printPicture();

    /// Whether the output option that runs is --png or --svg: pictures need the widget
    /// libraries, so the executable hands these to the picture module.
    bool wantsPicture() const;
    /// The picture that printPicture() checked; empty before.
    const PictureRequest &pictureRequest() const { return mPicture; }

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
    // Runs --bam and --vcf: the reads placed on the --ref reference, for the genomics toolchain.
    bool processGenome();
    // Refuses, in one line, a companion option that the runner of its own taking the run does
    // not read (--secondary beside --verify); true when there is none.
    bool refuseUnreadCompanions();
    // Runs --html: the quality report of the files as one HTML page.
    bool processHtml();
    // Reads --ref and its companions and makes the aligner; false after a one-line error.
    bool readReference(const BatchPrinter *chosen);
    // Reads --secondary and --secondary-ratio into mSettings; false after a one-line error.
    bool readSecondaryRequest(const BatchPrinter *chosen);
    // Reads what --consensus writes and how it pairs files; false after a one-line error.
    bool readConsensusRequest(const BatchPrinter *chosen);

    QCommandLineParser mParser;
    QCoreApplication *mApp;
    BatchSettings mSettings;
    double mTrimCutoff = QualityTrimmer::defaultCutoff;
    PictureRequest mPicture;
    std::unique_ptr<const ReadAligner> mAligner;
    std::unique_ptr<GenomeReference> mGenome;
    ConsensusRunner::Settings mConsensus;
};

#endif
