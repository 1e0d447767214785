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
        emit message(
            tr("ref %1: %2")
                .arg(number(position + int(contigOffset())), names.join(QStringLiteral(", "))));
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

QString ReferenceController::referenceName() const
{
    if (!mGenomeFile.isEmpty() && mReference.isNull())
        return QFileInfo(mGenomeFile).fileName();
    return mReference.name();
}

bool ReferenceController::loadReference(const QString &path)
{
    // A genome is not read whole nor aligned base by base: the read is placed on it.
    if (!Reference::isGenBankFile(path) && GenomePlacer::isGenomeSized(path))
        return loadGenome(path);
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
    mGenomeFile.clear();
    mPlace = GenomePlacer::Place();
    mPlaceKnown = false;
    if (reference.isCircular())
        mCircularAction->setChecked(true);
    realign();
    // Also when the file came through "Open" or a drop: the user learns what it became.
    emit message(loadedText());
    emit referenceChanged();
    return true;
}

bool ReferenceController::loadGenome(const QString &path)
{
    const Trace *trace = mView->trace();
    GenomePlacer::Place place;
    if (trace && mView->isValid()) {
        place = GenomePlacer::place(path, *trace, mDialogParent);
        if (place.cancelled) {
            emit message(
                tr("Loading the reference %1 was cancelled").arg(QFileInfo(path).fileName()));
            return false;
        }
    }
    mGenomeFile = path;
    mReferenceFile = path;
    mPlace = place;
    mPlaceKnown = trace && mView->isValid();
    mPlacedFor = mView->filename();
    mReference = place.placed ? Reference(place.name(), place.bases) : Reference();
    mCircularAction->setChecked(false);
    realign();
    emit message(loadedText());
    emit referenceChanged();
    return true;
}

void ReferenceController::placeRead()
{
    mPlace = GenomePlacer::place(mGenomeFile, *mView->trace(), mDialogParent);
    mPlaceKnown = true;
    mPlacedFor = mView->filename();
    mReference = mPlace.placed ? Reference(mPlace.name(), mPlace.bases) : Reference();
}

QString ReferenceController::loadedText() const
{
    if (!mGenomeFile.isEmpty()) {
        const QString genome = QFileInfo(mGenomeFile).fileName();
        if (mAlignment.aligned)
            return tr("Reference %1 loaded: the read lies at %2. ").arg(genome, mReference.name()) +
                alignmentText();
        if (!mView->isValid())
            return tr("Reference %1 loaded: reads are placed on it").arg(genome);
        return tr("Reference %1 loaded. ").arg(genome) + alignmentText();
    }
    const QString loaded =
        tr("Reference %1 loaded: %2 bases").arg(mReference.name(), number(mReference.length()));
    if (mAlignment.aligned || !mView->isValid())
        return loaded;
    return loaded + QStringLiteral(". ") + alignmentText();
}

QString ReferenceController::alignmentText() const
{
    if (!mAlignment.aligned)
        return tr("The read does not align to %1: %2").arg(referenceName(), mAlignment.failure);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return tr("The read aligns to %1 on the %2 strand, identity %3 %, %4 differences")
        .arg(referenceName(),
             mAlignment.strand == Sequence::Reverse ? tr("reverse") : tr("forward"),
             english.toString(mAlignment.identity * 100.0, 'f', 2),
             number(mAlignment.differences.size()));
}

void ReferenceController::takeReferenceOf(const ReferenceController &other)
{
    mReference = other.mReference;
    mReferenceFile = other.mReferenceFile;
    // On a genome the read of this window has a place of its own, found at realign().
    mGenomeFile = other.mGenomeFile;
    mPlace = GenomePlacer::Place();
    mPlaceKnown = false;
    if (!mGenomeFile.isEmpty())
        mReference = Reference();
    // The reference already has the switch's state, so the toggle aligns nothing by itself.
    mCircularAction->setChecked(other.mCircularAction->isChecked());
    realign();
    emit referenceChanged();
}

bool ReferenceController::openIfReference(const QString &path)
{
    // A pipe or a device is no reference, and reading one to tell could wait for ever: the
    // loader of traces refuses it with its words.
    if (!QFileInfo(path).isFile())
        return false;
    // A bgzip-compressed genome ("genome.fa.gz") is known by its name.
    const QString inner = path.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive)
        ? QFileInfo(path.left(path.size() - 3)).suffix().toLower()
        : QString();
    const bool compressedFasta = !inner.isEmpty() && Reference::suffixes().contains(inner);
    if (!compressedFasta && !Reference::isFastaFile(path) && !Reference::isGenBankFile(path))
        return false;
    loadReference(path);
    return true;
}

void ReferenceController::chooseReference()
{
    QStringList patterns;
    for (const QString &suffix : Reference::suffixes())
        patterns << QStringLiteral("*.") + suffix;
    // Genomes are often kept bgzip-compressed.
    for (const QString &suffix : Reference::suffixes())
        patterns << QStringLiteral("*.%1.gz").arg(suffix);
    const QString filters = tr("FASTA files (%1)").arg(patterns.join(QLatin1Char(' '))) +
        QStringLiteral(";;") + tr("GenBank maps (*.gb *.gbk *.genbank)") + QStringLiteral(";;") +
        tr("All files (*)");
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
    mGenomeFile.clear();
    mPlace = GenomePlacer::Place();
    mPlaceKnown = false;
    realign();
    emit message(tr("No reference"));
    emit referenceChanged();
}

void ReferenceController::setCircular(bool circular)
{
    if (mCircularAction->isChecked() != circular)
        mCircularAction->setChecked(circular); // toggled() comes back here
    if (mReference.isNull() || mReference.isCircular() == circular || !mGenomeFile.isEmpty())
        return;
    mReference.setCircular(circular);
    realign();
    // The alignment may be another now, whether or not it worked before.
    if (mView->isValid())
        emit message(alignmentText());
    mFailureShown = mView->isValid() && !mAlignment.aligned;
    emit referenceChanged();
}

void ReferenceController::realign()
{
    mCurrent = -1;
    const Trace *trace = mView->trace();
    const bool genome = !mGenomeFile.isEmpty();
    // A new read on a genome is placed first; an edit keeps the place of its read.
    if (genome && trace && mView->isValid() && (!mPlaceKnown || mPlacedFor != mView->filename()))
        placeRead();
    if (!hasReference()) {
        mAlignment = ReadAlignment();
        mAlignment.failure = tr("no reference");
    } else if (!trace || !mView->isValid()) {
        mAlignment = ReadAlignment();
        mAlignment.failure = tr("no read");
    } else if (genome && !mPlace.placed) {
        mAlignment = ReadAlignment();
        mAlignment.failure = mPlace.failure;
    } else {
        mAlignment = ReadAligner(mReference).align(*trace);
    }
    mTrack = trace ? ReferenceTrack(mAlignment, mReference.bases(), trace->baseCount())
                   : ReferenceTrack();
    mShown = mAlignment.asShown();
    if (const int offset = int(contigOffset())) {
        // Positions on a genome are the contig's, not the stretch's.
        if (mShown.aligned) {
            mShown.refStart += offset;
            mShown.refEnd += offset;
        }
        for (ReadAlignment::Difference &d : mShown.differences)
            d.refPos += offset;
    }
    mView->setReferenceTrack(mTrack);
    mView->setFeatureTrack(trace ? FeatureTrack(mReference, mAlignment, mTrack) : FeatureTrack());
    updateActions();
    emit alignmentChanged();
    const bool checked = !mReference.isNull() && trace && mView->isValid();
    if (checked && !mAlignment.aligned) {
        emit message(alignmentText());
        mFailureShown = true;
    } else if (checked && mFailureShown) {
        // The failure said last is no longer true.
        emit message(alignmentText());
        mFailureShown = false;
    }
}

void ReferenceController::selectDifference(int index)
{
    if (index < 0 || index >= mAlignment.differences.size())
        return;
    mCurrent = index;
    mView->setSelection(mTrack.differenceStart(index), mTrack.differenceLength(index));
    // A letter typed next corrects the base, wherever the difference was chosen from (a row of
    // the panel, which would take the keys otherwise).
    mView->setFocus(Qt::OtherFocusReason);
    emit differenceSelected(index);
    QString text = describe(mShown.differences.at(index), mShown.strand);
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
        next = at + 1 < order.size() ? order.at(at + 1) : -1;
    else if (!mView->selectionChosen())
        next = order.isEmpty() ? -1 : order.first();
    else
        next = mTrack.nextDifference(mView->currentSelection().pos - 1);
    // Past the last one the selection stays, and the status bar says so rather than naming
    // the last one again as if it were new.
    if (next < 0) {
        if (!order.isEmpty())
            emit message(tr("No further difference"));
        return;
    }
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
        previous = at > 0 ? order.at(at - 1) : -1;
    else if (!mView->selectionChosen())
        previous = order.isEmpty() ? -1 : order.last();
    else
        previous = mTrack.previousDifference(mView->currentSelection().pos);
    if (previous < 0) {
        if (!order.isEmpty())
            emit message(tr("No earlier difference"));
        return;
    }
    selectDifference(previous);
}

QString ReferenceController::describe(const ReadAlignment::Difference &d, Sequence::Strand strand)
{
    const QString q = qualities(d.qualities);
    const QString ref = QString::fromLatin1(d.refBases);
    const QString read = QString::fromLatin1(d.readBases);
    // The letters are those of the strand the read is shown on; which one that is, is said.
    const QString side = strand == Sequence::Reverse ? tr(" (reverse strand)") : QString();
    switch (d.kind) {
    case ReadAlignment::Insertion:
        return tr("ref %1^%2 + %3%4, Q %5")
            .arg(number(d.refPos), number(d.refPos + 1), read, side, q);
    case ReadAlignment::Deletion:
        return tr("ref %1 %2 deleted%3, Q %4").arg(number(d.refPos), ref, side, q);
    case ReadAlignment::Substitution:
    case ReadAlignment::Ambiguity:
        break;
    }
    return tr("ref %1 %2 \u2192 %3%4, Q %5").arg(number(d.refPos), ref, read, side, q);
}

void ReferenceController::updateActions()
{
    mClearAction->setEnabled(hasReference());
    mCircularAction->setEnabled(mGenomeFile.isEmpty());
    const bool any = mAlignment.aligned && !mAlignment.differences.isEmpty();
    mNextAction->setEnabled(any);
    mPreviousAction->setEnabled(any);
}
