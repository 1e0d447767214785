#ifndef VELUTRA_SECONDARYCALLER_H
#define VELUTRA_SECONDARYCALLER_H

#include "channelpeaks.h"

#include <QVector>

class Trace;

/// Secondary peaks under the called bases. The primary of a base is the channel of its called
/// letter (the highest channel when the call is N or an ambiguity code), the secondary the
/// highest other channel; a base is mixed when secondary / primary reaches the ratio and the
/// secondary is a true peak (ChannelPeaks).
class SecondaryCaller
{
public:
    static constexpr double defaultRatio = 0.33;

    /// The call of one base.
    struct Call
    {
        char called = 'N'; ///< the letter of the read
        char primary = 'N'; ///< A, C, G or T; N when no channel has signal there
        char secondary = 0; ///< A, C, G or T; 0 when no other channel has a peak in the cell
        int primaryHeight = 0; ///< signal units
        int secondaryHeight = 0; ///< signal units; 0 without a secondary
        int primaryLocation = -1; ///< sample index of the primary peak; -1 for none
        int secondaryLocation = -1; ///< sample index of the secondary peak; -1 for none
        double ratio = 0; ///< secondaryHeight / primaryHeight; 0 without either; may exceed 1
        bool mixed = false;
        char code = 'N'; ///< IUPAC code of primary and secondary when mixed, else the called letter
    };

    /// Whether ratio is one the calls accept: 0 < ratio <= 1.
    static bool isValidRatio(double ratio) { return ratio > 0 && ratio <= 1; }
    /// The IUPAC code of two letters of A, C, G, T (the letter itself when both are equal);
    /// 'N' for any other letter.
    static char ambiguityCode(char first, char second);

    /// One call per base of trace at ratio (see isValidRatio); empty for a trace without bases.
    static QVector<Call> call(const Trace &trace, double ratio = defaultRatio);
    /// The calls from peaks already measured on trace (ChannelPeaks::measure), so a new ratio
    /// needs no new measurement.
    static QVector<Call> call(const Trace &trace, const QVector<ChannelPeaks::Base> &peaks,
                              double ratio);
    /// The read's letters with the ambiguity code at every mixed base.
    static QByteArray mixedSequence(const Trace &trace, const QVector<Call> &calls);
};

#endif
