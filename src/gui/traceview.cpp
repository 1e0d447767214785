#include "traceview.h"

#include "atomicfile.h"
#include "fastawriter.h"
#include "fastqwriter.h"
#include "logcategories.h"
#include "trace.h"
#include "tracecolor.h"
#include "tracefactory.h"
#include "tsvwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QScroller>
#include <QStaticText>
#include <QSvgGenerator>
#include <QUrl>
#include <QVarLengthArray>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Colours and sizes of the layers, in pixels unless stated.
const QColor kGridColor(0xc0, 0xc0, 0xc0);
const QColor kEvenCellColor(0xF5, 0xF5, 0xF5);
const QColor kOddCellColor(0xEA, 0xEA, 0xEA);
const QColor kPositionColor(0xa0, 0xa0, 0xa4);
const QColor kCodonTopColor(0x3F, 0xA2, 0xFC);
const QColor kCodonBottomColor(0x11, 0x5F, 0xBE);
const QColor kQualityColor(0xce, 0xd9, 0xeb);
constexpr qreal kGridPenWidth = 0.5;
constexpr int kBaseFontPixels = 15;
constexpr int kSmallFontPixels = 12;
constexpr int kEmptyFontPixels = 30;
constexpr int kPositionStep = 10; // bases between two position labels
// Margins, in samples, by which a layer reaches past the viewport's edges.
constexpr int kBaseMargin = 10;
constexpr int kCodonMargin = 40;
constexpr int kQualityMargin = 10;
constexpr int kQualityScale = 5; // pixels per unit of quality score
constexpr qreal kQualityFloor = -100.0; // the profile closes below the bottom edge
constexpr int kScrollAnimationMs = 500;

QFont pixelFont(int pixels, int weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A one-line text of a band, laid out once. drawText centres a text on its advance, which is
// about a pixel narrower than QStaticText::size(): centred on the latter, every letter would
// stand half a pixel left of its place.
struct CellText
{
    QStaticText text;
    qreal advance = 0;
};

CellText layOut(const QString &string, const QFont &font)
{
    CellText laidOut;
    laidOut.text.setText(string);
    laidOut.text.setTextFormat(Qt::PlainText);
    laidOut.text.prepare(QTransform(), font);
    laidOut.advance = QFontMetricsF(font).horizontalAdvance(string);
    return laidOut;
}

// Where drawText(rect, Qt::AlignCenter, ...) puts the top left corner of a one-line text.
QPointF centredIn(const QRect &rect, const CellText &text)
{
    return QPointF(rect.x() + (rect.width() - text.advance) / 2,
                   rect.y() + (rect.height() - text.text.size().height()) / 2);
}

// Level of detail of the texts in the two bands. Where a base cell is narrower than a third of
// a letter, each letter is cut to a sliver of itself in its cell, from which no base can be
// told; the codon labels (three letters over three cells) likewise. Such texts are left out:
// below that density they cost more than all the curves together and show nothing. The mean
// cell of the whole trace decides, not the visible part, so texts do not come and go while
// scrolling; traces of 10 to 20 samples a base keep every text down to a scale of about 0.25,
// so the usual stops (2.0, 0.5) draw exactly what they drew before.
constexpr qreal kLegibleCellShare = 1.0 / 3.0;

// Mean width in pixels of a base cell over the whole trace; 0 for a trace without cells.
qreal meanCellWidth(const Trace &trace, float xFactor)
{
    const QVector<int> &shifts = trace.shiftBaseLocations();
    const int n = std::min(trace.baseLocations().size(), shifts.size() - 1);
    if (n < 1)
        return 0;
    return static_cast<qreal>(shifts[n] - shifts[0]) / n * static_cast<qreal>(xFactor);
}

bool bandTextsLegible(const Trace &trace, float xFactor)
{
    const QFontMetricsF metrics(pixelFont(kBaseFontPixels));
    return meanCellWidth(trace, xFactor) >= kLegibleCellShare * metrics.averageCharWidth();
}

// Bases from one drawn position label to the next: kPositionStep times the first of 1, 2, 5,
// 10, 20, 50, ... that keeps labels room pixels apart when neighbours every kPositionStep bases
// lie gap pixels apart; kPositionStep when gap is not positive (bases out of order).
int positionLabelStep(qreal gap, qreal room, int n)
{
    if (gap <= 0)
        return kPositionStep;
    qint64 step = kPositionStep;
    for (qint64 decade = kPositionStep; decade < std::max(n, kPositionStep + 1); decade *= 10) {
        for (int factor : {1, 2, 5}) {
            step = decade * factor;
            if (gap * static_cast<qreal>(step) / kPositionStep >= room)
                return static_cast<int>(step);
        }
    }
    return static_cast<int>(std::min<qint64>(step, INT_MAX));
}

// Fills rects, given in the painter's coordinates, with a brush that does not depend on them,
// without antialiasing. Under a scaling transform (the view's y axis points up) Qt leaves its
// fast rectangle fill for a general path fill that costs ten times as much, so an axis-aligned
// transform is applied here and the rectangles are handed over untransformed.
void fillRects(QPainter *painter, QVector<QRect> &rects, const QBrush &brush)
{
    if (rects.isEmpty())
        return;
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    const QTransform transform = painter->worldTransform();
    if (transform.type() <= QTransform::TxScale) {
        for (QRect &rect : rects)
            rect = transform.mapRect(QRectF(rect)).toRect();
        painter->setWorldTransform(QTransform());
        painter->drawRects(rects.constData(), rects.size());
        painter->setWorldTransform(transform);
    } else {
        painter->drawRects(rects.constData(), rects.size());
    }
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

// A band of cells side by side, each one starting in the column where the one before ends.
//
// Drawn one cell at a time (fill, outline, text), each fill covers the right edge of the cell
// before and whatever its text spilled over. Batched, the same picture comes from filling each
// cell only up to the next cell's first column (the last one up to its own right edge), then
// drawing the left edges, the last right edge and one top and one bottom line.
//
// All of it goes as whole-pixel rectangles without antialiasing: Qt's antialiased rectangle
// fill and its line drawing cost a microsecond or more per item, more than the whole band when
// a thousand cells are in view. The outline needs no antialiasing to look the same: a line of
// the 0.5 grid pen along a pixel boundary covers the pixel on either side by a quarter, which
// is what a one-pixel rectangle of the grid colour at a quarter opacity does.
void drawBandGrid(QPainter *painter, const QVector<QRect> &cells, const QVector<int> &shades,
                  const QBrush *brushes)
{
    if (cells.isEmpty())
        return;
    QVector<QRect> fills[2];
    QVector<QRect> grid;
    grid.reserve(cells.size() + 3);
    int left = cells.first().left();
    int right = cells.first().right();
    bool tiled = true;
    for (int k = 0; k < cells.size(); ++k) {
        const QRect &cell = cells[k];
        QRect fill = cell;
        if (k + 1 < cells.size())
            fill.setRight(cells[k + 1].left() - 1);
        if (fill.isValid())
            fills[shades[k]].append(fill);
        tiled = tiled && fill.left() <= fill.right() + 1 && cell.left() <= cell.right() + 1;
        grid.append(QRect(cell.left() - 1, cell.top(), 2, cell.height()));
        left = std::min(left, cell.left());
        right = std::max(right, cell.right());
    }
    const QRect &last = cells.last();
    grid.append(QRect(last.right(), last.top(), 2, last.height()));
    grid.append(QRect(QPoint(left, last.top() - 1), QPoint(right + 1, last.top())));
    grid.append(QRect(QPoint(left, last.bottom()), QPoint(right + 1, last.bottom() + 1)));

    // In order the fills tile the band from its first column to its last, so the first shade
    // can go as one rectangle under the other's cells.
    if (tiled) {
        QVector<QRect> band = {QRect(QPoint(left, last.top()), QPoint(right, last.bottom()))};
        fillRects(painter, band, brushes[0]);
        fillRects(painter, fills[1], brushes[1]);
    } else {
        for (int shade = 0; shade < 2; ++shade)
            fillRects(painter, fills[shade], brushes[shade]);
    }
    QColor line = kGridColor;
    line.setAlpha(qRound(255 * kGridPenWidth * kGridPenWidth));
    fillRects(painter, grid, QBrush(line, Qt::SolidPattern));
}

// Draws the text of cells[k] centred in it. A text wider than its cell is cut to the cell, as
// drawText(cell, Qt::AlignCenter, ...) cuts it; the part of any other text that reaches into
// the next cell is cut off there, as the next cell's fill would cover it (see drawBandGrid).
void drawCellText(QPainter *painter, const QVector<QRect> &cells, int k, const CellText &text)
{
    const QRect &cell = cells[k];
    const QPointF at = centredIn(cell, text);
    const int next = k + 1 < cells.size() ? cells[k + 1].left() : INT_MAX;
    const bool wider = text.advance > cell.width();
    if (!wider && at.x() + text.text.size().width() <= next) {
        painter->drawStaticText(at, text.text);
        return;
    }
    painter->save();
    const int clipLeft = wider ? cell.left() : static_cast<int>(std::floor(at.x())) - 1;
    const int clipRight = wider ? std::min(next - 1, cell.right()) : next - 1;
    painter->setClipRect(QRect(QPoint(clipLeft, cell.top() - cell.height()),
                               QPoint(clipRight, cell.bottom() + cell.height())),
                         Qt::IntersectClip);
    painter->drawStaticText(at, text.text);
    painter->restore();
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

TraceView::~TraceView()
{
    if (mHeldTrace != mTrace && mHeldTrace != mLastValidTrace)
        delete mHeldTrace;
    if (mLastValidTrace != mTrace)
        delete mLastValidTrace;
    delete mTrace;
}

void TraceView::setFilename(const QString &filename)
{
    mFilename = filename;
    setTrace(TraceFactory::createTrace(filename));
}

void TraceView::setTrace(Trace *trace)
{
    if (!trace)
        return;
    if (trace != mTrace) {
        Trace *previous = mTrace;
        mTrace = trace;
        // Only the trace of the last successful load can be referred to from outside (the
        // panels); an invalid trace shown since then is nobody else's.
        if (previous && previous != mLastValidTrace && previous != mHeldTrace)
            delete previous;
        if (mTrace->isValid()) {
            // The panels move from mLastValidTrace to this one right after this load; the trace
            // they left at the load before is no longer reachable.
            if (mHeldTrace && mHeldTrace != mLastValidTrace && mHeldTrace != mTrace)
                delete mHeldTrace;
            mHeldTrace = mLastValidTrace;
            mLastValidTrace = mTrace;
        }
    }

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
    return mKeptRange;
}

void TraceView::traceChanged()
{
    if (!mTrace) {
        mBoundariesAscend = mLocationsAscend = true;
        mKeptRange = {};
        return;
    }
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    const QVector<int> &locations = mTrace->baseLocations();
    mBoundariesAscend = std::is_sorted(shifts.constBegin(), shifts.constEnd());
    mLocationsAscend = std::is_sorted(locations.constBegin(), locations.constEnd());
    mKeptRange = QualityTrimmer::keptRange(mTrace->baseScores(), mTrace->baseCount());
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

void TraceView::setAmplitudeFactor(float factor)
{
    mYFactor = factor;
    viewport()->update();
    updateScrollbar();
}

// ---- Geometry ------------------------------------------------------------------------------

int TraceView::traceToView(int sample) const
{
    return static_cast<int>(static_cast<float>(sample - mScrollX) * mXFactor);
}

int TraceView::traceFromView(int x) const
{
    return static_cast<int>((static_cast<float>(mScrollX) * mXFactor + static_cast<float>(x)) /
                            mXFactor);
}

int TraceView::locationFromView(int x) const
{
    if (!isValid())
        return 0;
    const int sample = traceFromView(x);
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    const int n = std::min(mTrace->baseLocations().size(), shifts.size());
    if (n <= 1)
        return 0;
    // The first boundary at or right of the sample closes the cell that holds it.
    const auto first = shifts.constBegin() + 1;
    const auto last = shifts.constBegin() + n;
    const auto found = mBoundariesAscend
        ? std::lower_bound(first, last, sample)
        : std::find_if(first, last, [sample](int boundary) { return boundary >= sample; });
    if (found == last)
        return n - 1;
    return static_cast<int>(found - first);
}

bool TraceView::inView(int sample, int margin) const
{
    if (mScrollX - margin > sample)
        return false;
    const float visible = static_cast<float>(viewport()->width()) / mXFactor;
    return static_cast<float>(sample) <=
        static_cast<float>(mScrollX) + visible + static_cast<float>(margin);
}

bool TraceView::spanInView(int from, int to, int margin) const
{
    const int left = std::min(from, to);
    const int right = std::max(from, to);
    return right >= mScrollX - margin && inView(std::max(left, mScrollX - margin), margin);
}

int TraceView::firstBoundaryFrom(int sample) const
{
    if (!mBoundariesAscend)
        return 0;
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    return static_cast<int>(std::lower_bound(shifts.constBegin(), shifts.constEnd(), sample) -
                            shifts.constBegin());
}

int TraceView::firstLocationFrom(int sample) const
{
    if (!mLocationsAscend)
        return 0;
    const QVector<int> &locations = mTrace->baseLocations();
    return static_cast<int>(std::lower_bound(locations.constBegin(), locations.constEnd(), sample) -
                            locations.constBegin());
}

// ---- Scrolling -----------------------------------------------------------------------------

void TraceView::updateScrollbar()
{
    if (!isValid())
        return;
    const float visible = static_cast<float>(viewport()->width()) / mXFactor;
    const int maximum = static_cast<int>(static_cast<float>(mTrace->length()) - visible);
    horizontalScrollBar()->setRange(0, std::max(0, maximum));
    horizontalScrollBar()->setPageStep(static_cast<int>(visible));
}

void TraceView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollbar();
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

void TraceView::drawEmpty(QPainter *painter) const
{
    painter->setFont(pixelFont(kEmptyFontPixels));
    painter->setPen(kGridColor);
    painter->drawText(QRect(0, 0, viewport()->width(), viewport()->height()), Qt::AlignCenter,
                      QStringLiteral("Open trace file ..."));
}

void TraceView::drawAll(QPainter *painter) const
{
    const int w = viewport()->width();
    const int h = viewport()->height();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter->drawRect(QRect(0, 0, w, h));
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!isValid())
        return;

    drawBases(painter);
    drawPositions(painter);
    if (mSelectionShown)
        drawSelection(painter);
    if (mAminoAcidShown)
        drawAminoAcid(painter);

    painter->translate(0, h - 1);
    painter->scale(1, -1);
    drawTraces(painter);
    if (mQualityShown)
        drawConfident(painter);
    painter->translate(0, h - 1);
    painter->scale(1, -1);
    if (mTrimmedShown)
        drawTrimmed(painter);
}

void TraceView::drawTrimmed(QPainter *painter) const
{
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    const int n = std::min(mTrace->baseLocations().size(), shifts.size() - 1);
    if (n <= 0)
        return;
    const QualityTrimmer::Range kept = keptRange();
    const int keptEnd = std::min(kept.start + kept.length, n);
    QColor shade(0x80, 0x80, 0x80);
    shade.setAlphaF(0.35);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(shade, Qt::SolidPattern));

    // Only the visible part of each end, so that a long trace does not send rectangles of
    // tens of thousands of pixels to an SVG file.
    const int w = viewport()->width();
    const int h = viewport()->height();
    const auto shadeSpan = [&](int firstBase, int endBase) {
        if (firstBase >= endBase)
            return;
        const int x1 = std::max(traceToView(shifts[firstBase]), -1);
        const int x2 = std::min(traceToView(shifts[endBase]), w + 1);
        if (x1 < x2)
            painter->drawRect(QRect(x1, 0, x2 - x1, h));
    };
    // With nothing kept the whole read is shaded.
    shadeSpan(0, kept.length > 0 ? kept.start : n);
    if (kept.length > 0)
        shadeSpan(keptEnd, n);
}

void TraceView::drawBases(QPainter *painter) const
{
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    const Sequence &sequence = mTrace->sequence();
    const int n = std::min({mTrace->baseLocations().size(), shifts.size() - 1, sequence.length()});
    const QFont font = pixelFont(kBaseFontPixels);
    painter->setFont(font);
    const QBrush brushes[2] = {QBrush(kEvenCellColor, Qt::SolidPattern),
                               QBrush(kOddCellColor, Qt::SolidPattern)};

    // Boundaries grow with the base index, so the first visible cell is found by bisection;
    // the shade still follows the base index.
    QVector<QRect> cells;
    QVector<int> shades;
    QVector<int> bases;
    // A cell is drawn when any part of it is in view: the one whose left boundary lies before
    // the first boundary in view reaches in from the left edge.
    for (int i = std::max(0, firstBoundaryFrom(mScrollX - kBaseMargin) - 1); i < n; ++i) {
        if (!spanInView(shifts[i], shifts[i + 1], kBaseMargin)) {
            if (shifts[i] > mScrollX && mBoundariesAscend)
                break;
            continue;
        }
        cells.append(QRect(QPoint(traceToView(shifts[i]), 0),
                           QPoint(traceToView(shifts[i + 1]), mRowHeight - 1)));
        shades.append(i % 2);
        bases.append(i);
    }
    drawBandGrid(painter, cells, shades, brushes);
    if (!bandTextsLegible(*mTrace, mXFactor))
        return;

    // One laid-out text per distinct letter: laying out the same glyph again for every base
    // costs more than drawing it.
    QHash<char, CellText> letters;
    for (int k = 0; k < cells.size(); ++k) {
        const char letter = sequence.at(bases[k]);
        auto text = letters.find(letter);
        if (text == letters.end())
            text = letters.insert(letter, layOut(QString(QChar::fromLatin1(letter)), font));
        painter->setPen(TraceColor::color(QChar::fromLatin1(letter)));
        drawCellText(painter, cells, k, *text);
    }
}

void TraceView::drawPositions(QPainter *painter) const
{
    const QVector<int> &locations = mTrace->baseLocations();
    const int n = locations.size();
    const QFont font = pixelFont(kSmallFontPixels);
    const QFontMetrics metrics(font);
    painter->setPen(kPositionColor);
    painter->setFont(font);

    // Level of detail: a label every kPositionStep bases as long as the mean gap between two
    // of them (over the whole trace, so that it holds while scrolling) leaves room for the
    // widest label and a space. Closer than that, neighbours print over each other, and only
    // every 2nd, 5th, 10th, 20th, ... label is drawn, the first of these steps that leaves them
    // apart; they stay on round base numbers.
    const qreal gap = meanCellWidth(*mTrace, mXFactor) * kPositionStep;
    const qreal room = metrics.horizontalAdvance(QString::number(std::max(n - 1, 0))) +
        metrics.horizontalAdvance(QLatin1Char(' '));
    const int step = positionLabelStep(gap, room, n);
    // A label's width is the sum of its digits' advances (what QFontMetrics gives for a run
    // of digits, which fonts do not kern), so that each label is laid out once, to draw it.
    qreal digitAdvances[10];
    const QFontMetricsF exact(font);
    for (int d = 0; d < 10; ++d)
        digitAdvances[d] = exact.horizontalAdvance(QLatin1Char(static_cast<char>('0' + d)));
    const auto labelWidth = [&digitAdvances](const QString &label) {
        qreal width = 0;
        for (const QChar &digit : label)
            width += digitAdvances[digit.unicode() - '0'];
        return qRound(width);
    };
    const int firstVisible = firstLocationFrom(mScrollX);
    const int first = (firstVisible + step - 1) / step * step;
    for (int i = first; i < n; i += step) {
        const int loc = locations[i];
        if (!inView(loc, 0)) {
            if (loc > mScrollX && mLocationsAscend)
                break;
            continue;
        }
        const QString label = QString::number(i);
        painter->drawText(QPoint(traceToView(loc) - labelWidth(label) / 2, 3 * mRowHeight), label);
    }
}

void TraceView::drawSelection(QPainter *painter) const
{
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    const int n = std::min(mTrace->baseLocations().size(), shifts.size() - 1);
    const int pos = mSelection.pos;
    const int length = mSelection.length;
    if (pos < 0 || length < 0 || pos + length > n)
        return;

    const QColor highlight = palette().color(QPalette::Highlight);
    QColor fill = highlight;
    fill.setAlphaF(0.1);
    QColor outline = highlight;
    outline.setAlphaF(1.0);

    const int x1 = traceToView(shifts[pos]);
    const int x2 = traceToView(shifts[pos + length]);
    const int w = viewport()->width();
    const int h = viewport()->height();
    // The rectangle (x1, 0, x2 - x1, h) clockwise from its top left corner, or the cursor
    // line from top to bottom.
    QVector<QPoint> corners;
    if (length > 0) {
        QVector<QRect> area = {QRectF(x1, 0, x2 - x1, h).normalized().toRect()};
        fillRects(painter, area, QBrush(fill, Qt::SolidPattern));
        corners = {QPoint(x1, 0), QPoint(x2, 0), QPoint(x2, h), QPoint(x1, h), QPoint(x1, 0)};
    } else {
        corners = {QPoint(x1, 0), QPoint(x1, h)};
    }

    // Qt dashes a pen through its general stroker, which for two full-height edges costs as
    // much as the rest of the view's layers together. Along whole-pixel edges the dots of a
    // dotted pen of width 2 are whole-pixel rectangles, so they are laid out here as the
    // stroker lays them: one pen width on and two off, counted along the outline from its
    // start, each dot lengthened by half the width at both ends (square caps) and by as much
    // at a corner. Only the dots that reach into the viewport are kept.
    constexpr int penWidth = 2;
    constexpr int dotLength = penWidth;
    constexpr int period = 3 * penWidth;
    constexpr int half = penWidth / 2;
    const QRect visible(-penWidth, -penWidth, w + 2 * penWidth, h + 2 * penWidth);
    QVector<QRect> dots;
    qint64 start = 0; // distance along the outline at which this edge begins
    for (int k = 1; k < corners.size(); ++k) {
        const QPoint a = corners[k - 1];
        const QPoint b = corners[k];
        const int edgeLength = std::abs(b.x() - a.x()) + std::abs(b.y() - a.y());
        const QPoint direction((b.x() > a.x()) - (b.x() < a.x()),
                               (b.y() > a.y()) - (b.y() < a.y()));
        // The part of this edge inside the viewport, as distances from a.
        qint64 from = 0;
        qint64 to = edgeLength;
        if (direction.x() != 0) {
            const int lo = direction.x() > 0 ? visible.left() - a.x() : a.x() - visible.right();
            const int hi = direction.x() > 0 ? visible.right() - a.x() : a.x() - visible.left();
            from = std::max<qint64>(from, lo);
            to = std::min<qint64>(to, hi);
        }
        // The dots whose span along the outline meets [from, to] of this edge.
        qint64 dot = std::max<qint64>(0, (start + from - dotLength) / period);
        for (;; ++dot) {
            const qint64 d0 = dot * period - start;
            const qint64 d1 = d0 + dotLength;
            if (d0 > to)
                break;
            if (d1 < from)
                continue;
            const QPoint p0 = a + direction * static_cast<int>(std::max<qint64>(d0, 0));
            const QPoint p1 = a + direction * static_cast<int>(std::min<qint64>(d1, edgeLength));
            dots.append(QRect(
                QPoint(std::min(p0.x(), p1.x()) - half, std::min(p0.y(), p1.y()) - half),
                QPoint(std::max(p0.x(), p1.x()) + half - 1, std::max(p0.y(), p1.y()) + half - 1)));
        }
        start += edgeLength;
    }
    fillRects(painter, dots, QBrush(outline, Qt::SolidPattern));
}

void TraceView::drawAminoAcid(QPainter *painter) const
{
    const QVector<int> &locations = mTrace->baseLocations();
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    const QByteArray &bases = mTrace->sequence().byteArray();
    // c + 3 < n keeps both box boundaries and all three letters inside the arrays.
    const int n = std::min({locations.size(), shifts.size() - 1, bases.size()});
    const int frame = static_cast<int>(mFrameShift);

    // As the base cells, a box is drawn when any part of it is in view: the first one is the
    // one that ends at or after the first boundary in view.
    const int firstEnd = firstBoundaryFrom(mScrollX - kCodonMargin) - 3;
    int c = frame;
    if (firstEnd > frame)
        c = frame + (firstEnd - frame) / 3 * 3;
    QVector<QRect> boxes;
    QVector<int> codons;
    for (; c < n - 3; c += 3) {
        if (!spanInView(shifts[c], shifts[c + 3], kCodonMargin)) {
            if (shifts[c] > mScrollX && mBoundariesAscend)
                break;
            continue;
        }
        boxes.append(QRect(QPoint(traceToView(shifts[c]), mRowHeight),
                           QPoint(traceToView(shifts[c + 3]), 2 * mRowHeight - 1)));
        codons.append(c);
    }

    // Each box's gradient runs from (x1, top) to (x1, bottom): vertical, so one brush in the
    // painter's coordinates gives every box the colours of its own.
    QLinearGradient gradient(0, mRowHeight, 0, 2 * mRowHeight - 1);
    gradient.setColorAt(0, kCodonTopColor);
    gradient.setColorAt(1, kCodonBottomColor);
    const QBrush brushes[2] = {QBrush(gradient), QBrush(gradient)};
    drawBandGrid(painter, boxes, QVector<int>(boxes.size(), 0), brushes);
    if (!bandTextsLegible(*mTrace, mXFactor))
        return;

    const QFont font = pixelFont(kSmallFontPixels, QFont::Bold);
    painter->setFont(font);
    painter->setPen(Qt::white);
    QHash<QByteArray, CellText> labels;
    for (int k = 0; k < boxes.size(); ++k) {
        const QByteArray codon = bases.mid(codons[k], 3);
        auto label = labels.find(codon);
        if (label == labels.end()) {
            const QString name =
                Sequence(codon).translate(Sequence::FrameOne).toString(Sequence::ThreeLetter);
            label = labels.insert(codon, layOut(name, font));
        }
        drawCellText(painter, boxes, k, *label);
    }
}

void TraceView::drawTraces(QPainter *painter) const
{
    const float visibleEnd =
        static_cast<float>(mScrollX) + static_cast<float>(viewport()->width()) / mXFactor;
    const double xFactor = mXFactor;
    const double yFactor = mYFactor;
    const QHash<QChar, QVector<int>> &datas = mTrace->datas();
    painter->setBrush(Qt::NoBrush);
    QVector<QPointF> points;
    points.reserve(std::max(0, static_cast<int>(visibleEnd) - std::max(mScrollX, 0)) + 2);
    for (const QChar &letter : mTrace->basesAvaible()) {
        const auto channel = datas.constFind(letter);
        if (channel == datas.constEnd())
            continue;
        const QVector<int> &values = *channel;
        const int first = std::max(mScrollX, 0);
        int last = first;
        while (last < values.size() && static_cast<float>(last) < visibleEnd)
            ++last;
        points.resize(1 + std::max(0, last - first));
        QPointF *point = points.data();
        *point++ = QPointF(0, 0);
        const int *value = values.constData();
        for (int i = first; i < last; ++i)
            *point++ = QPointF((i - mScrollX) * xFactor, value[i] * yFactor);
        // The same vertices as a path from (0, 0), handed over as a polyline: a fresh path
        // would be converted to the engine's vector form on every frame, which costs about
        // half as much as stroking it.
        painter->setPen(QPen(QBrush(TraceColor::color(letter)), 1.0, Qt::SolidLine, Qt::SquareCap,
                             Qt::RoundJoin));
        painter->drawPolyline(points.constData(), points.size());
    }
}

void TraceView::drawConfident(QPainter *painter) const
{
    const QVector<int> &locations = mTrace->baseLocations();
    const QVector<int> &scores = mTrace->baseScores();
    const int n = locations.size();

    // The profile is a step: base i stands at height y_i from its step a_i (the midpoint
    // between the previous location and its own, truncated) to the next step, the last one
    // to its own location. Steps, heights and locations are whole pixels, so the outline is a
    // union of axis-aligned rectangles and the area under it a row of them. Both are drawn
    // as rectangles without antialiasing: the same pixels as stroking and filling the step
    // polygon, apart from half a pixel where a midpoint falls between two columns, at a
    // small fraction of the cost (a polygon fill of a thousand steps, and a width-2 stroke
    // that Qt takes off its fast path, cost more than all the curves at 0.1).
    struct Step
    {
        int a; // column of the step up or down to this base
        int x; // column of the base's location
        int y; // height, five times the score
    };
    QVector<Step> steps;
    qreal px = 0;
    const int first = firstLocationFrom(mScrollX - kQualityMargin);
    for (int i = first; i < n; ++i) {
        const int loc = locations[i];
        if (!inView(loc, kQualityMargin)) {
            if (loc > mScrollX && mLocationsAscend)
                break;
            continue;
        }
        // A file may carry fewer scores than bases: the missing ones are drawn as 0.
        const int score = i < scores.size() ? scores[i] : 0;
        const qreal x = traceToView(loc);
        const qreal m = px + (x - px) * 0.5;
        steps.append({static_cast<int>(m), static_cast<int>(x), kQualityScale * score});
        px = x;
    }
    if (steps.isEmpty())
        return;

    const int floor = static_cast<int>(kQualityFloor);
    constexpr int half = 1; // half the outline's width of 2 pixels
    QVector<QRect> outline;
    outline.reserve(2 * steps.size() + 2);
    // From below the bottom edge up to the first base, as the polygon starts at the floor.
    outline.append(QRect(QPoint(steps.first().a - half, floor - half),
                         QPoint(steps.first().a + half - 1, steps.first().y + half - 1)));
    for (int k = 0; k < steps.size(); ++k) {
        const Step &step = steps[k];
        const bool last = k + 1 == steps.size();
        const int end = last ? step.x : steps[k + 1].a;
        outline.append(QRect(QPoint(std::min(step.a, end) - half, step.y - half),
                             QPoint(std::max(step.a, end) + half - 1, step.y + half - 1)));
        // The step to the next base, or down to the floor after the last one.
        const int nextY = last ? floor : steps[k + 1].y;
        outline.append(QRect(QPoint(end - half, std::min(step.y, nextY) - half),
                             QPoint(end + half - 1, std::max(step.y, nextY) + half - 1)));
    }

    // The area as maximal horizontal bands (each row's run under the profile lies in exactly
    // one band): the cost of a fill follows the number of row runs, and a column per base
    // would send a thousand runs through every row.
    QVector<QRect> area;
    struct Band
    {
        int x; // first column
        int y; // top, exclusive
    };
    QVector<Band> open;
    const auto closeAbove = [&](int height, int column) {
        int start = column;
        while (!open.isEmpty() && open.last().y > height) {
            const Band band = open.takeLast();
            const int lower = std::max(height, open.isEmpty() ? floor : open.last().y);
            if (column > band.x)
                area.append(QRect(QPoint(band.x, lower), QPoint(column - 1, band.y - 1)));
            start = band.x;
        }
        return start;
    };
    for (const Step &step : steps) {
        const int start = closeAbove(step.y, step.a);
        if (open.isEmpty() || open.last().y < step.y)
            open.append({start, step.y});
    }
    closeAbove(floor, steps.last().x);

    QColor fill = kQualityColor;
    fill.setAlphaF(0.4);
    fillRects(painter, area, QBrush(fill, Qt::SolidPattern));
    fillRects(painter, outline, QBrush(kQualityColor, Qt::SolidPattern));
}

// ---- Selection, clipboard, editing --------------------------------------------------------

void TraceView::setSelection(int pos, int length)
{
    if (!isValid())
        return;
    const int n = mTrace->baseLocations().size();
    if (length < 0) {
        const int k = -length;
        pos = pos - k - 1;
        length = k + 2;
    }
    if (pos < 0)
        pos = 0;
    if (pos >= n)
        pos = n - 1;
    if (pos + length > n)
        length = n - pos;
    mSelection.pos = pos;
    mSelection.length = length;

    scrollTo(mTrace->baseLocations()[pos] - horizontalScrollBar()->pageStep() / 2, true);
    viewport()->update();
    emit selectionChanged(pos, length);
}

void TraceView::selectAll()
{
    if (!isValid())
        return;
    mSelection.pos = 0;
    mSelection.length = mTrace->sequence().length();
    viewport()->update();
}

void TraceView::clearSelection()
{
    mSelection.pos = 0;
    mSelection.length = 0;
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

Trace *TraceView::cutTrace(int pos, int length)
{
    if (!isValid())
        return nullptr;
    Trace *piece = mTrace->cut(pos, length);
    traceChanged();
    clearSelection();
    viewport()->update();
    updateScrollbar();
    return piece;
}

void TraceView::pasteTrace(Trace *trace)
{
    if (!trace || !isValid())
        return;
    mTrace->paste(trace);
    traceChanged();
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

void TraceView::mousePressEvent(QMouseEvent *event)
{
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
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TraceView::wheelEvent(QWheelEvent *event)
{
    // Left to the parents: the main window turns the wheel into zooming.
    event->ignore();
}

void TraceView::keyPressEvent(QKeyEvent *event)
{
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
    if (suffix == QLatin1String("ab1") || suffix == QLatin1String("scf"))
        event->acceptProposedAction();
}

void TraceView::dropEvent(QDropEvent *event)
{
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    setFilename(file);
    event->acceptProposedAction();
}

bool TraceView::viewportEvent(QEvent *event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- Export --------------------------------------------------------------------------------

bool TraceView::toPng(const QString &filename) const
{
    return toPng(filename, QFileInfo(filename).suffix().toLower().toLatin1());
}

bool TraceView::toPng(const QString &filename, const QByteArray &format) const
{
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return false;

    QImage image(viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawAll(&painter);
    painter.end();

    // Written aside and renamed over the target only once complete, so a failed export leaves
    // an existing file as it was.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TraceView::toSvg(const QString &filename) const
{
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QSize size = viewport()->size();
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QStringLiteral("Sanger trace file"));
    generator.setDescription(tr("An SVG rendering from velutra"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        file.cancelWriting();
        return false;
    }
    drawAll(&painter);
    if (!painter.end()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
