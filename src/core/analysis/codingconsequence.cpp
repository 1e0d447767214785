/*
 * Works out what a difference does to the protein of each coding feature it touches. layOut()
 * writes the feature's bases in reading order together with a map from reference index to coding
 * offset; consequenceIn() uses the map to apply the difference to a copy of those bases; compare()
 * translates both and names the change from the residues that differ. Coordinates change along the
 * way: refPos is 1-based on the reference, offsets are 0-based in the coding bases, and reported
 * codons are 1-based from the frame. of() runs this for each feature and tries ambiguity codes
 * base by base.
 */
#include "codingconsequence.h"

#include "iupaccode.h"
#include "proteinalphabet.h"
#include "reference.h"
#include "sequencefeature.h"

#include <QHash>

#include <algorithm>

namespace {

// A coding feature laid out in its reading order.
struct CodingSequence
{
    QVector<int> indexes; ///< 0-based reference index of each coding base
    QVector<bool> reverse; ///< whether that base is read on the complementary strand
    QByteArray bases; ///< the bases as read
    QHash<int, int> offsetOf; ///< reference index -> first offset in bases
    int frame = 0; ///< offset of the first codon
    int table = 1;
    bool startCodon = true; ///< the first codon is read as a start
};

// Walks the segments in their listed order, so the coding bases follow the feature's own joining
// of its parts.
CodingSequence layOut(const Reference &reference, const SequenceFeature &feature)
{
    CodingSequence cds;
    const QByteArray &ref = reference.bases();
    for (const SequenceFeature::Segment &s : feature.segments) {
        for (int k = 0; k <= s.end - s.start; ++k) {
            // A reverse segment is read from its end: 10 to 12 visits 12, 11, 10, with each base
            // complemented.
            const int position = s.reverse ? s.end - k : s.start + k;
            const int index = position - 1;
            // Positions outside the reference are skipped without leaving a hole, so the offsets
            // stay consecutive.
            if (index < 0 || index >= ref.size())
                continue;
            cds.offsetOf.insert(index, cds.indexes.size());
            cds.indexes.append(index);
            cds.reverse.append(s.reverse);
            const char base = ref.at(index);
            cds.bases.append(s.reverse ? IupacCode::complement(base) : base);
        }
    }
    // codonStart() counts from 1, the frame from 0.
    cds.frame = feature.codonStart() - 1;
    cds.table = feature.translationTable();
    // A feature whose start is cut off, or whose first codon begins at a later base, does not
    // begin with its real start codon, so its first codon is translated like any other.
    cds.startCodon = !feature.partialStart() && cds.frame == 0;
    return cds;
}

// Translates whole codons only: 11 bases from frame 1 give codons at 1, 4 and 7 and leave one base
// over. It does not halt at a stop, so '*' can stand in the middle of the result and residues
// after it still take part in comparisons.
QByteArray translateBases(const QByteArray &bases, int frame, int table, bool startCodon)
{
    QByteArray protein;
    for (int i = frame; i + 3 <= bases.size(); i += 3)
        protein.append(
            ProteinAlphabet::translate(bases.constData() + i, table, startCodon && i == frame));
    return protein;
}

// The stop stays "*", and a residue without a name becomes Xaa.
QString three(char aa)
{
    if (aa == '*')
        return QStringLiteral("*");
    const QString name = ProteinAlphabet::name(uchar(aa));
    return name.isEmpty() ? QStringLiteral("Xaa") : name;
}

QString threes(const QByteArray &protein)
{
    QString text;
    for (const char aa : protein)
        text += three(aa);
    return text;
}

char letterAt(const QByteArray &bytes, int i, char fallback)
{
    return i >= 0 && i < bytes.size() ? bytes.at(i) : fallback;
}

char upperCase(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The consequence of the coding sequence changing from before to after, bases counted in
// codons from cds.frame; changedOffset is the first coding offset the difference touches.
bool compare(const CodingSequence &cds, const QByteArray &after, int changedOffset,
             bool inFrameLength, CodingConsequence *out)
{
    // Both sides use the same frame, table and start rule, so any difference in the proteins comes
    // from the bases.
    const QByteArray p = translateBases(cds.bases, cds.frame, cds.table, cds.startCodon);
    const QByteArray q = translateBases(after, cds.frame, cds.table, cds.startCodon);
    // A base before the first codon changes no codon.
    if (changedOffset < cds.frame && after.size() == cds.bases.size())
        return false;
    // A length change in front of the first codon still moves the codons after it, so it is
    // counted from the first codon on.
    changedOffset = std::max(changedOffset, cds.frame);
    const int changedCodon = (changedOffset - cds.frame) / 3;
    // The length of the common start, which is also the 0-based index of the first residue that
    // differs.
    int pre = 0;
    while (pre < p.size() && pre < q.size() && p.at(pre) == q.at(pre))
        ++pre;
    if (!inFrameLength) {
        // A frameshift is named after the first residue that really changes, which may come after
        // the codon that was hit. If the old protein is unchanged to its end, there is nothing to
        // report.
        if (pre >= p.size())
            return false; // past the last whole codon
        out->kind = CodingConsequence::Frameshift;
        out->codon = pre + 1;
        // Only a first codon that is a start (read as Met) can be lost as one.
        if (pre == 0 && cds.startCodon && !p.isEmpty() && p.at(0) == 'M') {
            out->kind = CodingConsequence::StartLost;
            out->protein = QStringLiteral("p.Met1?");
        } else {
            out->protein = QStringLiteral("p.%1%2fs").arg(three(p.at(pre))).arg(pre + 1);
        }
        return true;
    }
    if (pre == p.size() && pre == q.size()) {
        // The change lies in the one or two bases left over after the last whole codon, which
        // translate to nothing.
        if (changedCodon >= p.size())
            return false;
        // With equal proteins the codon comes from the offset that was touched: offset 5 in frame
        // 0 gives 5 / 3 = 1, hence codon 2.
        out->kind = CodingConsequence::Synonymous;
        out->codon = changedCodon + 1;
        out->protein =
            QStringLiteral("p.%1%2=").arg(three(p.at(changedCodon))).arg(changedCodon + 1);
        return true;
    }
    // The common end, limited to what the common start has left so that the two never overlap. For
    // MAAK becoming MAAAK, pre is 3 and suf is 1: nothing is removed and one A is added, placed
    // after the last A of the repeat.
    int suf = 0;
    while (suf < p.size() - pre && suf < q.size() - pre &&
           p.at(p.size() - 1 - suf) == q.at(q.size() - 1 - suf))
        ++suf;
    const QByteArray removed = p.mid(pre, p.size() - suf - pre);
    const QByteArray added = q.mid(pre, q.size() - suf - pre);
    out->codon = pre + 1;
    // Tested before the other kinds, so that a lost start is not reported as a missense change or
    // a deletion.
    if (pre == 0 && cds.startCodon && !p.isEmpty() && p.at(0) == 'M' &&
        (added.isEmpty() || added.at(0) != 'M')) {
        out->kind = CodingConsequence::StartLost;
        out->protein = QStringLiteral("p.Met1?");
        return true;
    }
    if (removed.size() == 1 && added.size() == 1) {
        const char was = removed.at(0);
        const char now = added.at(0);
        // The lost stop comes first; the position of the next stop is not worked out, hence
        // "ext*?".
        if (was == '*') {
            out->kind = CodingConsequence::StopLost;
            out->protein = QStringLiteral("p.*%1%2ext*?").arg(pre + 1).arg(three(now));
        } else if (now == '*') {
            out->kind = CodingConsequence::Nonsense;
            out->protein = QStringLiteral("p.%1%2*").arg(three(was)).arg(pre + 1);
        } else {
            out->kind = CodingConsequence::Missense;
            out->protein = QStringLiteral("p.%1%2%3").arg(three(was)).arg(pre + 1).arg(three(now));
        }
        return true;
    }
    // The residue at which the change begins; X when the change lies past the end of the old
    // protein.
    const QString first = QStringLiteral("%1%2").arg(three(letterAt(p, pre, 'X'))).arg(pre + 1);
    if (removed.isEmpty()) {
        out->kind = CodingConsequence::InFrameInsertion;
        // An insertion at either end has a residue on one side only, so it is named by that single
        // position.
        if (pre == 0 || pre >= p.size()) {
            out->protein = QStringLiteral("p.%1ins%2").arg(first, threes(added));
        } else {
            out->protein = QStringLiteral("p.%1%2_%3ins%4")
                               .arg(three(p.at(pre - 1)))
                               .arg(pre)
                               .arg(first, threes(added));
            // For an insertion between two residues the codon is that of the residue before it: in
            // MAAK becoming MAAAK the text is p.Ala3_Lys4insAla and the codon 3.
            out->codon = pre;
        }
        return true;
    }
    // With pre 4 and three residues removed, the span runs from residue 5 to residue 7 (4 + 3).
    const QString span = removed.size() == 1
        ? first
        : QStringLiteral("%1_%2%3").arg(first, three(removed.back())).arg(pre + removed.size());
    if (added.isEmpty()) {
        out->kind = CodingConsequence::InFrameDeletion;
        out->protein = QStringLiteral("p.%1del").arg(span);
        return true;
    }
    // Residues were both removed and added. A stop that appears only among the added ones makes it
    // nonsense; otherwise the change in the number of bases tells insertion from deletion.
    out->kind = added.contains('*') && !removed.contains('*')
        ? CodingConsequence::Nonsense
        : (after.size() > cds.bases.size() ? CodingConsequence::InFrameInsertion
                                           : CodingConsequence::InFrameDeletion);
    out->protein = QStringLiteral("p.%1delins%2").arg(span, threes(added));
    return true;
}

// The consequence in one feature of a difference whose read letters are all single bases.
bool consequenceIn(const Reference &reference, const CodingSequence &cds,
                   const ReadAlignment::Difference &d, CodingConsequence *out)
{
    const int length = reference.length();
    const int index = d.refPos - 1;
    switch (d.kind) {
    case ReadAlignment::Substitution:
    case ReadAlignment::Ambiguity: {
        // A base outside the coding segments, for instance in an intron, is not in the map and has
        // no consequence here.
        const auto it = cds.offsetOf.constFind(index);
        if (it == cds.offsetOf.constEnd() || d.readBases.isEmpty())
            return false;
        const int offset = it.value();
        const char base = upperCase(d.readBases.at(0));
        QByteArray after = cds.bases;
        // Read letters stand on the reference strand, so they are complemented where the feature
        // is read in reverse.
        after[offset] = cds.reverse.at(offset) ? IupacCode::complement(base) : base;
        return compare(cds, after, offset, true, out);
    }
    case ReadAlignment::Insertion: {
        // The inserted bases lie between index and next; after the last base of a circular
        // reference, next is the first.
        const int next = reference.isCircular() ? (index + 1) % length : index + 1;
        const auto a = cds.offsetOf.constFind(index);
        const auto b = cds.offsetOf.constFind(next);
        // Both neighbours must be coding and follow each other in reading order. An insertion at
        // the edge of a segment usually fails this and is not judged.
        if (a == cds.offsetOf.constEnd() || b == cds.offsetOf.constEnd() ||
            std::abs(a.value() - b.value()) != 1)
            return false;
        // On a reverse segment the next reference base has the lower offset. With 10 to 12 read in
        // reverse, an insertion after position 11 lies between offsets 1 (position 11) and 0
        // (position 12), so the reverse-complemented bases go in at offset 1.
        const int before = std::min(a.value(), b.value());
        QByteArray inserted = d.readBases.toUpper();
        if (cds.reverse.at(before))
            inserted = IupacCode::reverseComplement(inserted);
        QByteArray after = cds.bases;
        after.insert(before + 1, inserted);
        return compare(cds, after, before + 1, inserted.size() % 3 == 0, out);
    }
    case ReadAlignment::Deletion: {
        // Only the deleted bases that are coding are collected, and their number decides the
        // frame: a deletion of 5 bases with 3 inside the feature is in frame.
        QVector<int> offsets;
        for (int k = 0; k < d.refBases.size(); ++k) {
            int i = index + k;
            if (reference.isCircular() && length > 0)
                i %= length;
            const auto it = cds.offsetOf.constFind(i);
            if (it != cds.offsetOf.constEnd())
                offsets.append(it.value());
        }
        if (offsets.isEmpty())
            return false;
        // Reverse segments deliver the offsets in falling order. They are sorted so that removal
        // can run from the back, where taking out a base leaves the offsets still to come valid,
        // and so that the first one is the lowest.
        std::sort(offsets.begin(), offsets.end());
        QByteArray after = cds.bases;
        for (int k = offsets.size() - 1; k >= 0; --k)
            after.remove(offsets.at(k), 1);
        return compare(cds, after, offsets.first(), offsets.size() % 3 == 0, out);
    }
    }
    return false;
}

} // namespace

QString CodingConsequence::kindName(Kind kind)
{
    switch (kind) {
    case Synonymous:
        return QStringLiteral("synonymous");
    case Missense:
        return QStringLiteral("missense");
    case Nonsense:
        return QStringLiteral("nonsense");
    case StartLost:
        return QStringLiteral("start lost");
    case StopLost:
        return QStringLiteral("stop lost");
    case InFrameInsertion:
        return QStringLiteral("in-frame insertion");
    case InFrameDeletion:
        return QStringLiteral("in-frame deletion");
    case Frameshift:
        return QStringLiteral("frameshift");
    case Uncertain:
        return QStringLiteral("uncertain");
    }
    return QString();
}

QString CodingConsequence::text() const
{
    return QStringLiteral("%1: %2 %3").arg(feature, kindName(kind), protein);
}

bool CodingConsequence::isCoding(const SequenceFeature &feature)
{
    return feature.type == QLatin1String("CDS") && !feature.segments.isEmpty();
}

// The protein of the unchanged reference, laid out just as of() does it, so its residue numbers
// agree with the reported codons.
QByteArray CodingConsequence::translate(const Reference &reference, const SequenceFeature &feature)
{
    const CodingSequence cds = layOut(reference, feature);
    return translateBases(cds.bases, cds.frame, cds.table, cds.startCodon);
}

QVector<CodingConsequence> CodingConsequence::of(const Reference &reference,
                                                 const ReadAlignment::Difference &difference)
{
    QVector<CodingConsequence> consequences;
    for (const SequenceFeature &feature : reference.features()) {
        if (!isCoding(feature))
            continue;
        const CodingSequence cds = layOut(reference, feature);
        CodingConsequence consequence;
        consequence.feature = feature.label();
        // Letters other than A, C, G, T or the gap sign, in either case, need the base-by-base
        // treatment below.
        const bool ambiguous = difference.kind == ReadAlignment::Ambiguity ||
            std::any_of(difference.readBases.begin(), difference.readBases.end(), [](char c) {
                                   const char u = upperCase(c);
                                   return u != 'A' && u != 'C' && u != 'G' && u != 'T' && u != '-';
                               });
        if (!ambiguous) {
            if (consequenceIn(reference, cds, difference, &consequence))
                consequences.append(consequence);
            continue;
        }
        // An ambiguity code: the consequence when every base it stands for agrees.
        if (difference.kind != ReadAlignment::Substitution &&
            difference.kind != ReadAlignment::Ambiguity)
            continue;
        // The set of bases the code stands for, as bits; only the first letter is looked at, since
        // a substitution or ambiguity covers one base.
        const unsigned char set = IupacCode::bases(letterAt(difference.readBases, 0, 'N'));
        QVector<CodingConsequence> each;
        // The reference base itself may be in the set. R over a reference A tries A, which is
        // synonymous, and G; if G changes the residue, the two disagree.
        for (const char base : {'A', 'C', 'G', 'T'}) {
            if (!(set & IupacCode::bases(base)))
                continue;
            ReadAlignment::Difference one = difference;
            one.readBases = QByteArray(1, base);
            CodingConsequence c = consequence;
            if (consequenceIn(reference, cds, one, &c))
                each.append(c);
        }
        // Empty when the position is not coding or lies outside the whole codons.
        if (each.isEmpty())
            continue;
        // Agreement is judged by the protein text, so different bases that lead to the same
        // residue count as one outcome.
        const bool agree = std::all_of(each.begin(), each.end(), [&](const CodingConsequence &c) {
            return c.protein == each.first().protein;
        });
        if (agree) {
            consequences.append(each.first());
            continue;
        }
        // The lookup cannot fail here: each has an entry only if consequenceIn() found this same
        // index. The offset is not below the frame either, because compare() rejects such a
        // substitution.
        const auto it = cds.offsetOf.constFind(difference.refPos - 1);
        const int codon = (it.value() - cds.frame) / 3;
        const QByteArray protein = translateBases(cds.bases, cds.frame, cds.table, cds.startCodon);
        consequence.kind = Uncertain;
        consequence.codon = codon + 1;
        consequence.protein =
            QStringLiteral("p.%1%2?").arg(three(letterAt(protein, codon, 'X'))).arg(codon + 1);
        consequences.append(consequence);
    }
    return consequences;
}

// No consequences give an empty string.
QString CodingConsequence::describe(const QVector<CodingConsequence> &consequences)
{
    QStringList texts;
    for (const CodingConsequence &c : consequences)
        texts += c.text();
    return texts.join(QStringLiteral("; "));
}
