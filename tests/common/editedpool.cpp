/*
 * Builds a simulated trace by resampling a real read's channels once per allele and summing the
 * results by share. sourceBase is the one place that maps an allele's base to a base of the read;
 * make uses it to move signal and letters to spell the allele, so the two agree on every insertion
 * and deletion. make adds the unedited allele itself, then noise from a seeded generator.
 * guideNear works on the letters alone and returns a cut counted as Allele::cut is, so it can be
 * passed straight on.
 */
#include "editedpool.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The read base whose peak base i of the allele shows; -1 past the read's end.
int sourceBase(const EditedPool::Allele &allele, int i, int count)
{
    // With cut 10 and shift 3 and no insertedFrom, bases 10, 11, 12 show 7, 8, 9 and base 13 shows
    // 10; with shift -4, base 10 shows 14.
    int source = i;
    if (i >= allele.cut) {
        if (allele.shift > 0 && i < allele.cut + allele.shift) {
            const int k = i - allele.cut;
            source = k < allele.insertedFrom.size() ? allele.insertedFrom[k]
                                                    : allele.cut - allele.shift + k;
        } else {
            source = i - allele.shift;
        }
    }
    return source >= 0 && source < count ? source : -1;
}

double sampleAt(const QVector<int> &signal, double position)
{
    // Positions off either end read as no signal; an empty signal always returns here, before any
    // indexing.
    if (position < 0 || position > signal.size() - 1)
        return 0.0;
    const int left = int(std::floor(position));
    const int right = std::min(left + 1, int(signal.size()) - 1);
    const double share = position - left;
    return signal[left] * (1 - share) + signal[right] * share;
}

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

} // namespace

Trace EditedPool::make(const Trace &read, const QVector<Allele> &alleles, double noise,
                       unsigned seed)
{
    const QVector<int> &locations = read.baseLocations();
    const int count = locations.size();
    const int samples = read.length();
    double rest = 1.0;
    for (const Allele &allele : alleles)
        rest -= allele.share;
    // Shares of 0.3 and 0.2 leave 0.5 for the unedited allele, whose default cut and shift map
    // each base to itself.
    QVector<Allele> all = alleles;
    Allele wildType;
    wildType.share = rest;
    all.append(wildType);

    // The read's signal falls along it; a fragment's peaks are as strong as its length makes
    // them, whatever base they show: a moved base is scaled by the running mean of the read's
    // peak heights at its new place over that at its old.
    QVector<double> strength(count, 0.0);
    {
        // Prefix sums of the tallest channel at each base, so that any window's total is one
        // subtraction.
        QVector<double> tops(count + 1, 0.0);
        for (int i = 0; i < count; ++i) {
            int top = 0;
            for (auto it = read.datas().constBegin(); it != read.datas().constEnd(); ++it) {
                if (locations[i] < it.value().size())
                    top = std::max(top, it.value()[locations[i]]);
            }
            tops[i + 1] = tops[i] + top;
        }
        for (int i = 0; i < count; ++i) {
            // Up to 31 bases centred on i; the window is clipped at the ends, so base 0 averages
            // bases 0 to 15 at most.
            const int from = std::max(0, i - 15);
            const int to = std::min(count, i + 16);
            strength[i] = (tops[to] - tops[from]) / (to - from);
        }
    }

    // Per allele, the read's sample each output sample shows: each half cell moves with the
    // peak of its base.
    QHash<QChar, QVector<double>> mixed;
    for (auto it = read.datas().constBegin(); it != read.datas().constEnd(); ++it)
        mixed.insert(it.key(), QVector<double>(it.value().size(), 0.0));
    for (const Allele &allele : qAsConst(all)) {
        QVector<double> source(samples, -1.0);
        QVector<double> gain(samples, 1.0);
        for (int t = 0; t < samples; ++t) {
            // The base whose half cell holds t.
            int i =
                int(std::lower_bound(locations.begin(), locations.end(), t) - locations.begin());
            // Past the last location the last base holds t. A sample midway between two peaks goes
            // to the right one, as the comparison is strict.
            if (i >= count)
                i = count - 1;
            else if (i > 0 && t - locations[i - 1] < locations[i] - t)
                --i;
            const int base = sourceBase(allele, i, count);
            if (base >= 0) {
                // The offset from the peak is kept: if base i lies at 120 and its source at 168,
                // sample 123 shows sample 171.
                source[t] = locations[base] + (t - locations[i]);
                // A source strength of 800 moved to where the read has 600 is scaled by 0.75; a
                // zero strength would divide by zero, so it keeps gain 1.
                gain[t] = strength[base] > 0 ? strength[i] / strength[base] : 1.0;
            }
        }
        for (auto it = read.datas().constBegin(); it != read.datas().constEnd(); ++it) {
            QVector<double> &out = mixed[it.key()];
            for (int t = 0; t < std::min(samples, int(out.size())); ++t) {
                if (source[t] >= 0)
                    out[t] += allele.share * gain[t] * sampleAt(it.value(), source[t]);
            }
        }
    }
    QVector<int> peaks;
    for (int location : locations) {
        int top = 0;
        for (auto it = read.datas().constBegin(); it != read.datas().constEnd(); ++it) {
            if (location < it.value().size())
                top = std::max(top, it.value()[location]);
        }
        peaks.append(top);
    }
    std::nth_element(peaks.begin(), peaks.begin() + peaks.size() / 2, peaks.end());
    // The peaks come from the unmixed read, so the noise level does not depend on the alleles.
    const double sd = noise * (peaks.isEmpty() ? 0 : peaks[peaks.size() / 2]);
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    // The channels in the order of their letters, not of the hash, whose order changes from run
    // to run: the same seed gives the same pool.
    QList<QChar> letters = mixed.keys();
    std::sort(letters.begin(), letters.end());
    QHash<QChar, QVector<int>> channels;
    for (const QChar &letter : letters) {
        const auto &from = mixed[letter];
        QVector<int> signal(from.size());
        for (int t = 0; t < signal.size(); ++t)
            signal[t] = std::max(0, int(std::lround(from[t] + sd * gauss(random))));
        channels.insert(letter, signal);
    }
    return Trace(channels, locations, read.baseScores(), read.sequence(), read.metadatas());
}

QByteArray EditedPool::letters(const Trace &read, const Allele &allele)
{
    const QByteArray calls = read.sequence().byteArray();
    QByteArray result;
    // An insertion lengthens the allele past the read: 100 calls with shift 3 give 103 letters.
    // With shift -4, base 96 maps past the end and the loop stops at 96 letters.
    for (int i = 0; i < calls.size() + std::max(0, allele.shift); ++i) {
        const int base = sourceBase(allele, i, calls.size());
        if (base < 0)
            break;
        result.append(calls[base]);
    }
    return result;
}

QByteArray EditedPool::guideNear(const Trace &read, int from, bool reverse, int *cut)
{
    const QByteArray calls = read.sequence().byteArray().toUpper();
    for (int i = std::max(0, from); i + 23 <= calls.size(); ++i) {
        const QByteArray site = calls.mid(i, 23);
        // All 23 letters, guide and PAM, must be plain bases, so complementOf never sees another
        // letter here.
        if (site.contains('N') ||
            site.count('A') + site.count('C') + site.count('G') + site.count('T') != 23)
            continue;
        // Twenty guide bases, then the PAM: the cut falls three bases before the PAM, so a site at
        // 100 gives 117.
        if (!reverse && site.endsWith("GG")) {
            *cut = i + 17;
            return site.left(20);
        }
        // On the other strand the PAM comes first, as CC and any base; the guide is the reverse
        // complement of letters 3 to 22, and a site at 100 cuts at 106.
        if (reverse && site.startsWith("CC")) {
            QByteArray guide;
            for (int k = 22; k >= 3; --k)
                guide.append(complementOf(site[k]));
            *cut = i + 6;
            return guide;
        }
    }
    // cut is left unwritten here, so callers must check for an empty guide before using it.
    return QByteArray();
}
