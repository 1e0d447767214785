/*
 * Builds SAM text in memory from reads that already carry their placement. The entry point text()
 * sorts the reads, writes the header and then calls record() for each read; nothing is kept
 * between calls. record() first turns bases and qualities to the reference's strand, then walks
 * the alignment's columns once to derive CIGAR, NM and MD together, so that the three agree. Names
 * and IDs go through the same cleaning helpers in header and records, since a record refers to its
 * contig and read group by that text.
 */
#include "samwriter.h"

#include "iupaccode.h"

#include <algorithm>
#include <climits>

namespace {

// A header or record field may hold no tab or line break; SAM has no escape for them.
QByteArray fieldText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return bytes;
}

// A read name (QNAME) is printable ASCII without '@' first and at most 254 bytes.
QByteArray readName(const QString &name)
{
    // Works on UTF-8 bytes, so a two-byte letter becomes two underscores. The length is cut last,
    // after a possible 'r' was put in front.
    QByteArray bytes = name.toUtf8();
    for (char &c : bytes) {
        if (uchar(c) < 0x21 || uchar(c) > 0x7e)
            c = '_';
    }
    if (bytes.isEmpty() || bytes.startsWith('@'))
        bytes.prepend('r');
    return bytes.left(254);
}

// Scores beyond count are ignored; an empty or all-zero list counts as no qualities.
bool hasScores(const QVector<int> &scores, int count)
{
    for (int i = 0; i < std::min(count, scores.size()); ++i) {
        if (scores.at(i) > 0)
            return true;
    }
    return false;
}

// A zero length adds nothing, which lets callers pass empty clips and the first flush, made before
// any operation is set.
void appendCigar(QByteArray &cigar, int length, char op)
{
    if (length > 0)
        cigar += QByteArray::number(length) + op;
}

// The same letter, and not N: what SAM tools call a match in NM and MD.
bool matches(char read, char reference)
{
    return read == reference && read != 'N';
}

} // namespace

// Folds case before the test; the gap signs '-' and '.' become N, as SEQ holds bases only.
char SamWriter::samBase(char code)
{
    if (code >= 'a' && code <= 'z')
        code = char(code - 'a' + 'A');
    return IupacCode::isCode(code) && code != '-' && code != '.' ? code : 'N';
}

QByteArray SamWriter::header(const QVector<GenomeContig> &contigs,
                             const QVector<ReadGroup> &readGroups, const QString &version,
                             const QString &commandLine)
{
    // The sort order stated here is true only because text() sorts the records; a caller joining
    // header() and record() itself must do the same.
    QByteArray text = "@HD\tVN:1.6\tSO:coordinate\n";
    for (const GenomeContig &contig : contigs)
        text +=
            "@SQ\tSN:" + readName(contig.name) + "\tLN:" + QByteArray::number(contig.length) + '\n';
    for (const ReadGroup &group : readGroups) {
        text += "@RG\tID:" + fieldText(group.id) + "\tPL:CAPILLARY";
        if (!group.sample.isEmpty())
            text += "\tSM:" + fieldText(group.sample);
        text += '\n';
    }
    text += "@PG\tID:velutra\tPN:velutra\tVN:" + fieldText(version);
    if (!commandLine.isEmpty())
        text += "\tCL:" + fieldText(commandLine);
    text += '\n';
    return text;
}

QByteArray SamWriter::record(const Read &read, const GenomeAligner &aligner)
{
    const int n = read.bases.size();
    const GenomePlacement &placement = read.placement;
    const ReadAlignment &alignment = placement.alignment;
    const bool reverse = placement.placed && alignment.strand == Sequence::Reverse;

    QByteArray seq(n, 'N');
    QByteArray qual;
    const bool scored = hasScores(read.scores, n);
    if (scored)
        qual.resize(n);
    for (int i = 0; i < n; ++i) {
        // On the reverse strand base i lands at the mirrored place: with 5 bases, the first goes
        // to index 4. Its quality uses the same index and so stays with its base.
        const int at = reverse ? n - 1 - i : i;
        const char base = samBase(read.bases.at(i));
        seq[at] = reverse ? IupacCode::complement(base) : base;
        if (scored) {
            // A base without a score gets 0, written '!'; 93 is the highest score whose character,
            // '~', is still printable.
            const int score = i < read.scores.size() ? read.scores.at(i) : 0;
            qual[at] = char(33 + std::clamp(score, 0, 93));
        }
    }
    if (n == 0)
        seq = "*";
    if (!scored)
        qual = "*";

    QByteArray line = readName(read.name);
    const QByteArray group =
        read.readGroup.isEmpty() ? QByteArray() : "\tRG:Z:" + fieldText(read.readGroup);
    if (!placement.placed || alignment.columns.isEmpty()) {
        line += "\t4\t*\t0\t0\t*\t*\t0\t0\t" + seq + '\t' + qual + group + '\n';
        return line;
    }

    // The columns up to the origin of a circular contig: the rest of the read is clipped.
    int used = alignment.columns.size();
    // Reference positions must rise along the columns; a fall marks the passage over the origin.
    // With positions 98, 99, 0, 1 only the first two columns are used. Insertions have no position
    // and are skipped.
    int lastRef = -1;
    for (int c = 0; c < alignment.columns.size(); ++c) {
        const int ref = alignment.columns.at(c).refIndex;
        if (ref < 0)
            continue;
        if (lastRef >= 0 && ref < lastRef) {
            used = c;
            break;
        }
        lastRef = ref;
    }
    // An alignment starts and ends with a read base over a reference base: gaps at its ends
    // are clipped.
    int firstColumn = -1;
    int lastColumn = -1;
    for (int c = 0; c < used; ++c) {
        const ReadAlignment::Column &column = alignment.columns.at(c);
        if (column.refIndex >= 0 && column.readIndex >= 0) {
            if (firstColumn < 0)
                firstColumn = c;
            lastColumn = c;
        }
    }
    // No column pairs a read base with a reference base, so there is no position to report: the
    // read goes out as unmapped.
    if (firstColumn < 0) {
        line += "\t4\t*\t0\t0\t*\t*\t0\t0\t" + seq + '\t' + qual + group + '\n';
        return line;
    }
    // Columns count bases in the read's own direction, while seq is already turned; every lookup
    // in seq and both clip lengths need this conversion.
    const auto seqIndex = [&](int readIndex) { return reverse ? n - 1 - readIndex : readIndex; };
    const int firstRef = alignment.columns.at(firstColumn).refIndex;
    lastRef = alignment.columns.at(lastColumn).refIndex;
    const int firstSeq = seqIndex(alignment.columns.at(firstColumn).readIndex);
    const int lastSeq = seqIndex(alignment.columns.at(lastColumn).readIndex);
    const QByteArray reference = aligner.fetch(placement.contig, firstRef, lastRef + 1);

    QByteArray cigar;
    appendCigar(cigar, firstSeq, 'S');
    QByteArray md;
    int nm = 0;
    int run = 0; // matching bases since the last mismatch or deletion in MD
    char op = 0;
    int opLength = 0;
    const auto flush = [&] {
        appendCigar(cigar, opLength, op);
        opLength = 0;
    };
    bool afterDeletion = false;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const ReadAlignment::Column &column = alignment.columns.at(c);
        const char thisOp = column.refIndex < 0 ? 'I' : (column.readIndex < 0 ? 'D' : 'M');
        if (thisOp != op) {
            flush();
            op = thisOp;
        }
        ++opLength;
        // A base the fetch did not deliver counts as N, and therefore as a mismatch.
        const char refBase = column.refIndex >= 0 && column.refIndex - firstRef < reference.size()
            ? samBase(reference.at(column.refIndex - firstRef))
            : 'N';
        if (thisOp == 'M') {
            if (matches(seq.at(seqIndex(column.readIndex)), refBase)) {
                ++run;
            } else {
                // MD example: 3 matches, a mismatch over A, 2 matches, deleted CG, 4 matches give
                // 3A2^CG4, with NM 3 and CIGAR 6M2D4M.
                md += QByteArray::number(run) + refBase;
                run = 0;
                ++nm;
            }
            afterDeletion = false;
        } else if (thisOp == 'D') {
            // Only the first base of a deletion writes the count and '^'. A mismatch right after
            // it writes a 0 first, as in ^CG0A, which keeps its letter apart from the deleted
            // ones.
            if (!afterDeletion)
                md += QByteArray::number(run) + '^';
            md += refBase;
            run = 0;
            ++nm;
            afterDeletion = true;
        } else {
            // MD does not show insertions, so run and afterDeletion stay as they are and matches
            // on both sides add up to one number.
            ++nm;
        }
    }
    flush();
    // Written even when 0, as MD must end with a number.
    md += QByteArray::number(run);
    appendCigar(cigar, n - 1 - lastSeq, 'S');

    // Flag 16 marks the reverse strand; POS counts from 1, while firstRef counts from 0.
    line += '\t' + QByteArray::number(reverse ? 16 : 0) + '\t' + readName(placement.contigName) +
        '\t' + QByteArray::number(firstRef + 1) + '\t' + QByteArray::number(placement.mapq) + '\t' +
        cigar + "\t*\t0\t0\t" + seq + '\t' + qual + "\tNM:i:" + QByteArray::number(nm) +
        "\tMD:Z:" + md + group + '\n';
    return line;
}

QByteArray SamWriter::text(const QVector<Read> &reads, const QVector<ReadGroup> &readGroups,
                           const GenomeAligner &aligner, const QString &version,
                           const QString &commandLine)
{
    struct Placed
    {
        int contig;
        int position;
        int order;
    };
    QVector<Placed> order;
    for (int i = 0; i < reads.size(); ++i) {
        const GenomePlacement &placement = reads.at(i).placement;
        // INT_MAX puts unplaced reads after every contig; the stable sort keeps them, and reads
        // sharing a place, in input order.
        order.append({placement.placed ? placement.contig : INT_MAX,
                      placement.placed ? placement.alignment.refStart : 0, i});
    }
    std::stable_sort(order.begin(), order.end(), [](const Placed &a, const Placed &b) {
        return a.contig != b.contig ? a.contig < b.contig : a.position < b.position;
    });
    QByteArray text = header(aligner.contigs(), readGroups, version, commandLine);
    for (const Placed &placed : qAsConst(order))
        text += record(reads.at(placed.order), aligner);
    return text;
}
