#ifndef VELUTRA_READALIGNMENT_H
#define VELUTRA_READALIGNMENT_H

#include "sequence.h"

#include <QByteArray>
#include <QString>
#include <QVector>

/// Where a read lies on its reference and how it differs from it: the result of ReadAligner.
///
/// Reference positions in differences and in refStart/refEnd count from 1, as sequence
/// databases do; read indexes count from 0 and index the read as it was given (the trace's
/// bases, before trimming and before any reverse complement), as the rest of the program
/// numbers bases. Letters are given on the reference's strand: for a read on the reverse strand
/// the read letters are the complements of the called bases.
struct ReadAlignment
{
    enum Kind { Substitution, Insertion, Deletion, Ambiguity };

    /// One difference between the read and the reference.
    ///
    /// - Substitution: one read base A, C, G or T that the reference code does not stand for.
    /// - Ambiguity: one read base that is an ambiguity code (N, R, ...) standing for bases the
    ///   reference code does not cover, or for more than it (R under a reference A).
    /// - Insertion: read bases between the reference positions refPos and refPos + 1; refBases
    ///   is "-".
    /// - Deletion: the reference bases from refPos on that the read lacks; readBases is "-"
    ///   and the gap lies between the read bases readIndex - 1 and readIndex.
    ///
    /// An indel in a repeat stands at its leftmost place on the reference.
    struct Difference
    {
        Kind kind = Substitution;
        int refPos = 0; ///< 1-based reference position (see the kinds)
        QByteArray refBases; ///< reference letters, or "-"
        QByteArray readBases; ///< read letters on the reference's strand, or "-"
        int readIndex = 0; ///< 0-based index of the first read base concerned (the lowest)
        /// Qualities of the read bases in the order of readBases; for a deletion the lower
        /// quality of the two read bases beside the gap; -1 where the read has no score.
        QVector<int> qualities;
    };

    /// One column of the alignment, in reference order: a read base over a reference base, or
    /// a gap on either side (-1). Indexes count from 0; a reference index is taken modulo the
    /// length of a circular reference.
    struct Column
    {
        int refIndex = -1;
        int readIndex = -1;
    };

    /// Whether the read aligns: identity and coverage at or above the floors of ReadAligner.
    /// When false, columns and differences are empty and failure says why.
    bool aligned = false;
    QString failure;

    Sequence::Strand strand = Sequence::Forward; ///< the strand of the reference the read lies on
    int refStart = 0; ///< 1-based first reference position covered; 0 when not aligned
    /// 1-based last reference position covered; below refStart when a circular alignment
    /// crosses the origin.
    int refEnd = 0;
    /// 0-based first and last read base inside the alignment; the bases outside it are
    /// clipped (trimmed away, hanging past the reference or not belonging to it).
    int readStart = -1;
    int readEnd = -1;
    int trimStart = 0; ///< 0-based first base and number of bases given to the aligner
    int trimLength = 0;
    /// Matching columns over all columns (matches, substitutions, ambiguities and each gap
    /// base), 0..1, leaving out the read bases over a reference N (they tell nothing); also
    /// kept for a read below the floors.
    double identity = 0.0;
    int score = 0; ///< the alignment score (ReadAligner's scores)
    int referenceLength = 0;
    bool circular = false;

    int substitutions = 0; ///< number of differences of each kind (an indel counts once)
    int insertions = 0;
    int deletions = 0;
    int ambiguities = 0;

    QVector<Column> columns;
    QVector<Difference> differences;

    /// The same alignment with each difference's letters as the read reads in its own
    /// orientation, as a window shows it: for a read on the reverse strand the reference's
    /// letters and the read's are reverse-complemented and the qualities follow their letters;
    /// positions, kinds and read indexes stay. A forward alignment comes back as it is.
    ReadAlignment asShown() const;

    /// "substitution", "insertion", "deletion" or "ambiguity".
    static QString kindName(Kind kind);
    /// The index in differences of the difference that covers the read base readIndex, or of a
    /// deletion just before it; -1 when there is none.
    int differenceAt(int readIndex) const;
};

#endif
