#ifndef VELUTRA_ALLELESEPARATOR_H
#define VELUTRA_ALLELESEPARATOR_H

#include "channelpeaks.h"
#include "secondarycaller.h"

#include <QByteArray>
#include <QVector>

class Reference;
class Trace;

/// The two alleles of a read that holds a heterozygous insertion or deletion, from the read
/// alone. Up to the breakpoint both alleles agree and the peaks are clean; from there on every
/// cell holds the letter of each allele, one of them moved by the length of the indel, so mixed
/// bases run on to the end of the read. The separator finds the breakpoint and the shift
/// (1 to maximumShift bases either way) whose two letters per cell explain the peaks best.
class AlleleSeparator
{
public:
    static constexpr int maximumShift = 50;
    /// Below this share of the mixed bases after the breakpoint explained by the two alleles,
    /// no indel is reported.
    static constexpr double minimumScore = 0.8;
    /// Fewer mixed bases than this after the breakpoint are not taken for an indel.
    static constexpr int minimumMixedBases = 6;

    struct Result
    {
        bool found = false; ///< whether the read holds a heterozygous indel
        /// 0-based index of the first base where the alleles differ; -1 when none is found.
        /// In a repeat the indel could sit at several places; this is the last of them.
        int breakpoint = -1;
        /// Allele 2 against allele 1: k > 0 when allele 2 lacks k bases, -k when it has k more.
        int shift = 0;
        /// The bases allele 2 lacks (shift > 0) or has in addition (shift < 0), in read order.
        QByteArray indelBases;
        /// The letters of allele 1, the one the called letters follow more often, and of
        /// allele 2 at each base position of the read (both as long as the read). Before the
        /// breakpoint both are the called letters, but for a mixed base, which both show as
        /// its ambiguity code (which allele holds which letter the read cannot tell). From the
        /// base before the breakpoint on, the two letters of every mixed base are the two
        /// alleles' letters there.
        QByteArray allele1;
        QByteArray allele2;
        /// The bases from the one before the breakpoint on whose two letters the shift does not
        /// tie to an allele (0-based, ascending): each allele got one of them, allele 1 the
        /// called letter, or with a reference (againstReference) the reference's letter.
        QVector<int> placedBases;
        /// Share (0..1) of the mixed bases from the breakpoint on whose two letters are the two
        /// alleles' letters there; when nothing is found, that of the best explanation tried.
        double score = 0;
        int mixedBases = 0; ///< mixed bases from that breakpoint on
        /// With a reference (againstReference): the 1-based reference position of the indel as
        /// allele 2's alignment places it (the first base a deletion lacks, the base after which
        /// an insertion comes; in a repeat its leftmost place; where the alignment splits it
        /// around mismatches, the leftmost piece), as --differences gives allele 2 read as a
        /// read; 0 without one.
        int referencePosition = 0;
    };

    /// Separates the alleles of trace with secondary calls at ratio. A read without a run of
    /// mixed bases, or whose mixed bases no shift explains, gives a result with found false
    /// (its alleles are then both the called letters).
    static Result separate(const Trace &trace, double ratio = SecondaryCaller::defaultRatio);
    /// The same from peaks and calls already made on trace.
    static Result separate(const Trace &trace, const QVector<ChannelPeaks::Base> &peaks,
                           const QVector<SecondaryCaller::Call> &calls);
    /// result read against reference: allele 1 becomes the allele the reference has (the one
    /// that aligns to it with the higher score; the shift's sign follows), and the indel gets
    /// its reference position. A result without an indel, or alleles that do not align, come
    /// back as they are.
    static Result againstReference(const Result &result, const Reference &reference);

private:
    // Puts the letters of the mixed bases on the alleles of a result found (see allele1).
    static void placeMixedBases(const QVector<SecondaryCaller::Call> &calls, Result *result);
};

#endif
