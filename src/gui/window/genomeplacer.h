#ifndef VELUTRA_GENOMEPLACER_H
#define VELUTRA_GENOMEPLACER_H

#include <QByteArray>
#include <QString>

class QWidget;
class Trace;

/// Finds the place of a read on a genome-sized reference without reading the genome: the batch
/// program (which holds the genome-scale libraries) places the read and writes its SAM record,
/// while a progress dialog with Cancel stands over the window. The reference bases of the
/// aligned stretch are then rebuilt from the record's SEQ, CIGAR and MD, so that the window can
/// align the read to them with its own aligner.
class GenomePlacer
{
public:
    struct Place
    {
        bool placed = false;
        bool cancelled = false;
        /// Why the read has no place (no alignment, a repeat, a failure of the program).
        QString failure;
        QString contig;
        qint64 start = 0; ///< 0-based start of bases on the contig
        QByteArray bases; ///< the reference bases of the aligned stretch, upper case
        bool reverse = false;
        /// "chr2:1,234,567–1,235,420"
        QString name() const;
    };

    /// Whether the FASTA file at path is better searched through an index than read whole: at
    /// least GenomeAligner::indexThreshold bytes, bgzip-compressed, or of several records.
    static bool isGenomeSized(const QString &path);

    /// The program run to place reads; by default this process's own executable.
    static QString program();
    static void setProgram(const QString &path);

    /// Places trace on the reference file genome; the dialog opens over parent.
    static Place place(const QString &genome, const Trace &trace, QWidget *parent);

    /// The place of the first record of a SAM text (exposed for the tests of its rebuilding).
    static Place fromSam(const QByteArray &sam);
};

#endif
