/*
 * Builds the traces that lay a consensus and its reads on one column axis, and computes the
 * figures shown beside them. readBand() turns a copy of a read's trace to the consensus strand,
 * finds the columns it covers and resamples the signal of its bases through sampleAt(), and
 * holdValues() then fills the samples in between. consensusBand() places letters and qualities
 * without a signal. Nothing is kept between calls, so a changed consensus needs its band built
 * again.
 */
#include "pairbands.h"

#include "amplitudefit.h"
#include "trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int W = PairBands::samplesPerColumn;

// The signal of a channel at fractional sample x, between its two neighbours.
int sampleAt(const QVector<int> &channel, double x)
{
    if (channel.isEmpty())
        return 0;
    const int last = channel.size() - 1;
    const double clamped = std::clamp(x, 0.0, double(last));
    const int i = int(clamped);
    // At the last sample j stays on i, so nothing is read past the end. Between the values 10 and
    // 20, x = 0.5 gives 15.
    const int j = std::min(i + 1, last);
    const double f = clamped - i;
    return int(std::lround(channel.at(i) * (1.0 - f) + channel.at(j) * f));
}

// Samples that no base set take the value before them, the leading ones the first value set:
// a column without a base then draws as a flat line, which the painter clips away.
void holdValues(QVector<int> &channel, const QVector<bool> &set)
{
    // With no entry set, find() returns the end and the channel stays as it is; this relies on
    // both vectors having the same length.
    const int first = int(std::find(set.begin(), set.end(), true) - set.begin());
    if (first >= channel.size())
        return;
    for (int i = 0; i < first; ++i)
        channel[i] = channel.at(first);
    // Going upward carries one value through a whole gap: 7, unset, unset becomes 7, 7, 7.
    for (int i = first + 1; i < channel.size(); ++i) {
        if (!set.at(i))
            channel[i] = channel.at(i - 1);
    }
}

int samplesOf(const Consensus &consensus)
{
    // One sample beyond the last column, as in readBand(): 3 columns give 31 samples.
    return consensus.columns.size() * W + 1;
}

} // namespace

int PairBands::columnOfSample(qint64 sample)
{
    // Division rounds toward zero, so without this test sample -5 would land in column 0.
    if (sample < 0)
        return -1;
    return int(std::min<qint64>(sample / W, std::numeric_limits<int>::max()));
}

int PairBands::shownIndex(const Consensus::Read &read, int index)
{
    // With 500 bases, index 0 of a reverse read is shown as 499 and index 499 as 0.
    return read.strand == Sequence::Reverse ? read.baseCount - 1 - index : index;
}

double PairBands::overlapIdentity(const Consensus &consensus, int read, int *compared)
{
    *compared = 0;
    if (read < 0 || read >= consensus.reads.size() || !consensus.reads.at(read).used)
        return 0.0;
    int agreeing = 0;
    const auto isBase = [](char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T'; };
    for (const Consensus::Column &column : consensus.columns) {
        const Consensus::Cell &own = column.cells.value(read);
        if (own.index == Consensus::outside || own.base == 0)
            continue;
        for (int other = 0; other < consensus.reads.size(); ++other) {
            if (other == read || !consensus.reads.at(other).used)
                continue;
            const Consensus::Cell &theirs = column.cells.value(other);
            if (theirs.index == Consensus::outside || theirs.base == 0)
                continue;
            if (own.base == '-' && theirs.base == '-')
                continue;
            // Counted per pair of letters, so a column shared with two other reads can count
            // twice. The pairs A/A, A/N, -/C and -/- give 3 compared and 1 agreeing, an identity
            // of 1/3.
            ++*compared;
            if (own.base == theirs.base && isBase(own.base))
                ++agreeing;
        }
    }
    return *compared > 0 ? double(agreeing) / *compared : 0.0;
}

PairBands::Band PairBands::readBand(const Consensus &consensus, int r, const Trace &original)
{
    Band band;
    if (r < 0 || r >= consensus.reads.size() || !consensus.reads.at(r).used)
        return band;
    const bool reverse = consensus.reads.at(r).strand == Sequence::Reverse;
    // The read as the band shows it: on the consensus strand.
    Trace shown = original;
    // Only the copy is turned; cell indices still count as in the file, hence the conversion to j
    // below.
    if (reverse)
        shown.revert();
    const int n = shown.baseCount();
    const QVector<int> &shifts = shown.shiftBaseLocations();
    const QList<QChar> letters = shown.basesAvaible();

    // The columns the read covers; its trace spans them alone, so that the cells of its first
    // and last bases end at the band's edges (a cell reaches from the trace's first sample, and
    // to its last), where their letters stay in view.
    for (int c = 0; c < consensus.columns.size(); ++c) {
        if (consensus.columns.at(c).cells.value(r).index == Consensus::outside)
            continue;
        if (band.firstColumn < 0)
            band.firstColumn = c;
        band.lastColumn = c;
    }
    if (band.firstColumn < 0)
        return band;
    band.firstSample = band.firstColumn * W;
    // Columns 4 to 6 take 3 x 10 + 1 = 31 samples. No base sets the last one, so holdValues()
    // gives it the value before it.
    const int samples = (band.lastColumn - band.firstColumn + 1) * W + 1;

    QHash<QChar, QVector<int>> datas;
    for (const QChar &letter : letters)
        datas.insert(letter, QVector<int>(samples, 0));
    QVector<bool> set(samples, false);
    QVector<int> locations;
    QVector<int> scores;
    QByteArray bases;
    for (int c = band.firstColumn; c <= band.lastColumn; ++c) {
        const Consensus::Cell &cell = consensus.columns.at(c).cells.value(r);
        if (cell.index == Consensus::outside)
            continue;
        // j is the base's index in the turned trace: with 500 bases, file index 499 of a reverse
        // read becomes 0.
        const int j = reverse ? n - 1 - cell.index : cell.index;
        // A base's cell runs from its own boundary to the next one, so a base without the entry j
        // + 1 in shifts is treated as a gap too.
        if (cell.index < 0 || j < 0 || j >= n || j + 1 >= shifts.size()) {
            band.gapColumns.append(c);
            continue;
        }
        // The list is still empty only at the first base found, so gaps before it do not affect
        // the number.
        if (band.baseColumns.isEmpty())
            band.firstBaseNumber = j;
        band.baseColumns.append(c);
        const int at = (c - band.firstColumn) * W;
        const double from = shifts.at(j);
        // At least 1, so that two equal boundaries still give a forward step.
        const double span = std::max(1, shifts.at(j + 1) - shifts.at(j));
        for (auto it = datas.begin(); it != datas.end(); ++it) {
            const QVector<int> &channel = shown.datas().value(it.key());
            // Reads the signal at the middle of W equal parts of the cell: from 100 with a span of
            // 20, the samples come from 101, 103 and so on to 119.
            for (int k = 0; k < W; ++k)
                (*it)[at + k] = sampleAt(channel, from + (k + 0.5) * span / W);
        }
        std::fill(set.begin() + at, set.begin() + at + W, true);
        locations.append(at + W / 2);
        scores.append(j < shown.baseScores().size() ? shown.baseScores().at(j) : 0);
        bases.append(shown.sequence().at(j));
    }
    // Has to happen before the trace is built from datas.
    for (QVector<int> &channel : datas)
        holdValues(channel, set);
    band.trace = std::make_unique<Trace>(datas, locations, scores,
                                         Sequence(bases, Sequence::Forward, Sequence::Dna),
                                         QHash<QString, QVariant>());
    band.referenceHeight = AmplitudeFit::referenceHeight(*band.trace);
    return band;
}

PairBands::Band PairBands::consensusBand(const Consensus &consensus)
{
    Band band;
    QVector<int> locations;
    QVector<int> scores;
    QByteArray bases;
    for (int c = 0; c < consensus.columns.size(); ++c) {
        const Consensus::Column &column = consensus.columns.at(c);
        if (band.firstColumn < 0)
            band.firstColumn = c;
        band.lastColumn = c;
        // Positions count from 1 and 0 marks a column the consensus drops, so the letter and
        // quality of a kept column lie at position - 1.
        if (column.position == 0) {
            band.gapColumns.append(c);
            continue;
        }
        band.baseColumns.append(c);
        locations.append(c * W + W / 2);
        scores.append(consensus.qualities.value(column.position - 1));
        bases.append(consensus.bases.at(column.position - 1));
    }
    band.firstBaseNumber = 1;
    // A trace needs a channel to be shown; the consensus has no signal of its own.
    QHash<QChar, QVector<int>> datas;
    datas.insert(QLatin1Char('A'), QVector<int>(samplesOf(consensus), 0));
    band.trace = std::make_unique<Trace>(datas, locations, scores,
                                         Sequence(bases, Sequence::Forward, Sequence::Dna),
                                         QHash<QString, QVariant>());
    return band;
}
