#ifndef VELUTRA_READALIGNER_H
#define VELUTRA_READALIGNER_H

#include "qualitytrimmer.h"
#include "readalignment.h"
#include "reference.h"

#include <QByteArray>
#include <QVector>

class Trace;

/// Aligns a read to a reference on both strands and lists how it differs.
///
/// The read is first cut to the bases the quality trimmer keeps (unless trimming is off or the
/// read has no scores), then aligned locally with affine gaps on both strands, as read mappers
/// soft-clip, and the strand of the higher score is kept (the forward one on a tie). The read
/// may start and end anywhere in the reference, and its own ends may hang over into sequence
/// the reference does not have (vector, primer tails, a junk tail): those ends are clipped,
/// stay outside the alignment and are no differences. An end of the alignment must be anchored
/// by anchorMatches matching bases: a difference closer to a clipped end than that is clipped
/// with the bases beyond it, since a chance match after it would otherwise draw foreign bases
/// in. A circular reference is aligned across its origin.
///
/// Scores: a read base over a reference code it matches scores matchScore when the code is one
/// base, 2 for a two-base code, 1 for three, 0 for N (so a run of N draws no read); a read
/// ambiguity code partly covered by the reference scores 0; a mismatch costs
/// mismatchPenalty(quality of the read base), less under a poor base, whose call is more
/// likely wrong than the reference. A gap of k bases costs gapOpen + (k - 1) * gapExtend.
///
/// A read "does not align" when fewer than Settings::minimumAlignedBases (alignedBasesFloor,
/// 50, unless set) of its bases take part, or half of a read or reference shorter than twice
/// that, when every base it aligns lies over reference N, or when the identity over the aligned
/// range (over the columns whose reference letter is not N) is below identityFloor. A caller may
/// ask for a fraction of the read's (or the reference's) bases besides (Settings::minimumCoverage).
class ReadAligner
{
public:
    static constexpr int matchScore = 5;
    static constexpr int gapOpen = 10;
    static constexpr int gapExtend = 2;
    static constexpr double identityFloor = 0.80;
    static constexpr double coverageFloor = 0.0;
    static constexpr int alignedBasesFloor = 50;
    static constexpr int anchorMatches = 6;

    struct Settings
    {
        bool trim = true; ///< align only the bases the quality trimmer keeps
        double trimCutoff = QualityTrimmer::defaultCutoff; ///< error probability per base
        /// Fraction of the read's (or the reference's) bases that must take part besides
        /// minimumAlignedBases; none by default, since a read may carry a long foreign tail.
        double minimumCoverage = coverageFloor;
        /// Read bases (over reference bases or inserted) that must take part.
        int minimumAlignedBases = alignedBasesFloor;
        /// Scoring: mismatch penalties are multiplied by mismatchWeight, a gap of k bases costs
        /// gapOpenPenalty + (k - 1) * gapExtendPenalty. Two reads whose ends are both free
        /// need dearer mismatches and gaps than a read inside a reference: with these scores a
        /// long alignment of unrelated bases would outscore a short true overlap.
        int mismatchWeight = 1;
        int gapOpenPenalty = gapOpen;
        int gapExtendPenalty = gapExtend;
    };

    /// Penalty (a positive number) for a mismatch under a read base of this quality: 4 from
    /// quality 30 and for a base without a score, 3 from 20, 2 from 10, 1 below.
    static int mismatchPenalty(int quality);
    /// Score of the read code over the reference code (both upper case) at this quality.
    static int pairScore(char readCode, char referenceCode, int quality);

    /// Whether the alignment library can be loaded; why not in whyNot when it cannot.
    static bool available(QString *whyNot);

    /// An aligner to reference (its isCircular() decides about the origin), trimming at the
    /// default cutoff.
    explicit ReadAligner(const Reference &reference);
    /// An aligner to reference with these settings.
    ReadAligner(const Reference &reference, const Settings &settings);

    /// Aligns the read bases with their quality scores (fewer scores than bases: the rest
    /// count as unknown). A result that is not aligned says why in its failure text: a
    /// read or reference without bases, nothing kept by the trimmer, identity or coverage
    /// below the floors, or an alignment library that cannot be loaded.
    ReadAlignment align(const QByteArray &bases, const QVector<int> &scores) const;
    /// align() of the trace's called bases and scores; a trace without quality values (none or
    /// all 0) is trimmed by the qualities BaseCaller gives its calls, when its signal gives any.
    ReadAlignment align(const Trace &trace) const;

    const Reference &reference() const { return mReference; }
    const Settings &settings() const { return mSettings; }

private:
    Reference mReference;
    Settings mSettings;
};

#endif
