#include "referencecontroller.h"

#include "codingconsequence.h"
#include "featuretrack.h"
#include "readaligner.h"
#include "trace.h"
#include "traceview.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QStringList>

namespace {

// Positions in the status bar are read by people: 1,234 rather than 1234, in one form for
// every user, as the batch table and the README give them.
QString number(int value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

QString qualities(const QVector<int> &values)
{
    QStringList texts;
    for (const int q : values)
        texts << (q < 0 ? QStringLiteral("?") : QString::number(q));
    return texts.join(QLatin1Char(' '));
}

} // namespace

ReferenceController::ReferenceController(TraceView *view, QWidget *dialogParent)
    : QObject(dialogParent)
    , mView(view)
    , mDialogParent(dialogParent)
{
    mLoadAction = new QAction(tr("Load reference..."), this);
    mLoadAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(mLoadAction, &QAction::triggered, this, &ReferenceController::chooseReference);
    mCircularAction = new QAction(tr("Circular reference"), this);
    mCircularAction->setCheckable(true);
    connect(mCircularAction, &QAction::toggled, this, &ReferenceController::setCircular);
    mClearAction = new QAction(tr("Clear reference"), this);
    connect(mClearAction, &QAction::triggered, this, &ReferenceController::clearReference);
    mNextAction = new QAction(tr("Next difference"), this);
    mNextAction->setShortcut(QKeySequence(Qt::Key_F8));
    connect(mNextAction, &QAction::triggered, this, &ReferenceController::nextDifference);
    mPreviousAction = new QAction(tr("Previous difference"), this);
    mPreviousAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    connect(mPreviousAction, &QAction::triggered, this, &ReferenceController::previousDifference);
    mAlignment.failure = tr("no reference");
    updateActions();
    // Over an annotated reference the status bar names the features under the pointer.
    connect(mView, &TraceView::pointerMoved, this, [this](int index) {
        const QStringList names = mView->featureTrack().namesAt(index);
        const int position = mTrack.refPos(index);
        if (names.isEmpty() || position <= 0)
            return;
        emit message(tr("ref %1: %2").arg(number(position), names.join(QStringLiteral(", "))));
    });
}

QString ReferenceController::readFile() const
{
    return mView->filename();
}

void ReferenceController::addFileActions(QMenu *menu)
{
    menu->addAction(mLoadAction);
    menu->addAction(mCircularAction);
    menu->addAction(mClearAction);
}

void ReferenceController::addEditActions(QMenu *menu)
{
    menu->addAction(mNextAction);
    menu->addAction(mPreviousAction);
}

bool ReferenceController::loadReference(const QString &path)
{
    QString error;
    Reference reference = Reference::load(path, &error);
    if (reference.isNull()) {
        QMessageBox::critical(mDialogParent, tr("Error reading"), error, QMessageBox::Ok);
        return false;
    }
    // A GenBank map says itself that it is circular; the switch follows it.
    reference.setCircular(mCircularAction->isChecked() || reference.isCircular());
    mReference = reference;
    mReferenceFile = path;
    if (reference.isCircular())
        mCircularAction->setChecked(true);
    realign();
    return true;
}

void ReferenceController::takeReferenceOf(const ReferenceController &other)
{
    mReference = other.mReference;
    mReferenceFile = other.mReferenceFile;
    // The reference already has the switch's state, so the toggle aligns nothing by itself.
    mCircularAction->setChecked(other.mCircularAction->isChecked());
    realign();
}

bool ReferenceController::openIfReference(const QString &path)
{
    if (!Reference::isFastaFile(path) && !Reference::isGenBankFile(path))
        return false;
    loadReference(path);
    return true;
}

void ReferenceController::chooseReference()
{
    QStringList patterns;
    for (const QString &suffix : Reference::suffixes())
        patterns << QStringLiteral("*.") + suffix;
    const QString filters = tr("FASTA files (%1)").arg(patterns.join(QLatin1Char(' '))) +
        QStringLiteral(";;") + tr("GenBank maps (*.gb *.gbk *.genbank)") +
        QStringLiteral(";;") + tr("All files (*)");
    const QString start = mReferenceFile.isEmpty()
        ? (mView->filename().isEmpty() ? QString() : QFileInfo(mView->filename()).path())
        : QFileInfo(mReferenceFile).path();
    const QString path =
        QFileDialog::getOpenFileName(mDialogParent, tr("Load reference"), start, filters);
    if (!path.isEmpty())
        loadReference(path);
}

void ReferenceController::clearReference()
{
    mReference = Reference();
    mReferenceFile.clear();
    realign();
    emit message(tr("No reference"));
}

void ReferenceController::setCircular(bool circular)
{
    if (mCircularAction->isChecked() != circular)
        mCircularAction->setChecked(circular); // toggled() comes back here
    if (mReference.isNull() || mReference.isCircular() == circular)
        return;
    mReference.setCircular(circular);
    realign();
}

void ReferenceController::realign()
{
    mCurrent = -1;
    const Trace *trace = mView->trace();
    if (mReference.isNull()) {
        mAlignment = ReadAlignment();
        mAlignment.failure = tr("no reference");
    } else if (!trace || !mView->isValid()) {
        mAlignment = ReadAlignment();
        mAlignment.failure = tr("no read");
    } else {
        mAlignment = ReadAligner(mReference).align(*trace);
    }
    mTrack = trace ? ReferenceTrack(mAlignment, mReference.bases(), trace->baseCount())
                   : ReferenceTrack();
    mView->setReferenceTrack(mTrack);
    mView->setFeatureTrack(trace ? FeatureTrack(mReference, mAlignment, mTrack) : FeatureTrack());
    updateActions();
    emit alignmentChanged();
    if (!mReference.isNull() && trace && !mAlignment.aligned)
        emit message(
            tr("The read does not align to %1: %2").arg(mReference.name(), mAlignment.failure));
}

void ReferenceController::selectDifference(int index)
{
    if (index < 0 || index >= mAlignment.differences.size())
        return;
    mCurrent = index;
    mView->setSelection(mTrack.differenceStart(index), mTrack.differenceLength(index));
    emit differenceSelected(index);
    QString text = describe(mAlignment.differences.at(index));
    const QString consequence = CodingConsequence::describe(
        CodingConsequence::of(mReference, mAlignment.differences.at(index)));
    if (!consequence.isEmpty())
        text += QStringLiteral("; ") + consequence;
    emit message(text);
}

void ReferenceController::nextDifference()
{
    const QVector<int> &order = mTrack.order();
    const int at = order.indexOf(mCurrent);
    const bool current = at >= 0 &&
        mView->currentSelection().pos == mTrack.differenceStart(mCurrent) &&
        mView->currentSelection().length == mTrack.differenceLength(mCurrent);
    int next = -1;
    if (current)
        next = at + 1 < order.size() ? order.at(at + 1) : mCurrent;
    else
        next = mTrack.nextDifference(mView->currentSelection().pos - 1);
    if (next < 0 && !order.isEmpty())
        next = order.last();
    selectDifference(next);
}

void ReferenceController::previousDifference()
{
    const QVector<int> &order = mTrack.order();
    const int at = order.indexOf(mCurrent);
    const bool current = at >= 0 &&
        mView->currentSelection().pos == mTrack.differenceStart(mCurrent) &&
        mView->currentSelection().length == mTrack.differenceLength(mCurrent);
    int previous = -1;
    if (current)
        previous = at > 0 ? order.at(at - 1) : mCurrent;
    else
        previous = mTrack.previousDifference(mView->currentSelection().pos);
    if (previous < 0 && !order.isEmpty())
        previous = order.first();
    selectDifference(previous);
}

QString ReferenceController::describe(const ReadAlignment::Difference &d)
{
    const QString q = qualities(d.qualities);
    const QString ref = QString::fromLatin1(d.refBases);
    const QString read = QString::fromLatin1(d.readBases);
    switch (d.kind) {
    case ReadAlignment::Insertion:
        return tr("ref %1^%2 + %3, Q %4").arg(number(d.refPos), number(d.refPos + 1), read, q);
    case ReadAlignment::Deletion:
        return tr("ref %1 %2 deleted, Q %3").arg(number(d.refPos), ref, q);
    case ReadAlignment::Substitution:
    case ReadAlignment::Ambiguity:
        break;
    }
    return tr("ref %1 %2 \u2192 %3, Q %4").arg(number(d.refPos), ref, read, q);
}

void ReferenceController::updateActions()
{
    mClearAction->setEnabled(!mReference.isNull());
    const bool any = mAlignment.aligned && !mAlignment.differences.isEmpty();
    mNextAction->setEnabled(any);
    mPreviousAction->setEnabled(any);
}
