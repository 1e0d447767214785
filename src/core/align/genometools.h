#ifndef VELUTRA_GENOMETOOLS_H
#define VELUTRA_GENOMETOOLS_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

/// One sequence of a genome: a chromosome, a contig, a plasmid.
struct GenomeContig
{
    QString name;
    qint64 length = 0;
};

/// A place where a read may lie, as the genome index finds it: 0-based, end exclusive, on the
/// contig of that index.
struct GenomeHit
{
    int contig = -1;
    qint64 start = 0;
    qint64 end = 0;
    bool reverse = false;
    int score = 0; ///< chaining score of the index; higher is better
    int mapq = 0; ///< 0..60: how sure the index is of this place against the others
};

/// A genome opened for reads to be placed on it: its contigs, their bases by range, and the
/// candidate places of a read. Made by GenomeTools; safe to use from several threads at once.
class GenomeIndex
{
public:
    virtual ~GenomeIndex() = default;

    virtual const QVector<GenomeContig> &contigs() const = 0;
    /// The upper-case bases start..end-1 of a contig (clamped to it); empty after a failure.
    virtual QByteArray fetch(int contig, qint64 start, qint64 end) const = 0;
    /// The candidate places of the read's bases, best first; empty when none is found.
    virtual QVector<GenomeHit> candidates(const QByteArray &bases) const = 0;
    /// Where the index of candidate places was read from or written to.
    virtual QString indexPath() const = 0;
};

/// The genome-scale services that live in a module of their own, loaded on demand, because
/// their libraries (htslib, minimap2) cost every run of the batch mode their loading time:
/// reading large and compressed FASTA references through their index, finding candidate places
/// of reads, and writing SAM/BAM/CRAM and VCF/BCF files.
class GenomeTools
{
public:
    /// Called now and then while an index is built, with a fraction done (0..1); returns false
    /// to cancel.
    using Progress = std::function<bool(double fraction)>;

    virtual ~GenomeTools() = default;

    /// Opens the FASTA file at path (plain or bgzip-compressed, with its .fai made when it is
    /// missing) and the index of candidate places (built on first use and kept beside the file
    /// as FILE.mmi when its folder is writable, else in cacheFolder). Null after a failure, with
    /// one line in error.
    virtual std::unique_ptr<GenomeIndex> open(const QString &path, const QString &cacheFolder,
                                              const Progress &progress, QString *error) = 0;

    /// Writes the alignments of samText (a whole SAM text: header and records) to path as SAM,
    /// BAM or CRAM by its suffix (".sam", ".bam", ".cram"; "-" is SAM on standard output),
    /// sorted by place, and writes its index (.bai, .crai) beside a BAM or CRAM file.
    /// referencePath is the FASTA file a CRAM refers to. False after a failure, with one line in
    /// error.
    virtual bool writeAlignments(const QString &path, const QByteArray &samText,
                                 const QString &referencePath, QString *error) = 0;

    /// Writes the variants of vcfText (a whole VCF text, sorted) to path as VCF, bgzip-compressed
    /// VCF (".vcf.gz") or BCF (".bcf") by its suffix ("-" is VCF on standard output), indexed
    /// when compressed. False after a failure, with one line in error.
    virtual bool writeVariants(const QString &path, const QByteArray &vcfText, QString *error) = 0;
};

#endif
