#ifndef VELUTRA_GENOMERUNNER_H
#define VELUTRA_GENOMERUNNER_H

#include "readaligner.h"

#include <QString>
#include <QStringList>

#include <memory>

class GenomeAligner;
class GenomeIndex;
class GenomeTools;

/// A reference to place reads on: the records of a small FASTA file, or a genome-sized (or
/// compressed) one through the genome services, which a run of this program without them hands
/// over to the program that has them.
class GenomeReference
{
public:
    /// Whether the --ref argument names a reference that reads are placed on rather than
    /// aligned to whole: a FASTA file of GenomeAligner::indexThreshold bases or more, a
    /// compressed one, or one of several records named as a whole (not NAME@FILE). Annotated
    /// maps are not.
    static bool isGenomeScale(const QString &argument);

    GenomeReference();
    ~GenomeReference();

    /// Opens the reference of argument (FILE or NAME@FILE); with needsTools the genome services
    /// are needed whatever its size. False with one line in error (empty when it was told
    /// already).
    bool open(const QString &argument, bool circular, const ReadAligner::Settings &settings,
              bool needsTools, QString *error);

    const GenomeAligner *aligner() const { return mAligner.get(); }
    GenomeTools *tools() const { return mTools; }
    QString fileName() const { return mFileName; }

private:
    QString mFileName;
    GenomeTools *mTools = nullptr;
    std::unique_ptr<GenomeIndex> mIndex;
    std::unique_ptr<GenomeAligner> mAligner;
};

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
