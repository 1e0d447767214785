#ifndef VELUTRA_BASECALLER_H
#define VELUTRA_BASECALLER_H

#include "trace.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>

/// Calls bases and their quality values from the four channel signals alone, without the
/// file's calls or peak locations.
///
/// Calling:
/// 1. Peaks per channel: a sample higher than the one before and not lower than the one after,
///    whose signal falls by prominence (a share of its height) on both sides before it rises
///    above it again, and whose height is at least floorShare of the local envelope (the
///    highest signal of any channel within envelopeWindow samples).
/// 2. The peaks of all channels in sample order; peaks closer than half the expected spacing
///    are one base, the tallest deciding. The expected spacing follows the read: the median
///    distance between neighbouring bases over the spacingWindow bases around each base,
///    estimated twice (once from all peaks, once from the merged ones).
/// 3. Where two bases lie more than 1.5 spacings apart (a run of one letter whose peaks
///    merge, a weak peak), calls are put in at even steps; each is the channel highest there,
///    or N when no channel reaches floorShare of the envelope there.
///
/// Quality: each call gets a raw score from four features of its peak, then the calibration
/// table maps the raw score to a Phred value (fitted on reads whose truth is known):
/// - ratio r: the called channel's height over the highest other channel in the base's cell
///   (half a spacing on each side), from 1 to 100;
/// - spacing deviation d: |distance to the previous base - spacing| + |distance to the next -
///   spacing|, over the spacing;
/// - level l: the called height over the median called height of the 21 bases around it
///   (at most 1);
/// - shape: whether the call stands on a true peak (0) or was put in to fill a gap (1).
/// raw = 12 ln r - 15 d + 8 ln l - 8 shape + 10, rounded and kept within 0..rawScores-1;
/// quality = calibration[raw]. An N call has quality 0.
class BaseCaller
{
public:
    static constexpr double prominence = 0.1;
    static constexpr double floorShare = 0.05;
    static constexpr int envelopeWindow = 300;
    static constexpr int spacingWindow = 40;
    static constexpr int rawScores = 64;
    /// Fewest samples the caller works on; a shorter signal gets no calls.
    static constexpr int minimumSamples = 40;

    /// The features of one call's peak, as the quality is computed from them.
    struct Features
    {
        double ratio = 1.0;
        double deviation = 0.0;
        double level = 1.0;
        bool filled = false;
    };

    struct Result
    {
        QByteArray bases; ///< upper-case A, C, G, T or N
        QVector<int> locations; ///< sample index of each call
        QVector<int> qualities; ///< Phred value of each call
        /// The raw score of each call, before calibration (for fitting the table).
        QVector<int> rawScores;
        QVector<Features> features; ///< of each call (an N call's are the defaults)
        QString failure; ///< why there are no calls; empty when there are
        bool isEmpty() const { return bases.isEmpty(); }
    };

    /// The Phred value of each raw score, rawScores entries, rising.
    static const std::array<int, rawScores> &calibration();

    /// Calls the trace's channels A, C, G and T; a trace lacking one of them, or with fewer
    /// than minimumSamples samples, gets no calls and a failure text.
    static Result call(const Trace &trace);
    /// Calls four signals in the order A, C, G, T (the shortest decides the length).
    static Result call(const std::array<QVector<int>, 4> &channels);

    /// The calls of result as trace records, marked edited or not.
    static QVector<Trace::Call> records(const Result &result, bool edited);
    /// Quality values for the trace's own calls from a call of its signal: each call takes
    /// the quality of the caller's call nearest its location when that call is within half a
    /// spacing and has the same letter; otherwise (another letter, no call near, an N) it
    /// gets 0. Empty when the signal cannot be called.
    static QVector<int> qualitiesFor(const Trace &trace, const Result &result);
    /// For a trace without quality values (none, or all 0): gives its calls the caller's
    /// values, its calls and locations kept. False, with nothing changed, when the trace has
    /// quality values or its signal cannot be called (or gives none of its calls a value).
    static bool supplyQualities(Trace &trace);
    /// Replaces the trace's calls, locations and qualities by the caller's; false, with
    /// nothing changed, when its signal cannot be called.
    static bool callAgain(Trace &trace, bool markEdited);
};

#endif
