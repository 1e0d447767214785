/*
 * Answers questions about a feature from its segments and qualifiers, computing each answer afresh
 * on every call. The geometry rests on segments being in reading order: strand() sets the
 * direction expected of their starts, crossesOrigin() looks for a step against it, and start() and
 * end() choose their bounds by that result.
 */
#include "sequencefeature.h"

QString SequenceFeature::qualifier(const QString &name) const
{
    for (const auto &q : qualifiers) {
        // Null is kept for a missing qualifier, so one present without a value comes back empty
        // but not null.
        if (q.first == name)
            return q.second.isNull() ? QStringLiteral("") : q.second;
    }
    return QString();
}

QString SequenceFeature::label() const
{
    for (const char *name : {"label", "gene", "product", "locus_tag", "note"}) {
        const QString value = qualifier(QLatin1String(name));
        if (!value.isEmpty())
            return value;
    }
    return type;
}

Sequence::Strand SequenceFeature::strand() const
{
    if (segments.isEmpty())
        return Sequence::Forward;
    for (const Segment &s : segments) {
        if (!s.reverse)
            return Sequence::Forward;
    }
    return Sequence::Reverse;
}

bool SequenceFeature::crossesOrigin() const
{
    const bool reverse = strand() == Sequence::Reverse;
    for (int i = 1; i < segments.size(); ++i) {
        const int before = segments.at(i - 1).start;
        const int here = segments.at(i).start;
        // Forward parts 90..100 then 1..20 fall from 90 to 1, so they cross; on the reverse strand
        // the crossing shows as a rise, 1 to 90.
        if (reverse ? here > before : here < before)
            return true;
    }
    return false;
}

int SequenceFeature::start() const
{
    if (segments.isEmpty())
        return 0;
    // For those parts this gives start 90 and end 20, where the lowest and highest bounds would
    // give 1 and 100.
    if (crossesOrigin())
        return strand() == Sequence::Reverse ? segments.last().start : segments.first().start;
    int lowest = segments.first().start;
    for (const Segment &s : segments)
        lowest = std::min(lowest, s.start);
    return lowest;
}

int SequenceFeature::end() const
{
    if (segments.isEmpty())
        return 0;
    if (crossesOrigin())
        return strand() == Sequence::Reverse ? segments.first().end : segments.last().end;
    int highest = segments.first().end;
    for (const Segment &s : segments)
        highest = std::max(highest, s.end);
    return highest;
}

QVector<int> SequenceFeature::baseIndexes() const
{
    QVector<int> indexes;
    for (const Segment &s : segments) {
        if (s.reverse) {
            // A reverse part 3..5 yields 4, 3, 2. A site between bases has end = start - 1, so
            // neither loop runs for it.
            for (int p = s.end; p >= s.start; --p)
                indexes.append(p - 1);
        } else {
            for (int p = s.start; p <= s.end; ++p)
                indexes.append(p - 1);
        }
    }
    return indexes;
}

int SequenceFeature::codonStart() const
{
    bool ok = false;
    const int value = qualifier(QStringLiteral("codon_start")).toInt(&ok);
    return ok && value >= 1 && value <= 3 ? value : 1;
}

int SequenceFeature::translationTable() const
{
    bool ok = false;
    const int value = qualifier(QStringLiteral("transl_table")).toInt(&ok);
    // Only the sign is checked, so a positive number that names no known table is returned as it
    // is.
    return ok && value > 0 ? value : 1;
}

bool SequenceFeature::partialStart() const
{
    if (segments.isEmpty())
        return false;
    const Segment &first = segments.first();
    // A reverse part is read from its end downwards, so its partialEnd flag marks the feature's
    // start.
    return first.reverse ? first.partialEnd : first.partialStart;
}

bool SequenceFeature::partialEnd() const
{
    if (segments.isEmpty())
        return false;
    const Segment &last = segments.last();
    return last.reverse ? last.partialStart : last.partialEnd;
}
