#ifndef VELUTRA_CODINGCONSEQUENCE_H
#define VELUTRA_CODINGCONSEQUENCE_H

#include "readalignment.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class Reference;
struct SequenceFeature;

/// What a difference from the reference does to the protein of a coding feature (a CDS of a
/// GenBank map), named as protein changes are usually written: "p.Gly238Ser".
///
/// The coding sequence is the feature's bases in the order it is read (complemented on the
/// reverse strand, across the origin of a circular reference), translated from its
/// /codon_start with its /transl_table (the standard code without one); the first codon of a
/// feature that does not start before its first base ('<') is read as a start codon. Codons
/// and amino acids are counted from the first whole codon after /codon_start, also for a
/// partial start. A difference is applied to the coding sequence and both proteins (to the end
/// of the sequence, past any stop) are compared:
/// - a base change: synonymous (p.Leu12=), missense (p.Gly238Ser), nonsense (p.Trp30*),
///   start lost (p.Met1?), stop lost (p.*287Glnext*?); an ambiguity code whose bases disagree
///   is uncertain (p.Gly238?);
/// - an insertion or deletion of a multiple of three bases: in-frame (p.Lys40del,
///   p.Lys40_Leu42del, p.Lys40_Leu41insGlyAla, p.Lys40delinsAsn);
/// - another length: a frameshift at the first amino acid that changes (p.Lys40fs).
/// A difference that touches no coding base of a feature has no consequence there.
struct CodingConsequence
{
    enum Kind {
        Synonymous,
        Missense,
        Nonsense,
        StartLost,
        StopLost,
        InFrameInsertion,
        InFrameDeletion,
        Frameshift,
        Uncertain,
    };

    QString feature; ///< the feature's label
    Kind kind = Synonymous;
    QString protein; ///< "p.Gly238Ser"
    int codon = 0; ///< 1-based position of the first amino acid concerned

    /// "bla: missense p.Gly238Ser".
    QString text() const;
    /// "synonymous", "missense", "nonsense", "start lost", "stop lost", "in-frame insertion",
    /// "in-frame deletion", "frameshift", "uncertain".
    static QString kindName(Kind kind);

    /// The consequences of one difference in every coding feature of the reference it touches,
    /// in the order of the features.
    static QVector<CodingConsequence> of(const Reference &reference,
                                         const ReadAlignment::Difference &difference);
    /// The texts of consequences joined by "; "; empty for none.
    static QString describe(const QVector<CodingConsequence> &consequences);
    /// The protein of a coding feature, from /codon_start to the last whole codon, stops as
    /// '*' (so a complete CDS ends in '*').
    static QByteArray translate(const Reference &reference, const SequenceFeature &feature);
    /// Whether a feature is one whose consequences are worked out: a CDS placed on the reference.
    static bool isCoding(const SequenceFeature &feature);
};

#endif
