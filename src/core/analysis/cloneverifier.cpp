/*
 * Aligns the reads to the reference on several threads, turns each alignment into cells on the
 * reference strand, and stacks the cells into consensus columns. The order of steps in verify()
 * matters: the number of inserted bases fixes the column layout, the layout places the cells, and
 * only after consensus.update() can coverage, differences and votes be read. Columns,
 * referenceIndex and inserted run in parallel, so an index into one serves the others. The Result
 * methods derive their counts, gaps, stretches and text from the stored coverage and columns each
 * time they are called.
 */
#include "cloneverifier.h"

#include "iupaccode.h"
#include "qualitytrimmer.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Uses the English locale whatever the system's is, so that 6594 reads "6,594" in the verdict
// everywhere.
QString number(int n)
{
    return QLocale(QLocale::English).toString(n);
}

// Aligns the reads on a few threads: each alignment is independent and the aligner is const.
QVector<ReadAlignment> alignAll(const ReadAligner &aligner,
                                const QVector<CloneVerifier::Read> &reads)
{
    // Sized before any thread starts: the workers only assign elements and never grow the vector.
    QVector<ReadAlignment> alignments(reads.size());
    std::atomic<int> next {0};
    const auto work = [&]() {
        // The atomic counter hands out each read index once, so no two threads write the same
        // element; a worker ends when its index passes the last read.
        for (int r = next++; r < reads.size(); r = next++)
            alignments[r] = aligner.align(reads.at(r).bases, reads.at(r).scores);
    };
    // hardware_concurrency() may return 0, hence the inner floor of 1. At most 8 threads run, and
    // no more than there are reads: 3 reads on 16 cores use 3. Without reads the count is 0 and
    // work() returns at once.
    const int threads = std::min<int>(
        reads.size(), std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    // The calling thread takes a share too, which is why the pool loop starts at 1.
    work();
    for (std::thread &t : pool)
        t.join();
    return alignments;
}

// An inserted base waits here until the column layout is known, since its final column depends on
// the longest insertion that any read has at each place.
struct InsertedCell
{
    int read;
    int after; // reference index before it
    int slot; // 0-based place among the bases inserted there
    Consensus::Cell cell;
};

// The letter matches when each base it stands for is among those of the reference letter. A
// against the reference code R (A or G) matches; R against the reference A does not, because G
// lies outside. A reference letter without bases matches anything.
bool matches(char letter, char reference)
{
    const unsigned char mine = IupacCode::bases(letter);
    const unsigned char theirs = IupacCode::bases(reference);
    return theirs == 0 || (mine & ~theirs) == 0;
}

} // namespace

CloneVerifier::Result CloneVerifier::verify(const Reference &reference, const QVector<Read> &reads)
{
    return verify(reference, reads, ReadAligner::Settings());
}

CloneVerifier::Result CloneVerifier::verify(const Reference &reference, const QVector<Read> &reads,
                                            const ReadAligner::Settings &settings)
{
    Result result;
    result.reference = reference;
    result.reads = reads;
    const int length = reference.length();
    const int readCount = reads.size();
    // An empty reference ends here with only the reference and reads filled in; the code below
    // takes indexes modulo length.
    if (length == 0)
        return result;
    const ReadAligner aligner(reference, settings);
    result.alignments = alignAll(aligner, reads);

    // Every read's cells: one per reference base, and the bases it has between them.
    QVector<Consensus::Cell> baseCells(qsizetype(length) * readCount);
    QVector<InsertedCell> insertedCells;
    // The longest insertion of any read after each reference base, which becomes the number of
    // extra columns there.
    QVector<int> insertedCount(length, 0);
    Consensus &consensus = result.consensus;
    consensus.reads.resize(readCount);
    for (int r = 0; r < readCount; ++r) {
        const ReadAlignment &a = result.alignments.at(r);
        Consensus::Read &read = consensus.reads[r];
        read.name = reads.at(r).name;
        read.baseCount = reads.at(r).bases.size();
        // The summary is filled in for failed reads as well, so that consensus.reads keeps the
        // same indexes as reads.
        read.used = a.aligned;
        read.failure = a.failure;
        read.strand = a.strand;
        read.trimStart = a.trimStart;
        read.trimLength = a.trimLength;
        read.identity = a.identity;
        // A read without an alignment leaves its cells at their defaults, which the passes below
        // rely on being Consensus::outside.
        if (!a.aligned)
            continue;
        const QByteArray &bases = reads.at(r).bases;
        const QVector<int> &scores = reads.at(r).scores;
        const bool scored = QualityTrimmer::hasQualities(scores, bases.size());
        const bool reverse = a.strand == Sequence::Reverse;
        // -1 means no quality. Negative scores are raised to 0 so that they cannot be mistaken for
        // it, and bases beyond the end of a short score list get -1.
        const auto qualityOf = [&](int index) {
            return scored && index < scores.size() ? std::max(scores.at(index), 0) : -1;
        };
        // The quality of a gap: the lower of the read's bases on either side of it.
        const int columns = a.columns.size();
        // Two sweeps give each column the quality of the nearest read base to its left and to its
        // right. Each value is stored before last is updated, so a column never sees its own base.
        // In a row of base 30, gap, gap, base 12, both gaps get 30 and 12, hence quality 12.
        QVector<int> before(columns, -1);
        QVector<int> after(columns, -1);
        for (int c = 0, last = -1; c < columns; ++c) {
            before[c] = last;
            if (a.columns.at(c).readIndex >= 0)
                last = qualityOf(a.columns.at(c).readIndex);
        }
        for (int c = columns - 1, last = -1; c >= 0; --c) {
            after[c] = last;
            if (a.columns.at(c).readIndex >= 0)
                last = qualityOf(a.columns.at(c).readIndex);
        }
        // Stays -1 until the first reference base, so read bases in front of it have no place to
        // hang on and are dropped.
        int lastRef = -1;
        int slot = 0;
        for (int c = 0; c < columns; ++c) {
            const ReadAlignment::Column &column = a.columns.at(c);
            Consensus::Cell cell;
            if (column.readIndex >= 0) {
                const char code = bases.at(column.readIndex);
                // Letters are brought to the upper-case code, and anything that is no code becomes
                // N. readIndex points into the read as given, so a reverse read's letter is
                // complemented to stand on the reference strand.
                const char upper =
                    IupacCode::isCode(code) ? IupacCode::code(IupacCode::bases(code)) : 'N';
                cell = {column.readIndex, reverse ? IupacCode::complement(upper) : upper,
                        qualityOf(column.readIndex)};
            } else {
                // A gap next to an unscored base, or with no read base on one side, has no
                // quality.
                const int q =
                    before.at(c) < 0 || after.at(c) < 0 ? -1 : std::min(before.at(c), after.at(c));
                cell = {Consensus::gap, '-', q};
            }
            if (column.refIndex >= 0) {
                // The modulo folds an index that runs past the origin back onto the reference:
                // 5003 on 5000 bases is 3. The slot count restarts at each reference base.
                lastRef = column.refIndex % length;
                slot = 0;
                baseCells[qsizetype(lastRef) * readCount + r] = cell;
            } else if (lastRef >= 0) {
                // Inserted bases are numbered from the left. If one read has 2 bases here and
                // another 3, three columns result and the shorter insertion fills the first two.
                insertedCells.append({r, lastRef, slot, cell});
                ++slot;
                insertedCount[lastRef] = std::max(insertedCount.at(lastRef), slot);
            }
        }
    }

    // The columns: each reference base, then the bases some read has after it.
    QVector<int> firstColumn(length, 0);
    int columnCount = 0;
    for (int i = 0; i < length; ++i) {
        // A running sum: insertion counts 0, 2, 0 put the reference bases in columns 0, 1 and 4,
        // with 5 columns in total.
        firstColumn[i] = columnCount;
        columnCount += 1 + insertedCount.at(i);
    }
    consensus.columns.resize(columnCount);
    result.referenceIndex.resize(columnCount);
    result.inserted.resize(columnCount);
    for (int i = 0; i < length; ++i) {
        // The reference base on the far side of an insertion: the first one after the last base of
        // a circular reference, none (-1) at the end of a linear one.
        const int next = i + 1 < length ? i + 1 : (reference.isCircular() ? 0 : -1);
        for (int k = 0; k <= insertedCount.at(i); ++k) {
            const int c = firstColumn.at(i) + k;
            Consensus::Column &column = consensus.columns[c];
            column.cells.resize(readCount);
            result.referenceIndex[c] = i;
            result.inserted[c] = k > 0;
            for (int r = 0; r < readCount; ++r) {
                const Consensus::Cell &here = baseCells.at(qsizetype(i) * readCount + r);
                if (k == 0) {
                    column.cells[r] = here;
                    continue;
                }
                // A read that runs on past this place lacks the bases others have here.
                if (next < 0 || here.index == Consensus::outside)
                    continue;
                // Both neighbouring reference bases must be covered for the read to count as
                // having a gap here; a read that ends on one of them keeps its default cell. A gap
                // in a neighbouring cell counts as covered.
                const Consensus::Cell &there = baseCells.at(qsizetype(next) * readCount + r);
                if (there.index == Consensus::outside)
                    continue;
                const int q = here.quality < 0 || there.quality < 0
                    ? -1
                    : std::min(here.quality, there.quality);
                column.cells[r] = {Consensus::gap, '-', q};
            }
        }
    }
    // Has to follow the loop above, which gave these reads a gap in the inserted columns; their
    // real bases now overwrite it.
    for (const InsertedCell &inserted : qAsConst(insertedCells))
        consensus.columns[firstColumn.at(inserted.after) + 1 + inserted.slot].cells[inserted.read] =
            inserted.cell;
    // Needs the cells complete, and must precede the code below, which reads each column's letter
    // and quality.
    consensus.update();

    // Coverage of each reference base.
    for (int i = 0; i < length; ++i) {
        int covering = 0;
        int good = 0;
        for (const Consensus::Cell &cell : consensus.columns.at(firstColumn.at(i)).cells) {
            if (cell.index == Consensus::outside)
                continue;
            ++covering;
            // A cell without quality holds -1 and so never counts as good. Gaps count like bases,
            // and inserted columns are left out of the coverage.
            if (cell.quality >= goodQuality)
                ++good;
        }
        // Neighbouring bases with equal counts share one entry. Each base either extends the last
        // entry or opens a new one, so the list has no holes and uncovered bases appear with 0
        // reads.
        if (!result.coverage.isEmpty() && result.coverage.last().reads == covering &&
            result.coverage.last().goodReads == good)
            result.coverage.last().end = i + 1;
        else
            result.coverage.append({i + 1, i + 1, covering, good});
    }

    // Differences of the consensus from the reference, over covered bases only.
    const auto covered = [&](int c) {
        for (const Consensus::Cell &cell : consensus.columns.at(c).cells) {
            if (cell.index != Consensus::outside)
                return true;
        }
        return false;
    };
    // Adds the difference over the columns from first to last (inclusive).
    const auto add = [&](ReadAlignment::Kind kind, int refPos, int first, int last) {
        // The same loop serves each kind of difference: inserted columns give no reference letter
        // and gap columns no consensus letter, so an insertion ends up with refBases "-" and a
        // deletion with readBases "-".
        Difference d;
        d.change.kind = kind;
        d.change.refPos = refPos;
        QByteArray letters;
        for (int c = first; c <= last; ++c) {
            const Consensus::Column &column = consensus.columns.at(c);
            if (!result.inserted.at(c))
                d.change.refBases += reference.bases().at(result.referenceIndex.at(c));
            if (column.letter != '-') {
                letters += column.letter;
                d.change.qualities.append(column.quality);
            }
        }
        if (d.change.refBases.isEmpty())
            d.change.refBases = "-";
        d.change.readBases = letters.isEmpty() ? QByteArray("-") : letters;
        // A provisional quality for a deletion, replaced below when a supporting read has one.
        if (letters.isEmpty())
            d.change.qualities.append(consensus.columns.at(first).quality);
        const int columnTotal = consensus.columns.size();
        // Beyond the ends, a linear reference has no columns to cover, while a circular one wraps:
        // column -2 of 100 becomes 98. The second addition is needed because % keeps the sign of a
        // negative number.
        const auto reachesColumn = [&](int r, int c) {
            if (c < 0 || c >= columnTotal) {
                if (!reference.isCircular())
                    return false;
                c = (c % columnTotal + columnTotal) % columnTotal;
            }
            return consensus.columns.at(c).cells.at(r).index != Consensus::outside;
        };
        for (int r = 0; r < readCount; ++r) {
            // A read whose alignment ends at the difference cannot tell it from its end.
            if (!reachesColumn(r, first - voteAnchor) || !reachesColumn(r, last + voteAnchor))
                continue;
            Vote vote;
            vote.read = r;
            bool reaches = false;
            for (int c = first; c <= last; ++c) {
                const Consensus::Cell &cell = consensus.columns.at(c).cells.at(r);
                if (cell.index == Consensus::outside)
                    continue;
                reaches = true;
                // A gap adds no letter to the vote, but its quality still counts towards the
                // lowest one.
                if (cell.index >= 0)
                    vote.bases += cell.base;
                if (cell.quality >= 0 && (vote.quality < 0 || cell.quality < vote.quality))
                    vote.quality = cell.quality;
            }
            if (!reaches)
                continue;
            // Compared before an empty vote is turned into "-", because letters is empty for a
            // deletion too.
            const bool agrees = vote.bases == letters;
            if (vote.bases.isEmpty())
                vote.bases = "-";
            (agrees ? d.supporting : d.contradicting).append(vote);
        }
        // A gap has no quality of its own: a deletion is as sure as its best supporting read
        // (the lower of that read's bases beside the gap).
        if (letters.isEmpty()) {
            int best = -1;
            for (const Vote &vote : d.supporting)
                best = std::max(best, vote.quality);
            if (best >= 0)
                d.change.qualities = {best};
        }
        d.consequences = CodingConsequence::of(reference, d.change);
        result.differences.append(d);
    };
    // Neighbouring dropped bases are collected into one run and reported as a single deletion.
    int deletionStart = -1; // first column of a run of dropped reference bases
    int deletionEnd = -1;
    const auto flushDeletion = [&]() {
        if (deletionStart >= 0)
            add(ReadAlignment::Deletion, result.referenceIndex.at(deletionStart) + 1, deletionStart,
                deletionEnd);
        // Resetting the start alone is enough, as deletionEnd is read only while a run is open.
        deletionStart = -1;
    };
    for (int i = 0; i < length; ++i) {
        const int c = firstColumn.at(i);
        const Consensus::Column &column = consensus.columns.at(c);
        if (!covered(c)) {
            // An uncovered base ends the run: nothing shows that it is missing from the clone.
            flushDeletion();
        } else if (column.letter == '-') {
            if (deletionStart < 0)
                deletionStart = c;
            deletionEnd = c;
        } else {
            // The open deletion is written first to keep the differences in reference order.
            flushDeletion();
            // A letter for one base is a substitution, and a code for several, such as R or N, an
            // ambiguity. A code that the reference letter includes is no difference.
            if (!matches(column.letter, reference.bases().at(i)))
                add(IupacCode::baseCount(column.letter) == 1 ? ReadAlignment::Substitution
                                                             : ReadAlignment::Ambiguity,
                    i + 1, c, c);
        }
        const int insertedFirst = c + 1;
        const int insertedLast = c + insertedCount.at(i);
        // Extra columns exist as soon as one read has a base there; only those where the consensus
        // keeps a letter make an insertion.
        bool kept = false;
        for (int k = insertedFirst; k <= insertedLast; ++k)
            kept = kept || consensus.columns.at(k).letter != '-';
        if (kept) {
            flushDeletion();
            // refPos of an insertion is the 1-based position of the base before it.
            add(ReadAlignment::Insertion, i + 1, insertedFirst, insertedLast);
        } else if (deletionStart >= 0 && insertedLast >= insertedFirst) {
            // Inserted columns that the consensus drops are drawn into the open deletion, so a
            // read with bases in them votes with those letters instead of as a plain gap.
            deletionEnd = insertedLast;
        }
    }
    // Writes a deletion that reaches the last reference base, which no later column closes.
    flushDeletion();
    return result;
}

int CloneVerifier::Result::coveredBases() const
{
    int n = 0;
    for (const Coverage &c : coverage) {
        if (c.reads > 0)
            n += c.end - c.start + 1;
    }
    return n;
}

int CloneVerifier::Result::confirmedBases() const
{
    int n = 0;
    for (const Coverage &c : coverage) {
        // The ends are inclusive, so an entry from 11 to 20 adds 10 bases.
        if (c.goodReads >= confirmingReads)
            n += c.end - c.start + 1;
    }
    return n;
}

int CloneVerifier::Result::alignedReads() const
{
    return int(std::count_if(alignments.begin(), alignments.end(),
                             [](const ReadAlignment &a) { return a.aligned; }));
}

// Pairs hold the 1-based first and last position, both inclusive; entries that touch are merged.
QVector<QPair<int, int>> CloneVerifier::Result::gaps() const
{
    QVector<QPair<int, int>> list;
    for (const Coverage &c : coverage) {
        if (c.reads > 0)
            continue;
        if (!list.isEmpty() && list.last().second + 1 == c.start)
            list.last().second = c.end;
        else
            list.append({c.start, c.end});
    }
    return list;
}

QVector<CloneVerifier::Result::Stretch> CloneVerifier::Result::stretches() const
{
    QVector<Stretch> list;
    int previous = -2;
    for (int c = 0; c < consensus.columns.size(); ++c) {
        const Consensus::Column &column = consensus.columns.at(c);
        const bool reached =
            std::any_of(column.cells.begin(), column.cells.end(), [](const Consensus::Cell &cell) {
                return cell.index != Consensus::outside;
            });
        if (!reached)
            continue;
        const int i = referenceIndex.at(c);
        // Inserted columns repeat the index of the base before them and so stay in the current
        // stretch; only a jump of more than one base opens a new one.
        if (list.isEmpty() || (i != previous && i != previous + 1))
            list.append({i + 1, i + 1, QByteArray(), QVector<int>()});
        list.last().end = i + 1;
        previous = i;
        // A deleted base moves the end on but adds no letter, so bases can be shorter than the
        // span from start to end.
        if (column.letter == '-')
            continue;
        // Low-quality letters are written in lower case, except where the column's decision is an
        // override.
        const bool low =
            column.decision != Consensus::Override && column.quality < Consensus::lowQuality;
        list.last().bases += low ? char(column.letter - 'A' + 'a') : column.letter;
        list.last().qualities.append(column.quality);
    }
    // Across the origin of a circular reference the last stretch runs on into the first.
    if (reference.isCircular() && list.size() > 1 && list.first().start == 1 &&
        list.last().end == reference.length()) {
        // On 5000 bases, the stretches 4900 to 5000 and 1 to 120 become one from 4900 to 120, so a
        // joined stretch has its end before its start. It takes the first place in the list. The
        // size check above keeps a single stretch around the whole circle from being joined to
        // itself.
        Stretch joined = list.takeLast();
        joined.end = list.first().end;
        joined.bases += list.first().bases;
        joined.qualities += list.first().qualities;
        list.first() = joined;
    }
    return list;
}

QString CloneVerifier::Result::verdict() const
{
    const int length = reference.length();
    if (alignedReads() == 0)
        return QStringLiteral("no read aligns to the %1 bases").arg(number(length));
    // The two strings are filled in together, then each number takes the lowest placeholder left,
    // %3 and then %4.
    QString text = QStringLiteral("%1 of %2 bases covered by ≥ %3 reads at Q ≥ %4")
                       .arg(number(confirmedBases()), number(length))
                       .arg(confirmingReads)
                       .arg(goodQuality);
    if (coveredBases() > confirmedBases())
        text += QStringLiteral(", %1 by any read").arg(number(coveredBases()));
    if (differences.isEmpty())
        return text + QStringLiteral("; no difference");
    QStringList coding;
    // Counts differences, while coding lists consequences: one difference in two overlapping
    // features counts once but is described twice.
    int inCoding = 0;
    for (const Difference &d : differences) {
        if (d.consequences.isEmpty())
            continue;
        ++inCoding;
        for (const CodingConsequence &c : d.consequences)
            coding += QStringLiteral("%1: %2").arg(c.feature, c.protein);
    }
    text += QStringLiteral("; %1 %2").arg(number(differences.size()),
                                          differences.size() == 1 ? QStringLiteral("difference")
                                                                  : QStringLiteral("differences"));
    if (inCoding > 0)
        text += QStringLiteral(", %1 in CDS %2")
                    .arg(number(inCoding), coding.join(QStringLiteral(", ")));
    return text;
}
