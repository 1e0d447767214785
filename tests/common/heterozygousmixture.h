#ifndef VELUTRA_HETEROZYGOUSMIXTURE_H
#define VELUTRA_HETEROZYGOUSMIXTURE_H

#include "trace.h"

#include <QByteArray>

/// A read of a heterozygous deletion planted into a real read: the read's channels mixed with a
/// copy of them in which some bases are removed after a chosen base. Fragments of the same
/// length run together, so the copy is moved base by base onto the read's own peak positions
/// (each base of the copy on the location of the base it now follows), not cut as a block of
/// samples whose peaks would drift off the read's as the spacing changes along the run.
struct HeterozygousMixture
{
    /// The mixture: the read's locations, scores and called letters, channels
    /// (1 - fraction) * read + fraction * copy. With calledFromCopy the called letters are the
    /// copy's instead (N where the copy has no base), so the read follows the shorter allele.
    static Trace make(const Trace &read, int afterBase, int removed, double fraction,
                      bool calledFromCopy = false);
    /// The read's letters with bases afterBase + 1 .. afterBase + removed taken out.
    static QByteArray shorterAllele(const Trace &read, int afterBase, int removed);
};

#endif
