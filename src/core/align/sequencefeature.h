#ifndef VELUTRA_SEQUENCEFEATURE_H
#define VELUTRA_SEQUENCEFEATURE_H

#include "sequence.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

/// One annotated feature of a reference (a gene, a CDS, a promoter...): its type, its location
/// on the reference and its qualifiers, as a GenBank record's feature table gives them.
struct SequenceFeature
{
    /// One contiguous part of the location on the reference.
    struct Segment
    {
        int start = 0; ///< 1-based first base on the reference, start <= end
        /// 1-based last base; start - 1 for a site between two bases (a^b), which holds none.
        int end = 0;
        bool reverse = false; ///< on the complementary strand
        bool partialStart = false; ///< the feature starts before start ('<')
        bool partialEnd = false; ///< the feature ends after end ('>')
    };

    QString type; ///< "CDS", "gene", "misc_feature"...
    QString location; ///< the location as written, without white space
    /// The parts on this reference in the order the feature is read (for a complement the
    /// last part on the reference first); parts on other records are not kept. Empty when the
    /// location could not be placed on the reference.
    QVector<Segment> segments;
    /// The qualifiers in the order written, names without '/', values without quotes.
    QVector<QPair<QString, QString>> qualifiers;

    /// The value of the first qualifier of this name; a null string when there is none.
    QString qualifier(const QString &name) const;
    /// The name to show: /label, else /gene, /product, /locus_tag, /note, else the type.
    QString label() const;
    /// Reverse when every part is on the complementary strand, else forward.
    Sequence::Strand strand() const;
    /// Whether the location crosses the origin of a circular reference.
    bool crossesOrigin() const;
    /// The outer bounds (1-based): the first and last base covered, going along the
    /// reference's forward strand; for a location across the origin start > end. 0 without
    /// segments.
    int start() const;
    int end() const;
    /// The 0-based reference indexes of the feature's bases, in the order it is read.
    QVector<int> baseIndexes() const;
    /// /codon_start (1, 2 or 3), 1 when absent or invalid.
    int codonStart() const;
    /// /transl_table, 1 when absent or invalid.
    int translationTable() const;
    /// Whether the feature starts before its first base ('<' on its first part).
    bool partialStart() const;
    bool partialEnd() const;
};

#endif
