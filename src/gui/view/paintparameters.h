#ifndef VELUTRA_PAINTPARAMETERS_H
#define VELUTRA_PAINTPARAMETERS_H

#include "featuretrack.h"
#include "qualitytrimmer.h"
#include "referencetrack.h"
#include "secondarycaller.h"
#include "sequence.h"
#include "tracegeometry.h"

#include <QColor>
#include <QFlags>
#include <QRect>

class Trace;
class TracePyramid;

/// Everything one paint of a trace reads besides the trace itself, made once per paint: the
/// picture's rectangle, where the samples fall, the amplitude, the selection, which layers are
/// on, the reading frame, and what is known of the trace ahead of time. A layer routine reads
/// only this value and the trace, so the window, its exports and the command line's pictures
/// draw alike from the same state.
struct PaintParameters
{
    /// The layers, in the order they are drawn.
    enum Layer {
        Bases = 0x01, ///< the band of called bases along the top
        Edited = 0x80, ///< the calls changed by hand, marked over their cells in the base band
        Positions = 0x02, ///< base numbers under the bands
        Selection = 0x04, ///< the selected bases, or the cursor
        AminoAcid = 0x08, ///< the codon band under the base band
        Curves = 0x10, ///< the channel signals
        Quality = 0x20, ///< the quality profile over the curves
        Trimmed = 0x40, ///< the grey shade over the bases that trimming cuts
        /// The reference band over the base band, drawn when a reference track is given; the
        /// base band, the codon band and the numbers then stand one row lower.
        Reference = 0x100,
        /// The secondary peaks of the mixed bases, drawn when calls are given: the secondary
        /// letter small under the called one in the base band, a tick over the peak.
        Secondary = 0x200,
        /// Under the reference band, for an annotated reference: the feature band (each
        /// feature's cells with its label and an arrow on its strand) and, for a CDS, the
        /// translation band (each amino acid over its codon's middle base).
        Features = 0x400,
    };
    Q_DECLARE_FLAGS(Layers, Layer)

    /// How much of a trace narrower than the pixels is drawn.
    enum Detail {
        /// At scales under 0.5 pixels a sample (more than two samples a pixel column), each curve
        /// goes through the lowest and the highest of the samples in each pixel column (in
        /// their order), and is drawn by CurveRaster where the painter draws pixels; base
        /// cells and codon boxes that start in one column are drawn as one, and so are the
        /// quality steps of bases that stand in one column. The cost follows the pixels, not
        /// the read. From 0.5 pixels a sample on, and for cells and steps a pixel or more
        /// apart, the same as Every (see thinned()).
        PerPixel,
        /// One vertex per sample, one cell per base, one step per base, however many fall into
        /// one pixel column.
        Every,
    };

    /// What a paint uses of a trace that only changes with the trace: made once per change of
    /// the trace, not once per frame.
    struct TraceFacts
    {
        /// Whether the boundaries (shiftBaseLocations) and the base locations ascend; real
        /// files can hold peaks out of order, and then the layers visit every base.
        bool boundariesAscend = true;
        bool locationsAscend = true;
        /// The bases that quality trimming at the default cutoff keeps.
        QualityTrimmer::Range keptRange;
        /// Mean width of a base cell in samples over the whole trace; 0 without cells.
        qreal meanCellSamples = 0;

        /// The facts of trace (defaults for a null trace).
        static TraceFacts of(const Trace *trace);
    };

    /// The picture: (0, 0, w, h) in pixels, relative to the painter's origin.
    QRect rect;
    /// Left-edge sample, pixels per sample, and the picture's width.
    TraceGeometry geometry;
    /// Pixels per unit of channel signal.
    float yFactor = 0.1f;
    /// Height in pixels of the base band; the codon band and the numbers stand in multiples.
    int rowHeight = 25;
    /// The selected bases: the first one and their number.
    int selectionPos = 0;
    int selectionLength = 0;
    /// Colour of the selection (the palette's highlight).
    QColor highlight;
    Layers layers = Layers(Bases | Edited | Positions | Selection | AminoAcid | Curves | Quality |
                           Reference | Features);
    /// The channel curves and the quality profile are cut off above this row (pixels from the
    /// top), so that what is taller than their area does not run over the bands; 0 lets them
    /// rise over everything.
    int curveTop = 0;
    /// The number the position labels give the first base: 0, or 1 when bases count from 1.
    int firstBaseNumber = 0;
    /// Reading frame of the codon band.
    Sequence::ReadFame frame = Sequence::FrameOne;
    Detail detail = PerPixel;
    TraceFacts facts;
    /// Mean width of a base cell in pixels (facts.meanCellSamples x the scale); the bands
    /// and the numbers choose their level of detail by it, so that it holds while scrolling.
    qreal meanCellWidth = 0;

    /// The parameters of a picture of size pixels of trace, scale xFactor pixels per sample,
    /// with scrollX at the left edge and the given layers; every other value as a fresh view
    /// has it.
    static PaintParameters picture(const Trace *trace, const QSize &size, float xFactor,
                                   int scrollX, Layers layers);
    /// What the reference band shows over the read's bases; null for none. Not owned.
    const ReferenceTrack *reference = nullptr;
    /// What the feature and translation bands show over the read's bases; null for none. Not
    /// owned.
    const FeatureTrack *features = nullptr;
    /// The secondary calls of the trace's bases (SecondaryCaller); null for none. Not owned.
    const QVector<SecondaryCaller::Call> *secondary = nullptr;
    /// The extremes of the trace's channels and scores over blocks, made for the trace painted;
    /// null to find them sample by sample. The same picture either way. Not owned.
    const TracePyramid *pyramid = nullptr;

    /// Whether layer is on.
    bool shows(Layer layer) const { return layers.testFlag(layer); }
    /// Whether the reference band is drawn: its layer on and a track to draw.
    bool showsReference() const { return shows(Reference) && reference && !reference->isEmpty(); }
    /// The rows of the feature band and the translation band under the reference band: 0, 1
    /// or 2.
    int featureRows() const
    {
        if (!showsReference() || !shows(Features) || !features || features->isEmpty())
            return 0;
        return features->hasTranslation() ? 2 : 1;
    }
    /// How far the base band and the bands under it stand below the top: one row under the
    /// reference band and a row for each band of features, none without it.
    int bandOffset() const { return showsReference() ? rowHeight * (1 + featureRows()) : 0; }
    /// Scales in pixels per sample from which every sample, cell and step is drawn, whatever
    /// the detail: below, more than two samples share a pixel column.
    static constexpr float kEverySampleFrom = 0.5f;
    /// Whether this paint thins curves, cells and steps to the pixels (see PerPixel).
    bool thinned() const { return detail == PerPixel && geometry.xFactor() < kEverySampleFrom; }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PaintParameters::Layers)

#endif
