#include "traceview.h"

#include "fastqwriter.h"
#include "trace.h"
#include "tracecolor.h"
#include "tracefactory.h"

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
// A pen wider than one pixel leaves Qt's fast stroker: its cost grows steeply with the
// length of one polyline, so the quality outline is stroked in pieces of this many points.
constexpr int kStrokePiecePoints = 16;
constexpr int kScrollAnimationMs = 500;

QFont pixelFont(int pixels, int weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Where drawText(rect, Qt::AlignCenter, ...) puts the top left corner of a one-line text.
QPointF centredIn(const QRect &rect, const QStaticText &text)
{
    const QSizeF size = text.size();
    return QPointF(rect.x() + (rect.width() - size.width()) / 2,
                   rect.y() + (rect.height() - size.height()) / 2);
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
    return QualityTrimmer::keptRange(mTrace->baseScores(), mTrace->baseCount());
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
    const auto found = std::lower_bound(first, last, sample);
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

int TraceView::firstBoundaryFrom(int sample) const
{
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    return static_cast<int>(std::lower_bound(shifts.constBegin(), shifts.constEnd(), sample) -
                            shifts.constBegin());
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
    const QPen gridPen(kGridColor, kGridPenWidth);
    const QBrush evenBrush(kEvenCellColor, Qt::SolidPattern);
    const QBrush oddBrush(kOddCellColor, Qt::SolidPattern);

    // One laid-out text per distinct letter: laying out the same glyph again for every base
    // costs more than drawing it.
    QHash<char, QStaticText> letters;

    // Boundaries grow with the base index, so the first visible cell is found by bisection;
    // the shade still follows the base index.
    for (int i = firstBoundaryFrom(mScrollX - kBaseMargin); i < n; ++i) {
        if (!inView(shifts[i], kBaseMargin)) {
            if (shifts[i] > mScrollX)
                break;
            continue;
        }
        const QRect cell(QPoint(traceToView(shifts[i]), 0),
                         QPoint(traceToView(shifts[i + 1]), mRowHeight - 1));
        painter->setPen(gridPen);
        painter->setBrush(i % 2 == 0 ? evenBrush : oddBrush);
        painter->drawRect(cell);

        const char letter = sequence.at(i);
        auto text = letters.find(letter);
        if (text == letters.end()) {
            QStaticText laidOut(QString(QChar::fromLatin1(letter)));
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.prepare(QTransform(), font);
            text = letters.insert(letter, laidOut);
        }
        painter->setPen(TraceColor::color(QChar::fromLatin1(letter)));
        painter->drawStaticText(centredIn(cell, *text), *text);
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

    const int firstVisible =
        static_cast<int>(std::lower_bound(locations.constBegin(), locations.constEnd(), mScrollX) -
                         locations.constBegin());
    const int first = (firstVisible + kPositionStep - 1) / kPositionStep * kPositionStep;
    for (int i = first; i < n; i += kPositionStep) {
        const int loc = locations[i];
        if (!inView(loc, 0)) {
            if (loc > mScrollX)
                break;
            continue;
        }
        const QString label = QString::number(i);
        painter->drawText(
            QPoint(traceToView(loc) - metrics.horizontalAdvance(label) / 2, 3 * mRowHeight), label);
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
    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    painter->setPen(QPen(outline, 2, Qt::DotLine));

    const int x1 = traceToView(shifts[pos]);
    const int x2 = traceToView(shifts[pos + length]);
    const int h = viewport()->height();
    if (length > 0)
        painter->drawRect(QRectF(x1, 0, x2 - x1, h));
    else
        painter->drawLine(QLineF(x1, 0, x1, h));
}

void TraceView::drawAminoAcid(QPainter *painter) const
{
    const QVector<int> &locations = mTrace->baseLocations();
    const QVector<int> &shifts = mTrace->shiftBaseLocations();
    const QByteArray &bases = mTrace->sequence().byteArray();
    // c + 3 < n keeps both box boundaries and all three letters inside the arrays.
    const int n = std::min({locations.size(), shifts.size() - 1, bases.size()});
    const int frame = static_cast<int>(mFrameShift);

    const QFont font = pixelFont(kSmallFontPixels, QFont::Bold);
    painter->setFont(font);
    const QPen gridPen(kGridColor, kGridPenWidth);
    const QPen labelPen(Qt::white);
    QHash<QByteArray, QStaticText> labels;

    const int firstVisible = static_cast<int>(
        std::lower_bound(locations.constBegin(), locations.constEnd(), mScrollX - kCodonMargin) -
        locations.constBegin());
    int c = frame;
    if (firstVisible > frame)
        c = frame + (firstVisible - frame + 2) / 3 * 3;
    for (; c < n - 3; c += 3) {
        if (!inView(locations[c], kCodonMargin)) {
            if (locations[c] > mScrollX)
                break;
            continue;
        }
        const int x1 = traceToView(shifts[c]);
        const int x2 = traceToView(shifts[c + 3]);
        const QRect box(QPoint(x1, mRowHeight), QPoint(x2, 2 * mRowHeight - 1));
        QLinearGradient gradient(x1, box.top(), x1, box.bottom());
        gradient.setColorAt(0, kCodonTopColor);
        gradient.setColorAt(1, kCodonBottomColor);
        painter->setPen(gridPen);
        painter->setBrush(gradient);
        painter->drawRect(box);

        const QByteArray codon = bases.mid(c, 3);
        auto label = labels.find(codon);
        if (label == labels.end()) {
            QStaticText laidOut(
                Sequence(codon).translate(Sequence::FrameOne).toString(Sequence::ThreeLetter));
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.prepare(QTransform(), font);
            label = labels.insert(codon, laidOut);
        }
        painter->setPen(labelPen);
        painter->drawStaticText(centredIn(box, *label), *label);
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
        points.resize(1);
        points[0] = QPointF(0, 0);
        for (int i = first; i < values.size() && static_cast<float>(i) < visibleEnd; ++i)
            points.append(QPointF((i - mScrollX) * xFactor, values[i] * yFactor));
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

    QVector<QPointF> outline;
    outline.append(QPointF(0, kQualityFloor));
    qreal px = 0;
    qreal py = 0;
    const int first = static_cast<int>(
        std::lower_bound(locations.constBegin(), locations.constEnd(), mScrollX - kQualityMargin) -
        locations.constBegin());
    for (int i = first; i < n; ++i) {
        const int loc = locations[i];
        if (!inView(loc, kQualityMargin)) {
            if (loc > mScrollX)
                break;
            continue;
        }
        // A file may carry fewer scores than bases: the missing ones are drawn as 0.
        const int score = i < scores.size() ? scores[i] : 0;
        const qreal y = kQualityScale * score;
        const qreal x = traceToView(loc);
        const qreal m = px + (x - px) * 0.5;
        outline.append(QPointF(static_cast<int>(m), static_cast<int>(py)));
        outline.append(QPointF(m, y));
        outline.append(QPointF(x, y));
        px = x;
        py = y;
    }
    outline.append(QPointF(px, kQualityFloor));

    QColor fill = kQualityColor;
    fill.setAlphaF(0.4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    painter->drawPolygon(outline.constData(), outline.size(), Qt::OddEvenFill);

    painter->setPen(QPen(kQualityColor, 2.0));
    painter->setBrush(Qt::NoBrush);
    for (int start = 0; start + 1 < outline.size(); start += kStrokePiecePoints - 1) {
        const int count = std::min(kStrokePiecePoints, outline.size() - start);
        painter->drawPolyline(outline.constData() + start, count);
    }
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
    setSelection(trace->insertIndex(), trace->baseCount());
    viewport()->update();
    updateScrollbar();
}

void TraceView::revert()
{
    if (!isValid())
        return;
    mTrace->revert();
    viewport()->update();
}

// ---- Search --------------------------------------------------------------------------------

void TraceView::search(const QString &expression)
{
    mMatches.clear();
    mCurrentMatch = 0;
    mSearchExpression = expression;
    qDebug() << "search" << expression;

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
            qDebug() << "shift-click from" << anchor << "length" << base - anchor + 1;
            setSelection(anchor, base - anchor + 1);
        } else {
            qDebug() << "click on base" << base;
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
    if (!isValid())
        return false;
    const QList<QChar> channels = mTrace->basesAvaible();
    const QHash<QChar, QVector<int>> &datas = mTrace->datas();
    QVector<const QVector<int> *> columns;
    for (const QChar &letter : channels)
        columns.append(&*datas.constFind(letter));
    const int samples = mTrace->length();

    QByteArray text;
    text.reserve(samples * 24 + 16);
    text.append('#');
    for (int c = 0; c < channels.size(); ++c) {
        if (c > 0)
            text.append('\t');
        text.append(QString(channels[c]).toUtf8());
    }
    text.append('\n');
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < columns.size(); ++c) {
            if (c > 0)
                text.append('\t');
            // As in the batch table: a channel shorter than the first one leaves its field
            // empty where it has no sample.
            const QVector<int> &column = *columns[c];
            if (i < column.size())
                text.append(QByteArray::number(column[i]));
        }
        text.append('\n');
    }

    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TraceView::toFasta(const QString &filename, Sequence::Type type) const
{
    if (!isValid())
        return false;
    const QString name = QFileInfo(filename).baseName();
    QString fasta;
    if (type == Sequence::Dna)
        fasta = mTrace->sequence().toFasta(name);
    else if (type == Sequence::Protein)
        fasta = mTrace->sequence().translate(mFrameShift).toFasta(name);
    else
        return false;

    const QByteArray bytes = fasta.toUtf8();
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TraceView::toFastq(const QString &filename) const
{
    if (!isValid())
        return false;
    const QByteArray record = FastqWriter::record(QFileInfo(filename).baseName(),
                                                  mTrace->sequence(), mTrace->baseScores());
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(record) != record.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
