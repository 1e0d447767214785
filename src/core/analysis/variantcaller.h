#ifndef VELUTRA_VARIANTCALLER_H
#define VELUTRA_VARIANTCALLER_H

#include "genomealigner.h"
#include "secondarycaller.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

/// The variants of Sanger reads against their reference, one column per sample, as a VCF file
/// holds them.
///
/// Every difference of a read is a variant: a clean substitution or indel is homozygous (1/1);
/// a substitution whose base also shows the reference letter as a secondary peak, an ambiguity
/// code, and a mixed base over the reference letter (a secondary peak of another letter) are
/// heterozygous (0/1). Indels stand at their leftmost place with the base before them, as
/// normalising tools write them. GQ is the quality of the read bases behind the call (capped at
/// 99); PH holds the peak heights of A, C, G and T under a base, on the reference's strand.
/// Reads of one sample (a forward and a reverse read) make one column; where they disagree the
/// call of the better quality stands. A sample whose reads cover a site without its variant is
/// 0/0 there, one whose reads do not cover it ./.
class VariantCaller
{
public:
    /// One read of a sample.
    struct Read
    {
        QString sample;
        GenomePlacement placement;
        QByteArray bases; ///< the called bases as the file holds them
        QVector<int> scores;
        QVector<SecondaryCaller::Call> calls; ///< the peaks under each base; may be empty
    };

    /// What one sample shows at one site.
    struct Genotype
    {
        QVector<int> alleles; ///< two indexes into the site's alleles (0 is the reference's)
        int quality = -1; ///< GQ; -1 when unknown
        QVector<int> peaks; ///< A, C, G, T; empty when not measured
        bool covered = false;
    };

    /// One record: a place, the reference's allele and the others, a genotype per sample.
    struct Site
    {
        int contig = -1;
        int position = 0; ///< 1-based
        QByteArray reference;
        QVector<QByteArray> alternates;
        QVector<Genotype> genotypes; ///< in the order of samples()
    };

    explicit VariantCaller(const GenomeAligner &aligner);

    void add(const Read &read);
    /// The two alleles of one read that holds a heterozygous indel (AlleleSeparator), each
    /// placed as a read of its own: a variant of both alleles is homozygous, one of a single
    /// allele heterozygous (0/1). The mixed bases that the indel explains make no calls.
    void addAlleles(const Read &allele1, const Read &allele2);
    /// The samples in the order their first read was added.
    QStringList samples() const { return mSamples; }
    /// The sites in the order of the contigs and positions.
    QVector<Site> sites() const;

    /// The whole VCF text: header (with the contigs, the reference and the command line), then
    /// a record per site.
    QByteArray vcf(const QString &version, const QString &referencePath,
                   const QString &commandLine) const;

    /// Moves an indel (reference and alternate alleles at 1-based position on contig) to its
    /// leftmost place and shortest form, as a normalising tool writes it.
    static void normalize(const GenomeAligner &aligner, int contig, int *position,
                          QByteArray *reference, QByteArray *alternate);

private:
    struct Call
    {
        QByteArray alternate;
        bool homozygous = true;
        QByteArray second; ///< a second alternate (1/2), else empty
        int quality = -1;
        QVector<int> peaks;
    };
    struct Key
    {
        int contig;
        int position;
        QByteArray reference;
        bool operator<(const Key &other) const;
    };
    struct Span
    {
        int contig;
        int start;
        int end;
    };

    void addCall(int sample, int contig, int position, QByteArray reference, Call call);

    const GenomeAligner &mAligner;
    QStringList mSamples;
    QVector<QVector<Span>> mCoverage; ///< per sample
    QMap<Key, QMap<int, Call>> mCalls; ///< per site, per sample
};

#endif
