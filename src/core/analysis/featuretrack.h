#ifndef VELUTRA_FEATURETRACK_H
#define VELUTRA_FEATURETRACK_H

#include "readalignment.h"
#include "reference.h"
#include "referencetrack.h"

#include <QStringList>
#include <QVector>

/// What the feature band and the translation band show over each called base of a read
/// aligned to an annotated reference: the feature over the base's reference position (the
/// shortest one there, the whole-record "source" left out), whether it points along the read
/// or against it, and for a CDS the amino acid of the codon whose middle base this is, in the
/// frame of the feature.
class FeatureTrack
{
public:
    /// An empty track.
    FeatureTrack() = default;
    /// The track of a read whose alignment to reference gave track.
    FeatureTrack(const Reference &reference, const ReadAlignment &alignment,
                 const ReferenceTrack &track);

    /// Whether there is nothing to show (no features over the read).
    bool isEmpty() const { return mEmpty; }
    /// Whether some base has an amino acid: the translation band is shown.
    bool hasTranslation() const { return mHasTranslation; }
    int baseCount() const { return mFeature.size(); }
    /// The index in features() of the feature shown over base index; -1 for none.
    int feature(int index) const;
    /// Whether that feature points towards the read's later bases.
    bool pointsAlong(int index) const;
    /// The amino acid ('*' for a stop) whose codon has its middle base at index; 0 for none.
    char aminoAcid(int index) const;
    /// The labels of every feature over base index ("bla (CDS)"), for the status bar.
    QStringList namesAt(int index) const;
    const QVector<SequenceFeature> &features() const { return mFeatures; }

private:
    QVector<SequenceFeature> mFeatures;
    QVector<int> mRefPos; ///< 1-based, 0 outside
    QVector<int> mFeature;
    QVector<bool> mAlong;
    QByteArray mAminoAcids;
    bool mEmpty = true;
    bool mHasTranslation = false;
};

#endif
