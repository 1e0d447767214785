#ifndef VELUTRA_CONSENSUSRUNNER_H
#define VELUTRA_CONSENSUSRUNNER_H

#include "qualitytrimmer.h"
#include "reportwriter.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

/// The batch mode's --consensus: the named reads are grouped into amplicons by their names
/// (ReadPairing), each group's consensus is made (ConsensusBuilder) and one record per group is
/// written, in the order of each group's first file. Exactly two file names are always one
/// group. A read without a partner is its own consensus: its trimmed read, with one line on
/// standard error. Groups are worked on in parallel.
class ConsensusRunner
{
public:
    enum class Output {
        Fasta, ///< one FASTA record per amplicon
        Fastq, ///< one FASTQ record, the consensus qualities
        Report, ///< one row per amplicon
        Conflicts, ///< the conflicts table on standard output, instead of the records
    };

    struct Settings
    {
        Output output = Output::Fasta;
        ReportWriter::Format reportFormat = ReportWriter::Format::Tsv;
        double trimCutoff = QualityTrimmer::defaultCutoff;
        bool call = false; ///< --call: each read's bases called again from its signal
        /// --pair-pattern: its first capture group is the stem; the naming rule when unset.
        std::optional<QRegularExpression> pattern;
        /// --conflicts OUT: the conflicts table is written whole to this file; none when empty.
        QString conflictsFile;
    };

    explicit ConsensusRunner(const Settings &settings);

    /// Processes the named inputs (files, folders, "-"); false when a file could not be read
    /// or an output could not be written, each told in one line on standard error. Reads left
    /// out of a consensus and reads without a partner are told there too, but are no failure.
    bool run(const QStringList &names);

private:
    Settings mSettings;
};

#endif
