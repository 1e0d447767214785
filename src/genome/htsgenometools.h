#ifndef VELUTRA_HTSGENOMETOOLS_H
#define VELUTRA_HTSGENOMETOOLS_H

#include "genometools.h"

/// GenomeTools on htslib (FASTA through its .fai index, SAM/BAM/CRAM, VCF/BCF) and minimap2's
/// library (candidate places of reads).
class HtsGenomeTools : public GenomeTools
{
public:
    static HtsGenomeTools *instance();

    std::unique_ptr<GenomeIndex> open(const QString &path, const QString &cacheFolder,
                                      const Progress &progress, QString *error) override;
    bool writeAlignments(const QString &path, const QByteArray &samText,
                         const QString &referencePath, QString *error) override;
    bool writeVariants(const QString &path, const QByteArray &vcfText, QString *error) override;
};

#endif
