#include "traceview.h"

#include "amplitudefit.h"
#include "atomicfile.h"
#include "fastawriter.h"
#include "fastqwriter.h"
#include "logcategories.h"
#include "readsheet.h"
#include "reference.h"
#include "scfwriter.h"
#include "trace.h"
#include "tracefactory.h"
#include "tracepainter.h"
#include "tracepicture.h"
#include "tracepyramid.h"
#include "tsvwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScroller>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kScrollAnimationMs = 500;
constexpr int kWheelNotch = 120; // eighths of a degree
constexpr int kWheelNotchPixels = 60; // scrolled along the read per notch
constexpr double kWheelSamplesLimit = 1e9; // far beyond any read, well inside an int
// A base brought into view by the keyboard stands at least this share of the width from the
// edge, so that its neighbours show too.
constexpr double kKeyboardScrollMargin = 0.1;
// The curves fitted to the height stop this far under the baseline of the position numbers.
constexpr int kCurveTopGap = 4; // pixels
// The position numbers stand on this many rows of the band height.
constexpr int kRowsAboveCurves = 3;
// Below this scale (pixels per sample) a pixel column spans whole blocks of samples of the
// pyramid (see RangeExtremes), and the paint finds each column's extremes in them.
constexpr float kPyramidScale = 1.0f / 64;

// A scroll target worked out in 64 bits, brought back into the int range of the scroll bar.
int clampedToInt(qint64 value)
{
    return int(qBound<qint64>(INT_MIN, value, INT_MAX));
}

// The margins of a PDF page.
constexpr qreal kPdfMarginMm = 10.0;

// The letters a typed key may set a call to: the upper-case IUPAC nucleotide codes.
char callLetter(const QKeyEvent *event)
{
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return 0;
    const QString text = event->text();
    if (text.size() != 1)
        return 0;
    const QChar letter = text.at(0).toUpper();
    if (letter.unicode() > 0x7f ||
        !QByteArrayLiteral("ACGTURYSWKMBDHVN").contains(letter.toLatin1()))
        return 0;
    return letter.toLatin1();
}

} // namespace

TraceView::TraceView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mScrollAnimation = new QPropertyAnimation(horizontalScrollBar(), "value", this);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    setAcceptDrops(true);
}

// Out of line: the trace's destructor is known here.
TraceView::~TraceView() = default;

void TraceView::setFilename(const QString &filename)
{
    std::unique_ptr<Trace> trace(TraceFactory::createTrace(filename));
    // A file of no known type changes nothing, so the name still names the file shown.
    if (trace)
        setTrace(std::move(trace), filename);
}

void TraceView::setTrace(Trace *trace)
{
    if (!trace)
        return;
    if (trace == mTrace.get()) {
        // The trace shown, handed over again: only what depends on its content is renewed.
        showTrace();
        emit readChanged();
        return;
    }
    setTrace(std::unique_ptr<Trace>(trace), QString());
}

void TraceView::setTrace(std::unique_ptr<Trace> trace, const QString &filename)
{
    if (!trace)
        return;
    // The trace replaced before this one goes; the one replaced now stays, see the class
    // comment.
    mReplacedTrace = std::move(mTrace);
    mTrace = std::move(trace);
    mFilename = filename;
    // The selection a new read finds is none the user made in it; it is kept as far as the
    // read reaches, so that what is selected is what is drawn (and what Delete cuts).
    mSelectionChosen = false;
    if (mTrace->isValid()) {
        const int n = mTrace->baseCount();
        if (qint64(mSelection.pos) + mSelection.length > n) {
            mSelection.pos = qBound(0, mSelection.pos, n - 1);
            mSelection.length = qBound(0, mSelection.length, n - mSelection.pos);
        }
    }
    showTrace();
    emit readChanged();
}

void TraceView::releaseReplacedTrace()
{
    mReplacedTrace.reset();
}

void TraceView::announceTraceChange()
{
    emit readChanged();
}

void TraceView::showTrace()
{
    traceChanged();
    if (mTrace->isValid()) {
        setEnabled(true);
        viewport()->update();
        updateScrollbar();
    } else {
        qCritical() << "void TraceView::setTrace(Trace*)" << tr("Cannot read the file");
        setEnabled(false);
        viewport()->update();
    }
}

bool TraceView::isValid() const
{
    return mTrace && mTrace->isValid();
}

void TraceView::showQuality(bool shown)
{
    mQualityShown = shown;
    viewport()->update();
}

void TraceView::showAminoAcid(bool shown)
{
    mAminoAcidShown = shown;
    viewport()->update();
}

void TraceView::showTrimmed(bool shown)
{
    mTrimmedShown = shown;
    viewport()->update();
}

void TraceView::showSelection(bool shown)
{
    mSelectionShown = shown;
    viewport()->update();
}

QualityTrimmer::Range TraceView::keptRange() const
{
    if (!isValid())
        return {};
    return mFacts.keptRange;
}

void TraceView::traceChanged()
{
    mFacts = PaintParameters::TraceFacts::of(mTrace.get());
    mPyramid.reset();
    // Cuts and reverse complements change the signal; the fit follows.
    mFitReference = mTrace ? AmplitudeFit::referenceHeight(*mTrace) : 0;
    fitAmplitude();
    // A track names bases of the trace it was made for: after any change it is out of date
    // until its owner makes it again. So are the secondary calls.
    mReferenceTrack = ReferenceTrack();
    mSecondaryCalls.clear();
}

void TraceView::setSecondaryCalls(const QVector<SecondaryCaller::Call> &calls)
{
    mSecondaryCalls = calls;
    viewport()->update();
}

void TraceView::setReferenceTrack(const ReferenceTrack &track)
{
    mReferenceTrack = track;
    // A reference band moves the bands down and takes its row from the curves.
    fitAmplitude();
    viewport()->update();
}

void TraceView::setFeatureTrack(const FeatureTrack &track)
{
    mFeatureTrack = track;
    viewport()->setMouseTracking(!track.isEmpty());
    fitAmplitude();
    viewport()->update();
}

void TraceView::setFrameShift(Sequence::ReadFame frame)
{
    mFrameShift = frame;
    viewport()->update();
}

void TraceView::setScaleFactor(float factor)
{
    mXFactor = factor;
    viewport()->update();
    updateScrollbar();
}

void TraceView::zoomTo(float factor)
{
    // The base the user works on stays put; without one in view, the middle does.
    int x = viewport()->width() / 2;
    if (isValid() && mSelection.pos >= 0 && mSelection.pos < mTrace->baseCount()) {
        const int location = mTrace->baseLocations().at(mSelection.pos);
        if (inView(location, 0))
            x = traceToView(location);
    }
    zoomAt(factor, x);
}

void TraceView::zoomAt(float factor, int x)
{
    // The sample under x, with its fraction, before and after.
    const double anchor = mScrollX + double(x) / double(mXFactor);
    mXFactor = factor;
    viewport()->update();
    updateScrollbar();
    if (isValid() && factor > 0) {
        const double left = anchor - double(x) / double(factor);
        scrollTo(int(qBound<double>(INT_MIN, std::round(left), INT_MAX)), false);
    }
}

float TraceView::wholeReadScale() const
{
    if (!isValid() || mTrace->length() <= 0)
        return 0.0f;
    return float(double(viewport()->width()) / mTrace->length());
}

void TraceView::setFitToHeight(bool on)
{
    mFitToHeight = on;
    fitAmplitude();
}

int TraceView::curveTop() const
{
    return paintParameters().bandOffset() + kRowsAboveCurves * mRowHeight;
}

int TraceView::curveAreaHeight() const
{
    return qMax(0, viewport()->height() - 1 - curveTop() - kCurveTopGap);
}

void TraceView::fitAmplitude()
{
    if (!mFitToHeight || mFitReference <= 0)
        return;
    const int height = curveAreaHeight();
    if (height <= 0)
        return;
    const float factor = float(double(height) / mFitReference);
    if (factor == mYFactor)
        return;
    mYFactor = factor;
    viewport()->update();
    emit amplitudeFitted(factor);
}

void TraceView::setAmplitudeFactor(float factor)
{
    mYFactor = factor;
    viewport()->update();
    updateScrollbar();
}

// ---- Geometry ------------------------------------------------------------------------------

TraceGeometry TraceView::geometry() const
{
    return TraceGeometry(mScrollX, mXFactor, viewport()->width());
}

int TraceView::traceToView(int sample) const
{
    return geometry().toView(sample);
}

int TraceView::traceFromView(int x) const
{
    return geometry().fromView(x);
}

int TraceView::locationFromView(int x) const
{
    if (!isValid())
        return 0;
    return geometry().baseAt(mTrace->shiftBaseLocations(), mTrace->baseLocations().size(),
                             mFacts.boundariesAscend, x);
}

bool TraceView::inView(int sample, int margin) const
{
    return geometry().inView(sample, margin);
}

// ---- Scrolling -----------------------------------------------------------------------------

void TraceView::updateScrollbar()
{
    if (!isValid())
        return;
    const int width = viewport()->width();
    horizontalScrollBar()->setRange(
        0, TraceGeometry::scrollMaximum(mTrace->length(), width, mXFactor));
    horizontalScrollBar()->setPageStep(geometry().wholeVisibleSamples());
}

void TraceView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollbar();
    fitAmplitude();
}

void TraceView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dy)
    mScrollX -= dx;
    viewport()->update();
}

void TraceView::scrollTo(int value, bool animate)
{
    QScrollBar *bar = horizontalScrollBar();
    if (!animate) {
        // A slide still running would carry the bar on to its old target right after this.
        mScrollAnimation->stop();
        bar->setValue(value);
        return;
    }
    mScrollAnimation->stop();
    mScrollAnimation->setStartValue(bar->value());
    mScrollAnimation->setEndValue(value);
    mScrollAnimation->setEasingCurve(QEasingCurve::OutQuint);
    mScrollAnimation->setDuration(kScrollAnimationMs);
    mScrollAnimation->start();
}

// ---- Painting ------------------------------------------------------------------------------

void TraceView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(viewport());
    if (isValid())
        drawAll(&painter);
    else
        drawEmpty(&painter);
}

PaintParameters TraceView::paintParameters() const
{
    PaintParameters parameters;
    parameters.rect = QRect(QPoint(0, 0), viewport()->size());
    parameters.geometry = geometry();
    parameters.yFactor = mYFactor;
    parameters.rowHeight = mRowHeight;
    parameters.selectionPos = mSelection.pos;
    parameters.selectionLength = mSelection.length;
    parameters.highlight = palette().color(QPalette::Highlight);
    parameters.layers = PaintParameters::Bases | PaintParameters::Edited |
        PaintParameters::Positions | PaintParameters::Curves | PaintParameters::Reference |
        PaintParameters::Secondary;
    parameters.reference = &mReferenceTrack;
    parameters.features = &mFeatureTrack;
    parameters.layers |= PaintParameters::Features;
    if (!mSecondaryCalls.isEmpty())
        parameters.secondary = &mSecondaryCalls;
    parameters.layers.setFlag(PaintParameters::Selection, mSelectionShown);
    parameters.layers.setFlag(PaintParameters::AminoAcid, mAminoAcidShown);
    parameters.layers.setFlag(PaintParameters::Quality, mQualityShown);
    parameters.layers.setFlag(PaintParameters::Trimmed, mTrimmedShown);
    parameters.frame = mFrameShift;
    parameters.firstBaseNumber = mFirstBaseNumber;
    // Fitted, about one position in a hundred rises above the area: cut there, not over the
    // letters.
    if (mFitToHeight)
        parameters.curveTop = parameters.bandOffset() + kRowsAboveCurves * mRowHeight;
    parameters.facts = mFacts;
    parameters.meanCellWidth = mFacts.meanCellSamples * static_cast<qreal>(mXFactor);
    // Made once per state of the trace, where it pays: columns of several blocks of samples.
    if (parameters.thinned() && mXFactor < kPyramidScale && isValid()) {
        if (!mPyramid)
            mPyramid = std::make_unique<TracePyramid>(*mTrace);
        parameters.pyramid = mPyramid.get();
    }
    return parameters;
}

void TraceView::drawEmpty(QPainter *painter) const
{
    TracePainter::drawEmpty(painter, paintParameters());
}

void TraceView::drawAll(QPainter *painter) const
{
    TracePainter::drawAll(painter, paintParameters(), mTrace.get());
}

// ---- Selection, clipboard, editing --------------------------------------------------------

void TraceView::setSelection(int pos, int length)
{
    if (!isValid())
        return;
    // In 64 bits: the ends of the int range must clamp like any other value, not overflow.
    const qint64 n = mTrace->baseLocations().size();
    qint64 first = pos;
    qint64 count = length;
    if (count < 0) {
        const qint64 k = -count;
        first = first - k - 1;
        count = k + 2;
    }
    first = qBound<qint64>(0, first, n - 1);
    count = qMin(count, n - first);
    pos = int(first);
    length = int(count);
    mSelection.pos = pos;
    mSelection.length = length;
    mSelectionChosen = true;
    mActiveEnd = -1;

    // A peak location comes from the file and may lie anywhere in the int range.
    scrollTo(
        clampedToInt(qint64(mTrace->baseLocations()[pos]) - horizontalScrollBar()->pageStep() / 2),
        true);
    viewport()->update();
    emit selectionChanged(pos, length);
}

void TraceView::selectAll()
{
    if (!isValid())
        return;
    mSelection.pos = 0;
    mSelection.length = mTrace->sequence().length();
    mSelectionChosen = true;
    viewport()->update();
}

void TraceView::clearSelection()
{
    mSelection.pos = 0;
    mSelection.length = 0;
    mSelectionChosen = true;
    viewport()->update();
    emit selectionChanged(0, 0);
}

void TraceView::copySequence() const
{
    if (!isValid())
        return;
    const QString text =
        mTrace->sequence().mid(mSelection.pos, mSelection.length).toString(Sequence::OneLetter);
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

std::unique_ptr<Trace> TraceView::cutTrace(int pos, int length)
{
    if (!isValid())
        return nullptr;
    std::unique_ptr<Trace> piece(mTrace->cut(pos, length));
    traceChanged();
    clearSelection();
    viewport()->update();
    updateScrollbar();
    return piece;
}

void TraceView::pasteTrace(Trace *trace)
{
    // A cut of every base leaves a trace that is not valid, yet still the one the piece goes
    // back into; refusing it would lose the whole read.
    if (!trace || !mTrace)
        return;
    mTrace->paste(trace);
    traceChanged();
    if (!isValid()) {
        viewport()->update();
        return;
    }
    setEnabled(true);
    setSelection(trace->insertIndex(), trace->baseCount());
    viewport()->update();
    updateScrollbar();
}

void TraceView::revert()
{
    if (!isValid())
        return;
    mTrace->revert();
    traceChanged();
    viewport()->update();
}

// ---- Base calls -----------------------------------------------------------------------------

void TraceView::callsChanged()
{
    traceChanged();
    viewport()->update();
}

bool TraceView::replaceCalls(int pos, const QByteArray &letters)
{
    if (!isValid() || !mTrace->replaceCalls(pos, letters))
        return false;
    callsChanged();
    return true;
}

bool TraceView::restoreCalls(int pos, const QVector<Trace::Call> &records)
{
    if (!isValid() || !mTrace->restoreCalls(pos, records))
        return false;
    callsChanged();
    selectBases(pos, records.size());
    return true;
}

bool TraceView::setCalls(const QVector<Trace::Call> &records)
{
    if (!isValid() || !mTrace->setCalls(records))
        return false;
    callsChanged();
    selectBases(0, 0);
    return true;
}

bool TraceView::insertCall(int index, char letter)
{
    if (!isValid() || !mTrace->insertCall(index, letter))
        return false;
    callsChanged();
    selectBases(index, 1);
    return true;
}

bool TraceView::insertCall(int index, const Trace::Call &record)
{
    if (!isValid() || !mTrace->insertCall(index, record))
        return false;
    callsChanged();
    selectBases(index, 1);
    return true;
}

bool TraceView::removeCall(int index, Trace::Call *removed)
{
    if (!isValid() || !mTrace->removeCall(index, removed))
        return false;
    callsChanged();
    // The next base takes the removed one's place, so that Delete can go on along the read.
    selectBases(qMin(index, mTrace->baseCount() - 1), 1);
    return true;
}

void TraceView::beginInsert()
{
    if (isValid())
        mInsertPending = true;
}

void TraceView::cancelInsert()
{
    if (!mInsertPending)
        return;
    mInsertPending = false;
    emit insertCancelled();
}

int TraceView::insertIndex() const
{
    return mSelection.pos + mSelection.length;
}

void TraceView::selectBases(int pos, int length, int focus)
{
    if (!isValid())
        return;
    const int n = mTrace->baseCount();
    pos = qBound(0, pos, n - 1);
    length = qBound(0, length, n - pos);
    mSelection.pos = pos;
    mSelection.length = length;
    mSelectionChosen = true;
    mActiveEnd = -1;
    if (focus < 0)
        focus = length > 0 ? pos + length - 1 : pos;
    focus = qBound(0, focus, n - 1);

    // Only as far as needed: a view that jumps to every base moved to loses the reader.
    // In 64 bits: a peak location from the file may lie at either end of the int range.
    const qint64 location = mTrace->baseLocations().at(focus);
    const qint64 page = horizontalScrollBar()->pageStep();
    const qint64 margin = qint64(page * kKeyboardScrollMargin);
    const qint64 left = horizontalScrollBar()->value();
    if (location < left + margin)
        scrollTo(clampedToInt(location - margin), false);
    else if (location > left + page - margin)
        scrollTo(clampedToInt(location - page + margin), false);
    viewport()->update();
    emit selectionChanged(pos, length);
}

void TraceView::setFirstBaseNumber(int number)
{
    mFirstBaseNumber = number;
    viewport()->update();
}

void TraceView::extendSelection(int to)
{
    const int n = mTrace->baseCount();
    const int first = mSelection.pos;
    const int last = mSelection.pos + mSelection.length - 1;
    int anchor = first;
    if (mSelection.length == 0)
        anchor = to >= first ? first : first - 1; // a cursor grows from its own edge
    else if (mActiveEnd == first && mSelection.length > 1)
        anchor = last;
    to = qBound(0, to, n - 1);
    anchor = qBound(0, anchor, n - 1);
    selectBases(qMin(anchor, to), qAbs(to - anchor) + 1, to);
    mActiveEnd = to;
}

bool TraceView::navigate(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;
    const bool extend = modifiers == Qt::ShiftModifier;
    const int n = mTrace->baseCount();
    const int first = mSelection.pos;
    const int last = mSelection.pos + mSelection.length - 1;
    const int active = mActiveEnd >= 0 ? mActiveEnd : qMax(first, last);
    switch (event->key()) {
    case Qt::Key_Left:
        if (extend)
            extendSelection(mSelection.length == 0 ? first - 1 : active - 1);
        else
            selectBases(mSelection.length > 1 ? first : first - 1, 1);
        return true;
    case Qt::Key_Right:
        if (extend)
            extendSelection(mSelection.length == 0 ? first : active + 1);
        else
            selectBases(mSelection.length > 1 ? last : (mSelection.length == 0 ? first : first + 1),
                        1);
        return true;
    case Qt::Key_Home:
        if (extend)
            extendSelection(0);
        else
            selectBases(0, 1);
        return true;
    case Qt::Key_End:
        if (extend)
            extendSelection(n - 1);
        else
            selectBases(n - 1, 1);
        return true;
    default:
        return false;
    }
}

// ---- Search --------------------------------------------------------------------------------

void TraceView::search(const QString &expression)
{
    mMatches.clear();
    mCurrentMatch = 0;
    mSearchExpression = expression;
    qCDebug(lcView) << "search" << expression;

    const SearchPattern pattern(expression, mSearchOptions);
    if (pattern.isValid() && !expression.isEmpty() && isValid()) {
        const QByteArray &bytes = mTrace->sequence().byteArray();
        // One character per base, up to the first zero byte, so text offsets are base indexes.
        const QString text = QString::fromLatin1(
            bytes.constData(), static_cast<int>(qstrnlen(bytes.constData(), bytes.size())));
        mMatches = pattern.matches(text);
        if (!mMatches.isEmpty()) {
            mCurrentMatch = 0;
            setSelection(mMatches.first().start, mMatches.first().length);
        }
    }
    if (!pattern.isValid() || expression.isEmpty())
        clearSelection();
    emit matchCountChanged(mMatches.size());
}

void TraceView::setIupacSearch(bool on)
{
    setSearchOption(SearchPattern::IupacCodes, on);
}

void TraceView::setBothStrandsSearch(bool on)
{
    setSearchOption(SearchPattern::BothStrands, on);
}

void TraceView::setSearchOption(SearchPattern::Option option, bool on)
{
    if (mSearchOptions.testFlag(option) == on)
        return;
    mSearchOptions.setFlag(option, on);
    // An empty pattern found nothing before and would only clear the selection now.
    if (!mSearchExpression.isEmpty())
        search(mSearchExpression);
}

void TraceView::selectNextSearch()
{
    if (mMatches.isEmpty())
        return;
    if (mCurrentMatch < mMatches.size() - 1)
        ++mCurrentMatch;
    const SearchPattern::Match &match = mMatches.at(mCurrentMatch);
    setSelection(match.start, match.length);
}

void TraceView::selectPreviousSearch()
{
    if (mMatches.isEmpty())
        return;
    if (mCurrentMatch > 0)
        --mCurrentMatch;
    const SearchPattern::Match &match = mMatches.at(mCurrentMatch);
    setSelection(match.start, match.length);
}

// ---- Input ---------------------------------------------------------------------------------

bool TraceView::event(QEvent *event)
{
    // Delete over one base removes its call here; the window's Delete shortcut ("Remove
    // selection", a cut of the samples) keeps every other selection.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isValid() && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier &&
            mSelection.length == 1) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TraceView::mousePressEvent(QMouseEvent *event)
{
    cancelInsert();
    if (isValid() && event->button() == Qt::LeftButton) {
        const int x = qRound(event->localPos().x());
        const int base = locationFromView(x);
        if (event->modifiers() & Qt::ShiftModifier) {
            const int anchor = mSelection.pos;
            qCDebug(lcView) << "shift-click from" << anchor << "length" << base - anchor + 1;
            setSelection(anchor, base - anchor + 1);
        } else {
            qCDebug(lcView) << "click on base" << base;
            setSelection(base, 1);
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TraceView::mouseMoveEvent(QMouseEvent *event)
{
    if (!mFeatureTrack.isEmpty() && isValid())
        emit pointerMoved(locationFromView(event->pos().x()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TraceView::wheelEvent(QWheelEvent *event)
{
    QPoint angle = event->angleDelta();
    QPoint pixels = event->pixelDelta();
    // With Shift a turn across the read scrolls along it, as a turn along it does.
    const bool along = qAbs(qint64(angle.x())) > qAbs(qint64(angle.y()));
    const bool shifted = event->modifiers() == Qt::ShiftModifier;
    // Turns across the read are left to the parents: the main window zooms with them.
    if (!along && !shifted) {
        event->ignore();
        return;
    }
    if (!along) {
        angle = QPoint(angle.y(), angle.x());
        pixels = QPoint(pixels.y(), pixels.x());
    }
    // A turn along the read scrolls it by the pixels a touchpad reports, or by a fixed width
    // per notch; fractions of a sample add up. Leftward (positive) turns show earlier samples.
    const double moved =
        pixels.x() != 0 ? double(pixels.x()) : double(angle.x()) / kWheelNotch * kWheelNotchPixels;
    mWheelSamples =
        qBound(-kWheelSamplesLimit, mWheelSamples + moved / double(mXFactor), kWheelSamplesLimit);
    const int whole = static_cast<int>(mWheelSamples);
    mWheelSamples -= whole;
    if (whole != 0) {
        scrollTo(clampedToInt(qint64(horizontalScrollBar()->value()) - whole), false);
    }
    event->accept();
}

void TraceView::keyPressEvent(QKeyEvent *event)
{
    if (isValid()) {
        if (const char letter = callLetter(event)) {
            if (mInsertPending) {
                mInsertPending = false;
                emit insertRequested(insertIndex(), letter);
            } else if (mSelection.length > 0) {
                emit callsTyped(mSelection.pos, mSelection.length, letter);
            }
            return;
        }
        // Modifier keys alone (Shift before a letter) keep an insert waiting.
        const bool modifierOnly = event->key() == Qt::Key_Shift ||
            event->key() == Qt::Key_Control || event->key() == Qt::Key_Alt ||
            event->key() == Qt::Key_Meta;
        if (!modifierOnly)
            cancelInsert();
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
            mSelection.length == 1) {
            emit removeRequested(mSelection.pos);
            return;
        }
        if (navigate(event))
            return;
    }
    if (event->key() == Qt::Key_PageUp)
        scrollTo(horizontalScrollBar()->minimum(), true);
    else if (event->key() == Qt::Key_PageDown)
        scrollTo(horizontalScrollBar()->maximum(), true);
    QAbstractScrollArea::keyPressEvent(event);
}

namespace {

// The local file a drag or drop carries; empty when its first URL names no local file, so a
// remote address never reaches the file loader.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return QString();
    return data->urls().first().toLocalFile();
}

} // namespace

void TraceView::dragEnterEvent(QDragEnterEvent *event)
{
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix().toLower();
    // A reference is dropped as a trace is: the window tells them apart.
    if (TraceFactory::suffixes().contains(suffix) || Reference::suffixes().contains(suffix))
        event->acceptProposedAction();
}

void TraceView::dropEvent(QDropEvent *event)
{
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    // Loading is the window's: it reports what fails and keeps the trace on screen then.
    event->acceptProposedAction();
    emit fileDropped(file);
}

bool TraceView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = baseToolTip(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QString TraceView::baseToolTip(const QPoint &at) const
{
    if (!isValid())
        return QString();
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    const int n = mTrace->baseCount();
    if (shifts.size() != n + 1)
        return QString();
    // Only over the bases: left of the first cell or right of the last there is none.
    const int sample = traceFromView(at.x());
    if (sample < shifts.first() || sample > shifts.last())
        return QString();
    const int base = locationFromView(at.x());
    const int peak = mTrace->baseLocations().at(base);
    QStringList heights;
    for (const QChar letter :
         {QLatin1Char('A'), QLatin1Char('C'), QLatin1Char('G'), QLatin1Char('T')}) {
        const auto channel = mTrace->datas().constFind(letter);
        if (channel == mTrace->datas().constEnd())
            continue;
        const bool inside = peak >= 0 && peak < channel->size();
        heights.append(QStringLiteral("%1 %2").arg(letter).arg(
            inside ? QString::number(channel->at(peak)) : QStringLiteral("-")));
    }
    const QVector<int> &scores = mTrace->baseScores();
    const QString quality =
        base < scores.size() ? QString::number(scores.at(base)) : QStringLiteral("-");
    QString text = tr("Base %1: %2")
                       .arg(qint64(base) + mFirstBaseNumber)
                       .arg(QChar::fromLatin1(mTrace->sequence().at(base)));
    if (mTrace->isEdited(base))
        text += tr(" (edited)");
    return text + QLatin1Char('\n') + tr("Quality %1").arg(quality) + QLatin1Char('\n') +
        heights.join(QStringLiteral("  "));
}

// ---- Export --------------------------------------------------------------------------------

bool TraceView::toPng(const QString &filename) const
{
    return toPng(filename, QFileInfo(filename).suffix().toLower().toLatin1());
}

bool TraceView::toPng(const QString &filename, const QByteArray &format) const
{
    return TracePicture::writeImage(paintParameters(), mTrace.get(), filename, format);
}

bool TraceView::toSvg(const QString &filename) const
{
    return TracePicture::writeSvg(paintParameters(), mTrace.get(), filename);
}

bool TraceView::toCsv(const QString &filename) const
{
    return isValid() && AtomicFile::save(filename, TsvWriter::table(*mTrace));
}

bool TraceView::toFasta(const QString &filename, Sequence::Type type) const
{
    if (!isValid())
        return false;
    const QString name = QFileInfo(filename).baseName();
    if (type == Sequence::Dna)
        return AtomicFile::save(filename, FastaWriter::record(name, mTrace->sequence()));
    if (type == Sequence::Protein)
        return AtomicFile::save(
            filename, FastaWriter::record(name, mTrace->sequence().translate(mFrameShift)));
    return false;
}

bool TraceView::toFastq(const QString &filename) const
{
    return isValid() &&
        AtomicFile::save(filename,
                         FastqWriter::record(QFileInfo(filename).baseName(), mTrace->sequence(),
                                             mTrace->baseScores()));
}

bool TraceView::toScf(const QString &filename) const
{
    if (!isValid())
        return false;
    const QByteArray bytes = ScfWriter::toBytes(*mTrace);
    return !bytes.isEmpty() && AtomicFile::save(filename, bytes);
}

bool TraceView::toPdf(const QString &filename) const
{
    return toPdf(filename, {});
}

bool TraceView::toPdf(const QString &filename,
                      const std::function<bool(int page, int pages)> &progress) const
{
    if (!isValid())
        return false;
    const ReadSheet sheet(*this, QFileInfo(mFilename).fileName());
    return AtomicFile::save(filename, [&sheet, &progress](QIODevice *device) {
        QPdfWriter writer(device);
        writer.setTitle(QStringLiteral("Sanger trace file"));
        writer.setCreator(QCoreApplication::applicationName());
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                        QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                        QPageLayout::Millimeter));
        return sheet.print(&writer, progress);
    });
}
