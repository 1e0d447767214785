#ifndef VELUTRA_TRACEPAINTER_H
#define VELUTRA_TRACEPAINTER_H

#include "paintparameters.h"

class QPainter;
class Trace;

/// Paints a trace as the trace view shows it, into any painter: the viewport, an image, an SVG
/// file. Each layer is one routine of the same shape that reads only the parameters and the
/// trace; drawAll runs them from one table, in their order (see kLayers in the source), so a new
/// layer is one routine and one row.
///
/// Coordinates are pixels relative to the painter's origin, parameters.rect the picture.
class TracePainter
{
public:
    /// A layer routine. Routines of the curve area find y counting upward from the bottom row.
    using LayerRoutine = void (*)(QPainter *painter, const PaintParameters &parameters,
                                  const Trace &trace);

    /// Fills the picture white, turns on antialiasing, and, when trace is valid, draws every
    /// layer that parameters switch on.
    static void drawAll(QPainter *painter, const PaintParameters &parameters, const Trace *trace);
    /// The "Open trace file ..." text of an empty view, centred in the picture.
    static void drawEmpty(QPainter *painter, const PaintParameters &parameters);

    /// The band of called bases: one shaded cell per base, its letter in the letter's colour.
    static void drawBases(QPainter *painter, const PaintParameters &parameters, const Trace &trace);
    /// The calls changed by hand: their cells tinted, their letters bold and underlined.
    static void drawEdited(QPainter *painter, const PaintParameters &parameters,
                           const Trace &trace);
    /// Base numbers every 10 bases (fewer where they would crowd).
    static void drawPositions(QPainter *painter, const PaintParameters &parameters,
                              const Trace &trace);
    /// The selected bases as a tinted rectangle in a solid frame; a solid line for an empty
    /// selection (the cursor).
    static void drawSelection(QPainter *painter, const PaintParameters &parameters,
                              const Trace &trace);
    /// The codon band in the parameters' reading frame.
    static void drawAminoAcid(QPainter *painter, const PaintParameters &parameters,
                              const Trace &trace);
    /// The channel curves; y counts upward from the bottom row.
    static void drawTraces(QPainter *painter, const PaintParameters &parameters,
                           const Trace &trace);
    /// The quality profile, five pixels per unit of score; y counts upward from the bottom row.
    static void drawConfident(QPainter *painter, const PaintParameters &parameters,
                              const Trace &trace);
    /// The reference band: over each base of the alignment the reference's letter, plain where
    /// it matches and on a strong colour where it differs ('-' over a base the reference
    /// lacks), and a mark on the boundary where the read lacks reference bases.
    static void drawReference(QPainter *painter, const PaintParameters &parameters,
                              const Trace &trace);
    /// The secondary peaks of the mixed bases: the secondary letter small at the foot of the
    /// base's cell in the letter's colour (a strip of that colour where letters are too narrow
    /// to read), and a tick of that colour over the secondary peak on its curve.
    /// The feature band under the reference band (a cell per base in the colour of its
    /// feature, the label at the start of each run, an arrow at its end on the feature's
    /// strand) and the translation band under it (each amino acid over its codon's middle
    /// base).
    static void drawFeatures(QPainter *painter, const PaintParameters &parameters,
                             const Trace &trace);
    static void drawSecondary(QPainter *painter, const PaintParameters &parameters,
                              const Trace &trace);
    /// The grey shade over the bases outside the kept range, laid over every other layer.
    static void drawTrimmed(QPainter *painter, const PaintParameters &parameters,
                            const Trace &trace);
};

#endif
