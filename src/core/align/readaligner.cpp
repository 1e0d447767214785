#include "readaligner.h"

#include "basecaller.h"
#include "iupaccode.h"
#include "parasaillibrary.h"
#include "trace.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The reference letters the scoring matrix knows: every code a loaded reference may hold.
constexpr char matrixAlphabet[] = "ACGTURYSWKMBDHVN";
constexpr int matrixAlphabetSize = int(sizeof(matrixAlphabet)) - 1;

// Reads up to this length score within 16 bits (matchScore per base plus room for gaps);
// longer ones take the 32-bit functions.
constexpr int longest16BitRead = 6000;

// Bases of reference kept on each side of the first pass's end beyond the read's own length,
// for the traceback to find the same alignment; a quarter of the read for deletions, which the
// identity floor keeps below that.
constexpr int windowMarginBases = 64;

// What a difference costs in the clipping's sums, against 1 for a match: a stretch is kept
// while it matches at more than the identity floor, 4 in 5.
constexpr int clipPenalty = 4;

// Read bases beyond the clipped alignment aligned again with it.
constexpr int refineMarginBases = 24;

// The read on one strand: codes upper case and valid, qualities in the same order.
struct Query
{
    QByteArray codes;
    QVector<int> qualities;
};

// A scoring matrix with one row per read base: mismatches cost by the base's quality. It
// carries the gap penalties too, so that it holds the whole scoring.
struct Profile
{
    QVector<int> values;
    parasail_matrix_t *matrix = nullptr;
    const ParasailLibrary *library = nullptr;
    int gapOpen = ReadAligner::gapOpen;
    int gapExtend = ReadAligner::gapExtend;

    Profile(const ParasailLibrary *lib, const Query &query, const ReadAligner::Settings &settings)
        : library(lib)
        , gapOpen(settings.gapOpenPenalty)
        , gapExtend(settings.gapExtendPenalty)
    {
        const int n = query.codes.size();
        values.resize(n * matrixAlphabetSize);
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < matrixAlphabetSize; ++k) {
                const int score = ReadAligner::pairScore(query.codes.at(i), matrixAlphabet[k],
                                                         query.qualities.at(i));
                values[i * matrixAlphabetSize + k] =
                    score < 0 ? score * settings.mismatchWeight : score;
            }
        }
        matrix = library->pssmCreate(matrixAlphabet, values.constData(), n);
    }
    ~Profile()
    {
        if (matrix)
            library->matrixFree(matrix);
    }
    Profile(const Profile &) = delete;
    Profile &operator=(const Profile &) = delete;
};

struct ResultDeleter
{
    const ParasailLibrary *library;
    void operator()(parasail_result_t *result) const { library->resultFree(result); }
};
using ResultPtr = std::unique_ptr<parasail_result_t, ResultDeleter>;

struct CigarDeleter
{
    const ParasailLibrary *library;
    void operator()(parasail_cigar_t *cigar) const { library->cigarFree(cigar); }
};
using CigarPtr = std::unique_ptr<parasail_cigar_t, CigarDeleter>;

// Runs a 16-bit function, or the 32-bit one for a long read or when 16 bits saturate.
ResultPtr run(const ParasailLibrary *lib, ParasailLibrary::Align narrow,
              ParasailLibrary::Align wide, const Query &query, const Profile &profile,
              const char *ref, int refLength)
{
    const int n = query.codes.size();
    if (n <= longest16BitRead) {
        ResultPtr result(narrow(query.codes.constData(), n, ref, refLength, profile.gapOpen,
                                profile.gapExtend, profile.matrix),
                         ResultDeleter {lib});
        if (result && !lib->isSaturated(result.get()))
            return result;
    }
    return ResultPtr(wide(query.codes.constData(), n, ref, refLength, profile.gapOpen,
                          profile.gapExtend, profile.matrix),
                     ResultDeleter {lib});
}

// The columns of a traced alignment, reference indexes counted from refOffset; insertions
// (refIndex -1) and deletions (readIndex -1) included, the free end gaps too.
QVector<ReadAlignment::Column> columnsOf(const ParasailLibrary *lib, parasail_result_t *result,
                                         const Query &query, const Profile &profile,
                                         const char *ref, int refLength, int refOffset)
{
    QVector<ReadAlignment::Column> columns;
    CigarPtr cigar(lib->getCigar(result, query.codes.constData(), query.codes.size(), ref,
                                 refLength, profile.matrix),
                   CigarDeleter {lib});
    if (!cigar)
        return columns;
    int q = cigar->beg_query;
    int r = cigar->beg_ref;
    for (int k = 0; k < cigar->len; ++k) {
        const char op = lib->cigarOp(cigar->seq[k]);
        const int count = int(lib->cigarLength(cigar->seq[k]));
        for (int i = 0; i < count; ++i) {
            switch (op) {
            case 'I':
                columns.append({-1, q++});
                break;
            case 'D':
                columns.append({refOffset + r++, -1});
                break;
            default: // '=', 'X' or 'M': a read base over a reference base
                columns.append({refOffset + r++, q++});
                break;
            }
        }
    }
    return columns;
}

bool isPair(const ReadAlignment::Column &c)
{
    return c.refIndex >= 0 && c.readIndex >= 0;
}

// Whether the column is a read base over a reference code standing for it.
bool isMatch(const ReadAlignment::Column &c, const QByteArray &codes, const char *reference)
{
    return c.refIndex >= 0 && c.readIndex >= 0 &&
        (IupacCode::bases(codes.at(c.readIndex)) & ~IupacCode::bases(reference[c.refIndex])) == 0;
}

// A local alignment may run on past the end of what belongs: under poor bases a mismatch
// costs less than a match gains, so foreign bases of low quality, a match in four, still add
// to the score, and with cheap gaps two unrelated sequences align at 60 to 70 % identity. The
// ends are clipped again without the qualities: the alignment keeps the stretch of columns of
// the highest sum of +1 for a match, 0 for an ambiguity code, -clipPenalty for a mismatch or
// the first base of a gap and -1 for each further gap base (a read at 90 % identity gains 0.5
// a column, one below 80 % loses).
// Then an end is kept only where it is anchored: a difference with fewer than
// ReadAligner::anchorMatches matching columns between it and the end goes, with those
// columns.
void clipUnanchoredEnds(QVector<ReadAlignment::Column> *columns, const Query &query,
                        const char *reference)
{
    const auto matches = [&](int i) { return isMatch(columns->at(i), query.codes, reference); };
    int first = 0;
    int last = columns->size() - 1;
    {
        int best = 0;
        int sum = 0;
        int start = 0;
        for (int i = 0; i < columns->size(); ++i) {
            const ReadAlignment::Column &c = columns->at(i);
            const bool ambiguous =
                isPair(c) && IupacCode::baseCount(query.codes.at(c.readIndex)) > 1;
            // A gap costs clipPenalty where it opens and 1 for each further base.
            const bool gapGoesOn = !isPair(c) && i > 0 && !isPair(columns->at(i - 1)) &&
                (c.readIndex < 0) == (columns->at(i - 1).readIndex < 0);
            sum += matches(i) ? 1 : ambiguous ? 0 : gapGoesOn ? -1 : -clipPenalty;
            if (sum <= 0) {
                sum = 0;
                start = i + 1;
            } else if (sum > best) {
                best = sum;
                first = start;
                last = i;
            }
        }
        if (best == 0)
            last = -1;
    }
    // An ambiguity code neither anchors an end nor breaks its anchor. The first column from
    // `from` towards `to` that is neither a match nor an ambiguity code, when fewer than
    // anchorMatches matches come before it; -1 when there is none.
    const auto breakAt = [&](int from, int to, int step) {
        int run = 0;
        for (int i = from; step > 0 ? i <= to : i >= to; i += step) {
            const ReadAlignment::Column &c = columns->at(i);
            if (matches(i)) {
                if (++run >= ReadAligner::anchorMatches)
                    return -1;
            } else if (!isPair(c) || IupacCode::baseCount(query.codes.at(c.readIndex)) == 1) {
                return i;
            }
        }
        return -1;
    };
    for (bool moved = true; moved && first <= last;) {
        moved = false;
        const int front = breakAt(first, last, 1);
        if (front >= 0) {
            first = front + 1;
            while (first <= last && !isPair(columns->at(first)))
                ++first;
            moved = true;
        }
        const int back = first <= last ? breakAt(last, first, -1) : -1;
        if (back >= 0) {
            last = back - 1;
            while (last >= first && !isPair(columns->at(last)))
                --last;
            moved = true;
        }
    }
    *columns =
        first <= last ? columns->mid(first, last - first + 1) : QVector<ReadAlignment::Column>();
}

// Local alignment of the read on both strands: the read may start and end anywhere in the
// reference and its own ends may belong elsewhere. A first pass scores both strands over the
// whole reference (the forward one wins a tie) and tells where the best alignment ends; the
// traceback then runs over the stretch of reference before that end that can hold it. False
// when the library fails; an empty columns when nothing aligns.
bool localColumns(const ParasailLibrary *lib, const Query *const queries[2],
                  const std::unique_ptr<Profile> profiles[2], const ReadAligner::Settings &settings,
                  const char *ref, int extent, int *strand, int *score,
                  QVector<ReadAlignment::Column> *columns)
{
    int bestScore[2] = {0, 0};
    int bestEnd[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        ResultPtr result = run(lib, lib->sw16, lib->sw32, *queries[k], *profiles[k], ref, extent);
        if (!result)
            return false;
        bestScore[k] = result->score;
        bestEnd[k] = result->end_ref;
    }
    const int s = bestScore[1] > bestScore[0] ? 1 : 0;
    *strand = s;
    *score = bestScore[s];
    columns->clear();
    if (bestScore[s] <= 0)
        return true;
    const Query &query = *queries[s];
    const int n = query.codes.size();
    const int margin = windowMarginBases + n / 8;
    const int windowStart = std::max(0, bestEnd[s] + 1 - (n + n / 4) - margin);
    const int windowEnd = std::min(extent, bestEnd[s] + 1 + windowMarginBases);
    ResultPtr result = run(lib, lib->swTrace16, lib->swTrace32, query, *profiles[s],
                           ref + windowStart, windowEnd - windowStart);
    if (!result)
        return false;
    *score = result->score;
    *columns = columnsOf(lib, result.get(), query, *profiles[s], ref + windowStart,
                         windowEnd - windowStart, windowStart);
    clipUnanchoredEnds(columns, query, ref);
    if (columns->isEmpty())
        return true;

    // Foreign bases aligned at the ends bend the alignment next to them, so the part kept is
    // aligned once more with few bases beyond it, and clipped again.
    const int readFirst = std::max(0, columns->first().readIndex - refineMarginBases);
    const int readLast = std::min(n - 1, columns->last().readIndex + refineMarginBases);
    Query part;
    part.codes = query.codes.mid(readFirst, readLast - readFirst + 1);
    part.qualities = query.qualities.mid(readFirst, readLast - readFirst + 1);
    const Profile partProfile(lib, part, settings);
    if (!partProfile.matrix)
        return false;
    const int refFirst = std::max(0, columns->first().refIndex - 2 * refineMarginBases);
    const int refLast = std::min(extent - 1, columns->last().refIndex + 2 * refineMarginBases);
    result = run(lib, lib->swTrace16, lib->swTrace32, part, partProfile, ref + refFirst,
                 refLast - refFirst + 1);
    if (!result)
        return false;
    *score = result->score;
    *columns = columnsOf(lib, result.get(), part, partProfile, ref + refFirst,
                         refLast - refFirst + 1, refFirst);
    clipUnanchoredEnds(columns, part, ref);
    for (ReadAlignment::Column &c : *columns) {
        if (c.readIndex >= 0)
            c.readIndex += readFirst;
    }
    // A gap next to the foreign bases can still have cost a true base at the edge; the
    // matching bases beyond each end are taken in again, one by one.
    if (columns->isEmpty())
        return true;
    const auto matchAt = [&](int q, int r) {
        return q >= 0 && q < n && r >= 0 && r < extent && isMatch({r, q}, query.codes, ref);
    };
    while (matchAt(columns->first().readIndex - 1, columns->first().refIndex - 1))
        columns->prepend({columns->first().refIndex - 1, columns->first().readIndex - 1});
    while (matchAt(columns->last().readIndex + 1, columns->last().refIndex + 1))
        columns->append({columns->last().refIndex + 1, columns->last().readIndex + 1});
    return true;
}

} // namespace

int ReadAligner::mismatchPenalty(int quality)
{
    if (quality < 0 || quality >= 30)
        return 4;
    if (quality >= 20)
        return 3;
    if (quality >= 10)
        return 2;
    return 1;
}

int ReadAligner::pairScore(char readCode, char referenceCode, int quality)
{
    const unsigned char read = IupacCode::bases(readCode);
    const unsigned char ref = IupacCode::bases(referenceCode);
    if (read != 0 && (read & ~ref) == 0) {
        static constexpr int byCodeSize[5] = {0, matchScore, 2, 1, 0};
        return byCodeSize[IupacCode::baseCount(referenceCode)];
    }
    if (read & ref)
        return 0;
    return -mismatchPenalty(quality);
}

bool ReadAligner::available(QString *whyNot)
{
    if (ParasailLibrary::instance())
        return true;
    if (whyNot)
        *whyNot = ParasailLibrary::loadError();
    return false;
}

ReadAligner::ReadAligner(const Reference &reference)
    : mReference(reference)
{ }

ReadAligner::ReadAligner(const Reference &reference, const Settings &settings)
    : mReference(reference)
    , mSettings(settings)
{ }

ReadAlignment ReadAligner::align(const Trace &trace) const
{
    // A read without quality values is trimmed and scored by the ones its signal gives.
    if (mSettings.trim && !QualityTrimmer::hasQualities(trace.baseScores(), trace.baseCount())) {
        const QVector<int> called = BaseCaller::qualitiesFor(trace, BaseCaller::call(trace));
        if (QualityTrimmer::hasQualities(called, trace.baseCount()))
            return align(trace.sequence().byteArray(), called);
    }
    return align(trace.sequence().byteArray(), trace.baseScores());
}

ReadAlignment ReadAligner::align(const QByteArray &bases, const QVector<int> &scores) const
{
    ReadAlignment out;
    out.referenceLength = mReference.length();
    out.circular = mReference.isCircular();
    if (bases.isEmpty()) {
        out.failure = QStringLiteral("the read has no bases");
        return out;
    }
    if (mReference.isNull()) {
        out.failure = QStringLiteral("the reference has no bases");
        return out;
    }
    const ParasailLibrary *lib = ParasailLibrary::instance();
    if (!lib) {
        out.failure = ParasailLibrary::loadError();
        return out;
    }

    // A read without quality values has nothing to trim by: the trimmer keeps it whole.
    QualityTrimmer::Range kept {0, int(bases.size())};
    if (mSettings.trim)
        kept = QualityTrimmer::keptRange(scores, bases.size(), mSettings.trimCutoff);
    out.trimStart = kept.start;
    out.trimLength = kept.length;
    if (kept.length == 0) {
        out.failure = QStringLiteral("no base is good enough to keep after quality trimming");
        return out;
    }

    Query forward;
    forward.codes.resize(kept.length);
    forward.qualities.resize(kept.length);
    for (int i = 0; i < kept.length; ++i) {
        const int index = kept.start + i;
        const char c = bases.at(index);
        forward.codes[i] = IupacCode::isCode(c) ? IupacCode::code(IupacCode::bases(c)) : 'N';
        forward.qualities[i] = index < scores.size() ? std::max(scores.at(index), 0) : -1;
    }
    Query reverse;
    reverse.codes = IupacCode::reverseComplement(forward.codes);
    reverse.qualities = forward.qualities;
    std::reverse(reverse.qualities.begin(), reverse.qualities.end());

    // A circular reference is unrolled past its origin by more than a read's length, so that
    // a read across the origin lies in one piece of it.
    const int refLength = mReference.length();
    const bool circular = mReference.isCircular();
    QByteArray unrolled = mReference.bases();
    if (circular) {
        const int wanted = refLength + kept.length + kept.length / 2 + 2 * windowMarginBases;
        while (unrolled.size() < wanted)
            unrolled.append(mReference.bases());
        unrolled.truncate(wanted);
    }
    const char *ref = unrolled.constData();
    const int extent = unrolled.size();

    const Query *queries[2] = {&forward, &reverse};
    std::unique_ptr<Profile> profiles[2];
    for (int k = 0; k < 2; ++k) {
        profiles[k] = std::make_unique<Profile>(lib, *queries[k], mSettings);
        if (!profiles[k]->matrix) {
            out.failure = QStringLiteral("the alignment library cannot make a scoring matrix");
            return out;
        }
    }
    int s = 0;
    QVector<ReadAlignment::Column> columns;
    if (!localColumns(lib, queries, profiles, mSettings, ref, extent, &s, &out.score, &columns)) {
        out.failure = QStringLiteral("the alignment library failed");
        return out;
    }
    const Query &query = *queries[s];
    out.strand = s == 0 ? Sequence::Forward : Sequence::Reverse;

    // The alignment proper runs from the first read base over a reference base to the last;
    // the free gaps around it are no part of it.
    int first = 0;
    while (first < columns.size() && !isPair(columns.at(first)))
        ++first;
    int last = columns.size() - 1;
    while (last >= first && !isPair(columns.at(last)))
        --last;
    if (first > last) {
        // Over a reference of N alone nothing can align: say why.
        const bool onlyUnknown = std::all_of(mReference.bases().begin(), mReference.bases().end(),
                                             [](char c) { return c == 'N'; });
        out.failure = onlyUnknown ? QStringLiteral("the read aligns only to N of the reference")
                                  : QStringLiteral("no base of the read aligns");
        return out;
    }
    // The traceback prefers a pair to a gap, so an indel in a repeat comes out at its leftmost
    // place on the reference.
    columns = columns.mid(first, last - first + 1);

    const auto traceIndex = [&](int q) {
        return s == 0 ? kept.start + q : kept.start + kept.length - 1 - q;
    };
    const auto qualityOf = [&](int q) { return query.qualities.at(q); };

    QVector<ReadAlignment::Difference> differences;
    int matches = 0;
    int readBases = 0;
    int pairs = 0;
    int overUnknown = 0; // pairs whose reference letter is N
    for (int i = 0; i < columns.size(); ++i) {
        const ReadAlignment::Column &c = columns.at(i);
        if (isPair(c)) {
            ++readBases;
            ++pairs;
            const char readCode = query.codes.at(c.readIndex);
            const char refCode = unrolled.at(c.refIndex);
            const unsigned char readSet = IupacCode::bases(readCode);
            if ((readSet & ~IupacCode::bases(refCode)) == 0) {
                // A reference N says nothing about the read: no difference, and no column
                // of the identity either.
                if (IupacCode::baseCount(refCode) == 4)
                    ++overUnknown;
                else
                    ++matches;
                continue;
            }
            ReadAlignment::Difference d;
            d.kind = IupacCode::baseCount(readCode) == 1 ? ReadAlignment::Substitution
                                                         : ReadAlignment::Ambiguity;
            d.refPos = c.refIndex % refLength + 1;
            d.refBases = QByteArray(1, refCode);
            d.readBases = QByteArray(1, readCode);
            d.readIndex = traceIndex(c.readIndex);
            d.qualities = {qualityOf(c.readIndex)};
            differences.append(d);
            continue;
        }
        const bool deletion = c.readIndex < 0;
        int j = i;
        while (j + 1 < columns.size() &&
               (deletion ? columns.at(j + 1).readIndex < 0 : columns.at(j + 1).refIndex < 0))
            ++j;
        ReadAlignment::Difference d;
        if (deletion) {
            d.kind = ReadAlignment::Deletion;
            d.refPos = c.refIndex % refLength + 1;
            for (int k = i; k <= j; ++k)
                d.refBases.append(unrolled.at(columns.at(k).refIndex));
            d.readBases = "-";
            // The read bases on both sides of the gap; both exist, the alignment starts and
            // ends with a pair.
            int before = i - 1;
            while (columns.at(before).readIndex < 0)
                --before;
            int after = j + 1;
            while (columns.at(after).readIndex < 0)
                ++after;
            const int qBefore = columns.at(before).readIndex;
            const int qAfter = columns.at(after).readIndex;
            d.readIndex = std::max(traceIndex(qBefore), traceIndex(qAfter));
            const int a = qualityOf(qBefore);
            const int b = qualityOf(qAfter);
            d.qualities = {a < 0 || b < 0 ? -1 : std::min(a, b)};
        } else {
            d.kind = ReadAlignment::Insertion;
            int before = i - 1;
            while (columns.at(before).refIndex < 0)
                --before;
            d.refPos = columns.at(before).refIndex % refLength + 1;
            d.refBases = "-";
            d.readIndex = traceIndex(c.readIndex);
            for (int k = i; k <= j; ++k) {
                const int q = columns.at(k).readIndex;
                d.readBases.append(query.codes.at(q));
                d.qualities.append(qualityOf(q));
                d.readIndex = std::min(d.readIndex, traceIndex(q));
            }
            readBases += j - i + 1;
        }
        differences.append(d);
        i = j;
    }

    const int known = columns.size() - overUnknown;
    out.identity = known > 0 ? double(matches) / known : 0.0;
    out.refStart = columns.first().refIndex % refLength + 1;
    out.refEnd = columns.last().refIndex % refLength + 1;
    const int firstRead = traceIndex(columns.first().readIndex);
    const int lastRead = traceIndex(columns.last().readIndex);
    out.readStart = std::min(firstRead, lastRead);
    out.readEnd = std::max(firstRead, lastRead);

    const int coverageBase = std::min(kept.length, refLength);
    if (overUnknown == pairs) {
        out.failure = QStringLiteral("the read aligns only to N of the reference");
        return out;
    }
    const int required = std::max(std::min(mSettings.minimumAlignedBases, (coverageBase + 1) / 2),
                                  int(std::ceil(mSettings.minimumCoverage * coverageBase)));
    if (readBases < required) {
        out.failure = QStringLiteral("only %1 of %2 bases align, at least %3 are needed")
                          .arg(readBases)
                          .arg(kept.length)
                          .arg(required);
        return out;
    }
    if (out.identity < identityFloor) {
        out.failure = QStringLiteral("identity %1% is below the floor of %2%")
                          .arg(out.identity * 100.0, 0, 'f', 1)
                          .arg(identityFloor * 100.0, 0, 'f', 0);
        return out;
    }

    out.aligned = true;
    for (ReadAlignment::Column &c : columns) {
        if (c.refIndex >= 0)
            c.refIndex %= refLength;
        if (c.readIndex >= 0)
            c.readIndex = traceIndex(c.readIndex);
    }
    for (const ReadAlignment::Difference &d : differences) {
        switch (d.kind) {
        case ReadAlignment::Substitution:
            ++out.substitutions;
            break;
        case ReadAlignment::Insertion:
            ++out.insertions;
            break;
        case ReadAlignment::Deletion:
            ++out.deletions;
            break;
        case ReadAlignment::Ambiguity:
            ++out.ambiguities;
            break;
        }
    }
    out.columns = columns;
    out.differences = differences;
    return out;
}
