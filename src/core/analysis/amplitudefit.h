#ifndef VELUTRA_AMPLITUDEFIT_H
#define VELUTRA_AMPLITUDEFIT_H

class Trace;

/// The amplitude at which a read's peaks fill the height of the curves.
///
/// The tallest of the four channels is taken at every sample, and the top 1% of those heights
/// are left out: one dye blob or a few saturated samples then do not flatten the whole read.
class AmplitudeFit
{
public:
    /// Fraction of the sample positions whose tallest channel may rise above the fitted height.
    static constexpr double ignoredFraction = 0.01;

    /// The signal height that the fit brings to the top, in signal units: the tallest channel
    /// at each sample, the top ignoredFraction of them left out; 0 without samples.
    static int referenceHeight(const Trace &trace);
    /// As referenceHeight(trace), over the samples first to last (inclusive, clamped to the
    /// trace's) alone: the peaks of the stretch shown; 0 when none lies there.
    static int referenceHeight(const Trace &trace, int first, int last);
    /// Pixels per signal unit that bring referenceHeight() to heightPx pixels; 0 when the read
    /// has no positive signal or heightPx is not positive (there is nothing to fit).
    static double amplitude(const Trace &trace, int heightPx);
};

#endif
