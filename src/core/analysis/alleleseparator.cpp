#include "alleleseparator.h"

#include "iupaccode.h"
#include "readaligner.h"
#include "reference.h"
#include "trace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using Levels = std::array<float, ChannelPeaks::channelCount>;
using Letters = std::vector<signed char>;

// Levels are shares of the tallest signal in a base's cell. A letter predicted in a cell gains
// its level less this, so a predicted letter that is missing costs and a present one pays. It
// lies below the usual ratio of the secondary calls: the minor allele of an unequal mixture
// often falls short of that ratio at single bases while its run as a whole is plain.
constexpr float presence = 0.25f;
// Where a channel has no peak of its own on the base (a peak merged into the flank of a
// neighbour's), its signal at the base's location counts, at this share: the flank of a
// neighbour's peak reaches a base's location too and must not pass for a letter.
constexpr float flankShare = 0.6f;
// A true peak counts as the base's own when its top lies within this share of the cell's width
// of the base's location: the two alleles' fragments of one length run together, so their
// peaks coincide, while noise and the bumps on a neighbour's flank lie anywhere in the cell.
constexpr float ownPeakReach = 0.25f;
// The secondary peak of a mixed base counts further off: where the alleles' sequences differ
// their fragments run a few samples apart (four in a cell 12 samples wide, three in one of 8).
constexpr float mixedPeakReach = 0.35f;
constexpr float mixedPeakSamples = 3.0f;
// The run of mixed bases is first looked for among bases whose secondary reaches this ratio,
// against this share of such bases expected where the alleles agree.
constexpr double runRatio = 0.25;
constexpr double backgroundRate = 0.25;
// How far on each side of that estimate the breakpoint is looked for: a first few mixed bases
// too weak to reach the ratio, or a mixed base of noise just before the run, move the estimate.
constexpr int breakpointWindow = 20;
// The breakpoint moves back over a cell whose own peak of the other allele's letter reaches this
// level, though too weak to pay in the fit; noise on the base itself stays below it.
constexpr float breakpointLevel = 0.2f;
// Each chain of the fit needs this many cells at least, or the letters it reads off are
// guesses that explain anything (the noise at the end of a read).
constexpr int minimumCellsPerChain = 3;

// Each base's evidence per letter, and its primary channel.
struct Cells
{
    std::vector<Levels> gains; // what predicting each letter in the cell gains
    std::vector<Levels> levels; // true peaks as shares of the tallest signal in the cell
    std::vector<Levels> ownLevels; // those of them that lie on the base's own location
    Letters primary;
    int count = 0;
};

Cells cellsOf(const Trace &trace, const QVector<ChannelPeaks::Base> &peaks,
              const QVector<SecondaryCaller::Call> &calls)
{
    Cells cells;
    cells.count = std::min(int(peaks.size()), int(calls.size()));
    cells.gains.resize(cells.count);
    cells.levels.resize(cells.count);
    cells.ownLevels.resize(cells.count);
    cells.primary.resize(cells.count);
    const QVector<int> &bounds = trace.shiftBaseLocations();
    const QVector<int> &locations = trace.baseLocations();
    for (int j = 0; j < cells.count; ++j) {
        const SecondaryCaller::Call &call = calls[j];
        const ChannelPeaks::Base &peak = peaks[j];
        const int primary = ChannelPeaks::channelIndex(call.primary);
        int top = std::max(call.primaryHeight, 0);
        for (int c = 0; c < ChannelPeaks::channelCount; ++c)
            top = std::max({top, peak.height[c], peak.atLocation[c]});
        // In 64 bits: locations and boundaries from a file may lie anywhere in the int range,
        // and their differences need not fit in an int.
        const qint64 width =
            j + 1 < bounds.size() ? std::abs(qint64(bounds[j + 1]) - qint64(bounds[j])) : 0;
        const qint64 location = j < locations.size() ? locations[j] : -1;
        for (int c = 0; c < ChannelPeaks::channelCount; ++c) {
            const int height =
                c == primary ? std::max(peak.height[c], call.primaryHeight) : peak.height[c];
            const float level = top > 0 ? float(height) / float(top) : 0.0f;
            const float flank = top > 0 ? float(peak.atLocation[c]) / float(top) : 0.0f;
            const float distance =
                peak.location[c] >= 0 ? float(std::abs(peak.location[c] - location)) : -1.0f;
            // The secondary of a mixed call is a second peak of the cell plain enough to count
            // further off its location.
            const bool mixedSecondary =
                call.mixed && ChannelPeaks::channelIndex(call.secondary) == c;
            const float reach = mixedSecondary
                ? std::max(mixedPeakReach * float(width), mixedPeakSamples)
                : ownPeakReach * float(width);
            const bool own = c == primary || (distance >= 0 && distance <= reach);
            cells.levels[j][c] = level;
            cells.ownLevels[j][c] = own ? level : 0.0f;
            cells.gains[j][c] =
                std::max(own && level > 0 ? level : 0.0f, flankShare * flank) - presence;
        }
        // A cell without signal is read as A with no presence, which no hypothesis explains
        // better than another.
        cells.primary[j] = static_cast<signed char>(std::max(primary, 0));
    }
    return cells;
}

// How well two letters, one per allele, explain cell j: each letter predicted there gains its
// level less the presence level, so a predicted letter that is missing costs and a present one
// pays. The same letter on both alleles is counted once.
float fit(const Levels &gain, int first, int second)
{
    return gain[first] + (second != first ? gain[second] : 0.0f);
}

// For one shift, the best that the cells from j on can be explained, for each letter of the
// longer allele X at j. From the breakpoint on, cell j holds X[j] and X[j + shift], so the
// cells j, j + shift, j + 2 shift, ... form a chain in which each cell ties one letter of X to
// the next; the best letters of a chain follow from its end backwards (a Viterbi pass), and
// the chains of one shift are independent of each other.
struct ShiftTable
{
    int shift = 0;
    const std::vector<Levels> &gains;
    std::vector<std::array<double, ChannelPeaks::channelCount>> best;

    ShiftTable(const Cells &cells, int s, int from)
        : shift(s)
        , gains(cells.gains)
        , best(cells.count)
    {
        for (int j = cells.count - 1; j >= from; --j) {
            for (int y = 0; y < ChannelPeaks::channelCount; ++y)
                best[j][y] = step(j, y).second;
        }
    }

    // The best next letter X[j + shift] when X[j] is y, and the value from cell j on.
    std::pair<int, double> step(int j, int y) const
    {
        const bool chained = j + shift < int(best.size());
        int bestNext = 0;
        double bestValue = -std::numeric_limits<double>::infinity();
        for (int next = 0; next < ChannelPeaks::channelCount; ++next) {
            const double value = fit(gains[j], y, next) + (chained ? best[j + shift][next] : 0.0);
            if (value > bestValue) {
                bestValue = value;
                bestNext = next;
            }
        }
        return {bestNext, bestValue};
    }

    double bestFrom(int j) const { return *std::max_element(best[j].begin(), best[j].end()); }

    // X for the breakpoint start: the primaries before it, the best chains from it on.
    Letters longer(const Cells &cells, int start) const
    {
        Letters x(cells.count + shift, -1);
        for (int m = 0; m < start; ++m)
            x[m] = cells.primary[m];
        for (int j = start; j < std::min(start + shift, cells.count); ++j) {
            int y = int(std::max_element(best[j].begin(), best[j].end()) - best[j].begin());
            for (int k = j; k < cells.count; k += shift) {
                x[k] = static_cast<signed char>(y);
                y = step(k, y).first;
                x[k + shift] = static_cast<signed char>(y);
            }
        }
        return x;
    }
};

// The first estimate of the breakpoint: the start of the suffix richest in bases with a
// secondary beyond the rate expected where the alleles agree.
int runStart(const QVector<SecondaryCaller::Call> &calls, int count)
{
    double sum = 0;
    double best = -std::numeric_limits<double>::infinity();
    int start = count - 1;
    for (int j = count - 1; j >= 0; --j) {
        sum += (calls[j].ratio >= runRatio ? 1.0 : 0.0) - backgroundRate;
        if (sum > best) {
            best = sum;
            start = j;
        }
    }
    return start;
}

char letterOf(signed char channel)
{
    return channel >= 0 ? ChannelPeaks::letters()[int(channel)] : 'N';
}

} // namespace

AlleleSeparator::Result AlleleSeparator::separate(const Trace &trace, double ratio)
{
    const QVector<ChannelPeaks::Base> peaks = ChannelPeaks::measure(trace);
    return separate(trace, peaks, SecondaryCaller::call(trace, peaks, ratio));
}

AlleleSeparator::Result AlleleSeparator::separate(const Trace &trace,
                                                  const QVector<ChannelPeaks::Base> &peaks,
                                                  const QVector<SecondaryCaller::Call> &calls)
{
    Result result;
    const Cells cells = cellsOf(trace, peaks, calls);
    const int count = cells.count;
    result.allele1 = trace.sequence().byteArray().left(count);
    result.allele2 = result.allele1;
    if (count < 2)
        return result;

    const int estimate = runStart(calls, count);
    const int first = std::max(1, estimate - breakpointWindow);
    const int last = std::min(count - 1, estimate + breakpointWindow);
    // Before the breakpoint a cell is explained by its primary alone.
    std::vector<double> alone(count + 1, 0.0);
    for (int j = 0; j < count; ++j)
        alone[j + 1] = alone[j] + cells.gains[j][cells.primary[j]];
    double bestFit = alone[count];
    int bestShift = 0;
    int bestStart = -1;
    std::vector<double> chains(count + 1, 0.0);
    for (int shift = 1; shift <= maximumShift && shift < count; ++shift) {
        const ShiftTable table(cells, shift, first);
        for (int j = first; j < count; ++j)
            chains[j + 1] = chains[j] + table.bestFrom(j);
        for (int start = first; start <= last; ++start) {
            // The chains start at the shift cells after the breakpoint.
            const int end = std::min(start + shift, count);
            const double value = alone[start] + chains[end] - chains[start];
            if (value > bestFit) {
                bestFit = value;
                bestShift = shift;
                bestStart = start;
            }
        }
    }
    if (bestStart < 0)
        return result;

    const int shift = bestShift;
    const Letters x = ShiftTable(cells, shift, first).longer(cells, bestStart);
    int breakpoint = bestStart;
    while (breakpoint < count && x[breakpoint] == x[breakpoint + shift])
        ++breakpoint;
    if (breakpoint >= count)
        return result;
    // The first cells of the run may hold the other allele's letter too weakly to pay in the
    // fit, yet plainly on the base's own location. Cells where both alleles have the same letter
    // tell nothing and are passed over.
    for (int j = breakpoint - 1; j >= 0; --j) {
        const int other = x[j + shift];
        if (other == x[j])
            continue;
        if (cells.ownLevels[j][other] < breakpointLevel)
            break;
        breakpoint = j;
    }

    // Which allele the read's own letters follow: it is allele 1.
    int longerVotes = 0;
    int shorterVotes = 0;
    int mixed = 0;
    int explained = 0;
    const QByteArray &called = trace.sequence().byteArray();
    for (int j = breakpoint; j < count; ++j) {
        const int u = x[j];
        const int v = x[j + shift];
        if (calls[j].mixed) {
            ++mixed;
            const int p = ChannelPeaks::channelIndex(calls[j].primary);
            const int s = ChannelPeaks::channelIndex(calls[j].secondary);
            if (u != v && ((p == u && s == v) || (p == v && s == u)))
                ++explained;
        }
        if (u == v)
            continue;
        const int letter = j < called.size()
            ? ChannelPeaks::channelIndex(char(std::toupper(uchar(called[j]))))
            : -1;
        if (letter == u || (letter != v && cells.levels[j][u] >= cells.levels[j][v]))
            ++longerVotes;
        else
            ++shorterVotes;
    }
    result.mixedBases = mixed;
    result.score = mixed > 0 ? double(explained) / double(mixed) : 0.0;
    if (mixed < minimumMixedBases || result.score < minimumScore ||
        count - breakpoint < minimumCellsPerChain * shift)
        return result;

    // Before the breakpoint both alleles are the read as called.
    QByteArray longerAllele = result.allele1;
    QByteArray shorterAllele = result.allele1;
    for (int j = breakpoint; j < count; ++j) {
        longerAllele[j] = letterOf(x[j]);
        shorterAllele[j] = letterOf(x[j + shift]);
    }
    QByteArray indel(shift, 'N');
    for (int k = 0; k < shift; ++k)
        indel[k] = letterOf(x[breakpoint + k]);

    result.found = true;
    result.breakpoint = breakpoint;
    result.indelBases = indel;
    if (longerVotes >= shorterVotes) {
        result.shift = shift;
        result.allele1 = longerAllele;
        result.allele2 = shorterAllele;
    } else {
        result.shift = -shift;
        result.allele1 = shorterAllele;
        result.allele2 = longerAllele;
    }
    placeMixedBases(calls, &result);
    return result;
}

void AlleleSeparator::placeMixedBases(const QVector<SecondaryCaller::Call> &calls, Result *result)
{
    const int count = std::min(int(calls.size()), int(result->allele1.size()));
    // The base after which the indel comes is the last the alleles share in the shift's terms,
    // yet a mixed base there is part of the change.
    const int from = std::max(0, result->breakpoint - 1);
    for (int j = 0; j < count; ++j) {
        const SecondaryCaller::Call &call = calls[j];
        if (!call.mixed || ChannelPeaks::channelIndex(call.primary) < 0 ||
            ChannelPeaks::channelIndex(call.secondary) < 0)
            continue;
        char *first = result->allele1.data() + j;
        char *second = result->allele2.data() + j;
        if (j < from) {
            // A single-base site before the indel: which allele holds which letter the read
            // cannot tell, so both show it as the mixed site it is.
            *first = call.code;
            *second = call.code;
            continue;
        }
        // Where the shift gives the alleles one letter, or letters the peaks do not show, the
        // peaks' two letters go on the two alleles: the allele whose letter is one of them
        // keeps it, else allele 1 (which the called letters follow) gets the primary. Two
        // different letters of the shift, one of them shown, stay: the chain of the shift ties
        // them, where a noise peak may outgrow the other allele's.
        const char p = call.primary;
        const char q = call.secondary;
        const bool firstShown = *first == p || *first == q;
        const bool secondShown = *second == p || *second == q;
        if (*first != *second && (firstShown || secondShown))
            continue;
        if (firstShown) {
            *second = *first == p ? q : p;
        } else if (secondShown) {
            *first = *second == p ? q : p;
        } else {
            *first = p;
            *second = q;
        }
        result->placedBases.append(j);
    }
}

namespace {

// The reference's letter under base index of an aligned read, on the read's strand; 0 where the
// base lies over no reference base.
char referenceLetterAt(const ReadAlignment &alignment, const Reference &reference, int index)
{
    for (const ReadAlignment::Column &column : alignment.columns) {
        if (column.readIndex != index || column.refIndex < 0)
            continue;
        const char letter = char(std::toupper(uchar(reference.bases().at(column.refIndex))));
        return alignment.strand == Sequence::Reverse ? IupacCode::complement(letter) : letter;
    }
    return 0;
}

} // namespace

AlleleSeparator::Result AlleleSeparator::againstReference(const Result &result,
                                                          const Reference &reference)
{
    if (!result.found || reference.isNull())
        return result;
    // The alleles carry no qualities of their own: both are aligned whole, alike.
    ReadAligner::Settings settings;
    settings.trim = false;
    const ReadAligner aligner(reference, settings);
    ReadAlignment first = aligner.align(result.allele1, {});
    ReadAlignment second = aligner.align(result.allele2, {});
    if (!first.aligned && !second.aligned)
        return result;
    Result oriented = result;
    const bool swap = second.aligned && (!first.aligned || second.score > first.score);
    if (swap) {
        oriented.allele1 = result.allele2;
        oriented.allele2 = result.allele1;
        oriented.shift = -result.shift;
        std::swap(first, second);
    }
    // A base whose two letters the shift did not tie to an allele gives allele 1 the letter the
    // reference has.
    bool moved = false;
    for (const int j : result.placedBases) {
        const char letter = referenceLetterAt(first, reference, j);
        if (letter != 0 && oriented.allele1[j] != letter && oriented.allele2[j] == letter) {
            oriented.allele2[j] = oriented.allele1[j];
            oriented.allele1[j] = letter;
            moved = true;
        }
    }
    if (moved)
        second = aligner.align(oriented.allele2, {});
    if (!second.aligned)
        return oriented;
    // The indel of allele 2 is that of its alignment nearest to the breakpoint; the aligner may
    // split it in pieces around mismatches, and the place given is the leftmost of the pieces,
    // as a table of differences lists it first.
    const int reach = 2 * std::abs(result.shift) + 1;
    int nearest = -1;
    for (const ReadAlignment::Difference &difference : second.differences) {
        if (difference.kind != ReadAlignment::Insertion &&
            difference.kind != ReadAlignment::Deletion)
            continue;
        const int distance = std::abs(difference.readIndex - result.breakpoint);
        if (nearest < 0 || distance < nearest)
            nearest = distance;
    }
    // An indel far from the breakpoint is another one; the alleles may sit in a repeat of at
    // most the shift's length on either side.
    if (nearest < 0 || nearest > reach)
        return oriented;
    for (const ReadAlignment::Difference &difference : second.differences) {
        if ((difference.kind == ReadAlignment::Insertion ||
             difference.kind == ReadAlignment::Deletion) &&
            std::abs(difference.readIndex - result.breakpoint) <= reach &&
            (oriented.referencePosition == 0 || difference.refPos < oriented.referencePosition))
            oriented.referencePosition = difference.refPos;
    }
    return oriented;
}
