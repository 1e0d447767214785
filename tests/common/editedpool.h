#ifndef VELUTRA_EDITEDPOOL_H
#define VELUTRA_EDITEDPOOL_H

#include "trace.h"

#include <QByteArray>
#include <QVector>

/// The read of an edited cell pool planted into a real read: the read's channels mixed with
/// copies of themselves in which bases are deleted or inserted after a cut, at known shares.
/// Fragments of one length run together, so each allele's bases are put on the read's own peak
/// positions (base i of an allele on the location of the read's base i), each moved as a whole
/// with the samples around its peak.
struct EditedPool
{
    struct Allele
    {
        int cut = 0; ///< bases of the read before the change
        int shift = 0; ///< bases inserted (> 0) or deleted (< 0)
        double share = 0.0; ///< of the pool, 0 to 1
        /// Read bases whose peaks the inserted bases show; a duplication of the bases before
        /// the cut when empty.
        QVector<int> insertedFrom;
    };

    /// The pool: the read's locations, scores and calls; channels the sum of the alleles' at
    /// their shares (the unedited allele takes what the others leave), plus Gaussian noise of
    /// noise times the read's median peak height, from seed.
    static Trace make(const Trace &read, const QVector<Allele> &alleles, double noise,
                      unsigned seed = 1);
    /// An allele's letters.
    static QByteArray letters(const Trace &read, const Allele &allele);
    /// The guide of 20 bases next to an NGG PAM nearest after base from, on the read's strand or,
    /// with reverse, on the other; its cut in cut. Empty when there is none.
    static QByteArray guideNear(const Trace &read, int from, bool reverse, int *cut);
};

#endif
