#ifndef VELUTRA_GENOMERUNNER_H
#define VELUTRA_GENOMERUNNER_H

#include "readaligner.h"

#include <QString>
#include <QStringList>

/// Writes the reads of a run, placed on a reference of one or many records, as the genomics
/// toolchain reads them: --bam (SAM, BAM or CRAM) and --vcf (VCF or BCF). A reference of
/// GenomeAligner::indexThreshold bases or more, or a compressed one, is opened through the
/// genome module, which is loaded only then.
class GenomeRunner
{
public:
    struct Settings
    {
        QString reference; ///< the --ref argument: FILE or NAME@FILE
        bool circular = false;
        ReadAligner::Settings aligner;
        QString bamFile; ///< empty when not asked for
        QString vcfFile;
        QString commandLine;
    };

    explicit GenomeRunner(const Settings &settings);

    /// Places every read named and writes the files; false after any failure, each told in
    /// one line on standard error.
    bool run(const QStringList &names);

private:
    Settings mSettings;
};

#endif
