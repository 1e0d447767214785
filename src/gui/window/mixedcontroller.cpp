/*
 * Finds the mixed bases of the read shown and lets the user step through them, call them as one
 * undoable edit or split them into alleles. Data flows in two stages: refresh() measures the peaks
 * of the trace into mPeaks, and recall() turns these into mCalls with the current ratio. Stepping,
 * calling and separating all read mCalls, so it has to match the trace by index, and refresh() has
 * to run after the trace changes. The ratio and the show switch are kept in the settings, and a
 * change of either runs recall() alone.
 */
#include "mixedcontroller.h"

#include "alleleseparator.h"
#include "allelespanelwidget.h"
#include "callmixedbasescommand.h"
#include "mainwindow.h"
#include "referencecontroller.h"
#include "traceview.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QSettings>
#include <QUndoStack>

#include <cctype>

namespace {

// The spin box: from where a mixed call still means something to "both peaks alike".
constexpr double minimumRatio = 0.05;
constexpr double maximumRatio = 1.0;
constexpr double ratioStep = 0.01;
// Shared by the spin box and the status texts, so that a ratio reads the same in both.
constexpr int ratioDecimals = 2;

} // namespace

MixedController::MixedController(MainWindow *window, AllelesPanelWidget *panel)
    : QObject(window)
    , mWindow(window)
    , mPanel(panel)
{
    const double stored =
        QSettings().value(QLatin1String(ratioSettingKey), SecondaryCaller::defaultRatio).toDouble();
    // The settings may hold anything: text that is no number becomes 0 and is raised to 0.05, and
    // 3 is lowered to 1.
    mRatio = qBound(minimumRatio, stored, maximumRatio);
    mRatioBox = new QDoubleSpinBox(window);
    mRatioBox->setRange(minimumRatio, maximumRatio);
    mRatioBox->setSingleStep(ratioStep);
    mRatioBox->setDecimals(ratioDecimals);
    mRatioBox->setValue(mRatio);
    mRatioBox->setToolTip(tr("Secondary peak ratio: a base is mixed when its secondary peak "
                             "reaches this share of its primary"));
    mRatioBox->setAccessibleName(tr("Secondary peak ratio"));
    // Connected after setValue, so that filling the box neither writes the settings nor runs
    // recall() during construction.
    connect(mRatioBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &MixedController::setRatio);
}

bool MixedController::secondaryShown() const
{
    // Counts as hidden until addViewActions() has made the action.
    return mShowAction && mShowAction->isChecked();
}

void MixedController::addViewActions(QMenu *menu)
{
    mShowAction = menu->addAction(tr("Show secondary peaks"));
    mShowAction->setCheckable(true);
    // Set before toggled is connected, so that restoring the state does not call showSecondary().
    mShowAction->setChecked(QSettings().value(QLatin1String(shownSettingKey), false).toBool());
    connect(mShowAction, &QAction::toggled, this, &MixedController::showSecondary);
    mNextAction = menu->addAction(tr("Next mixed base"));
    mNextAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(mNextAction, &QAction::triggered, this, &MixedController::nextMixedBase);
    mPreviousAction = menu->addAction(tr("Previous mixed base"));
    mPreviousAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    connect(mPreviousAction, &QAction::triggered, this, &MixedController::previousMixedBase);
    mSeparateAction = menu->addAction(tr("Separate alleles"));
    connect(mSeparateAction, &QAction::triggered, this, &MixedController::separateAlleles);
}

void MixedController::addEditActions(QMenu *menu)
{
    mCallAction = menu->addAction(tr("Call mixed bases"));
    connect(mCallAction, &QAction::triggered, this, &MixedController::callMixedBases);
}

// With index 11, firstNumber 1, peaks A and G and ratio 0.456 the text is "base 12: A/G, secondary
// G at 0.46". The score is added only when the trace has one for this index.
QString MixedController::describe(const Trace &trace, int index, const SecondaryCaller::Call &call,
                                  int firstNumber)
{
    QString text = tr("base %1: %2/%3, secondary %3 at %4")
                       .arg(qint64(index) + firstNumber)
                       .arg(QChar::fromLatin1(call.primary), QChar::fromLatin1(call.secondary))
                       .arg(call.ratio, 0, 'f', ratioDecimals);
    const QVector<int> &scores = trace.baseScores();
    if (index >= 0 && index < scores.size())
        text += tr(", Q %1").arg(scores.at(index));
    return text;
}

void MixedController::refresh()
{
    TraceView *view = mWindow->view();
    mPeaks =
        view->isValid() ? ChannelPeaks::measure(*view->trace()) : QVector<ChannelPeaks::Base>();
    recall();
}

void MixedController::recall()
{
    TraceView *view = mWindow->view();
    // Made even while the secondary peaks are hidden, since the menu commands work on mCalls;
    // hiding them just hands the view an empty list.
    mCalls = view->isValid() && !mPeaks.isEmpty()
        ? SecondaryCaller::call(*view->trace(), mPeaks, mRatio)
        : QVector<SecondaryCaller::Call>();
    view->setSecondaryCalls(secondaryShown() ? mCalls : QVector<SecondaryCaller::Call>());
}

void MixedController::setRatio(double ratio)
{
    ratio = qBound(minimumRatio, ratio, maximumRatio);
    // With the box at 0.30, setRatio(0.40) sets the box and returns; the nested call finds both
    // equal and does the storing and recalling, so that happens once.
    if (!qFuzzyCompare(mRatioBox->value(), ratio)) {
        mRatioBox->setValue(ratio); // valueChanged comes back here
        return;
    }
    mRatio = ratio;
    QSettings().setValue(QLatin1String(ratioSettingKey), ratio);
    recall();
}

// Needs the action made by addViewActions().
void MixedController::showSecondary(bool shown)
{
    QSettings().setValue(QLatin1String(shownSettingKey), shown);
    if (mShowAction->isChecked() != shown)
        mShowAction->setChecked(shown); // toggled() comes back here
    recall();
}

// The index must lie within mCalls; both callers take it from a loop over that list.
void MixedController::stepTo(int index)
{
    TraceView *view = mWindow->view();
    view->setSelection(index, 1);
    // The next key typed is for the base, wherever the command was chosen from.
    view->setFocus(Qt::OtherFocusReason);
    // After the selection's own text, which the selection change has just written.
    emit message(describe(*view->trace(), index, mCalls[index], view->firstBaseNumber()));
}

void MixedController::nextMixedBase()
{
    if (!mWindow->view()->isValid())
        return;
    const TraceView::Selection &selection = mWindow->view()->currentSelection();
    // A cursor (no base selected) stands before the base at its place; the selection a read
    // opens with is no place the user chose.
    int from = selection.length == 0 ? selection.pos : selection.pos + 1;
    if (!mWindow->view()->selectionChosen())
        from = 0;
    // With base 4 selected the search starts at 5, with a cursor at 4 it starts at 4. stepTo()
    // selects the base found, so repeating the command moves on.
    for (int i = std::max(0, from); i < mCalls.size(); ++i) {
        if (mCalls[i].mixed)
            return stepTo(i);
    }
    emit message(tr("No mixed base after this one"));
}

void MixedController::previousMixedBase()
{
    if (!mWindow->view()->isValid())
        return;
    // Without a chosen selection the search starts from the last base. With base 4 selected it
    // starts at 3.
    const int before = mWindow->view()->selectionChosen() ? mWindow->view()->currentSelection().pos
                                                          : int(mCalls.size());
    // The position is capped at the size of mCalls, which may be empty; the loop then does not
    // run.
    for (int i = std::min(before, int(mCalls.size())) - 1; i >= 0; --i) {
        if (mCalls[i].mixed)
            return stepTo(i);
    }
    emit message(tr("No mixed base before this one"));
}

void MixedController::callMixedBases()
{
    if (!mWindow->view()->isValid())
        return;
    QVector<int> bases;
    QByteArray codes;
    for (int i = 0; i < mCalls.size(); ++i) {
        const SecondaryCaller::Call &call = mCalls[i];
        // Bases that already carry their code, in either case, are left out, so running the
        // command twice at one ratio adds no empty undo step.
        if (call.mixed && std::toupper(uchar(call.called)) != call.code) {
            bases.append(i);
            codes.append(call.code);
        }
    }
    if (bases.isEmpty()) {
        emit message(tr("No mixed base to call at ratio %1").arg(mRatio, 0, 'f', ratioDecimals));
        return;
    }
    // Entry i of codes belongs to entry i of bases; the two lists are filled together.
    mWindow->undoStack()->push(new CallMixedBasesCommand(mWindow, bases, codes));
    emit message(bases.size() == 1 ? tr("1 mixed base called")
                                   : tr("%1 mixed bases called").arg(bases.size()));
}

// Dereferences the trace, so callers check isValid() first.
AlleleSeparator::Result MixedController::alleles() const
{
    AlleleSeparator::Result result =
        AlleleSeparator::separate(*mWindow->view()->trace(), mPeaks, mCalls);
    // With a reference loaded, the reference says which allele is which.
    const ReferenceController *reference = mWindow->referenceController();
    if (reference && !reference->reference().isNull())
        result = AlleleSeparator::againstReference(result, reference->reference());
    return result;
}

void MixedController::separateAlleles()
{
    if (!mWindow->view()->isValid())
        return;
    // The panel gets its result before the signal goes out, so receivers find it filled.
    mPanel->setResult(alleles());
    emit allelesSeparated();
}

void MixedController::referenceChanged()
{
    // A result shown was found against the reference before: it is made again against this
    // one, as "Separate alleles" would make it now.
    if (mPanel->hasResult() && mWindow->view()->isValid())
        mPanel->setResult(alleles());
}
