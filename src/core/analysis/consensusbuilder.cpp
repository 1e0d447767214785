#include "consensusbuilder.h"

#include "iupaccode.h"
#include "readaligner.h"
#include "reference.h"
#include "trace.h"

#include <algorithm>

namespace {

// A read cut to its kept bases, with what the columns need of each.
struct Placed
{
    int trimStart = 0;
    QByteArray codes; ///< upper-case nucleotide codes of the kept bases (others become N)
    QVector<int> qualities; ///< -1 for a base without a score
};

Placed keptPart(const ConsensusBuilder::Read &read, const ConsensusBuilder::Settings &settings,
                Consensus::Read *out)
{
    const int n = read.bases.size();
    out->baseCount = n;
    QualityTrimmer::Range kept {0, n};
    if (settings.trim)
        kept = QualityTrimmer::keptRange(read.scores, n, settings.trimCutoff);
    out->trimStart = kept.start;
    out->trimLength = kept.length;
    // Scores of 0 throughout are what instruments write for reads they did not score.
    const bool scored = QualityTrimmer::hasQualities(read.scores, n);
    Placed placed;
    placed.trimStart = kept.start;
    placed.codes.resize(kept.length);
    placed.qualities.resize(kept.length);
    for (int i = 0; i < kept.length; ++i) {
        const int index = kept.start + i;
        const char c = read.bases.at(index);
        placed.codes[i] = IupacCode::isCode(c) ? IupacCode::code(IupacCode::bases(c)) : 'N';
        placed.qualities[i] =
            scored && index < read.scores.size() ? std::max(read.scores.at(index), 0) : -1;
    }
    return placed;
}

Consensus::Cell baseCell(const Placed &placed, int kept, bool reverse)
{
    const char code = placed.codes.at(kept);
    return {placed.trimStart + kept, reverse ? IupacCode::complement(code) : code,
            placed.qualities.at(kept)};
}

// The letters the next read is aligned to: each column's consensus letter, and for a column
// dropped as a gap the letter of its bases, so that a later read's base there finds it.
QByteArray alignmentLetters(const QVector<Consensus::Column> &columns)
{
    QByteArray letters(columns.size(), 'N');
    for (int c = 0; c < columns.size(); ++c) {
        Consensus::Column column = columns.at(c);
        column.override = 0;
        char letter = 'N';
        int quality = 0;
        Consensus::Decision decision = Consensus::Agreement;
        Consensus::decide(column, &letter, &quality, &decision);
        if (letter == '-') {
            column.cells.erase(std::remove_if(column.cells.begin(), column.cells.end(),
                                              [](const Consensus::Cell &cell) {
                                                  return cell.index == Consensus::gap;
                                              }),
                               column.cells.end());
            Consensus::decide(column, &letter, &quality, &decision);
        }
        letters[c] = letter == '-' ? 'N' : letter;
    }
    return letters;
}

Consensus::Column newColumn(int readCount)
{
    Consensus::Column column;
    column.cells.resize(readCount);
    return column;
}

// The alignment clips a read's end where it stops belonging. Two kinds of kept bases beyond a
// clipped end are laid out all the same, base over column: ambiguity codes (an N explains no
// base, but it is one, as the trimmer kept it), and the bases of an alignment that stops
// within endSlack columns of an end of the columns, a few poor bases short of it, so that the
// read's bases beyond are laid past that end instead of being left out.
void reachEnds(ReadAlignment &alignment, int columnCount, const QByteArray &codes)
{
    constexpr int endSlack = 2 * ReadAligner::anchorMatches;
    const int readLength = codes.size();
    QVector<ReadAlignment::Column> &pairs = alignment.columns;
    const int step = alignment.strand == Sequence::Reverse ? -1 : 1;
    const auto inRead = [&](int index) { return index >= 0 && index < readLength; };
    const auto isCode = [&](int index) {
        return inRead(index) && IupacCode::baseCount(codes.at(index)) > 1;
    };
    QVector<ReadAlignment::Column> head;
    int read = pairs.first().readIndex;
    int ref = pairs.first().refIndex - 1;
    const bool headNearEnd = pairs.first().refIndex <= endSlack;
    for (; ref >= 0 && inRead(read - step) && (headNearEnd || isCode(read - step)); --ref) {
        read -= step;
        head.prepend({ref, read});
    }
    pairs = head + pairs;
    read = pairs.last().readIndex;
    ref = pairs.last().refIndex + 1;
    const bool tailNearEnd = pairs.last().refIndex >= columnCount - 1 - endSlack;
    for (; ref < columnCount && inRead(read + step) && (tailNearEnd || isCode(read + step));
         ++ref) {
        read += step;
        pairs.append({ref, read});
    }
}

// Lays read r into the columns along its alignment to them.
void place(QVector<Consensus::Column> &columns, int r, const Placed &placed,
           const ReadAlignment &alignment)
{
    const int readCount = columns.first().cells.size();
    const bool reverse = alignment.strand == Sequence::Reverse;
    const int n = placed.codes.size();
    // Kept bases in the order of the consensus strand.
    const auto oriented = [&](int keptIndex) { return reverse ? n - 1 - keptIndex : keptIndex; };
    const auto cellAt = [&](int orientedIndex) {
        return baseCell(placed, reverse ? n - 1 - orientedIndex : orientedIndex, reverse);
    };

    const QVector<ReadAlignment::Column> &pairs = alignment.columns;
    const int firstRef = pairs.first().refIndex;
    const int lastRef = pairs.last().refIndex;
    const int firstBase = oriented(pairs.first().readIndex);
    const int lastBase = oriented(pairs.last().readIndex);
    const int left = firstRef == 0 ? firstBase : 0;
    const int right = lastRef == columns.size() - 1 ? n - 1 - lastBase : 0;

    QVector<Consensus::Column> out;
    out.reserve(columns.size() + left + right + pairs.size() / 8);
    for (int o = firstBase - left; o < firstBase; ++o) {
        Consensus::Column column = newColumn(readCount);
        column.cells[r] = cellAt(o);
        out.append(column);
    }
    for (int c = 0; c < firstRef; ++c)
        out.append(columns.at(c));
    int nextRef = firstRef;
    for (int k = 0; k < pairs.size(); ++k) {
        const ReadAlignment::Column &pair = pairs.at(k);
        if (pair.refIndex >= 0) {
            // The pairs run through the reference without a jump; should one appear, the
            // columns skipped hold a gap of this read.
            for (; nextRef < pair.refIndex; ++nextRef) {
                out.append(columns.at(nextRef));
                out.last().cells[r] = {Consensus::gap, '-', -1};
            }
            out.append(columns.at(pair.refIndex));
            out.last().cells[r] = pair.readIndex >= 0 ? cellAt(oriented(pair.readIndex))
                                                      : Consensus::Cell {Consensus::gap, '-', -1};
            nextRef = pair.refIndex + 1;
            continue;
        }
        // A base that the reads before lack: a new column, a gap in the reads that reach
        // past it on both sides.
        Consensus::Column column = newColumn(readCount);
        const Consensus::Column &before = columns.at(nextRef - 1);
        const Consensus::Column &after = columns.at(nextRef);
        for (int q = 0; q < readCount; ++q) {
            if (before.cells.at(q).index != Consensus::outside &&
                after.cells.at(q).index != Consensus::outside)
                column.cells[q] = {Consensus::gap, '-', -1};
        }
        column.cells[r] = cellAt(oriented(pair.readIndex));
        out.append(column);
    }
    for (int c = lastRef + 1; c < columns.size(); ++c)
        out.append(columns.at(c));
    for (int o = lastBase + 1; o <= lastBase + right; ++o) {
        Consensus::Column column = newColumn(readCount);
        column.cells[r] = cellAt(o);
        out.append(column);
    }
    columns = out;
}

// A gap's quality: the lower of the qualities of the read's bases on either side of it.
void rateGaps(QVector<Consensus::Column> &columns, int readCount)
{
    for (int r = 0; r < readCount; ++r) {
        int previous = -1;
        for (int c = 0; c < columns.size(); ++c) {
            const Consensus::Cell &cell = columns.at(c).cells.at(r);
            if (cell.index >= 0) {
                previous = cell.quality;
                continue;
            }
            if (cell.index != Consensus::gap)
                continue;
            int next = -1;
            for (int d = c + 1; d < columns.size(); ++d) {
                const Consensus::Cell &later = columns.at(d).cells.at(r);
                if (later.index >= 0) {
                    next = later.quality;
                    break;
                }
            }
            columns[c].cells[r].quality = previous < 0 || next < 0 ? -1 : std::min(previous, next);
        }
    }
}

int pairCount(const ReadAlignment &alignment)
{
    return int(std::count_if(
        alignment.columns.begin(), alignment.columns.end(),
        [](const ReadAlignment::Column &c) { return c.refIndex >= 0 && c.readIndex >= 0; }));
}

} // namespace

ConsensusBuilder::Read ConsensusBuilder::readOf(const QString &name, const Trace &trace)
{
    return {name, trace.sequence().byteArray(), trace.baseScores()};
}

Consensus ConsensusBuilder::build(const QVector<Read> &reads)
{
    return build(reads, Settings());
}

Consensus ConsensusBuilder::build(const QVector<Read> &reads, const Settings &settings)
{
    Consensus consensus;
    const int readCount = reads.size();
    consensus.reads.resize(readCount);

    ReadAligner::Settings alignerSettings;
    // The reads come trimmed; how much of them overlaps is judged here.
    alignerSettings.trim = false;
    alignerSettings.minimumCoverage = 0.0;
    alignerSettings.minimumAlignedBases = 0;
    alignerSettings.mismatchWeight = mismatchWeight;
    alignerSettings.gapOpenPenalty = gapOpen;
    alignerSettings.gapExtendPenalty = gapExtend;

    QVector<Consensus::Column> &columns = consensus.columns;
    for (int r = 0; r < readCount; ++r) {
        Consensus::Read &read = consensus.reads[r];
        read.name = reads.at(r).name;
        const Placed placed = keptPart(reads.at(r), settings, &read);
        if (placed.codes.isEmpty()) {
            read.failure = reads.at(r).bases.isEmpty()
                ? QStringLiteral("the read has no bases")
                : QStringLiteral("no base is good enough to keep after quality trimming");
            continue;
        }
        if (columns.isEmpty()) {
            for (int k = 0; k < placed.codes.size(); ++k) {
                Consensus::Column column = newColumn(readCount);
                column.cells[r] = baseCell(placed, k, false);
                columns.append(column);
            }
            read.used = true;
            read.identity = 1.0;
            continue;
        }

        const ReadAligner aligner(Reference(QStringLiteral("consensus"), alignmentLetters(columns)),
                                  alignerSettings);
        ReadAlignment alignment = aligner.align(placed.codes, placed.qualities);
        read.identity = alignment.identity;
        read.strand = alignment.strand;
        if (!alignment.aligned) {
            read.failure = alignment.failure;
            continue;
        }
        const int overlap = pairCount(alignment);
        if (overlap < minimumOverlap) {
            read.failure = QStringLiteral("only %1 bases overlap the reads before it; at least "
                                          "%2 are needed")
                               .arg(overlap)
                               .arg(minimumOverlap);
            continue;
        }
        reachEnds(alignment, columns.size(), placed.codes);
        place(columns, r, placed, alignment);
        read.used = true;
    }
    if (!columns.isEmpty())
        rateGaps(columns, readCount);
    consensus.update();
    return consensus;
}
