#ifndef VELUTRA_ALLELEWRITER_H
#define VELUTRA_ALLELEWRITER_H

#include "alleleseparator.h"

#include <QByteArray>
#include <QString>

class OutputBuffer;

/// The two alleles of a read as FASTA, as --alleles prints them: a comment line (";" and the
/// description) and the records allele1 and allele2.
class AlleleWriter
{
public:
    /// What was found, in words: "deletion of 7 bases after base 301 on allele 2: ACGTTGA,
    /// score 0.98" (the base numbered from 1), "insertion of ..." for an allele 2 that is
    /// longer, ", reference position 1234" before the score when it is known, or "no
    /// heterozygous indel found".
    static QByteArray description(const AlleleSeparator::Result &result);
    /// Writes the comment line and the two records, named allele1 and allele2, or prefix_allele1
    /// and prefix_allele2 when prefix is not empty; a newline ends each record.
    static void write(const QString &prefix, const AlleleSeparator::Result &result,
                      OutputBuffer &out);
    /// The same text as bytes.
    static QByteArray text(const QString &prefix, const AlleleSeparator::Result &result);
};

#endif
