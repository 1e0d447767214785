/*
 * Estimates which insertions, deletions and knock-ins a mixed trace holds, and in what shares, by
 * comparing it with the trace of an unedited control. The guides are located in the control's
 * calls to get the cuts, and the edited read is aligned to the control on the bases before the
 * first cut. Each candidate allele is then written as a map from its own positions to control
 * bases, which turns the control's scaled peak heights into the heights that allele alone would
 * show. A non-negative least squares fit of these columns to the edited read's heights gives
 * weights, and the weights of the alleles give the shares. Positions are control indexes
 * throughout; subtracting the offset gives the edited read's index.
 */
#include "editanalysis.h"

#include "nnls.h"
#include "trace.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int channelCount = 4;
// The order here is the channel index of every height, profile and fit row. The terminating zero
// can also be found by strchr, so code that searches for a letter not known to be one of the four
// must test for it.
const char channelLetters[] = "ACGT";
// Half the bases of the running mean that scales the heights.
constexpr int scaleHalfWidth = 12;
// Bases of a guide's seed that must match a donor's arm.
constexpr int armSeed = 15;
// Control bases before the cut left out of the alignment: deletions may reach a little
// upstream of the cut.
constexpr int alignmentGap = 5;
// Share of the aligned bases that must agree: a stretch of 100 bases needs 80 matches.
constexpr double minAlignmentIdentity = 0.8;
// Peak spacings whose median evens the edited read's peaks after the cut.
constexpr int spacingBases = 12;
// Peaks in a row that the caller may have left out.
constexpr int maxMissingPeaks = 4;

char complementOf(char c)
{
    switch (c) {
    case 'A':
        return 'T';
    case 'C':
        return 'G';
    case 'G':
        return 'C';
    case 'T':
        return 'A';
    default:
        return 'N';
    }
}

// Keeps the length: AACG becomes CGTT, and a letter other than A, C, G or T becomes N.
QByteArray reverseComplement(const QByteArray &s)
{
    QByteArray r(s.size(), 'N');
    for (int i = 0; i < s.size(); ++i)
        r[s.size() - 1 - i] = complementOf(s[i]);
    return r;
}

// Whether base matches the IUPAC letter code.
bool iupacMatches(char code, char base)
{
    static const QHash<char, QByteArray> codes {
        {'A', "A"},   {'C', "C"},   {'G', "G"},   {'T', "T"},   {'R', "AG"},
        {'Y', "CT"},  {'S', "CG"},  {'W', "AT"},  {'K', "GT"},  {'M', "AC"},
        {'B', "CGT"}, {'D', "AGT"}, {'H', "ACT"}, {'V', "ACG"}, {'N', "ACGT"},
    };
    const auto it = codes.constFind(code);
    // A called N matches no code, not even the code N, because the table lists just the four
    // bases. An unknown code matches nothing.
    return it != codes.constEnd() && it->contains(base);
}

// Reverses as well as complements, so that the result can be compared with the read's calls from
// left to right: NGG becomes CCN.
QByteArray complementPam(const QByteArray &pam)
{
    static const QHash<char, char> complements {
        {'A', 'T'}, {'C', 'G'}, {'G', 'C'}, {'T', 'A'}, {'R', 'Y'},
        {'Y', 'R'}, {'S', 'S'}, {'W', 'W'}, {'K', 'M'}, {'M', 'K'},
        {'B', 'V'}, {'V', 'B'}, {'D', 'H'}, {'H', 'D'}, {'N', 'N'},
    };
    QByteArray r(pam.size(), 'N');
    for (int i = 0; i < pam.size(); ++i)
        r[pam.size() - 1 - i] = complements.value(pam[i], 'N');
    return r;
}

bool pamAt(const QByteArray &calls, int pos, const QByteArray &pam)
{
    // A PAM that would run over either end of the calls does not count as present, so a guide
    // right at the edge of a read is refused when the PAM is required.
    if (pos < 0 || pos + pam.size() > calls.size())
        return false;
    for (int i = 0; i < pam.size(); ++i) {
        if (!iupacMatches(pam[i], calls[pos + i]))
            return false;
    }
    return true;
}

// The letters of a guide or donor, upper case with U as T; empty when another letter is in it.
QByteArray normalised(const QByteArray &text)
{
    // Trimming removes white space at the ends only; a space inside the text makes the result
    // empty like any other foreign letter.
    QByteArray s = text.trimmed().toUpper();
    s.replace('U', 'T');
    for (char c : s) {
        if (c != 'A' && c != 'C' && c != 'G' && c != 'T')
            return QByteArray();
    }
    return s;
}

// Where the allele of one component has its base at allele position x: a control base index,
// unknownSource for inserted bases of unknown letter, or letterSource(k) for a donor's letter.
constexpr int unknownSource = -1;
// Channels 0 to 3 map to -2 to -5, clear of control indexes (0 and up) and of unknownSource (-1),
// so one int can carry all three cases.
int letterSource(int channel)
{
    return -2 - channel;
}
// The same subtraction undoes itself: -5 gives back channel 3.
int channelOfSource(int source)
{
    return -2 - source;
}

// One candidate sequence in the sample, held as edits to the control rather than as letters. The
// cut is the index of the first base to its right, so bases below it are unchanged in the Shift
// and Between types.
struct Allele
{
    enum Type { Shift, Between, Donor };
    Type type = Shift;
    int cut = 0;
    int shift = 0;
    // Between: the second cut. Donor: its placement on the control.
    int secondCut = 0;
    QByteArray donor;
    int donorStart = 0; // control index of the donor's first base
    int leftArm = 0;
    int rightArm = 0;
    int donorEnd = 0; // control index after the right arm

    // Positions run along the allele, not the control, because the edited read's peaks follow the
    // allele's own bases.
    int source(int x) const
    {
        switch (type) {
        case Shift:
            if (x < cut)
                return x;
            // With cut 100 and shift 2, positions 100 and 101 are the inserted bases and 102 reads
            // control base 100. With shift -3 there are none, and position 100 reads control base
            // 103.
            if (shift > 0 && x < cut + shift)
                return unknownSource;
            return x - shift;
        case Between:
            // Joins the two cuts: with cuts 100 and 140, position 100 reads control base 140.
            return x < cut ? x : x + (secondCut - cut);
        case Donor: {
            if (x < donorStart + leftArm)
                return x;
            // Example: donorStart 50, a donor of 40 letters, arms of 18 and 20, donorEnd 88.
            // Positions 68 and 69 are the donor's own letters, position 70 reads control base 88 -
            // (40 - 20) = 68, and position 90, the first after the donor, reads base 88.
            const int t = x - donorStart;
            const int length = donor.size();
            if (t < length - rightArm) {
                // Relies on the donor having passed normalised(): a letter outside the four would
                // make strchr return null.
                const int channel = int(std::strchr(channelLetters, donor[t]) - channelLetters);
                return letterSource(channel);
            }
            if (t < length)
                return donorEnd - (length - t);
            return donorEnd + (t - length);
        }
        }
        return unknownSource;
    }
};

double meanOf(const QVector<double> &values)
{
    // An empty region therefore counts as quality or purity 0, which callers comparing with a
    // minimum see as poor.
    if (values.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / values.size();
}

// The mean quality of bases [from, to), or, for a read without quality values, -1 and the
// mean share of the tallest channel in purity.
double regionQuality(const Trace &trace, const QVector<std::array<float, 4>> &heights, int from,
                     int to, double *purity)
{
    from = std::max(from, 0);
    to = std::min(to, int(heights.size()));
    const QVector<int> &scores = trace.baseScores();
    // Scores are trusted only when there is one for each base and at least one is above zero;
    // otherwise the whole region is judged by peak purity.
    bool hasScores = scores.size() == trace.baseCount();
    if (hasScores)
        hasScores = std::any_of(scores.begin(), scores.end(), [](int s) { return s > 0; });
    QVector<double> values;
    for (int i = from; i < to; ++i) {
        if (hasScores) {
            values.append(scores[i]);
            continue;
        }
        // The share runs from 0.25 for four equal channels to 1 for a single clean peak. Bases
        // without any signal are passed over and do not lower the mean.
        const std::array<float, 4> &h = heights[i];
        const double sum = double(h[0]) + h[1] + h[2] + h[3];
        if (sum > 0)
            values.append(*std::max_element(h.begin(), h.end()) / sum);
    }
    if (hasScores)
        return meanOf(values);
    *purity = meanOf(values);
    // The negative value tells the caller to read purity, which is written in this case alone.
    return -1.0;
}

QString formatted(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

int GuideSite::readIndex(int position) const
{
    // Position counts from 1 at the guide's first letter. For a guide of 20 at start 10, position
    // 1 is index 10 on the forward strand and index 29 on the reverse, where the guide runs
    // leftwards along the read.
    return reverse ? start + guide.size() - position : start + position - 1;
}

// Tries every placement on both strands and keeps the one with the fewest mismatches. On success
// the error text is left as it was.
GuideSite findGuide(const QByteArray &calls, const QByteArray &guideText, const Nuclease &nuclease,
                    int maxMismatches, bool requirePam, QString *error)
{
    GuideSite site;
    const QByteArray guide = normalised(guideText);
    // Text with a foreign letter arrives here empty and is refused by the same length test.
    if (guide.size() < 15 || guide.size() > 30) {
        *error = QStringLiteral("invalid guide '%1': 15 to 30 letters of A, C, G, T or U")
                     .arg(QString::fromLatin1(guideText));
        return site;
    }
    const QByteArray reverse = reverseComplement(guide);
    const QByteArray pam = nuclease.pam;
    const QByteArray pamReverse = complementPam(pam);
    const int length = guide.size();
    // One more than allowed, so a hit must beat it: the same comparison enforces the limit first
    // and the best hit so far afterwards.
    int best = maxMismatches + 1;
    for (int strand = 0; strand < 2; ++strand) {
        const QByteArray &target = strand == 0 ? guide : reverse;
        for (int i = 0; i + length <= calls.size(); ++i) {
            int mismatches = 0;
            for (int k = 0; k < length && mismatches < best; ++k)
                mismatches += calls[i + k] != target[k];
            // Equal counts are skipped too, so of equally good sites the first found stays:
            // forward strand before reverse, then leftmost.
            if (mismatches >= best)
                continue;
            // On the reverse strand both the side and the letters turn over: a PAM NGG after the
            // guide is sought as CCN just before the matched bases.
            if (requirePam) {
                // The PAM on the guide's strand, seen on the read's.
                const bool after = nuclease.pamAfterGuide != (strand == 1);
                const QByteArray &letters = strand == 0 ? pam : pamReverse;
                if (!pamAt(calls, after ? i + length : i - pam.size(), letters))
                    continue;
            }
            best = mismatches;
            site.start = i;
            site.reverse = strand == 1;
            site.mismatches = mismatches;
        }
    }
    if (!site.isValid()) {
        *error =
            QStringLiteral("guide %1 not found in the read's calls (at most %2 mismatch%3%4)")
                .arg(QString::fromLatin1(guide))
                .arg(maxMismatches)
                .arg(maxMismatches == 1 ? QString() : QStringLiteral("es"))
                .arg(requirePam ? QStringLiteral(", PAM ") + QString::fromLatin1(pam) : QString());
        return site;
    }
    // Set once a site is accepted, in the guide's own direction even when it lies on the reverse
    // strand; readIndex() needs its length.
    site.guide = guide;
    // Measured from the guide's PAM side, in the read's direction.
    const bool pamRight = nuclease.pamAfterGuide != site.reverse;
    // Gives the index of the first base right of the cut. With start 10, length 20 and cutFromPam
    // 3 the cut is 27 when the PAM is on the right, and 13 when it is on the left.
    site.cut =
        pamRight ? site.start + length - nuclease.cutFromPam : site.start + nuclease.cutFromPam;
    return site;
}

// Returns peak positions in which gaps after base from have been filled and doubled peaks dropped,
// so that the index of a peak again counts bases. Peaks up to and including from are copied
// unchanged.
QVector<int> EditAnalysis::evenPeaks(const QVector<int> &locations, int from)
{
    from = std::max(0, from);
    // Too few peaks follow to be worth evening; the test also ensures that the copy below has from
    // + 1 entries to take.
    if (from + spacingBases + 1 >= locations.size())
        return locations;
    QVector<int> result = locations.mid(0, from + 1);
    QVector<int> spacings;
    // Collects up to 12 spacings ending at from. With from 0 there are none, the median is taken
    // as 0, and the remaining peaks pass through unchanged.
    for (int i = std::max(1, from - spacingBases + 1); i <= from; ++i)
        spacings.append(locations[i] - locations[i - 1]);
    for (int i = from + 1; i < locations.size(); ++i) {
        // The median is taken over the latest 12 accepted spacings, so it follows the slow change
        // of spacing along the trace and a single odd gap does not move it much.
        QVector<int> sorted =
            spacings.mid(spacings.size() - std::min(int(spacings.size()), spacingBases));
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double spacing = sorted.isEmpty() ? 0 : sorted[sorted.size() / 2];
        const int last = result.last();
        // Measured from the last peak kept, not the previous entry of the table, so after a
        // dropped double the next gap is still a full one. The 64-bit type keeps the subtraction
        // from overflowing on wild positions.
        const qint64 gap = qint64(locations[i]) - last;
        // Peaks out of order, or a jump of more than a few spacings, are no caller's slip but
        // a damaged table: left as they are.
        if (spacing <= 0 || gap <= 0 || gap > (maxMissingPeaks + 1.5) * spacing) {
            // The spacing of such a jump is not added to the spacings, so it cannot distort the
            // median for the peaks that follow.
            result.append(locations[i]);
            continue;
        }
        // A peak the caller put too close to the last is one peak called twice.
        if (gap < 0.7 * spacing)
            continue;
        // A gap of several spacings holds peaks the caller left out: they are put back evenly.
        const int missing = int(std::lround(gap / spacing)) - 1;
        // With a spacing of 12 and a gap of 37, lround(3.08) - 1 gives 2 missing peaks, placed 12
        // and 25 samples after the last. The spacing recorded is then 37 / 3, cut to 12, rather
        // than the whole gap.
        for (int k = 1; k <= missing; ++k)
            result.append(last + int(std::lround(double(gap) * k / (missing + 1))));
        result.append(locations[i]);
        spacings.append(int(gap / (missing + 1)));
    }
    return result;
}

QVector<std::array<float, 4>> EditAnalysis::scaledHeights(const Trace &trace)
{
    return scaledHeights(trace, trace.baseLocations());
}

// Divides each base's four heights by the mean total height of the bases around it. This removes
// the fading of signal along a read and the difference in strength between two reads, so that
// heights from both can be compared directly.
QVector<std::array<float, 4>> EditAnalysis::scaledHeights(const Trace &trace,
                                                          const QVector<int> &locations)
{
    const int count = locations.size();
    QVector<std::array<float, 4>> heights(count);
    const QVector<int> *channels[channelCount] = {};
    for (int c = 0; c < channelCount; ++c) {
        const auto it = trace.datas().constFind(QChar::fromLatin1(channelLetters[c]));
        // A channel absent from the trace stays null and yields heights of 0.
        channels[c] = it == trace.datas().constEnd() ? nullptr : &it.value();
    }
    QVector<double> totals(count + 1, 0.0); // prefix sums of the four heights
    for (int i = 0; i < count; ++i) {
        double total = 0.0;
        for (int c = 0; c < channelCount; ++c) {
            float h = 0.0f;
            if (channels[c]) {
                const QVector<int> &signal = *channels[c];
                // Takes the tallest of three samples, so a peak position that is one sample off
                // still reads the top. Samples outside the signal are skipped.
                for (int t = locations[i] - 1; t <= locations[i] + 1; ++t) {
                    if (t >= 0 && t < signal.size())
                        h = std::max(h, float(signal[t]));
                }
            }
            heights[i][c] = h;
            total += h;
        }
        // The sums are built from the raw heights before any are scaled, so the scaling below can
        // overwrite heights in place without changing later means.
        totals[i + 1] = totals[i] + total;
    }
    for (int i = 0; i < count; ++i) {
        // The window is 25 bases wide and is clipped at the ends: base 3 is scaled by the mean of
        // bases 0 to 15. Dividing by the clipped count keeps the ends on the same scale.
        const int from = std::max(0, i - scaleHalfWidth);
        const int to = std::min(count, i + scaleHalfWidth + 1);
        const double mean = (totals[to] - totals[from]) / (to - from);
        for (int c = 0; c < channelCount; ++c)
            heights[i][c] = mean > 0 ? float(heights[i][c] / mean) : 0.0f;
    }
    return heights;
}

// Compares the channel shares base by base, indexed by control base. A value of 0 means equal
// shares and 1 means no channel in common; -1 marks a base with no partner in the edited read or
// with no signal in either.
QVector<double> EditAnalysis::discordance(const Trace &control, const Trace &edited, int offset)
{
    const QVector<std::array<float, 4>> c = scaledHeights(control);
    const QVector<std::array<float, 4>> e = scaledHeights(edited);
    QVector<double> result(c.size(), -1.0);
    for (int i = 0; i < c.size(); ++i) {
        const int j = i - offset;
        if (j < 0 || j >= e.size())
            continue;
        const double sc = double(c[i][0]) + c[i][1] + c[i][2] + c[i][3];
        const double se = double(e[j][0]) + e[j][1] + e[j][2] + e[j][3];
        if (sc <= 0 || se <= 0)
            continue;
        double sum = 0.0;
        for (int k = 0; k < channelCount; ++k)
            sum += std::fabs(c[i][k] / sc - e[j][k] / se);
        // Halved because each share lost by one channel is gained by another: pure A against half
        // A and half C differs by 0.5 + 0.5, giving 0.5.
        result[i] = sum / 2;
    }
    return result;
}

QVector<EditAnalysis::Component> EditAnalysis::Result::spectrum() const
{
    QVector<Component> reported;
    for (const Component &component : components) {
        if (component.reported)
            reported.append(component);
    }
    // A stable sort keeps components of equal share in the order in which they were fitted.
    std::stable_sort(reported.begin(), reported.end(),
                     [](const Component &a, const Component &b) { return a.share > b.share; });
    return reported;
}

QString EditAnalysis::Result::status() const
{
    if (!error.isEmpty())
        return error;
    return warnings.isEmpty() ? QStringLiteral("ok") : warnings.join(QStringLiteral("; "));
}

// Runs in a fixed order: sites, alignment, alleles, window, columns, fit, shares. An error returns
// early with the fields set so far, so the error must be checked before the numbers are used.
EditAnalysis::Result EditAnalysis::analyse(const Trace &control, const Trace &edited,
                                           const QVector<QByteArray> &guides,
                                           const QByteArray &donorText, const Settings &settings)
{
    Result result;
    const QByteArray controlCalls = control.sequence().byteArray().toUpper();
    const QByteArray editedCalls = edited.sequence().byteArray().toUpper();
    // Calls and peaks are indexed by the same number from here on, so the counts must agree.
    if (control.baseLocations().size() != controlCalls.size() ||
        edited.baseLocations().size() != editedCalls.size() || controlCalls.isEmpty() ||
        editedCalls.isEmpty()) {
        result.error = QStringLiteral("a read without called bases and their peaks");
        return result;
    }
    if (guides.isEmpty()) {
        result.error = QStringLiteral("no guide");
        return result;
    }
    for (const QByteArray &guide : guides) {
        const GuideSite site =
            findGuide(controlCalls, guide, settings.nuclease, 1, true, &result.error);
        if (!site.isValid()) {
            result.error.replace(QStringLiteral("the read's calls"),
                                 QStringLiteral("the control's calls"));
            return result;
        }
        // Guides that cut at the same place would produce the same alleles twice, so the first is
        // kept; sites can thus be fewer than the guides given.
        if (std::none_of(result.sites.begin(), result.sites.end(),
                         [&](const GuideSite &s) { return s.cut == site.cut; }))
            result.sites.append(site);
    }
    // The order matters later: the first cut bounds the alignment, and a deletion between two cuts
    // needs the lower one first.
    std::sort(result.sites.begin(), result.sites.end(),
              [](const GuideSite &a, const GuideSite &b) { return a.cut < b.cut; });
    const int firstCut = result.sites.first().cut;
    const int lastCut = result.sites.last().cut;

    // Before the first cut both reads carry the control's sequence.
    const int alignEnd = firstCut - alignmentGap;
    const int alignStart = std::max(0, alignEnd - settings.alignmentLength);
    // Also catches a cut within the first few bases, where alignEnd is negative.
    if (alignEnd - alignStart < 15) {
        result.error =
            QStringLiteral("guide too close to the read's start: %1 bases before the cut")
                .arg(firstCut);
        return result;
    }
    if (alignEnd - alignStart < settings.alignmentLength)
        result.warnings << QStringLiteral("guide close to the read's start");
    {
        const int length = alignEnd - alignStart;
        int bestMatches = -1;
        int bestStart = 0;
        // Slides the control's stretch along the edited calls without gaps. The first of equally
        // good places is kept.
        for (int j = 0; j + length <= editedCalls.size(); ++j) {
            int matches = 0;
            for (int k = 0; k < length; ++k)
                matches += controlCalls[alignStart + k] == editedCalls[j + k];
            if (matches > bestMatches) {
                bestMatches = matches;
                bestStart = j;
            }
        }
        // An edited read shorter than the stretch never enters the loop and fails here as well,
        // with bestMatches still -1.
        if (bestMatches < minAlignmentIdentity * length) {
            result.error =
                QStringLiteral("the edited read does not match the control before the cut");
            return result;
        }
        // Control index minus edited index: a stretch from control base 40 found at edited base 32
        // gives 8, so control position x is edited base x - 8.
        result.offset = alignStart - bestStart;
    }

    const QVector<std::array<float, 4>> controlHeights = scaledHeights(control);
    // From the cut on the caller met a mixture: peaks it left out or called twice would shift
    // every later base. The edited read's peaks there are evened to the spacing before.
    const QVector<std::array<float, 4>> editedHeights =
        scaledHeights(edited, evenPeaks(edited.baseLocations(), alignEnd - result.offset));

    // The alleles: the unedited one, every indel at every cut, the deletions between cuts and
    // the donor's allele.
    QVector<Allele> alleles;
    // Runs parallel to alleles, with the same index for the same candidate; adding through
    // addAllele keeps the two in step.
    QVector<Component> components;
    const auto addAllele = [&](const Allele &allele, const Component &component) {
        alleles.append(allele);
        components.append(component);
    };
    {
        // Shift 0 maps each position to itself, which is the unedited sequence. It comes first so
        // that any allele looking the same over the window is folded into it and not the other way
        // round.
        Allele wildType;
        wildType.cut = firstCut;
        Component component;
        component.cut = firstCut;
        addAllele(wildType, component);
    }
    for (const GuideSite &site : qAsConst(result.sites)) {
        // A maxShift of 10 gives 20 alleles for each cut, 10 deletions and 10 insertions.
        for (int shift = -settings.maxShift; shift <= settings.maxShift; ++shift) {
            if (shift == 0)
                continue;
            Allele allele;
            allele.cut = site.cut;
            allele.shift = shift;
            Component component;
            component.shift = shift;
            component.cut = site.cut;
            addAllele(allele, component);
        }
    }
    for (int a = 0; a < result.sites.size(); ++a) {
        for (int b = a + 1; b < result.sites.size(); ++b) {
            Allele allele;
            allele.type = Allele::Between;
            allele.cut = result.sites[a].cut;
            allele.secondCut = result.sites[b].cut;
            Component component;
            // Cuts at 100 and 140 give a shift of -40. If maxShift reaches 40, the plain deletion
            // at the first cut has the same column, and this later one is dropped as a duplicate.
            component.shift = allele.cut - allele.secondCut;
            component.cut = allele.cut;
            addAllele(allele, component);
        }
    }
    // Starts beyond the longest insertion at the first cut, so the unknown inserted letters of
    // that cut stay out of the fit.
    int windowStart = firstCut + settings.maxShift + settings.windowGap;
    if (!donorText.trimmed().isEmpty()) {
        QByteArray donor = normalised(donorText);
        // The minimum is two seeds of 15 and one letter between them, 31 in all.
        if (donor.size() < 2 * armSeed + 1) {
            result.error = QStringLiteral("invalid donor: at least %1 letters of A, C, G, T or U")
                               .arg(2 * armSeed + 1);
            return result;
        }
        Allele allele;
        allele.type = Allele::Donor;
        bool placed = false;
        // The donor is tried as given, then as its reverse complement; whichever fits is stored on
        // the control's strand.
        for (int strand = 0; strand < 2 && !placed; ++strand) {
            const QByteArray d = strand == 0 ? donor : reverseComplement(donor);
            const int left = controlCalls.indexOf(d.left(armSeed));
            if (left < 0)
                continue;
            // Searching from the left seed onwards keeps the right arm from being placed before
            // the left one.
            const int right = controlCalls.indexOf(d.right(armSeed), left);
            if (right < 0)
                continue;
            allele.donor = d;
            allele.donorStart = left;
            allele.donorEnd = right + armSeed;
            // The left arm grows past its seed up to the first letter that differs from the
            // control.
            while (allele.leftArm < d.size() && left + allele.leftArm < controlCalls.size() &&
                   controlCalls[left + allele.leftArm] == d[allele.leftArm])
                ++allele.leftArm;
            // The right arm grows backwards, but stops before it would reuse a letter of the left
            // arm in the donor or a base of it in the control. Without these limits a repeat at
            // the junction would be counted in both arms.
            while (allele.rightArm < d.size() - allele.leftArm &&
                   allele.donorEnd - 1 - allele.rightArm > left + allele.leftArm - 1 &&
                   controlCalls[allele.donorEnd - 1 - allele.rightArm] ==
                       d[d.size() - 1 - allele.rightArm])
                ++allele.rightArm;
            placed = true;
        }
        if (!placed) {
            result.error = QStringLiteral("the donor's ends do not match the control's calls");
            return result;
        }
        // The shift is not set; the kind is what tells a knock-in from the unedited component,
        // which is recognised by shift 0.
        Component component;
        component.kind = Component::Knockin;
        component.cut = firstCut;
        addAllele(allele, component);
        // The window covers where the donor's allele departs from the control's.
        windowStart = std::min(windowStart, std::max(firstCut, allele.donorStart + allele.leftArm));
    }

    // The window: as long as asked, while every allele has its bases in the control and the
    // edited read reaches.
    int windowEnd = windowStart;
    const int offset = result.offset;
    const auto inReach = [&](int x) {
        if (x - offset < 0 || x - offset >= editedHeights.size())
            return false;
        for (const Allele &allele : qAsConst(alleles)) {
            // Deletions read ahead: at position x a deletion of 20 needs control base x + 20, so
            // the longest one usually decides where the window stops. Negative sources need no
            // control base and pass.
            if (allele.source(x) >= controlHeights.size())
                return false;
        }
        return true;
    };
    while (windowEnd < windowStart + settings.windowLength && inReach(windowEnd))
        ++windowEnd;
    if (windowEnd - windowStart < settings.minWindowLength) {
        result.error =
            QStringLiteral("guide too close to the read's end: %1 bases to fit after the cut")
                .arg(std::max(0, windowEnd - windowStart));
        return result;
    }
    if (windowEnd - windowStart < settings.windowLength)
        result.warnings << QStringLiteral("guide close to the read's end: a window of %1 bases")
                               .arg(windowEnd - windowStart);
    // Alleles of such a cut equal the unedited one over the whole window and are merged into it,
    // so edits there cannot be told apart from unedited sequence.
    if (lastCut >= windowEnd)
        result.warnings << QStringLiteral("cut sites beyond the window");
    result.windowStart = windowStart;
    result.windowEnd = windowEnd;

    // Quality of the region the analysis reads.
    {
        double purity = 0.0;
        // Extends maxShift beyond the window because deletions take their expected heights from
        // control bases that far ahead.
        const double quality = regionQuality(control, controlHeights, alignStart,
                                             windowEnd + settings.maxShift, &purity);
        if (quality >= 0 && quality < settings.minQuality)
            result.warnings << QStringLiteral(
                                   "control of poor quality around the cut (mean quality %1)")
                                   .arg(formatted(quality, 1));
        else if (quality < 0 && purity < settings.minPurity)
            result.warnings << QStringLiteral(
                                   "control of poor quality around the cut (peak purity %1)")
                                   .arg(formatted(purity, 2));
        // Judged before the cut only: behind it a mixture of alleles lowers peak purity even in a
        // good read.
        const double editedQuality =
            regionQuality(edited, editedHeights, alignStart - offset, alignEnd - offset, &purity);
        if (editedQuality >= 0 && editedQuality < settings.minQuality)
            result.warnings << QStringLiteral(
                                   "edited read of poor quality before the cut (mean quality %1)")
                                   .arg(formatted(editedQuality, 1));
        else if (editedQuality < 0 && purity < settings.minPurity)
            result.warnings << QStringLiteral(
                                   "edited read of poor quality before the cut (peak purity %1)")
                                   .arg(formatted(purity, 2));
    }

    // The control's mean heights of each called letter, for the donor's letters.
    std::array<std::array<double, 4>, 4> profiles {};
    {
        std::array<int, 4> counts {};
        for (int i = alignStart;
             i < std::min(windowEnd + settings.maxShift, int(controlHeights.size())); ++i) {
            // A called N has no channel and is left out of the averages.
            const char *p = std::strchr(channelLetters, controlCalls[i]);
            if (!p || !*p)
                continue;
            const int letter = int(p - channelLetters);
            ++counts[letter];
            for (int c = 0; c < channelCount; ++c)
                profiles[letter][c] += controlHeights[i][c];
        }
        for (int letter = 0; letter < channelCount; ++letter) {
            // A letter that the region never shows gets an ideal profile: height 1 in its own
            // channel and 0 in the others.
            for (int c = 0; c < channelCount; ++c)
                profiles[letter][c] = counts[letter] ? profiles[letter][c] / counts[letter]
                                                     : (c == letter ? 1.0 : 0.0);
        }
    }
    // Each window base gives four rows, one for each channel: a window of 100 bases has 400 rows.
    const int rows = (windowEnd - windowStart) * channelCount;
    const auto columnOf = [&](const Allele &allele) {
        QVector<double> column(rows);
        for (int x = windowStart; x < windowEnd; ++x) {
            const int source = allele.source(x);
            for (int c = 0; c < channelCount; ++c) {
                // An inserted base of unknown letter is spread evenly; scaled heights of one base
                // add up to about 1, hence a quarter for each channel.
                double value = 0.25;
                if (source >= 0)
                    value = controlHeights[source][c];
                else if (source != unknownSource)
                    value = profiles[channelOfSource(source)][c];
                column[(x - windowStart) * channelCount + c] = value;
            }
        }
        return column;
    };
    // Alleles that look alike over the window are one component: the first is kept.
    QVector<QVector<double>> columns;
    QVector<int> kept;
    for (int k = 0; k < alleles.size(); ++k) {
        QVector<double> column = columnOf(alleles[k]);
        // Exact comparison works because equal sources copy the very same numbers. For example, a
        // deletion of 3 at cuts 100 and 105 reads the same bases once the window lies past both,
        // and it is then reported under cut 100. Equal columns would leave the split of weight
        // between them undetermined.
        if (std::any_of(columns.begin(), columns.end(),
                        [&](const QVector<double> &other) { return other == column; })) {
            // The donor's allele is added last, so if it has a twin it is the one found here.
            // Dropping it silently would give a knock-in share of 0 that the data do not support.
            if (components[k].kind == Component::Knockin) {
                result.error = QStringLiteral(
                    "the donor's allele does not differ from another in the fit window");
                return result;
            }
            continue;
        }
        columns.append(column);
        kept.append(k);
    }
    // A flat column takes the baseline that noise and dye leave under every channel; it is no
    // allele and has no share.
    const int baseline = columns.size();
    // Stays the last column: indexes below baseline are alleles, and loops over shares stop there.
    columns.append(QVector<double>(rows, 1.0));
    QVector<double> observed(rows);
    for (int x = windowStart; x < windowEnd; ++x) {
        // Uses the same row layout as columnOf, shifted to the edited read's own index.
        for (int c = 0; c < channelCount; ++c)
            observed[(x - windowStart) * channelCount + c] = editedHeights[x - offset][c];
    }
    const int n = columns.size();
    // A row-major copy of the columns, for the residuals.
    std::vector<double> matrix(std::size_t(rows) * std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const double *column = columns[k].constData();
        for (int r = 0; r < rows; ++r)
            matrix[std::size_t(r) * std::size_t(n) + std::size_t(k)] = column[r];
    }
    // Dot products with four partial sums, which the processor runs side by side.
    const auto dot = [rows](const double *a, const double *b) {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        int r = 0;
        for (; r + 4 <= rows; r += 4) {
            s0 += a[r] * b[r];
            s1 += a[r + 1] * b[r + 1];
            s2 += a[r + 2] * b[r + 2];
            s3 += a[r + 3] * b[r + 3];
        }
        for (; r < rows; ++r)
            s0 += a[r] * b[r];
        return (s0 + s1) + (s2 + s3);
    };
    const double *observedRows = observed.constData();
    // Holds the dot products of all column pairs once; each refit picks out the entries of its
    // columns instead of going through the rows again.
    QVector<double> gram(n * n);
    QVector<double> correlation(n);
    for (int a = 0; a < n; ++a) {
        const double *ca = columns[a].constData();
        correlation[a] = dot(ca, observedRows);
        for (int b = a; b < n; ++b) {
            gram[a * n + b] = dot(ca, columns[b].constData());
            gram[b * n + a] = gram[a * n + b];
        }
    }
    // One fit over the columns allowed: the weights, the residual and, from it and the inverse
    // Gram matrix of the columns in use, each positive weight's p-value against a weight of 0.
    struct Fit
    {
        // Indexed by column over all n, also for columns left out, which keep weight 0 and p-value
        // 1.
        QVector<double> weights;
        QVector<double> pValues;
        double residual = 0.0;
    };
    const auto fitOver = [&](const QVector<bool> &allowed) {
        Fit fit;
        QVector<int> used;
        for (int k = 0; k < n; ++k) {
            if (allowed[k])
                used.append(k);
        }
        const int u = used.size();
        QVector<double> subGram(u * u);
        QVector<double> subCorrelation(u);
        for (int a = 0; a < u; ++a) {
            subCorrelation[a] = correlation[used[a]];
            for (int b = 0; b < u; ++b)
                subGram[a * u + b] = gram[used[a] * n + used[b]];
        }
        const QVector<double> x = Nnls::solve(subGram, subCorrelation);
        fit.weights.fill(0.0, n);
        fit.pValues.fill(1.0, n);
        // value() gives 0 for an index past the end, so a solution shorter than expected leaves
        // weights at 0.
        for (int a = 0; a < u; ++a)
            fit.weights[used[a]] = x.value(a);
        const double *weights = fit.weights.constData();
        for (int r = 0; r < rows; ++r) {
            const double *row = matrix.data() + std::size_t(r) * std::size_t(n);
            double value = observedRows[r];
            for (int k = 0; k < n; ++k)
                value -= weights[k] * row[k];
            fit.residual += value * value;
        }
        QVector<int> active;
        for (int k : qAsConst(used)) {
            if (fit.weights[k] > 0)
                active.append(k);
        }
        const int m = active.size();
        QVector<double> activeGram(m * m);
        for (int a = 0; a < m; ++a)
            for (int b = 0; b < m; ++b)
                activeGram[a * m + b] = gram[active[a] * n + active[b]];
        // If no inverse comes back, the loop below does not run and the p-values stay at 1, so no
        // edit passes the test for standing out.
        const QVector<double> inverse = Nnls::inverse(activeGram);
        // Residual variance over the degrees of freedom left, rows less the positive weights, with
        // a floor of 1 to avoid dividing by zero.
        const double variance = fit.residual / std::max(1, rows - m);
        for (int a = 0; a < m && !inverse.isEmpty(); ++a) {
            const double se = std::sqrt(std::max(0.0, variance * inverse[a * m + a]));
            const double w = fit.weights[active[a]];
            // One-sided, since a weight cannot be negative: a weight of two standard errors gives
            // about 0.023. A standard error of 0 counts as certain.
            fit.pValues[active[a]] = se > 0 ? 0.5 * std::erfc(w / se / std::sqrt(2.0)) : 0.0;
        }
        return fit;
    };
    // The baseline is left out of the sum, so allele weights of 0.6, 0.3 and 0.1 give 60, 30 and
    // 10 percent however strong the background is.
    const auto shareOf = [&](const Fit &fit, int k) {
        double sum = 0.0;
        for (int i = 0; i < baseline; ++i)
            sum += fit.weights[i];
        return sum > 0 ? 100.0 * fit.weights[k] / sum : 0.0;
    };
    const auto stands = [&](const Fit &fit, int k) {
        const Component &component = components[kept[k]];
        // The unedited allele is kept whatever its weight, so that it can still take its part of
        // the signal in each refit.
        if (component.kind == Component::Indel && component.shift == 0)
            return true;
        return shareOf(fit, k) >= settings.minShare && fit.pValues[k] <= settings.maxPValue;
    };
    // The components that stand out of the noise are fitted again alone: the many small
    // weights that noise spreads over the others would otherwise take from every share.
    QVector<bool> allowed(n, true);
    Fit fit = fitOver(allowed);
    const Fit full = fit;
    // A column can be removed but not return, because standing also requires allowed. The rounds
    // end once the set no longer changes, or after three refits.
    for (int round = 0; round < 3; ++round) {
        QVector<bool> standing(n, false);
        standing[baseline] = true;
        for (int k = 0; k < baseline; ++k)
            standing[k] = allowed[k] && stands(fit, k);
        if (standing == allowed)
            break;
        allowed = standing;
        fit = fitOver(allowed);
    }
    const QVector<double> &weights = fit.weights;
    const double mean = meanOf(observed);
    double total = 0.0;
    for (double value : qAsConst(observed))
        total += (value - mean) * (value - mean);
    // Share of the variation in the observed heights that the fit explains; a flat signal, with
    // nothing to explain, gives 0.
    result.rSquared = total > 0 ? 1.0 - fit.residual / total : 0.0;

    QVector<Component> fitted;
    for (int i = 0; i < baseline; ++i) {
        Component component = components[kept[i]];
        // A component left out keeps what the fit over all of them gave it.
        const Fit &from = allowed[i] ? fit : full;
        component.share = shareOf(from, i);
        component.pValue = from.pValues[i];
        // Tested again because the last refit may have moved a share below the limit after the
        // final check.
        component.reported = allowed[i] && component.share >= settings.minShare;
        // From the full fit only the p-value survives; the share is cleared so that the shares of
        // the refit still add up to 100.
        if (!allowed[i])
            component.share = 0.0;
        fitted.append(component);
    }

    // The letter of a one-base insertion: what the first inserted base shows above the alleles
    // that have a known base there.
    for (Component &component : fitted) {
        // Longer insertions get no letter.
        if (component.kind != Component::Indel || component.shift != 1 || !component.reported)
            continue;
        const int x = component.cut;
        const int j = x - offset;
        if (j < 0 || j >= editedHeights.size())
            continue;
        std::array<double, 4> rest {};
        for (int c = 0; c < channelCount; ++c)
            rest[c] = editedHeights[j][c];
        // Subtracts what alleles with a known base at this position should show. Insertions at
        // this cut have an unknown source here and are not subtracted, so their signal is what
        // remains; longer ones at the same cut contribute to it too. The baseline can be ignored
        // because it adds the same to every channel.
        for (int i = 0; i < baseline; ++i) {
            const int source = alleles[kept[i]].source(x);
            for (int c = 0; c < channelCount; ++c) {
                if (source >= 0 && source < controlHeights.size())
                    rest[c] -= weights[i] * controlHeights[source][c];
                else if (source <= letterSource(0))
                    rest[c] -= weights[i] * profiles[channelOfSource(source)][c];
            }
        }
        // On a tie the first channel in the order A, C, G, T wins.
        component.inserted =
            channelLetters[std::max_element(rest.begin(), rest.end()) - rest.begin()];
    }

    result.components = fitted;
    for (const Component &component : qAsConst(fitted)) {
        if (component.kind == Component::Indel && component.shift == 0) {
            result.wildType = component.share;
            continue;
        }
        if (!component.reported)
            continue;
        // Sums the reported components alone, so edited and wildType can add up to less than 100.
        result.edited += component.share;
        if (component.kind == Component::Knockin)
            continue;
        // Counts indels that shift the reading frame, and in-frame ones longer than
        // knockoutLength. With a limit of 20, shifts of -4 and -21 count and -6 does not. The
        // remainder of a negative shift is zero or negative, so it is compared with 0.
        if (component.shift % 3 != 0 || std::abs(component.shift) > settings.knockoutLength)
            result.knockout += component.share;
    }
    if (!donorText.trimmed().isEmpty()) {
        // Set to 0 first, so that a donor whose allele is not reported reads as 0; without a donor
        // the field keeps its initial value.
        result.knockin = 0.0;
        for (const Component &component : qAsConst(fitted)) {
            if (component.kind == Component::Knockin && component.reported)
                result.knockin = component.share;
        }
    }
    if (result.rSquared < settings.minRSquared)
        result.warnings << QStringLiteral("fit r_squared %1 below %2")
                               .arg(formatted(result.rSquared, 2),
                                    formatted(settings.minRSquared, 2));
    // The comparison with 0 is exact because the sum stays untouched when no edit is reported. Put
    // in front so that status() names it before the other warnings.
    if (result.edited == 0.0)
        result.warnings.prepend(QStringLiteral("no edit found"));
    return result;
}
