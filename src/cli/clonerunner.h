#ifndef VELUTRA_CLONERUNNER_H
#define VELUTRA_CLONERUNNER_H

#include <QString>
#include <QStringList>

class QCommandLineParser;

/// The batch mode's work on annotated maps and clones: --features lists the features of a
/// GenBank map, --verify checks many reads against one reference, --assemble joins reads
/// without one. The computing is done in the core (GenBankReader, CloneVerifier,
/// ReadAssembler); this class reads the options and writes the results.
class CloneRunner
{
public:
    /// Whether the parsed options ask for one of the three.
    static bool wanted(const QCommandLineParser &parser);

    explicit CloneRunner(const QCommandLineParser &parser);

    /// Runs what the options ask for; false after an error told on standard error.
    bool run();

private:
    bool listFeatures(const QString &path);
    bool verify();
    // Reads --trim-cutoff into cutoff when given; false after a one-line error.
    bool readTrimCutoff(double *cutoff) const;
    bool assemble();
    // Reads the traces the positional arguments name (files, folders, "-") into reads;
    // false when none could be read. Each failure is told on standard error and makes
    // *failed true.
    template<typename ReadType> bool loadReads(QVector<ReadType> *reads, bool *failed);

    const QCommandLineParser &mParser;
};

#endif
