#include "tracepainter.h"

#include "curveraster.h"
#include "rangeextremes.h"
#include "trace.h"
#include "tracecolor.h"
#include "tracepyramid.h"

#include <QFontMetrics>
#include <QHash>
#include <QLinearGradient>
#include <QMap>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// Colours and sizes of the layers, in pixels unless stated.
const QColor kGridColor(0xc0, 0xc0, 0xc0);
const QColor kEvenCellColor(0xF5, 0xF5, 0xF5);
const QColor kOddCellColor(0xEA, 0xEA, 0xEA);
const QColor kPositionColor(0xa0, 0xa0, 0xa4);
const QColor kCodonTopColor(0x3F, 0xA2, 0xFC);
const QColor kCodonBottomColor(0x11, 0x5F, 0xBE);
const QColor kQualityColor(0xce, 0xd9, 0xeb);
const QColor kReferenceLetterColor(0x50, 0x50, 0x50);
const QColor kDifferenceColor(0xd6, 0x1f, 0x1f);
constexpr qreal kGridPenWidth = 0.5;
constexpr int kBaseFontPixels = 15;
constexpr int kSmallFontPixels = 12;
constexpr int kEmptyFontPixels = 30;
// The smallest size that reads at 96 dpi; it stands on the foot of the cell, under the called
// letter.
constexpr int kSecondaryFontPixels = 8;
constexpr int kSecondaryStripPixels = 3; // the mark of a mixed base where letters are unreadable
constexpr qreal kSelectionFillAlpha = 0.3; // of the highlight colour over the selected bases
constexpr qreal kTickGapPixels = 3; // from the top of the secondary peak to its tick
constexpr qreal kTickLengthPixels = 8;
constexpr qreal kTickPenWidth = 2;
constexpr int kPositionStep = 10; // bases between two position labels
// Margins, in samples, by which a layer reaches past the viewport's edges.
constexpr int kBaseMargin = 10;
constexpr int kCodonMargin = 40;
constexpr int kQualityMargin = 10;
constexpr int kQualityScale = 5; // pixels per unit of quality score
constexpr qreal kQualityFloor = -100.0; // the profile closes below the bottom edge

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
    qreal ink = 0; // the width of its glyphs' ink, without their side bearings
};

CellText layOut(const QString &string, const QFont &font)
{
    CellText laidOut;
    laidOut.text.setText(string);
    laidOut.text.setTextFormat(Qt::PlainText);
    laidOut.text.prepare(QTransform(), font);
    const QFontMetricsF metrics(font);
    laidOut.advance = metrics.horizontalAdvance(string);
    laidOut.ink = metrics.tightBoundingRect(string).width();
    return laidOut;
}

// Whether text fits its cell, grid lines included (the right column of a cell is the next
// one's left grid line): a letter whose ink touches them still reads. A text that does not fit
// is left out; cut to its cell it would show a sliver from which no letter can be told.
bool fitsCell(const CellText &text, const QRect &cell)
{
    return text.ink <= cell.width();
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

bool bandTextsLegible(const PaintParameters &parameters)
{
    const QFontMetricsF metrics(pixelFont(kBaseFontPixels));
    return parameters.meanCellWidth >= kLegibleCellShare * metrics.averageCharWidth();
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

// Fills rects, given in the painter's coordinates, without antialiasing. Under a scaling
// transform (the view's y axis points up) Qt leaves its fast rectangle fill for a general path
// fill that costs ten times as much, so an axis-aligned transform is applied here and the
// rectangles are handed over untransformed; a brush with a pattern of its own (the codon
// band's gradient) takes the transform along, so that it stays where the painter put it.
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
        if (brush.style() != Qt::SolidPattern && !transform.isIdentity()) {
            QBrush moved = brush;
            moved.setTransform(brush.transform() * transform);
            painter->setBrush(moved);
        }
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
//
// Shades index brushes: a band uses two, the reference band a third for its differences.
constexpr int kMaxShades = 3;

// The cells of a band, left to right: each its rectangle, shade (an index into the band's
// brushes), the item it shows (base or codon) and how many cells it stands for. With merge, a cell
// that starts in the same column as the one before takes its place: of the two, only the later
// one's fill can show (the band draws a fill up to the next cell's first column), and the grid
// lines of both, which fall on the same two columns, are drawn as one at their combined opacity.
struct BandCells
{
    QVector<QRect> cells;
    QVector<int> shades;
    QVector<int> items;
    QVector<int> counts;

    void add(const QRect &cell, int shade, int item, bool merge)
    {
        if (merge && !cells.isEmpty() && cells.last().left() == cell.left()) {
            QRect &previous = cells.last();
            previous = QRect(cell.topLeft(),
                             QPoint(std::max(previous.right(), cell.right()), cell.bottom()));
            shades.last() = shade;
            items.last() = item;
            ++counts.last();
            return;
        }
        cells.append(cell);
        shades.append(shade);
        items.append(item);
        counts.append(1);
    }

    // A cell that stands for count cells in one column, as add() with merge leaves them.
    void addRun(const QRect &cell, int shade, int item, int count)
    {
        cells.append(cell);
        shades.append(shade);
        items.append(item);
        counts.append(count);
    }

    // The cells start to start + length - 1.
    BandCells mid(int start, int length) const
    {
        return {cells.mid(start, length), shades.mid(start, length), items.mid(start, length),
                counts.mid(start, length)};
    }
};

// The end of the run of indexes from first on for which holds(k) is true: the first index
// after first, below last, at which it is false, or last. holds must be true at first and on a
// prefix of [first, last). Galloping, then halving: a run of one costs one test, a run of
// thousands a few dozen.
template<typename Holds> int runEnd(int first, int last, Holds holds)
{
    int good = first;
    int bad = last;
    for (qint64 step = 1;; step *= 2) {
        const qint64 probe = good + step;
        if (probe >= last)
            break;
        if (!holds(static_cast<int>(probe))) {
            bad = static_cast<int>(probe);
            break;
        }
        good = static_cast<int>(probe);
    }
    while (bad - good > 1) {
        const int middle = good + (bad - good) / 2;
        if (holds(middle))
            good = middle;
        else
            bad = middle;
    }
    return bad;
}

// The cells of a band whose cell k spans boundaries[first + k * stride] to the boundary stride
// further, for first + k * stride below end, shaded by shadeOf(its index), those that start in
// one column merged into one (see BandCells). Boundaries must ascend: each column's cells are
// found by runEnd, so that the cost follows the columns, not the cells.
template<typename ShadeOf>
void addMergedCells(BandCells *band, const TraceGeometry &geometry, const QVector<int> &boundaries,
                    int first, int stride, int end, int margin, int top, int bottom,
                    ShadeOf shadeOf)
{
    const int count = first < end ? (end - first + stride - 1) / stride : 0;
    const auto index = [&](int k) { return first + k * stride; };
    const auto shown = [&](int k) {
        return geometry.spanInView(boundaries[index(k)], boundaries[index(k) + stride], margin);
    };
    for (int k = 0; k < count;) {
        if (!shown(k)) {
            if (boundaries[index(k)] > geometry.scrollX())
                break;
            ++k;
            continue;
        }
        const int left = geometry.toView(boundaries[index(k)]);
        const int runOut = runEnd(k, count, [&](int j) {
            return geometry.toView(boundaries[index(j)]) == left && shown(j);
        });
        const int last = index(runOut - 1);
        band->addRun(
            QRect(QPoint(left, top), QPoint(geometry.toView(boundaries[last + stride]), bottom)),
            shadeOf(last), last, runOut - k);
        k = runOut;
    }
}

void drawBandGrid(QPainter *painter, const BandCells &band, const QBrush *brushes)
{
    const QVector<QRect> &cells = band.cells;
    if (cells.isEmpty())
        return;
    QVector<QRect> fills[kMaxShades];
    // Grid lines by the number of cells they stand for (at most a few distinct counts).
    QMap<int, QVector<QRect>> grid;
    QVector<QRect> &single = grid[1];
    single.reserve(cells.size() + 3);
    int left = cells.first().left();
    int right = cells.first().right();
    bool tiled = true;
    for (int k = 0; k < cells.size(); ++k) {
        const QRect &cell = cells[k];
        QRect fill = cell;
        if (k + 1 < cells.size())
            fill.setRight(cells[k + 1].left() - 1);
        if (fill.isValid())
            fills[band.shades[k]].append(fill);
        tiled = tiled && fill.left() <= fill.right() + 1 && cell.left() <= cell.right() + 1;
        grid[band.counts[k]].append(QRect(cell.left() - 1, cell.top(), 2, cell.height()));
        left = std::min(left, cell.left());
        right = std::max(right, cell.right());
    }
    const QRect &last = cells.last();
    single.append(QRect(last.right(), last.top(), 2, last.height()));
    single.append(QRect(QPoint(left, last.top() - 1), QPoint(right + 1, last.top())));
    single.append(QRect(QPoint(left, last.bottom()), QPoint(right + 1, last.bottom() + 1)));

    // In order the fills tile the band from its first column to its last, so the first shade
    // can go as one rectangle under the other's cells.
    if (tiled) {
        QVector<QRect> whole = {QRect(QPoint(left, last.top()), QPoint(right, last.bottom()))};
        fillRects(painter, whole, brushes[0]);
        for (int shade = 1; shade < kMaxShades; ++shade) {
            if (!fills[shade].isEmpty())
                fillRects(painter, fills[shade], brushes[shade]);
        }
    } else {
        for (int shade = 0; shade < kMaxShades; ++shade) {
            if (!fills[shade].isEmpty())
                fillRects(painter, fills[shade], brushes[shade]);
        }
    }
    // k lines laid over each other at opacity a cover as one at 1 - (1 - a)^k.
    const qreal opacity = kGridPenWidth * kGridPenWidth;
    for (auto it = grid.begin(); it != grid.end(); ++it) {
        QColor line = kGridColor;
        line.setAlpha(qRound(255 * (1 - std::pow(1 - opacity, it.key()))));
        fillRects(painter, it.value(), QBrush(line, Qt::SolidPattern));
    }
}

// Draws the text of cells[k] centred in it, where drawText(cell, Qt::AlignCenter, ...) puts it,
// when its ink fits the cell (fitsCell); nothing otherwise. The part of a text whose advance
// reaches beyond its cell is cut off there, as the next cell's fill would cover it (see
// drawBandGrid).
void drawCellText(QPainter *painter, const QVector<QRect> &cells, int k, const CellText &text)
{
    const QRect &cell = cells[k];
    if (!fitsCell(text, cell))
        return;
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

// One row per layer, in the order they are drawn. The curve area counts y upward from the
// bottom row; drawAll turns the painter over before the first such row and back after the last.
// The bands along the top move down a row under the reference band; the other layers span
// the whole picture or count from its bottom.
enum class Axis { Down, Up };
enum class Place { Band, Whole };
struct LayerRow
{
    PaintParameters::Layer layer;
    Axis axis;
    Place place;
    TracePainter::LayerRoutine draw;
};
const LayerRow kLayers[] = {
    {PaintParameters::Reference, Axis::Down, Place::Whole, &TracePainter::drawReference},
    {PaintParameters::Features, Axis::Down, Place::Whole, &TracePainter::drawFeatures},
    {PaintParameters::Bases, Axis::Down, Place::Band, &TracePainter::drawBases},
    {PaintParameters::Edited, Axis::Down, Place::Band, &TracePainter::drawEdited},
    {PaintParameters::Positions, Axis::Down, Place::Band, &TracePainter::drawPositions},
    {PaintParameters::Selection, Axis::Down, Place::Whole, &TracePainter::drawSelection},
    {PaintParameters::AminoAcid, Axis::Down, Place::Band, &TracePainter::drawAminoAcid},
    {PaintParameters::Curves, Axis::Up, Place::Whole, &TracePainter::drawTraces},
    {PaintParameters::Quality, Axis::Up, Place::Whole, &TracePainter::drawConfident},
    {PaintParameters::Secondary, Axis::Down, Place::Whole, &TracePainter::drawSecondary},
    {PaintParameters::Trimmed, Axis::Down, Place::Whole, &TracePainter::drawTrimmed},
};

// Turns y over within the picture: y = 0 becomes the bottom row. Its own inverse.
// Visits, in order, each base i < n whose cell (shifts[i] to shifts[i + 1]) is in view, any part
// of it, widened by the base margin. When the boundaries ascend the walk starts at the first
// visible cell, found by bisection, and stops past the view; otherwise every base is tested.
template<typename Visit>
void forEachVisibleCell(const PaintParameters &parameters, const QVector<int> &shifts, int n,
                        Visit visit)
{
    const TraceGeometry &geometry = parameters.geometry;
    const bool ascend = parameters.facts.boundariesAscend;
    for (int i = geometry.firstVisibleBase(shifts, ascend, kBaseMargin); i < n; ++i) {
        if (geometry.spanInView(shifts[i], shifts[i + 1], kBaseMargin))
            visit(i);
        else if (ascend && shifts[i] > geometry.scrollX())
            break;
    }
}

void turnOver(QPainter *painter, int height)
{
    painter->translate(0, height - 1);
    painter->scale(1, -1);
}

// What the read lacks, in words over its gap: the reference letters when they are few, their
// number otherwise.
constexpr int kMostGapLetters = 10;
// The label's box keeps this far from the band's top and bottom, inside the band.
constexpr int kGapLabelInset = 5; // pixels
constexpr int kGapLabelPadding = 3; // pixels on each side of the text

QString gapLabel(const QByteArray &letters)
{
    if (letters.size() <= kMostGapLetters)
        return QString::fromLatin1(letters);
    return QStringLiteral("%1 bp").arg(letters.size());
}

// The reference letters the read lacks, white on the difference colour in a box centred on
// the boundary between the two bases they lie between (over the gap's bar), so that a
// deletion says what is missing and not only where. Drawn after the cells, before the
// letters of the band, which a label may hide in part.
void drawGapLetters(QPainter *painter, const PaintParameters &parameters,
                    const ReferenceTrack &track, const QVector<int> &shifts, int n)
{
    const TraceGeometry &geometry = parameters.geometry;
    const QFont font = pixelFont(kSmallFontPixels);
    const QFontMetrics metrics(font);
    const int top = kGapLabelInset;
    const int height = parameters.rowHeight - 2 * kGapLabelInset;
    if (height <= 0)
        return;
    painter->save();
    painter->setFont(font);
    for (const ReferenceTrack::Gap &gap : track.gaps()) {
        if (gap.index <= 0 || gap.index >= n || !geometry.inView(shifts[gap.index], kBaseMargin))
            continue;
        const QString label = gapLabel(gap.letters);
        const int width = metrics.horizontalAdvance(label) + 2 * kGapLabelPadding;
        const int x = geometry.toView(shifts[gap.index]);
        const QRect box(x - width / 2, top, width, height);
        QVector<QRect> fill = {box};
        fillRects(painter, fill, QBrush(kDifferenceColor, Qt::SolidPattern));
        painter->setPen(Qt::white);
        painter->drawText(box, Qt::AlignCenter, label);
    }
    painter->restore();
}

} // namespace

void TracePainter::drawFeatures(QPainter *painter, const PaintParameters &parameters,
                                const Trace &trace)
{
    const int rows = parameters.featureRows();
    if (rows == 0)
        return;
    const FeatureTrack &track = *parameters.features;
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &shifts = trace.shiftBaseLocations();
    const int n = std::min({trace.baseLocations().size(), shifts.size() - 1, track.baseCount()});
    const int row = parameters.rowHeight;
    const int top = row; // under the reference band
    // A soft colour per feature type, the same for every feature of a type.
    const auto colourOf = [&](int feature) {
        const QString &type = track.features().at(feature).type;
        if (type == QLatin1String("CDS"))
            return QColor(0xf6, 0xd8, 0x6b);
        if (type == QLatin1String("gene"))
            return QColor(0xb8, 0xe0, 0xa8);
        const uint hue = qHash(type) % 360;
        return QColor::fromHsv(int(hue), 60, 235);
    };
    const QFont font = pixelFont(kSmallFontPixels);
    const QFont letters = pixelFont(kSmallFontPixels, QFont::Bold);

    // Runs of neighbouring bases under one feature, each drawn as one bar.
    struct Run
    {
        int feature;
        int first;
        int last;
    };
    QVector<Run> runs;
    QVector<int> middles;
    forEachVisibleCell(parameters, shifts, n, [&](int i) {
        const int f = track.feature(i);
        if (track.aminoAcid(i))
            middles.append(i);
        if (f < 0)
            return;
        if (!runs.isEmpty() && runs.last().feature == f && runs.last().last == i - 1)
            runs.last().last = i;
        else
            runs.append({f, i, i});
    });
    painter->save();
    painter->setFont(font);
    for (const Run &run : qAsConst(runs)) {
        const int x1 = geometry.toView(shifts[run.first]);
        const int x2 = geometry.toView(shifts[run.last + 1]);
        const QRect bar(x1, top + 3, std::max(1, x2 - x1), row - 6);
        const QColor colour = colourOf(run.feature);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRect(bar);
        // The arrow head at the run's end on the feature's strand.
        const bool along = track.pointsAlong(run.first);
        const int head = std::min(row / 2, bar.width());
        const int tip = along ? bar.right() + 1 : bar.left();
        const int base = along ? tip - head : tip + head;
        const QPolygon arrow(
            {QPoint(base, top + 1), QPoint(tip, top + row / 2), QPoint(base, top + row - 1)});
        painter->setBrush(colour.darker(130));
        painter->drawPolygon(arrow);
        const QString label = track.features().at(run.feature).label();
        // The label stays at the left of the part in view, clear of the arrow head.
        const QFontMetrics metrics(font);
        const int left = std::max(bar.left(), 0) + (along ? 3 : head + 3);
        const int right = std::min(bar.right(), parameters.rect.width()) - (along ? head + 3 : 3);
        if (right - left > metrics.horizontalAdvance(label)) {
            painter->setPen(kReferenceLetterColor);
            painter->drawText(QRect(left, bar.top(), right - left, bar.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }
    if (rows > 1) {
        painter->setFont(letters);
        const int y = top + row;
        for (const int i : qAsConst(middles)) {
            const int x1 = geometry.toView(shifts[std::max(0, i - 1)]);
            const int x2 = geometry.toView(shifts[std::min(n, i + 2)]);
            const char aa = track.aminoAcid(i);
            const QRect box(x1, y + 2, std::max(1, x2 - x1), row - 4);
            painter->setPen(QPen(kCodonBottomColor, 1));
            painter->setBrush(aa == '*' ? QColor(0xf4, 0xb4, 0xb4) : QColor(0xdc, 0xea, 0xfb));
            painter->drawRect(box.adjusted(1, 0, -1, 0));
            if (box.width() > QFontMetrics(letters).height() / 2) {
                painter->setPen(kCodonBottomColor);
                painter->drawText(box, Qt::AlignCenter, QString(QChar::fromLatin1(aa)));
            }
        }
    }
    painter->restore();
}

void TracePainter::drawSecondary(QPainter *painter, const PaintParameters &parameters,
                                 const Trace &trace)
{
    if (!parameters.secondary)
        return;
    const QVector<SecondaryCaller::Call> &calls = *parameters.secondary;
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &shifts = trace.shiftBaseLocations();
    const int n = std::min({int(calls.size()), int(shifts.size()) - 1, trace.baseCount()});
    const int h = parameters.rect.height();
    const int band = parameters.bandOffset();
    const bool letters = bandTextsLegible(parameters);
    const QFont font = pixelFont(kSecondaryFontPixels, QFont::Bold);
    painter->setFont(font);
    QHash<char, CellText> texts;

    painter->save();
    forEachVisibleCell(parameters, shifts, n, [&](int i) {
        const SecondaryCaller::Call &call = calls[i];
        if (!call.mixed)
            return;
        const QColor colour = TraceColor::color(QChar::fromLatin1(call.secondary));
        const int x1 = geometry.toView(shifts[i]);
        const int x2 = geometry.toView(shifts[i + 1]);
        painter->setClipping(false);
        auto text = texts.end();
        if (letters) {
            text = texts.find(call.secondary);
            if (text == texts.end())
                text = texts.insert(call.secondary,
                                    layOut(QString(QChar::fromLatin1(call.secondary)), font));
        }
        const QRect cell(QPoint(x1, band), QPoint(x2, band + parameters.rowHeight - 1));
        if (text != texts.end() && fitsCell(*text, cell)) {
            // Under the called letter, standing on the foot of the cell.
            const qreal top = band + parameters.rowHeight - 1 - QFontMetricsF(font).ascent();
            painter->setPen(colour);
            painter->drawStaticText(QPointF(x1 + (x2 - x1 - text->advance) / 2, top), text->text);
        } else {
            painter->fillRect(QRect(x1, band + parameters.rowHeight - kSecondaryStripPixels,
                                    std::max(1, x2 - x1), kSecondaryStripPixels),
                              colour);
        }
        // The tick stands in the curve area, as the curves do.
        if (call.secondaryLocation < 0 || !parameters.shows(PaintParameters::Curves))
            return;
        if (parameters.curveTop > 0) {
            painter->setClipRect(
                QRect(0, parameters.curveTop, parameters.rect.width(), h - parameters.curveTop));
        }
        const qreal x = geometry.toView(call.secondaryLocation);
        const qreal peak = h - 1 - double(call.secondaryHeight) * double(parameters.yFactor);
        painter->setPen(QPen(colour, kTickPenWidth, Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(QPointF(x, peak - kTickGapPixels),
                          QPointF(x, peak - kTickGapPixels - kTickLengthPixels));
    });
    painter->restore();
}

void TracePainter::drawEmpty(QPainter *painter, const PaintParameters &parameters)
{
    painter->setFont(pixelFont(kEmptyFontPixels));
    painter->setPen(kGridColor);
    painter->drawText(QRect(0, 0, parameters.rect.width(), parameters.rect.height()),
                      Qt::AlignCenter, QStringLiteral("Open trace file ..."));
}

void TracePainter::drawAll(QPainter *painter, const PaintParameters &parameters, const Trace *trace)
{
    const int w = parameters.rect.width();
    const int h = parameters.rect.height();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter->drawRect(QRect(0, 0, w, h));
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!trace || !trace->isValid())
        return;

    Axis axis = Axis::Down;
    for (const LayerRow &row : kLayers) {
        if (!parameters.shows(row.layer))
            continue;
        if (row.axis != axis) {
            turnOver(painter, h);
            axis = row.axis;
        }
        const int offset = row.place == Place::Band ? parameters.bandOffset() : 0;
        painter->translate(0, offset);
        const bool cut =
            (row.layer == PaintParameters::Curves || row.layer == PaintParameters::Quality) &&
            parameters.curveTop > 0;
        if (cut) {
            // In the turned-over rows y' = h - 1 - y: the rows from curveTop down are y' < h - 1 -
            // curveTop.
            painter->save();
            painter->setClipRect(QRectF(0, -h, w, 2.0 * h - 1 - parameters.curveTop),
                                 Qt::IntersectClip);
        }
        row.draw(painter, parameters, *trace);
        if (cut)
            painter->restore();
        painter->translate(0, -offset);
    }
    if (axis != Axis::Down)
        turnOver(painter, h);
}

void TracePainter::drawTrimmed(QPainter *painter, const PaintParameters &parameters,
                               const Trace &trace)
{
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &shifts = trace.shiftBaseLocations();
    const int n = std::min(trace.baseLocations().size(), shifts.size() - 1);
    if (n <= 0)
        return;
    const QualityTrimmer::Range kept = parameters.facts.keptRange;
    const int keptEnd = std::min(kept.start + kept.length, n);
    QColor shade(0x80, 0x80, 0x80);
    shade.setAlphaF(0.35);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(shade, Qt::SolidPattern));

    // Only the visible part of each end, so that a long trace does not send rectangles of
    // tens of thousands of pixels to an SVG file.
    const int w = parameters.rect.width();
    const int h = parameters.rect.height();
    const auto shadeSpan = [&](int firstBase, int endBase) {
        if (firstBase >= endBase)
            return;
        const int x1 = std::max(geometry.toView(shifts[firstBase]), -1);
        const int x2 = std::min(geometry.toView(shifts[endBase]), w + 1);
        if (x1 < x2)
            painter->drawRect(QRect(x1, 0, x2 - x1, h));
    };
    // With nothing kept the whole read is shaded.
    shadeSpan(0, kept.length > 0 ? kept.start : n);
    if (kept.length > 0)
        shadeSpan(keptEnd, n);
}

void TracePainter::drawBases(QPainter *painter, const PaintParameters &parameters,
                             const Trace &trace)
{
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &shifts = trace.shiftBaseLocations();
    const Sequence &sequence = trace.sequence();
    const int n = std::min({trace.baseLocations().size(), shifts.size() - 1, sequence.length()});
    const QFont font = pixelFont(kBaseFontPixels);
    painter->setFont(font);
    const QBrush brushes[2] = {QBrush(kEvenCellColor, Qt::SolidPattern),
                               QBrush(kOddCellColor, Qt::SolidPattern)};

    // Boundaries grow with the base index, so the first visible cell is found by bisection;
    // the shade still follows the base index.
    BandCells band;
    const bool merge = parameters.thinned();
    // A cell is drawn when any part of it is in view: the one whose left boundary lies before
    // the first boundary in view reaches in from the left edge.
    if (merge && parameters.facts.boundariesAscend) {
        const int firstBase =
            geometry.firstVisibleBase(shifts, parameters.facts.boundariesAscend, kBaseMargin);
        addMergedCells(&band, geometry, shifts, firstBase, 1, n, kBaseMargin, 0,
                       parameters.rowHeight - 1, [](int i) { return i % 2; });
    } else {
        forEachVisibleCell(parameters, shifts, n, [&](int i) {
            band.add(QRect(QPoint(geometry.toView(shifts[i]), 0),
                           QPoint(geometry.toView(shifts[i + 1]), parameters.rowHeight - 1)),
                     i % 2, i, merge);
        });
    }
    drawBandGrid(painter, band, brushes);
    if (!bandTextsLegible(parameters))
        return;

    // One laid-out text per distinct letter: laying out the same glyph again for every base
    // costs more than drawing it.
    QHash<char, CellText> letters;
    const QVector<QRect> &cells = band.cells;
    for (int k = 0; k < cells.size(); ++k) {
        const char letter = sequence.at(band.items[k]);
        auto text = letters.find(letter);
        if (text == letters.end())
            text = letters.insert(letter, layOut(QString(QChar::fromLatin1(letter)), font));
        painter->setPen(TraceColor::color(QChar::fromLatin1(letter)));
        drawCellText(painter, cells, k, *text);
    }
}

void TracePainter::drawEdited(QPainter *painter, const PaintParameters &parameters,
                              const Trace &trace)
{
    if (!trace.hasEditedBases())
        return;
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &shifts = trace.shiftBaseLocations();
    const Sequence &sequence = trace.sequence();
    const int n = std::min({trace.baseLocations().size(), shifts.size() - 1, sequence.length()});
    QFont font = pixelFont(kBaseFontPixels, QFont::Bold);
    font.setUnderline(true);
    painter->setFont(font);
    const bool letters = bandTextsLegible(parameters);

    // Over the cells of the base band: inside their grid lines the tint, then the letter again.
    QVector<QRect> cells;
    QVector<int> bases;
    forEachVisibleCell(parameters, shifts, n, [&](int i) {
        if (!trace.isEdited(i))
            return;
        cells.append(QRect(QPoint(geometry.toView(shifts[i]), 0),
                           QPoint(geometry.toView(shifts[i + 1]), parameters.rowHeight - 1)));
        bases.append(i);
    });
    QVector<QRect> tints;
    for (const QRect &cell : cells)
        tints.append(cell.width() > 2 ? cell.adjusted(1, 1, -1, -1) : cell);
    fillRects(painter, tints, QBrush(TraceColor::editedBackground(), Qt::SolidPattern));
    if (!letters)
        return;
    for (int k = 0; k < cells.size(); ++k) {
        const char letter = sequence.at(bases[k]);
        painter->setPen(TraceColor::color(QChar::fromLatin1(letter)));
        // Edited cells need not touch, so each text is cut to its own cell only.
        const QVector<QRect> own = {cells[k]};
        drawCellText(painter, own, 0, layOut(QString(QChar::fromLatin1(letter)), font));
    }
}

void TracePainter::drawReference(QPainter *painter, const PaintParameters &parameters,
                                 const Trace &trace)
{
    if (!parameters.showsReference())
        return;
    const ReferenceTrack &track = *parameters.reference;
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &shifts = trace.shiftBaseLocations();
    // The track was made for the trace shown; after an edit it is made again, and until then
    // only the bases both know are drawn.
    const int n = std::min({trace.baseLocations().size(), shifts.size() - 1, track.baseCount()});
    const QFont font = pixelFont(kBaseFontPixels);
    painter->setFont(font);
    const QBrush brushes[3] = {QBrush(kEvenCellColor, Qt::SolidPattern),
                               QBrush(kOddCellColor, Qt::SolidPattern),
                               QBrush(kDifferenceColor, Qt::SolidPattern)};

    BandCells band;
    const bool merge = parameters.thinned();
    forEachVisibleCell(parameters, shifts, n, [&](int i) {
        const ReferenceTrack::Mark mark = track.mark(i);
        if (mark == ReferenceTrack::Outside)
            return;
        band.add(QRect(QPoint(geometry.toView(shifts[i]), 0),
                       QPoint(geometry.toView(shifts[i + 1]), parameters.rowHeight - 1)),
                 mark == ReferenceTrack::Match ? i % 2 : 2, i, merge);
    });
    const QVector<QRect> &cells = band.cells;
    const QVector<int> &shades = band.shades;
    const QVector<int> &bases = band.items;
    // Cells of the alignment only: the band has holes where the read is trimmed, so each run
    // of neighbouring cells is one band of its own.
    for (int start = 0; start < cells.size();) {
        int end = start + 1;
        while (end < cells.size() && bases[end] == bases[end - 1] + 1)
            ++end;
        drawBandGrid(painter, band.mid(start, end - start), brushes);
        start = end;
    }

    // A gap in the read: a bar across the band on the boundary between the two bases, in the
    // colour of a difference, so that it shows at any zoom.
    constexpr int gapBarWidth = 3;
    QVector<QRect> bars;
    for (const ReferenceTrack::Gap &gap : track.gaps()) {
        if (gap.index <= 0 || gap.index >= n || !geometry.inView(shifts[gap.index], kBaseMargin))
            continue;
        const int x = geometry.toView(shifts[gap.index]);
        bars.append(QRect(x - gapBarWidth / 2, 0, gapBarWidth, parameters.rowHeight));
    }
    fillRects(painter, bars, brushes[2]);

    if (!bandTextsLegible(parameters))
        return;
    drawGapLetters(painter, parameters, track, shifts, n);
    QHash<char, CellText> letters;
    for (int k = 0; k < cells.size(); ++k) {
        const char letter = track.letter(bases[k]);
        auto text = letters.find(letter);
        if (text == letters.end())
            text = letters.insert(letter, layOut(QString(QChar::fromLatin1(letter)), font));
        painter->setPen(shades[k] == 2 ? Qt::white : kReferenceLetterColor);
        drawCellText(painter, cells, k, *text);
    }
}

void TracePainter::drawPositions(QPainter *painter, const PaintParameters &parameters,
                                 const Trace &trace)
{
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &locations = trace.baseLocations();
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
    const qreal gap = parameters.meanCellWidth * kPositionStep;
    const int first = parameters.firstBaseNumber;
    const qreal room = metrics.horizontalAdvance(QString::number(std::max(n - 1, 0) + first)) +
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
    const int firstVisible =
        TraceGeometry::firstFrom(locations, parameters.facts.locationsAscend, geometry.scrollX());
    // Labels stand on round numbers as shown: counting from 1, bases 9, 19, ... carry 10, 20.
    const int firstLabelled = (firstVisible + first + step - 1) / step * step - first;
    for (int i = std::max(firstLabelled, 0); i < n; i += step) {
        const int loc = locations[i];
        if (!geometry.inView(loc, 0)) {
            if (loc > geometry.scrollX() && parameters.facts.locationsAscend)
                break;
            continue;
        }
        const QString label = QString::number(i + first);
        painter->drawText(
            QPoint(geometry.toView(loc) - labelWidth(label) / 2, 3 * parameters.rowHeight), label);
    }
}

void TracePainter::drawSelection(QPainter *painter, const PaintParameters &parameters,
                                 const Trace &trace)
{
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &shifts = trace.shiftBaseLocations();
    const int n = std::min(trace.baseLocations().size(), shifts.size() - 1);
    const int pos = parameters.selectionPos;
    const int length = parameters.selectionLength;
    if (pos < 0 || length < 0 || pos + length > n)
        return;

    const QColor highlight = parameters.highlight;
    QColor fill = highlight;
    fill.setAlphaF(kSelectionFillAlpha);
    QColor outline = highlight;
    outline.setAlphaF(1.0);

    // One look for every selection, whoever made it: a tint the curves show through and a
    // solid frame, or a solid line for the cursor; the bases under it are plainly selected.
    const int w = parameters.rect.width();
    const int h = parameters.rect.height();
    constexpr int penWidth = 2;
    constexpr int half = penWidth / 2;
    // Far outside the picture an edge is drawn at its border (and then not seen).
    const auto clamp = [w](int x) { return qBound(-2 * penWidth, x, w + 2 * penWidth); };
    const int x1 = clamp(geometry.toView(shifts[pos]));
    const int x2 = clamp(geometry.toView(shifts[pos + length]));
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    if (length > 0) {
        QVector<QRect> area = {QRect(left, 0, right - left, h)};
        fillRects(painter, area, QBrush(fill, Qt::SolidPattern));
    }
    QVector<QRect> frame = {QRect(left - half, 0, penWidth, h)};
    if (length > 0)
        frame << QRect(right - half, 0, penWidth, h) << QRect(left, 0, right - left, penWidth)
              << QRect(left, h - penWidth, right - left, penWidth);
    fillRects(painter, frame, QBrush(outline, Qt::SolidPattern));
}

void TracePainter::drawAminoAcid(QPainter *painter, const PaintParameters &parameters,
                                 const Trace &trace)
{
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &locations = trace.baseLocations();
    const QVector<int> &shifts = trace.shiftBaseLocations();
    const QByteArray &bases = trace.sequence().byteArray();
    // c + 3 < n keeps both box boundaries and all three letters inside the arrays.
    const int n = std::min({locations.size(), shifts.size() - 1, bases.size()});
    const int frame = static_cast<int>(parameters.frame);

    // As the base cells, a box is drawn when any part of it is in view: the first one is the
    // one that ends at or after the first boundary in view.
    const int firstEnd =
        geometry.firstVisibleBase(shifts, parameters.facts.boundariesAscend, kCodonMargin) - 2;
    int c = frame;
    if (firstEnd > frame)
        c = frame + (firstEnd - frame) / 3 * 3;
    BandCells band;
    const bool merge = parameters.thinned();
    if (merge && parameters.facts.boundariesAscend) {
        addMergedCells(&band, geometry, shifts, c, 3, n - 3, kCodonMargin, parameters.rowHeight,
                       2 * parameters.rowHeight - 1, [](int) { return 0; });
    } else {
        for (; c < n - 3; c += 3) {
            if (!geometry.spanInView(shifts[c], shifts[c + 3], kCodonMargin)) {
                if (shifts[c] > geometry.scrollX() && parameters.facts.boundariesAscend)
                    break;
                continue;
            }
            band.add(QRect(QPoint(geometry.toView(shifts[c]), parameters.rowHeight),
                           QPoint(geometry.toView(shifts[c + 3]), 2 * parameters.rowHeight - 1)),
                     0, c, merge);
        }
    }

    // Each box's gradient runs from (x1, top) to (x1, bottom): vertical, so one brush in the
    // painter's coordinates gives every box the colours of its own.
    QLinearGradient gradient(0, parameters.rowHeight, 0, 2 * parameters.rowHeight - 1);
    gradient.setColorAt(0, kCodonTopColor);
    gradient.setColorAt(1, kCodonBottomColor);
    const QBrush brushes[2] = {QBrush(gradient), QBrush(gradient)};
    drawBandGrid(painter, band, brushes);
    if (!bandTextsLegible(parameters))
        return;

    const QFont font = pixelFont(kSmallFontPixels, QFont::Bold);
    painter->setFont(font);
    painter->setPen(Qt::white);
    QHash<QByteArray, CellText> labels;
    const QVector<QRect> &boxes = band.cells;
    for (int k = 0; k < boxes.size(); ++k) {
        const QByteArray codon = bases.mid(band.items[k], 3);
        auto label = labels.find(codon);
        if (label == labels.end()) {
            const QString name =
                Sequence(codon).translate(Sequence::FrameOne).toString(Sequence::ThreeLetter);
            label = labels.insert(codon, layOut(name, font));
        }
        drawCellText(painter, boxes, k, *label);
    }
}

void TracePainter::drawTraces(QPainter *painter, const PaintParameters &parameters,
                              const Trace &trace)
{
    const TraceGeometry &geometry = parameters.geometry;
    const TraceGeometry::SampleRange visible = geometry.visibleRange(0);
    const int scrollX = geometry.scrollX();
    const double xFactor = geometry.xFactor();
    const double yFactor = parameters.yFactor;
    const bool perColumn = parameters.thinned();
    const QHash<QChar, QVector<int>> &datas = trace.datas();
    painter->setBrush(Qt::NoBrush);
    // Drawn into pixels, the per-column curves go through a raster of their own (see
    // CurveRaster); vector devices (SVG) get the same polylines as strokes.
    const QTransform transform = painter->worldTransform();
    std::unique_ptr<CurveRaster> raster;
    if (perColumn && painter->paintEngine() &&
        painter->paintEngine()->type() == QPaintEngine::Raster &&
        transform.type() <= QTransform::TxScale) {
        raster = std::make_unique<CurveRaster>(
            transform.mapRect(QRectF(parameters.rect)).toAlignedRect());
        if (!raster->isValid())
            raster.reset();
        // Peaks cut off under the bands: their rows are not drawn at all.
        else if (painter->hasClipping())
            raster->clipRows(transform.mapRect(painter->clipBoundingRect()).toAlignedRect());
    }
    QVector<QPointF> points;
    for (const QChar &letter : trace.basesAvaible()) {
        const auto channel = datas.constFind(letter);
        if (channel == datas.constEnd())
            continue;
        const QVector<int> &values = *channel;
        const int first = static_cast<int>(std::max<qint64>(visible.first, 0));
        const int last = static_cast<int>(std::min<qint64>(visible.last + 1, values.size()));
        const int *value = values.constData();
        const auto at = [&](int i) { return QPointF((i - scrollX) * xFactor, value[i] * yFactor); };
        if (!perColumn) {
            points.resize(1 + std::max(0, last - first));
            QPointF *point = points.data();
            *point++ = QPointF(0, 0);
            for (int i = first; i < last; ++i)
                *point++ = at(i);
        } else {
            // The samples of one pixel column, i to end, through their lowest and highest in
            // the order they come: the curve covers the same rows of the column, and the
            // segment to the next column stands for the samples between.
            const RangeExtremes *blocks =
                parameters.pyramid ? parameters.pyramid->channel(letter) : nullptr;
            points.resize(1);
            points[0] = QPointF(0, 0);
            for (int i = first; i < last;) {
                const double columnEnd = std::floor((i - scrollX) * xFactor) + 1;
                // The first sample right of the column, guessed by a division and settled by
                // the product that places every sample, so that columns split as one by one.
                const auto right = [&](int k) { return (k - scrollX) * xFactor >= columnEnd; };
                const double guess = std::ceil(columnEnd / xFactor) + scrollX;
                // (A guess that is not a number starts from the next sample.)
                int end = guess > i + 1.0 ? (guess < last ? static_cast<int>(guess) : last) : i + 1;
                while (end > i + 1 && right(end - 1))
                    --end;
                while (end < last && !right(end))
                    ++end;
                RangeExtremes::Extremes extremes {i, i};
                if (blocks) {
#if defined(__GNUC__)
                    // The samples the next column reads one by one, before its last block,
                    // lie a column further on; fetched now, they are at hand when it starts.
                    const qint64 ahead = std::min<qint64>(2 * qint64(end) - i, last) - 1;
                    __builtin_prefetch(value + ahead);
                    __builtin_prefetch(value + std::max<qint64>(ahead - 16, end));
                    __builtin_prefetch(value + std::max<qint64>(ahead - 32, end));
                    __builtin_prefetch(value + std::max<qint64>(ahead - 48, end));
#endif
                    extremes = blocks->find(value, i, end);
                } else {
                    for (int k = i + 1; k < end; ++k) {
                        if (value[k] < value[extremes.lowest])
                            extremes.lowest = k;
                        if (value[k] > value[extremes.highest])
                            extremes.highest = k;
                    }
                }
                const int lowest = extremes.lowest;
                const int highest = extremes.highest;
                points.append(at(std::min(lowest, highest)));
                if (lowest != highest)
                    points.append(at(std::max(lowest, highest)));
                i = end;
            }
        }
        if (raster) {
            for (QPointF &point : points)
                point = transform.map(point);
            raster->drawPolyline(points.constData(), points.size(), TraceColor::color(letter));
            continue;
        }
        // The same vertices as a path from (0, 0), handed over as a polyline: a fresh path
        // would be converted to the engine's vector form on every frame, which costs about
        // half as much as stroking it.
        painter->setPen(QPen(QBrush(TraceColor::color(letter)), 1.0, Qt::SolidLine, Qt::SquareCap,
                             Qt::RoundJoin));
        painter->drawPolyline(points.constData(), points.size());
    }
    if (raster)
        raster->paint(painter);
}

namespace {

// The quality profile is a step: base i stands at height y_i from its step a_i (the midpoint
// between the previous location and its own, truncated) to the next step, the last one to its
// own location. Steps, heights and locations are whole pixels, so the outline is a union of
// axis-aligned rectangles and the area under it a row of them. Both are drawn as rectangles
// without antialiasing: the same pixels as stroking and filling the step polygon, apart from
// half a pixel where a midpoint falls between two columns, at a small fraction of the cost (a
// polygon fill of a thousand steps, and a width-2 stroke that Qt takes off its fast path, cost
// more than all the curves at 0.1).
struct QualityStep
{
    int a; // column of the step up or down to this base
    int x; // column of the base's location
    int y; // height, five times the score
};

constexpr int kQualityHalfOutline = 1; // half the outline's width of 2 pixels

// A file may carry fewer scores than bases: the missing ones are drawn as 0. Scores are file
// values: the height is kept within what the layer's integers hold.
int qualityHeightOf(int score)
{
    return static_cast<int>(std::clamp<qint64>(
        qint64(kQualityScale) * score, -TraceGeometry::kPixelLimit, TraceGeometry::kPixelLimit));
}

// The steps of the bases in view. Where several bases stand in one pixel column (thinned
// parameters, locations ascending), all but the first take their step in that column and end
// there: the area over the column is the last one's, the outline there (added to outline) the
// column from the lowest to the highest of them.
QVector<QualityStep> qualitySteps(const PaintParameters &parameters, const Trace &trace,
                                  QVector<QRect> *outlineOut)
{
    const TraceGeometry &geometry = parameters.geometry;
    const QVector<int> &locations = trace.baseLocations();
    const QVector<int> &scores = trace.baseScores();
    const int n = locations.size();
    constexpr int half = kQualityHalfOutline;
    QVector<QRect> &outline = *outlineOut;
    QVector<QualityStep> steps;
    qreal px = 0;
    const int first = TraceGeometry::firstFrom(locations, parameters.facts.locationsAscend,
                                               qint64(geometry.scrollX()) - kQualityMargin);
    const auto heightOf = qualityHeightOf;
    const auto scoreOf = [&scores](int i) { return i < scores.size() ? scores[i] : 0; };
    const bool thinned = parameters.thinned();
    if (thinned && parameters.facts.locationsAscend) {
        // The same steps, one column at a time: the bases of a column are found by halving and
        // their lowest and highest scores in the pyramid, so that the cost follows the columns.
        const RangeExtremes *blocks = parameters.pyramid ? &parameters.pyramid->scores() : nullptr;
        const auto shown = [&](int i) { return geometry.inView(locations[i], kQualityMargin); };
        for (int i = first; i < n;) {
            if (!shown(i)) {
                if (locations[i] > geometry.scrollX())
                    break;
                ++i;
                continue;
            }
            const int x = geometry.toView(locations[i]);
            const int end =
                runEnd(i, n, [&](int k) { return geometry.toView(locations[k]) == x && shown(k); });
            const qreal m = px + (x - px) * 0.5;
            steps.append({static_cast<int>(m), x, heightOf(scoreOf(i))});
            if (end - i > 1) {
                steps.append({x, x, heightOf(scoreOf(end - 1))});
                // Scores past the file's last one count as 0.
                const int scored = std::min(end, scores.size());
                int low = scored < end ? 0 : scores[i];
                int high = low;
                if (i < scored) {
                    RangeExtremes::Extremes extremes {i, i};
                    if (blocks) {
                        extremes = blocks->find(scores.constData(), i, scored);
                    } else {
                        for (int k = i + 1; k < scored; ++k) {
                            if (scores[k] < scores[extremes.lowest])
                                extremes.lowest = k;
                            if (scores[k] > scores[extremes.highest])
                                extremes.highest = k;
                        }
                    }
                    low = std::min(low, scores[extremes.lowest]);
                    high = std::max(high, scores[extremes.highest]);
                }
                outline.append(QRect(QPoint(x - half, heightOf(low) - half),
                                     QPoint(x + half - 1, heightOf(high) + half - 1)));
            }
            px = x;
            i = end;
        }
    } else {
        for (int i = first; i < n; ++i) {
            const int loc = locations[i];
            if (!geometry.inView(loc, kQualityMargin)) {
                if (loc > geometry.scrollX() && parameters.facts.locationsAscend)
                    break;
                continue;
            }
            const qreal x = geometry.toView(loc);
            const qreal m = px + (x - px) * 0.5;
            steps.append({static_cast<int>(m), static_cast<int>(x), heightOf(scoreOf(i))});
            px = x;
        }
    }
    return steps;
}

// Where several steps of unordered locations stand in one column, the first and the last stay
// steps and the outline between is one rectangle (added to outline).
QVector<QualityStep> mergedColumns(const QVector<QualityStep> &steps, QVector<QRect> *outline)
{
    constexpr int half = kQualityHalfOutline;
    QVector<QualityStep> kept;
    kept.reserve(steps.size());
    for (int k = 0; k < steps.size();) {
        int end = k + 1;
        int low = steps[k].y;
        int high = steps[k].y;
        while (end < steps.size() && steps[end].x == steps[k].x && steps[end].a == steps[k].x) {
            low = std::min(low, steps[end].y);
            high = std::max(high, steps[end].y);
            ++end;
        }
        kept.append(steps[k]);
        if (end - k > 1) {
            kept.append(steps[end - 1]);
            const int x = steps[k].x;
            outline->append(
                QRect(QPoint(x - half, low - half), QPoint(x + half - 1, high + half - 1)));
        }
        k = end;
    }
    return kept;
}

// The outline of the profile: from below the bottom edge up to the first base, as the polygon
// starts at the floor, each base's level and the step to the next, or down to the floor after
// the last one.
void appendQualityOutline(const QVector<QualityStep> &steps, int floor, QVector<QRect> *outline)
{
    constexpr int half = kQualityHalfOutline;
    outline->append(QRect(QPoint(steps.first().a - half, floor - half),
                          QPoint(steps.first().a + half - 1, steps.first().y + half - 1)));
    for (int k = 0; k < steps.size(); ++k) {
        const QualityStep &step = steps[k];
        const bool last = k + 1 == steps.size();
        const int end = last ? step.x : steps[k + 1].a;
        outline->append(QRect(QPoint(std::min(step.a, end) - half, step.y - half),
                              QPoint(std::max(step.a, end) + half - 1, step.y + half - 1)));
        // The step to the next base, or down to the floor after the last one.
        const int nextY = last ? floor : steps[k + 1].y;
        outline->append(QRect(QPoint(end - half, std::min(step.y, nextY) - half),
                              QPoint(end + half - 1, std::max(step.y, nextY) + half - 1)));
    }
}

// The area under the profile as maximal horizontal bands (each row's run under the profile lies
// in exactly one band): the cost of a fill follows the number of row runs, and a column per base
// would send a thousand runs through every row.
QVector<QRect> qualityArea(const QVector<QualityStep> &steps, int floor)
{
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
    for (const QualityStep &step : steps) {
        const int start = closeAbove(step.y, step.a);
        if (open.isEmpty() || open.last().y < step.y)
            open.append({start, step.y});
    }
    closeAbove(floor, steps.last().x);
    return area;
}

} // namespace

void TracePainter::drawConfident(QPainter *painter, const PaintParameters &parameters,
                                 const Trace &trace)
{
    QVector<QRect> outline;
    QVector<QualityStep> steps = qualitySteps(parameters, trace, &outline);
    if (steps.isEmpty())
        return;
    outline.reserve(outline.size() + 2 * steps.size() + 2);
    if (parameters.thinned() && !parameters.facts.locationsAscend)
        steps = mergedColumns(steps, &outline);
    const int floor = static_cast<int>(kQualityFloor);
    appendQualityOutline(steps, floor, &outline);
    QVector<QRect> area = qualityArea(steps, floor);

    QColor fill = kQualityColor;
    fill.setAlphaF(0.4);
    fillRects(painter, area, QBrush(fill, Qt::SolidPattern));
    fillRects(painter, outline, QBrush(kQualityColor, Qt::SolidPattern));
}
