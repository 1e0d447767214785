#ifndef VELUTRA_EDITRUNNER_H
#define VELUTRA_EDITRUNNER_H

#include "baseeditanalysis.h"
#include "editanalysis.h"
#include "editwriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QCommandLineParser;

/// The batch mode's genome-editing analyses: --edit (the indel spectrum of each edited read
/// against a control), --base-edits (base shares along the guide) and --edit-sheet (one row of
/// a sample sheet per sample). Reads are analysed in parallel and their rows written in input
/// order; a sample that fails still has its row, its status saying why, and makes the run fail.
class EditRunner
{
public:
    enum class Mode { Indels, BaseEdits };

    struct Settings
    {
        Mode mode = Mode::Indels;
        EditWriter::Format format = EditWriter::Format::Tsv;
        QString control; ///< --edit's control; empty for base editing without one
        QStringList guides;
        QByteArray donor;
        QString sheet; ///< --edit-sheet: the samples come from it
        EditAnalysis::Settings analysis;
        BaseEditAnalysis::Settings baseEditing;
    };

    explicit EditRunner(const Settings &settings);

    /// Analyses the named edited reads (files, folders, "-"), or the sheet's samples; false when
    /// any sample failed or standard output could not be written, each told in one line on
    /// standard error.
    bool run(const QStringList &names);

    /// Declares the options of the genome-editing analyses.
    static void addOptions(QCommandLineParser &parser);
    /// Whether the command line asks for one of them.
    static bool requested(const QCommandLineParser &parser);
    /// Checks the options and runs; false after a one-line error or a failed run.
    static bool runCommandLine(const QCommandLineParser &parser);

private:
    Settings mSettings;
};

#endif
