#ifndef VELUTRA_BASEEDITANALYSIS_H
#define VELUTRA_BASEEDITANALYSIS_H

#include "editanalysis.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>

class Trace;

/// Base-editing fractions along a guide's protospacer: at each guide position the share of each
/// base's peak height among the four, on the guide's strand, and whether a base other than the
/// guide's stands above the background. The background of a base is its share where it is not
/// called: at the same guide position of a control read when there is one, plus the spread of
/// the control's (or, without a control, the read's own) uncalled shares around the guide.
class BaseEditAnalysis
{
public:
    struct Settings
    {
        /// Mismatches allowed when the guide is looked for: edited positions may be called as
        /// the edited base.
        int maxMismatches = 3;
        /// Bases on either side of the guide whose uncalled shares make the background.
        int backgroundFlank = 100;
        /// A share must exceed the background's mean by this many standard deviations...
        double deviations = 3.0;
        /// ...and by at least this many percentage points.
        double minExcess = 2.0;
        /// The editing window, 1-based positions of the guide as written: only there is a
        /// position called edited (the shares are given at every position). 0 for the guide's
        /// last position.
        int windowFrom = 1;
        int windowTo = 0;
    };

    struct Position
    {
        int position = 0; ///< 1..guide length, 5' to 3' of the guide as written
        int readIndex = 0; ///< the edited read's base index
        char reference = 'N'; ///< the guide's base
        std::array<double, 4> shares {}; ///< percent of A, C, G, T on the guide's strand
        std::array<double, 4> threshold {}; ///< percent above which a base counts as edited
        bool significant = false;
    };

    struct Result
    {
        QString error; ///< one line when there is no result
        GuideSite site; ///< in the edited read
        QVector<Position> positions;
        bool ok() const { return error.isEmpty(); }
    };

    static Result analyse(const Trace &edited, const QByteArray &guide, const Trace *control,
                          const Settings &settings);
    static Result analyse(const Trace &edited, const QByteArray &guide,
                          const Trace *control = nullptr)
    {
        return analyse(edited, guide, control, Settings());
    }
};

#endif
