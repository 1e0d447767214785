#ifndef VELUTRA_BATCHRUNNER_H
#define VELUTRA_BATCHRUNNER_H

#include "batchprinter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class OutputBuffer;
class Trace;

/// Runs one output of the batch mode over every input named on the command line, in order:
/// files, folders (the trace files directly inside, sorted by name) and "-" for standard input.
/// Files are read in parallel and their records written in input order; a file that fails is
/// reported on standard error with its name and the run goes on.
class BatchRunner
{
public:
    BatchRunner(const BatchPrinter &printer, const BatchSettings &settings);

    /// Processes the named inputs; false when any failed or standard output could not be
    /// written (each failure told in one line on standard error).
    bool run(const QStringList &names);

    /// With call, the caller's calls, locations and qualities replace the trace's; else with
    /// supply a trace without quality values gets the caller's (its calls kept). What was
    /// done, or why calling failed, goes to errors as a line about path.
    static void callBases(Trace &trace, bool call, bool supply, const QString &path,
                          QByteArray *errors);

    /// The read with its low-quality ends cut (and the signal under them); a read without
    /// quality values comes back whole, with a line naming path appended to errors.
    static std::unique_ptr<Trace> trimmed(std::unique_ptr<Trace> trace, double cutoff,
                                          const QString &path, QByteArray *errors);

    /// One input that a name stands for.
    struct Input
    {
        QString path; ///< as named, or the folder's path joined with the entry's name
        /// The path as the system names it: the bytes of the command line or of the folder's
        /// entry, which need not be text in any encoding (path is then only its display).
        QByteArray nativePath;
        QString name; ///< the record's name
        bool standardInput = false;
        QString error; ///< set for an input that fails before it is read
    };
    /// The inputs the names stand for, with their record names ("sequence" when single, the
    /// base name otherwise); an input that cannot be one carries its error. Standard input,
    /// named "-", is read into standardInput.
    static QVector<Input> expand(const QStringList &names, bool single, QByteArray *standardInput);

private:
    struct Output
    {
        QByteArray records; ///< what goes to standard output
        QByteArray errors; ///< what goes to standard error
        bool written = false; ///< whether a record was written
        bool failed = false;
    };

    // Reads one input and writes its record into out and its errors into output.
    void process(const Input &input, OutputBuffer &out, Output &output) const;

    const BatchPrinter &mPrinter;
    BatchSettings mSettings;
    bool mSingle = false;
    QByteArray mStandardInput;
};

#endif
