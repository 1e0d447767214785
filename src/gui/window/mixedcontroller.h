#ifndef VELUTRA_MIXEDCONTROLLER_H
#define VELUTRA_MIXEDCONTROLLER_H

#include "alleleseparator.h"
#include "channelpeaks.h"
#include "secondarycaller.h"

#include <QObject>
#include <QString>
#include <QVector>

class AllelesPanelWidget;
class MainWindow;
class QAction;
class QDoubleSpinBox;
class QMenu;
class Trace;

/// The mixed positions of one window's read: the secondary peaks under its bases at the ratio
/// of the spin box (a setting), marked in the view when "Show secondary peaks" is on, stepped
/// through with "Next mixed base" and "Previous mixed base", put into the read as ambiguity
/// codes by "Call mixed bases" (one undoable step), and the two alleles of a heterozygous
/// insertion or deletion, found by "Separate alleles" and shown in the Alleles panel.
///
/// The peaks are measured again after every change of the read (a load, an edit, an undo); a
/// new ratio only makes the calls again.
class MixedController : public QObject
{
    Q_OBJECT
public:
    /// Settings: whether the secondary peaks are shown, and the ratio.
    static constexpr const char *shownSettingKey = "secondary/shown";
    static constexpr const char *ratioSettingKey = "secondary/ratio";

    /// Works on the window's view and undo stack, shows alleles in panel.
    MixedController(MainWindow *window, AllelesPanelWidget *panel);

    /// The calls of the read shown at ratio(); empty without a valid read.
    const QVector<SecondaryCaller::Call> &calls() const { return mCalls; }
    /// The ratio from which a base is mixed (0 < ratio <= 1).
    double ratio() const { return mRatio; }
    /// The spin box that sets the ratio, for the window's status bar.
    QDoubleSpinBox *ratioBox() const { return mRatioBox; }
    /// Whether the view marks the mixed bases.
    bool secondaryShown() const;

    /// Adds "Show secondary peaks", "Next mixed base", "Previous mixed base" and "Separate
    /// alleles" to menu.
    void addViewActions(QMenu *menu);
    /// Adds "Call mixed bases" to menu.
    void addEditActions(QMenu *menu);
    QAction *showAction() const { return mShowAction; }
    QAction *nextAction() const { return mNextAction; }
    QAction *previousAction() const { return mPreviousAction; }
    QAction *callAction() const { return mCallAction; }
    QAction *separateAction() const { return mSeparateAction; }

    /// The status text of mixed base index of trace, numbered from firstNumber: "base 214: C/T,
    /// secondary T at 0.57, Q 38" (its two letters, the secondary's ratio, its quality; no
    /// quality for a read without one).
    static QString describe(const Trace &trace, int index, const SecondaryCaller::Call &call,
                            int firstNumber);

public slots:
    /// Measures the peaks of the read shown again and makes its calls.
    void refresh();
    /// Sets the ratio (clamped to the spin box's range), stores it and makes the calls again.
    void setRatio(double ratio);
    /// Marks the mixed bases in the view or not; stored.
    void showSecondary(bool shown);
    /// Selects the first mixed base after the selection's first base (from the read's start
    /// while the user has selected nothing) and scrolls to it, with its secondary in the status
    /// bar; stays where it is after the last one.
    void nextMixedBase();
    /// Selects the last mixed base before the selection's first base (from the read's end
    /// while the user has selected nothing); stays before the first.
    void previousMixedBase();
    /// Puts the ambiguity code into the call of every mixed base whose call is not that code
    /// yet, as one undoable step; a message when there is none.
    void callMixedBases();
    /// Separates the alleles of the read shown and shows them in the Alleles panel.
    void separateAlleles();
    /// The window's reference changed: alleles shown are separated again against it.
    void referenceChanged();

signals:
    /// A text for the status bar.
    void message(const QString &text);
    /// The panel has a new result: the window shows it.
    void allelesSeparated();

private:
    void recall();
    /// The alleles of the read shown, against the window's reference when there is one.
    AlleleSeparator::Result alleles() const;
    void stepTo(int index);

    MainWindow *mWindow;
    AllelesPanelWidget *mPanel;
    QVector<ChannelPeaks::Base> mPeaks;
    QVector<SecondaryCaller::Call> mCalls;
    double mRatio = SecondaryCaller::defaultRatio;
    QDoubleSpinBox *mRatioBox = nullptr;
    QAction *mShowAction = nullptr;
    QAction *mNextAction = nullptr;
    QAction *mPreviousAction = nullptr;
    QAction *mCallAction = nullptr;
    QAction *mSeparateAction = nullptr;
};

#endif
