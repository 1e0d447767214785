/*
 * Precomputes what an annotated reference shows over each called base of a read, so that the
 * lookups only index arrays. The constructor first maps codon middles to amino acids, then walks
 * the read's bases and finds the feature and the codon at each one's reference position. All the
 * arrays share the base's index in the read.
 */
#include "featuretrack.h"

#include "codingconsequence.h"

#include <QHash>

namespace {

bool covers(const SequenceFeature &feature, int position)
{
    for (const SequenceFeature::Segment &s : feature.segments) {
        if (position >= s.start && position <= s.end)
            return true;
    }
    return false;
}

int spanOf(const SequenceFeature &feature)
{
    // Gaps between segments do not count: 10..19 and 30..34 give 10 + 5 = 15, not 25.
    int n = 0;
    for (const SequenceFeature::Segment &s : feature.segments)
        n += s.end - s.start + 1;
    return n;
}

} // namespace

FeatureTrack::FeatureTrack(const Reference &reference, const ReadAlignment &alignment,
                           const ReferenceTrack &track)
    : mFeatures(reference.features())
{
    const int n = track.baseCount();
    mRefPos.resize(n);
    mFeature.fill(-1, n);
    mAlong.fill(true, n);
    mAminoAcids = QByteArray(n, '\0');
    // The arrays already hold n entries, so lookups on this empty track still answer: no feature,
    // no amino acid, no names.
    if (mFeatures.isEmpty() || !alignment.aligned)
        return;
    const bool readReverse = alignment.strand == Sequence::Reverse;

    // The middle base of each codon of each CDS: reference index -> amino acid.
    QHash<int, char> middles;
    for (const SequenceFeature &f : qAsConst(mFeatures)) {
        if (!CodingConsequence::isCoding(f))
            continue;
        const QVector<int> indexes = f.baseIndexes();
        const QByteArray protein = CodingConsequence::translate(reference, f);
        const int frame = f.codonStart() - 1;
        for (int k = 0; k < protein.size(); ++k) {
            // A codon start of 2 gives frame 1, so codon 0 has its middle at entry 2 of indexes.
            // Where coding features overlap, the first to claim a base keeps it.
            const int middle = frame + 3 * k + 1;
            if (middle < indexes.size() && !middles.contains(indexes.at(middle)))
                middles.insert(indexes.at(middle), protein.at(k));
        }
    }

    for (int i = 0; i < n; ++i) {
        const int position = track.refPos(i);
        mRefPos[i] = position;
        if (position <= 0)
            continue;
        int best = -1;
        for (int f = 0; f < mFeatures.size(); ++f) {
            const SequenceFeature &feature = mFeatures.at(f);
            if (feature.type == QLatin1String("source") || !covers(feature, position))
                continue;
            // Strictly shorter, so of equal spans the earlier feature stays.
            if (best < 0 || spanOf(feature) < spanOf(mFeatures.at(best)))
                best = f;
        }
        mFeature[i] = best;
        if (best >= 0) {
            mEmpty = false;
            // Two reversals cancel: a reverse feature on a reverse read points along it.
            mAlong[i] = (mFeatures.at(best).strand() == Sequence::Reverse) == readReverse;
        }
        // Independent of the feature chosen above, so a shorter feature over a CDS does not hide
        // its translation. The map is 0-based, position 1-based.
        const auto it = middles.constFind(position - 1);
        if (it != middles.constEnd()) {
            mAminoAcids[i] = it.value();
            mHasTranslation = true;
            mEmpty = false;
        }
    }
}

int FeatureTrack::feature(int index) const
{
    return index >= 0 && index < mFeature.size() ? mFeature.at(index) : -1;
}

bool FeatureTrack::pointsAlong(int index) const
{
    return index < 0 || index >= mAlong.size() || mAlong.at(index);
}

char FeatureTrack::aminoAcid(int index) const
{
    return index >= 0 && index < mAminoAcids.size() ? mAminoAcids.at(index) : '\0';
}

QStringList FeatureTrack::namesAt(int index) const
{
    QStringList names;
    if (index < 0 || index >= mRefPos.size() || mRefPos.at(index) <= 0)
        return names;
    for (const SequenceFeature &f : mFeatures) {
        if (f.type != QLatin1String("source") && covers(f, mRefPos.at(index)))
            names += QStringLiteral("%1 (%2)").arg(f.label(), f.type);
    }
    return names;
}
