#ifndef VELUTRA_EDITANALYSIS_H
#define VELUTRA_EDITANALYSIS_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

class Trace;

/// Where a guide lies in a read's calls: its first base, strand, mismatches, and the cut.
struct GuideSite
{
    QByteArray guide; ///< as given, upper case, U read as T
    int start = -1; ///< index of the guide's leftmost base in the read's calls
    bool reverse = false; ///< the guide lies on the reverse strand of the read
    int mismatches = 0;
    /// Bases of the read before the cut: the cut lies between bases cut - 1 and cut (0-based),
    /// so cut is also the 1-based position of the last base before it.
    int cut = -1;

    bool isValid() const { return start >= 0; }
    /// The read's index of guide position 1..length (5' to 3' as the guide is written).
    int readIndex(int position) const;
};

/// How a nuclease finds and cuts its target.
struct Nuclease
{
    /// The PAM as IUPAC letters on the guide's strand, e.g. "NGG" or "TTTV".
    QByteArray pam = "NGG";
    /// Whether the PAM follows the protospacer (3', as for Cas9) or precedes it (5').
    bool pamAfterGuide = true;
    /// Guide bases between the PAM and the cut: 3 for Cas9, 18 for a 5' PAM such as TTTV.
    int cutFromPam = 3;
};

/// Finds a guide of 15 to 30 letters (DNA or RNA) in a read's calls on either strand, with at
/// most maxMismatches mismatches and, when requirePam, the nuclease's PAM beside it. The site
/// with the fewest mismatches wins, forward before reverse, leftmost first. An invalid site,
/// with error set to one line, when the guide is not valid or not found.
GuideSite findGuide(const QByteArray &calls, const QByteArray &guide, const Nuclease &nuclease,
                    int maxMismatches, bool requirePam, QString *error);

/// The indel spectrum of an edited cell pool from a control read and an edited read of the same
/// amplicon. Before the cut both reads carry one sequence, so the edited read's calls are
/// aligned to the control's there. From the cut on, the edited read's peak heights are taken as
/// a non-negative mixture of the control's peak heights shifted by -N..+N bases (and of the
/// other alleles asked for: deletions between cut sites, the donor's allele), fitted by
/// non-negative least squares over a window after the cut. Heights are divided by a running
/// mean of the read's signal, so that the fall of the signal along the read does not weigh.
class EditAnalysis
{
public:
    struct Settings
    {
        Nuclease nuclease;
        int maxShift = 20; ///< indels of -maxShift..+maxShift bases are components
        int windowGap = 5; ///< bases between the cut (after the largest insertion) and the window
        int windowLength = 80; ///< bases of the fit window
        int minWindowLength = 30; ///< a shorter window is an error
        int alignmentLength = 50; ///< control bases before the cut that the reads are aligned on
        double minRSquared = 0.9; ///< a fit below is marked
        double minQuality = 20.0; ///< a mean quality below, in the region, is marked
        double minPurity = 0.7; ///< without qualities: mean primary share of the peaks
        double minShare = 1.0; ///< percent: a smaller component is not reported
        double maxPValue = 0.001; ///< a component with a higher p-value is not reported
        int knockoutLength = 20; ///< an in-frame indel longer than this counts as knock-out
    };

    struct Component
    {
        enum Kind { Indel, Knockin };
        Kind kind = Indel;
        int shift = 0; ///< bases inserted (> 0) or deleted (< 0); 0 is the unedited allele
        int cut = -1; ///< the cut site it lies at (for a deletion between cuts, the first)
        double share = 0.0; ///< percent of the pool
        double pValue = 1.0; ///< of a share of 0, from the fit's residual
        bool reported = false; ///< share >= minShare and pValue <= maxPValue
        char inserted = 0; ///< for +1: the letter the peaks show
    };

    struct Result
    {
        QString error; ///< set when there is no result: one line
        QVector<GuideSite> sites; ///< in the control's calls, by cut
        int offset = 0; ///< control base index minus edited base index before the cut
        int windowStart = 0; ///< control bases of the fit window: [windowStart, windowEnd)
        int windowEnd = 0;
        double rSquared = 0.0;
        QVector<Component> components; ///< every component fitted, unedited first
        double wildType = 0.0; ///< percent
        double edited = 0.0; ///< percent: the reported components other than the unedited
        double knockout = 0.0; ///< percent: reported frameshifts and indels > knockoutLength
        double knockin = -1.0; ///< percent; -1 without a donor
        QStringList warnings; ///< quality checks that failed; the result stands, marked

        bool ok() const { return error.isEmpty(); }
        /// The reported components, largest share first.
        QVector<Component> spectrum() const;
        /// "ok" or the warnings joined by "; ".
        QString status() const;
    };

    /// Analyses edited against control at the guides (at least one); donor, when not empty,
    /// is the sequence of the expected knock-in allele with its homology arms.
    static Result analyse(const Trace &control, const Trace &edited,
                          const QVector<QByteArray> &guides, const QByteArray &donor,
                          const Settings &settings);
    static Result analyse(const Trace &control, const Trace &edited,
                          const QVector<QByteArray> &guides, const QByteArray &donor = QByteArray())
    {
        return analyse(control, edited, guides, donor, Settings());
    }

    /// The scaled peak heights of a read, per called base and channel (A, C, G, T): each height
    /// divided by the running mean of the base's four heights over 25 bases.
    static QVector<std::array<float, 4>> scaledHeights(const Trace &trace);
    /// The same at the given peak locations (samples) instead of the trace's.
    static QVector<std::array<float, 4>> scaledHeights(const Trace &trace,
                                                       const QVector<int> &locations);
    /// Peak locations that keep the spacing of the peaks before index from: after it, a peak
    /// closer than half the spacing to the last is dropped and a gap of several spacings is
    /// filled evenly with the peaks it holds.
    static QVector<int> evenPeaks(const QVector<int> &locations, int from);
    /// How far the edited read's scaled heights depart from the control's, per control base:
    /// half the sum of absolute differences of the shares of the four channels (0 to 1); -1
    /// where the edited read has no base there. offset as in Result.
    static QVector<double> discordance(const Trace &control, const Trace &edited, int offset);
};

#endif
