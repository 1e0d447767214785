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
///    highest signal of any channel within about envelopeWindow samples).
/// 2. The peaks of all channels in sample order; peaks closer than 0.6 of the expected
///    spacing are one base. The expected spacing follows the read: the median distance
///    between neighbouring strong peaks (a quarter of the envelope or more; weak ones in the
///    valleys would make it look narrower) over the spacingWindow peaks around each place,
///    measured again after each of three merges.
/// 3. Each base is called by the channel highest at its place (a tall peak's bleed into
///    another channel does not win it). Where two bases lie more than 1.5 spacings apart (a
///    run of one letter whose peaks merge, a weak peak) calls are put in at even steps, each
///    the channel highest there, or N when none reaches floorShare of the envelope. Calls at
///    the read's ends lower than a tenth of its typical height are noise and go.
///
/// Quality: each call's features (below) give the probability p that it is wrong by a
/// logistic model, p = 1 / (1 + exp(-(w0 + w1 x1 + ... ))), and its quality is the Phred
/// value -10 log10 p, from 1 to highestQuality. The predictors x, in the order of weights():
/// - ln r, r the called channel's height over the highest other channel within a quarter
///   spacing of the call, from 1 to 100;
/// - d, the spacing deviation: (|distance to the previous call - spacing| + |distance to the
///   next - spacing|) / spacing, at most 2;
/// - D, the largest d of the calls within two of it, and ln R, R the smallest r of the calls
///   within three (errors come where the run of peaks breaks down);
/// - ln l, l the called height over the median called height of the 21 calls around it (at
///   most 1);
/// - resolution: how far the called channel falls between the call and its neighbours, as a
///   share of its height (the shallower of the two valleys; merged peaks of a run fall
///   little);
/// - whether the call fills a gap instead of standing on a peak of its own.
/// The weights are fitted on reads of known truth by the calibration program under bench/,
/// which also measures, on reads held out of each fit, the observed error in each quality
/// bin against the predicted one. An N call has quality 0.
class BaseCaller
{
public:
    static constexpr double prominence = 0.1;
    static constexpr double floorShare = 0.05;
    static constexpr int envelopeWindow = 300;
    static constexpr int spacingWindow = 40;
    static constexpr int highestQuality = 50;
    static constexpr int predictorCount = 11;
    /// Fewest samples the caller works on; a shorter signal gets no calls.
    static constexpr int minimumSamples = 40;

    /// The features of one call's peak, as the quality is computed from them.
    struct Features
    {
        double ratio = 1.0;
        double deviation = 0.0;
        double neighbourDeviation = 0.0;
        double neighbourRatio = 1.0;
        double level = 1.0;
        double resolution = 1.0;
        bool filled = false;
        double surroundingRatio = 1.0;
        double surroundingDeviation = 0.0;
        double decay = 1.0;
    };

    struct Result
    {
        QByteArray bases; ///< upper-case A, C, G, T or N
        QVector<int> locations; ///< sample index of each call
        QVector<int> qualities; ///< Phred value of each call
        QVector<Features> features; ///< of each call (an N call's are the defaults)
        QString failure; ///< why there are no calls; empty when there are
        bool isEmpty() const { return bases.isEmpty(); }
    };

    /// The model's weights, predictorCount of them, the constant first.
    static const std::array<double, predictorCount> &weights();
    /// The predictors of a call's features, the constant 1 first.
    static std::array<double, predictorCount> predictors(const Features &features);
    /// The probability that a call of these features is wrong under weights w.
    static double errorProbability(const Features &features,
                                   const std::array<double, predictorCount> &w);
    /// The quality value of an error probability.
    static int phred(double errorProbability);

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
