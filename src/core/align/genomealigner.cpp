/*
 * Places a read by exact alignment and reports the best place along with others that score the
 * same. Without an index, each record is aligned whole; with one, only windows around the index's
 * best hits are fetched and aligned, and their positions are then moved onto the whole contig.
 * Both paths collect candidates, failed ones included, and leave the decision to one function that
 * compares scores. The null or set index pointer, fixed at construction, selects the path.
 */
#include "genomealigner.h"

#include "trace.h"

#include <QLocale>

#include <algorithm>
#include <climits>

namespace {

// Moves an alignment made on a piece of a contig that starts offset bases in onto the whole
// contig.
void shiftOnto(ReadAlignment &alignment, int offset, qint64 contigLength)
{
    // The window's positions count from 1 and offset counts from 0, so plain addition is right:
    // position 5 in a window starting 1000 bases in is 1005 on the contig.
    alignment.refStart += offset;
    alignment.refEnd += offset;
    for (ReadAlignment::Difference &difference : alignment.differences)
        difference.refPos += offset;
    for (ReadAlignment::Column &column : alignment.columns) {
        // An insertion has refIndex -1, which must stay negative to remain recognisable as one.
        if (column.refIndex >= 0)
            column.refIndex += offset;
    }
    // The field is an int, so a longer contig is capped here; GenomePlacement::contigLength keeps
    // the full length.
    alignment.referenceLength = int(std::min<qint64>(contigLength, INT_MAX));
}

QString rangeText(const QString &contig, int start, int end)
{
    return QStringLiteral("%1:%2-%3").arg(contig).arg(start).arg(end);
}

// Whether two 1-based ranges of one contig overlap by half of the shorter one or more: then
// they are one place found twice, not two places.
bool samePlace(int contigA, int startA, int endA, int contigB, int startB, int endB)
{
    if (contigA != contigB)
        return false;
    // Both ends are inclusive, hence the + 1; ranges that lie apart give zero or less.
    const int overlap = std::min(endA, endB) - std::max(startA, startB) + 1;
    const int shorter = std::min(endA - startA, endB - startB) + 1;
    // Doubling the overlap avoids the rounding of an integer half. For 100-199 and 150-249 the
    // overlap is 50 and the shorter range 100, so 100 >= 100 makes them one place.
    return overlap * 2 >= shorter;
}

// One alignment attempt, successful or not; choose() expects the positions of an aligned one to
// count on the whole contig already.
struct Candidate
{
    int contig = -1;
    QString name;
    qint64 length = 0;
    ReadAlignment alignment;
};

// The best candidate (the highest score; the first on a tie) as a placement, with the other
// places that score as well.
GenomePlacement choose(const QVector<Candidate> &candidates)
{
    GenomePlacement placement;
    int best = -1;
    QString failure;
    for (int i = 0; i < candidates.size(); ++i) {
        const ReadAlignment &alignment = candidates.at(i).alignment;
        if (!alignment.aligned) {
            // The first failure is kept, and is reported only when no candidate aligned.
            if (failure.isEmpty())
                failure = alignment.failure;
            continue;
        }
        if (best < 0 || alignment.score > candidates.at(best).alignment.score)
            best = i;
    }
    if (best < 0) {
        placement.failure =
            failure.isEmpty() ? QStringLiteral("no place found in the reference") : failure;
        return placement;
    }
    const Candidate &chosen = candidates.at(best);
    placement.placed = true;
    placement.contig = chosen.contig;
    placement.contigName = chosen.name;
    placement.contigLength = chosen.length;
    placement.alignment = chosen.alignment;
    placement.equalPlaces << rangeText(chosen.name, chosen.alignment.refStart,
                                       chosen.alignment.refEnd);
    // Indexes of the candidates already listed. Each equal scorer is compared with all of them,
    // not just the best, so two windows that found the same second place add it once.
    QVector<int> seen = {best};
    for (int i = 0; i < candidates.size(); ++i) {
        const Candidate &other = candidates.at(i);
        if (i == best || !other.alignment.aligned ||
            other.alignment.score != chosen.alignment.score)
            continue;
        const bool known = std::any_of(seen.begin(), seen.end(), [&](int s) {
            const Candidate &c = candidates.at(s);
            return samePlace(c.contig, c.alignment.refStart, c.alignment.refEnd, other.contig,
                             other.alignment.refStart, other.alignment.refEnd);
        });
        if (known)
            continue;
        seen.append(i);
        placement.equalPlaces << rangeText(other.name, other.alignment.refStart,
                                           other.alignment.refEnd);
    }
    // The chosen place is itself in the list, so a repeat needs at least two entries.
    placement.repeat = placement.equalPlaces.size() > 1;
    placement.mapq = placement.repeat ? 0 : 60;
    return placement;
}

} // namespace

QString GenomePlacement::placeName() const
{
    if (!placed)
        return QString();
    // A fixed locale keeps the separators the same whatever the user's settings are.
    const QLocale english(QLocale::English);
    return QStringLiteral("%1:%2\u2013%3")
        .arg(contigName, english.toString(qlonglong(alignment.refStart)),
             english.toString(qlonglong(alignment.refEnd)));
}

GenomeAligner::GenomeAligner(const QVector<Reference> &records,
                             const ReadAligner::Settings &settings)
    : mRecords(records)
    , mSettings(settings)
{ }

GenomeAligner::GenomeAligner(const GenomeIndex *index, const ReadAligner::Settings &settings)
    : mIndex(index)
    , mSettings(settings)
{ }

QVector<GenomeContig> GenomeAligner::contigs() const
{
    if (mIndex)
        return mIndex->contigs();
    QVector<GenomeContig> contigs;
    for (const Reference &record : mRecords)
        contigs.append({record.name(), record.length()});
    return contigs;
}

QByteArray GenomeAligner::fetch(int contig, qint64 start, qint64 end) const
{
    if (mIndex)
        return mIndex->fetch(contig, start, end);
    if (contig < 0 || contig >= mRecords.size())
        return QByteArray();
    const QByteArray &bases = mRecords.at(contig).bases();
    // Clamping comes before the narrowing to int: once end exceeds start, both lie within the
    // record's size. On 10 bases, -5..20 becomes 0..10, and 12..20 becomes empty.
    start = std::max<qint64>(0, start);
    end = std::min<qint64>(bases.size(), end);
    return end > start ? bases.mid(int(start), int(end - start)) : QByteArray();
}

GenomePlacement GenomeAligner::place(const Trace &trace) const
{
    return place(trace.sequence().byteArray(), trace.baseScores());
}

GenomePlacement GenomeAligner::place(const QByteArray &bases, const QVector<int> &scores) const
{
    return mIndex ? placeInIndex(bases, scores) : placeInRecords(bases, scores);
}

GenomePlacement GenomeAligner::placeInRecords(const QByteArray &bases,
                                              const QVector<int> &scores) const
{
    QVector<Candidate> candidates;
    for (int r = 0; r < mRecords.size(); ++r) {
        const Reference &record = mRecords.at(r);
        Candidate candidate;
        candidate.contig = r;
        candidate.name = record.name();
        candidate.length = record.length();
        // Failed alignments are appended too, so that choose() can pass on their reason.
        candidate.alignment = ReadAligner(record, mSettings).align(bases, scores);
        candidates.append(candidate);
    }
    if (candidates.isEmpty()) {
        GenomePlacement none;
        none.failure = QStringLiteral("the reference holds no record");
        return none;
    }
    return choose(candidates);
}

GenomePlacement GenomeAligner::placeInIndex(const QByteArray &bases,
                                            const QVector<int> &scores) const
{
    const QVector<GenomeContig> &contigs = mIndex->contigs();
    QVector<GenomeHit> hits = mIndex->candidates(bases);
    // Filtering comes before the cut to maxCandidates; otherwise better hits on other contigs
    // could use up the places of the wanted one.
    if (mOnlyContig >= 0)
        hits.erase(std::remove_if(hits.begin(), hits.end(),
                                  [&](const GenomeHit &hit) { return hit.contig != mOnlyContig; }),
                   hits.end());
    // Hits come best first, so this drops the weakest.
    if (hits.size() > maxCandidates)
        hits.resize(maxCandidates);
    QVector<Candidate> candidates;
    for (const GenomeHit &hit : qAsConst(hits)) {
        if (hit.contig < 0 || hit.contig >= contigs.size() ||
            (mOnlyContig >= 0 && hit.contig != mOnlyContig))
            continue;
        const GenomeContig &contig = contigs.at(hit.contig);
        // The whole read may lie past the ends of the part the index matched.
        const qint64 margin = qint64(bases.size()) + windowMargin;
        // For a read of 800 bases the margin is 1000, so a hit at 5000..5600 gives the window
        // 4000..6600, cut at the contig's ends.
        const qint64 start = std::max<qint64>(0, hit.start - margin);
        const qint64 end = std::min<qint64>(contig.length, hit.end + margin);
        // Alignment positions are ints, so a window ending past INT_MAX is left out before start
        // is narrowed below.
        if (start > INT_MAX - (end - start))
            continue; // beyond the positions an alignment can hold
        const QByteArray window = mIndex->fetch(hit.contig, start, end);
        if (window.isEmpty())
            continue;
        Candidate candidate;
        candidate.contig = hit.contig;
        candidate.name = contig.name;
        candidate.length = contig.length;
        candidate.alignment =
            ReadAligner(Reference(contig.name, window), mSettings).align(bases, scores);
        // A failed alignment is not shifted, as choose() reads only its failure text.
        if (candidate.alignment.aligned)
            shiftOnto(candidate.alignment, int(start), contig.length);
        candidates.append(candidate);
    }
    // Reached when the index found nothing or when every hit was skipped above.
    if (candidates.isEmpty()) {
        GenomePlacement none;
        none.failure = QStringLiteral("no place found in the reference");
        return none;
    }
    return choose(candidates);
}
