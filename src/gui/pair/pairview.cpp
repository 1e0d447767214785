/*
 * Draws a consensus and its reads as stacked bands over shared alignment columns, and lets the
 * user select, scroll, zoom and ask for a different letter. setAmplicon() builds the bands, and
 * paint() lays them out and draws them, then puts the selection and conflict marks on top. The
 * scroll bar counts samples and mXFactor is pixels per sample; together they fix where a column
 * lies on the screen, for painting and for clicks alike. Letter keys change nothing here: they
 * emit overrideRequested(), and consensusChanged() rebuilds the consensus band once the consensus
 * differs.
 */
#include "pairview.h"

#include "amplitudefit.h"
#include "consensus.h"
#include "iupaccode.h"
#include "paintparameters.h"
#include "trace.h"
#include "tracegeometry.h"
#include "tracepainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int W = PairBands::samplesPerColumn;
// The letter row, and the row of base numbers under it (pixels).
constexpr int kRowHeight = 25;
constexpr int kLabelRowHeight = 16;
// Where the painter writes its labels (three rows down, under its codon band): moved up to
// stand right under the letter row.
constexpr int kLabelBaseline = kRowHeight + 13;
// 3 x 25 = 75 pixels, against the 38 of kLabelBaseline; paintBand() shifts the labels by the
// difference.
constexpr int kPainterLabelBaseline = 3 * kRowHeight;
// The quality profile's scale in the painter (pixels per unit) and the highest quality: the
// consensus band fits the whole range into its own height.
constexpr double kPainterQualityScale = 5.0;
constexpr double kHighestQuality = 93.0;
// The curves' tallest peaks fill this share of the curve area.
constexpr double kCurveFill = 0.9;
constexpr int kHeaderFontPixels = 12;
constexpr double kZoomStep = 1.25;
constexpr int kWheelColumns = 3; // columns scrolled per notch of the wheel
constexpr int kWheelNotch = 120; // eighths of a degree

const QColor kOutsideColor(0xee, 0xee, 0xee);
const QColor kGapColor(0xf6, 0xf6, 0xf6);
const QColor kGapMarkColor(0x88, 0x88, 0x88);
const QColor kHeaderColor(0xf2, 0xf2, 0xf5);
const QColor kHeaderTextColor(0x33, 0x33, 0x33);
const QColor kSeparatorColor(0xbb, 0xbb, 0xbb);
const QColor kConflictColor(0xd0, 0x20, 0x20);
const QColor kOverrideColor(0x20, 0x50, 0xd0);
constexpr int kStripeAlpha = 36;

// Sizes are in pixels, not points, so that text keeps to the pixel-sized rows whatever the
// screen's resolution.
QFont pixelFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

qint64 sampleOfColumn(int column)
{
    // Widened before the multiplication, so a large column number does not overflow an int.
    return qint64(column) * W;
}

} // namespace

PairView::PairView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Takes focus by Tab as well as by click; keyPressEvent() is only reached with it.
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paint() fills the whole area itself, so the viewport need not be cleared first.
    viewport()->setAutoFillBackground(false);
    // The bands are drawn at the scroll position, not moved as child widgets, so a new value needs
    // a repaint.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

PairView::~PairView() = default;

void PairView::setAmplicon(const Consensus *consensus, const QVector<const Trace *> &traces)
{
    // Only pointers are kept, and painting, selecting and the headers read through mConsensus, so
    // the consensus must stay alive until another one, or null, is set.
    mConsensus = consensus;
    mTraces = traces;
    mReadBands.clear();
    mConsensusBand = PairBands::Band();
    // Cleared directly, so no columnSelected() goes out for it.
    mSelected = -1;
    if (mConsensus) {
        mConsensusBand = PairBands::consensusBand(*mConsensus);
        // One band is added per read, an empty one where the trace is missing, so that mReadBands
        // and the consensus's reads share their indices.
        for (int r = 0; r < mConsensus->reads.size(); ++r) {
            const Trace *trace = mTraces.value(r);
            mReadBands.push_back(trace ? PairBands::readBand(*mConsensus, r, *trace)
                                       : PairBands::Band());
        }
    }
    // The range has to fit the new column count before the value is set.
    updateScrollBar();
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void PairView::setFirstBaseNumber(int number)
{
    // Only the reads' labels and headers use this number; the consensus counts from 1 regardless.
    mFirstBaseNumber = number;
    viewport()->update();
}

void PairView::consensusChanged()
{
    // The read bands are kept as they are, so this suits a change of letters but not one of the
    // columns or reads, which needs setAmplicon().
    if (mConsensus)
        mConsensusBand = PairBands::consensusBand(*mConsensus);
    viewport()->update();
}

int PairView::columnCount() const
{
    return mConsensus ? mConsensus->columns.size() : 0;
}

void PairView::selectColumn(int column)
{
    const int count = columnCount();
    // A column past the end becomes the last one, which the Right key relies on; a negative one,
    // or a view without columns, clears the selection.
    const int chosen = count == 0 || column < 0 ? -1 : std::min(column, count - 1);
    if (chosen >= 0) {
        const QRect rect = columnRect(chosen);
        const int width = viewport()->width();
        if (rect.left() < 0 || rect.right() >= width) {
            // Centred: the columns around it are in view too.
            const qint64 centre = sampleOfColumn(chosen) + W / 2;
            // Half the view in samples. For column 50 at 2 pixels per sample in a view 800 wide,
            // the centre is 505 and half is 200, so the view scrolls to 305.
            const qint64 half = qint64(width / (2.0 * mXFactor));
            horizontalScrollBar()->setValue(int(std::clamp<qint64>(centre - half, 0, INT_MAX)));
        }
    }
    // Selecting the same column again still scrolls it into view but sends no signal.
    if (chosen != mSelected) {
        mSelected = chosen;
        emit columnSelected(mSelected);
    }
    viewport()->update();
}

bool PairView::nextConflict()
{
    if (!mConsensus)
        return false;
    // Takes the first match, which is the nearest conflict only while the list is in ascending
    // column order. Without a selection mSelected is -1, so the search begins at the first
    // conflict; past the last one it does not wrap round.
    for (const Consensus::Conflict &conflict : mConsensus->conflicts) {
        if (conflict.column > mSelected) {
            selectColumn(conflict.column);
            return true;
        }
    }
    return false;
}

bool PairView::previousConflict()
{
    if (!mConsensus)
        return false;
    // Without a selection the search starts behind the last column, so it finds the last conflict.
    const int from = mSelected < 0 ? columnCount() : mSelected;
    for (auto it = mConsensus->conflicts.crbegin(); it != mConsensus->conflicts.crend(); ++it) {
        if (it->column < from) {
            selectColumn(it->column);
            return true;
        }
    }
    return false;
}

void PairView::setXFactor(float factor)
{
    const float clamped = std::clamp(factor, minXFactor, maxXFactor);
    if (clamped == mXFactor)
        return;
    // The selected column, or the one in the middle, stays where it is on the screen.
    const int width = viewport()->width();
    const int anchor = mSelected >= 0 ? mSelected : columnAt(width / 2);
    // Measured at the old factor, so it must come before mXFactor changes.
    const int anchorX = anchor >= 0 ? columnRect(anchor).left() : 0;
    mXFactor = clamped;
    // The range must grow first, or the bar would cut the new value off at its old maximum.
    updateScrollBar();
    if (anchor >= 0) {
        // Solves for the scroll value that puts the anchor back at anchorX: column 50 at x = 400
        // with a new factor of 4 gives 500 - 100 = 400.
        const qint64 left = sampleOfColumn(anchor) - qint64(anchorX / mXFactor);
        horizontalScrollBar()->setValue(int(std::clamp<qint64>(left, 0, INT_MAX)));
    }
    viewport()->update();
}

int PairView::scrollX() const
{
    return horizontalScrollBar()->value();
}

int PairView::columnAt(int x) const
{
    const TraceGeometry geometry(scrollX(), mXFactor, viewport()->width());
    const int column = PairBands::columnOfSample(geometry.fromView(x));
    // -1 on both sides: columnOfSample() gives it left of the first column, and this test gives it
    // past the last.
    return column < columnCount() ? column : -1;
}

QRect PairView::columnRect(int column) const
{
    const TraceGeometry geometry(scrollX(), mXFactor, viewport()->width());
    const int left = geometry.toView(sampleOfColumn(column));
    const int right = geometry.toView(sampleOfColumn(column + 1));
    // At least one pixel wide, even when zoomed out so far that both edges fall on the same pixel.
    return QRect(left, 0, std::max(1, right - left), viewport()->height());
}

PairView::Layout PairView::layoutOf(const QSize &size) const
{
    Layout layout;
    layout.consensus = QRect(0, 0, size.width(), consensusHeight);
    if (!mConsensus)
        return layout;
    const int reads = mConsensus->reads.size();
    const int used = mConsensus->readsUsed();
    // The height left for the reads in use, after the consensus and the fixed rows of the reads
    // left out.
    const int rest = size.height() - consensusHeight - (reads - used) * leftOutHeight;
    // An equal share, but never less than the header and the letter row: 300 pixels left for three
    // reads make 100 each if that minimum allows. The test of used avoids a division by zero.
    const int each = used > 0 ? std::max(headerHeight + kRowHeight, rest / used) : 0;
    int y = consensusHeight;
    for (int r = 0; r < reads; ++r) {
        const int height = mConsensus->reads.at(r).used ? each : leftOutHeight;
        layout.reads.append(QRect(0, y, size.width(), height));
        y += height;
    }
    return layout;
}

void PairView::paintBand(QPainter *painter, const PairBands::Band &band, const QRect &rect,
                         const QSize &size, int scrollX, bool isConsensus) const
{
    // Reads left out and bands never built have no trace and draw nothing.
    if (!band.trace || rect.height() <= 0)
        return;
    const TraceGeometry geometry(scrollX, mXFactor, size.width());
    const auto left = [&](int column) { return geometry.toView(sampleOfColumn(column)); };
    // The columns in view (one more on each side, for the cells cut by the edges).
    const int firstVisible = std::max(0, PairBands::columnOfSample(scrollX) - 1);
    const int lastVisible =
        PairBands::columnOfSample(qint64(scrollX) + geometry.wholeVisibleSamples()) + 1;

    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, kOutsideColor);
    // A QRect made from two points includes both, hence the - 1: the white area ends just before
    // the next column starts.
    if (band.firstColumn >= 0)
        painter->fillRect(QRect(QPoint(left(band.firstColumn), rect.top()),
                                QPoint(left(band.lastColumn + 1) - 1, rect.bottom())),
                          Qt::white);

    // Gaps: an empty column under a dash.
    painter->setFont(pixelFont(kRowHeight * 3 / 5));
    painter->setPen(kGapMarkColor);
    for (int c : band.gapColumns) {
        if (c < firstVisible || c > lastVisible)
            continue;
        const QRect column(QPoint(left(c), rect.top()), QPoint(left(c + 1) - 1, rect.bottom()));
        // The tint starts under the letter row, which keeps its white ground behind the dash.
        painter->fillRect(column.adjusted(0, kRowHeight, 0, 0), kGapColor);
        painter->drawText(QRect(column.left(), rect.top(), column.width(), kRowHeight),
                          Qt::AlignCenter, QStringLiteral("-"));
    }

    // The painter's layers draw only over the columns with a base: runs of them as one clip.
    QRegion cells;
    // Joins neighbouring columns into one rectangle: 3, 4, 5, 8 become the runs 3 to 5 and 8. Runs
    // wholly out of view are left out of the region.
    for (int k = 0; k < band.baseColumns.size();) {
        int end = k;
        while (end + 1 < band.baseColumns.size() &&
               band.baseColumns.at(end + 1) == band.baseColumns.at(end) + 1)
            ++end;
        const int from = band.baseColumns.at(k);
        const int to = band.baseColumns.at(end);
        if (to >= firstVisible && from <= lastVisible)
            cells += QRect(QPoint(left(from), rect.top()), QPoint(left(to + 1) - 1, rect.bottom()));
        k = end + 1;
    }
    // Replaces the clip set above, so the band's rectangle is intersected in again. The region is
    // in the view's coordinates and has to be set before the translation.
    painter->setClipRegion(cells.intersected(rect));
    painter->translate(rect.topLeft());

    const Trace &trace = *band.trace;
    // The trace starts at the band's first column: its samples lie firstSample further on.
    PaintParameters parameters = PaintParameters::picture(
        &trace, QSize(size.width(), rect.height()), mXFactor, scrollX - band.firstSample,
        PaintParameters::Bases | PaintParameters::Positions | PaintParameters::Curves |
            PaintParameters::Quality);
    parameters.rowHeight = kRowHeight;
    // Every base in a band has a cell of the same width, so the mean is exact: 20 pixels at a
    // factor of 2.
    parameters.meanCellWidth = W * qreal(mXFactor);
    // A read's number is a 0-based index to which the chosen start is added: index 20 with a start
    // of 1 is labelled 21. The consensus band already starts at 1.
    parameters.firstBaseNumber = band.firstBaseNumber + (isConsensus ? 0 : mFirstBaseNumber);
    TracePainter::drawBases(painter, parameters, trace);
    painter->save();
    // 38 - 75 = -37, so the labels move up by 37 pixels; the save and restore keep this from the
    // layers drawn after them.
    painter->translate(0, kLabelBaseline - kPainterLabelBaseline);
    TracePainter::drawPositions(painter, parameters, trace);
    painter->restore();

    // The curve area under the two rows, y counting upward from its bottom as the painter's
    // curve layers expect.
    const int curveHeight = rect.height() - kRowHeight - kLabelRowHeight;
    if (curveHeight > 0) {
        painter->save();
        // Intersected, not replaced, so that the gap columns stay cut out of the curves.
        painter->setClipRect(QRect(0, rect.height() - curveHeight, size.width(), curveHeight),
                             Qt::IntersectClip);
        // The origin goes to the band's bottom row before the flip, so that growing values rise
        // from there.
        painter->translate(0, rect.height() - 1);
        painter->scale(1, -1);
        if (!isConsensus) {
            // Each band fitted to its own peaks in view, as the read's own window fits them to
            // its height: a read whose signal fades along it (as a reverse read's does at the
            // consensus's start) fills its band wherever it is shown.
            const int from = scrollX - band.firstSample;
            int reference =
                AmplitudeFit::referenceHeight(trace, from, from + geometry.wholeVisibleSamples());
            // Nothing to measure in view, so the height of the whole band is used; when that is 0
            // as well, the factor becomes 0 and the division is avoided.
            if (reference <= 0)
                reference = band.referenceHeight;
            // A curve area 100 high with a reference of 900 gives 0.9 x 100 / 900 = 0.1, so the
            // reference peak reaches 90 pixels.
            parameters.yFactor = reference > 0 ? float(kCurveFill * curveHeight / reference) : 0.0f;
            TracePainter::drawTraces(painter, parameters, trace);
        }
        // Qualities 0 to 93 fill the curve area, in every band alike.
        painter->scale(1, curveHeight / (kHighestQuality * kPainterQualityScale));
        // Has to follow drawTraces(), whose curves must not get this scale. With a curve area of
        // 93 pixels it is 93 / 465 = 0.2, and quality 93 fills the area.
        TracePainter::drawConfident(painter, parameters, trace);
        painter->restore();
    }
    painter->restore();
}

QString PairView::readHeader(int read) const
{
    if (!mConsensus || read < 0 || read >= mConsensus->reads.size())
        return QString();
    const Consensus::Read &info = mConsensus->reads.at(read);
    // Both texts go into one arg() call, so a percent sign followed by a digit in the name is not
    // taken for a placeholder.
    if (!info.used)
        return tr("%1   left out: %2").arg(info.name, info.failure);
    // The range as the band's labels number it: for a reverse read, of the bases shown
    // reverse-complemented, so its first base shown is the last one kept in the file.
    const int first = PairBands::shownIndex(info, info.trimStart);
    // With 500 bases, trimStart 20 and trimLength 400, a reverse read gives first = 479 and last =
    // 80. The smaller is printed first, so counting from 1 the header says 81 to 480.
    const int last = PairBands::shownIndex(info, info.trimStart + info.trimLength - 1);
    // Against the other reads where they overlap it, an N or a gap against a base counting as
    // a difference: the identity of its own alignment would give the first read 100 %.
    int compared = 0;
    // Goes through all columns each time the header is painted; no result is stored.
    const double identity = PairBands::overlapIdentity(*mConsensus, read, &compared);
    const QString identityText = compared > 0
        ? tr("identity %1% over %2 columns").arg(identity * 100.0, 0, 'f', 1).arg(compared)
        : tr("no overlap with another read");
    return tr("%1   %2   %3   bases %4 to %5")
        .arg(info.name,
             info.strand == Sequence::Reverse ? tr("reverse, shown reverse-complemented")
                                              : tr("forward"),
             identityText)
        .arg(std::min(first, last) + mFirstBaseNumber)
        .arg(std::max(first, last) + mFirstBaseNumber);
}

void PairView::paintHeader(QPainter *painter, int read, const QRect &rect) const
{
    painter->fillRect(rect, kHeaderColor);
    painter->setPen(kHeaderTextColor);
    painter->setFont(pixelFont(kHeaderFontPixels));
    painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      readHeader(read));
}

// Reads mConsensus without a null test; paint() returns early when there is none.
void PairView::paintMarks(QPainter *painter, const Layout &layout, const QSize &size,
                          int scrollX) const
{
    const TraceGeometry geometry(scrollX, mXFactor, size.width());
    const auto columnArea = [&](int c, int top, int bottom) {
        const int x = geometry.toView(sampleOfColumn(c));
        const int right = geometry.toView(sampleOfColumn(c + 1));
        return QRect(QPoint(x, top), QPoint(std::max(x, right - 1), bottom));
    };
    // The selection runs from the top of the consensus to the end of the lowest band, across
    // headers and reads left out.
    const int bottom =
        layout.reads.isEmpty() ? layout.consensus.bottom() : layout.reads.last().bottom();
    // One column of margin, so a conflict cut by the right edge is still drawn; the test in the
    // loop gives the same on the left.
    const qint64 lastSample = qint64(scrollX) + geometry.wholeVisibleSamples() + W;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // The selection under the marks, which stay visible on the selected column.
    if (mSelected >= 0) {
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlpha(70);
        const QRect area = columnArea(mSelected, 0, bottom);
        painter->fillRect(area, highlight);
        painter->setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter->drawRect(area);
    }
    for (const Consensus::Conflict &conflict : mConsensus->conflicts) {
        const qint64 sample = sampleOfColumn(conflict.column);
        if (sample + W < scrollX || sample > lastSample)
            continue;
        const QColor color =
            conflict.decision == Consensus::Override ? kOverrideColor : kConflictColor;
        // Nearly transparent, so the curves under the stripe stay readable.
        QColor stripe = color;
        stripe.setAlpha(kStripeAlpha);
        // Down the bands of the reads that make the consensus; a read left out has no part in
        // the conflict.
        for (int r = 0; r < layout.reads.size(); ++r) {
            if (!mConsensus->reads.at(r).used)
                continue;
            const QRect &band = layout.reads.at(r);
            painter->fillRect(columnArea(conflict.column, band.top() + headerHeight, band.bottom()),
                              stripe);
        }
        painter->setPen(QPen(color, 2));
        // The frame lies in the consensus's letter row, moved in at the sides to leave room for
        // its two-pixel pen.
        painter->drawRect(columnArea(conflict.column, 1, kRowHeight - 2).adjusted(1, 0, -1, 0));
    }
    painter->restore();
}

// Takes size and scroll position as arguments, so that the screen and picture() share the same
// drawing.
void PairView::paint(QPainter *painter, const QSize &size, int scrollX) const
{
    painter->fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Covers a missing consensus as well as an empty one; the painting below depends on both being
    // ruled out.
    if (!mConsensus || mConsensus->columns.isEmpty()) {
        painter->setPen(kHeaderTextColor);
        painter->drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter,
                          tr("No read of the amplicon has bases left after trimming"));
        return;
    }
    const Layout layout = layoutOf(size);
    paintBand(painter, mConsensusBand, layout.consensus, size, scrollX, true);
    painter->setPen(kHeaderTextColor);
    painter->setFont(pixelFont(kHeaderFontPixels));
    painter->drawText(layout.consensus.adjusted(4, 0, 0, -2), Qt::AlignLeft | Qt::AlignBottom,
                      tr("consensus"));
    for (int r = 0; r < layout.reads.size(); ++r) {
        const QRect rect = layout.reads.at(r);
        painter->setPen(kSeparatorColor);
        painter->drawLine(rect.topLeft(), rect.topRight());
        // A read left out gets its whole row as a header, which gives the reason, and no band.
        if (!mConsensus->reads.at(r).used) {
            paintHeader(painter, r, rect.adjusted(0, 1, 0, 0));
            continue;
        }
        paintHeader(painter, r, QRect(rect.left(), rect.top() + 1, rect.width(), headerHeight - 1));
        paintBand(painter, mReadBands.at(std::size_t(r)), rect.adjusted(0, headerHeight, 0, 0),
                  size, scrollX, false);
    }
    // Comes last, because the bands fill their background and would cover the marks.
    paintMarks(painter, layout, size, scrollX);
}

QImage PairView::picture() const
{
    QImage image(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(&painter, image.size(), scrollX());
    return image;
}

void PairView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    paint(&painter, viewport()->size(), scrollX());
}

void PairView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The range and page step depend on the viewport's width.
    updateScrollBar();
}

void PairView::updateScrollBar()
{
    const int samples = columnCount() * W;
    QScrollBar *bar = horizontalScrollBar();
    const int width = viewport()->width();
    bar->setRange(0, TraceGeometry::scrollMaximum(samples, width, mXFactor));
    bar->setSingleStep(W);
    // A view 800 wide at a factor of 2 pages by 400 samples; zoomed in very far, a page is still a
    // whole column.
    bar->setPageStep(std::max(W, int(width / mXFactor)));
}

void PairView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // A click beside the columns gives -1 and so clears the selection.
        selectColumn(columnAt(event->pos().x()));
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void PairView::keyPressEvent(QKeyEvent *event)
{
    const int count = columnCount();
    switch (event->key()) {
    case Qt::Key_Left:
        // With nothing selected, Left starts from the last column and Right from the first.
        if (count > 0)
            selectColumn(mSelected < 0 ? count - 1 : std::max(0, mSelected - 1));
        return;
    case Qt::Key_Right:
        if (count > 0)
            selectColumn(mSelected < 0 ? 0 : mSelected + 1);
        return;
    case Qt::Key_Home:
        if (count > 0)
            selectColumn(0);
        return;
    case Qt::Key_End:
        if (count > 0)
            selectColumn(count - 1);
        return;
    case Qt::Key_Delete:
        // '-' asks for the column to be dropped, while Backspace sends 0 to return it to the
        // reads' decision.
        if (mSelected >= 0)
            emit overrideRequested(mSelected, '-');
        return;
    case Qt::Key_Backspace:
        if (mSelected >= 0)
            emit overrideRequested(mSelected, 0);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Typing with Ctrl held is passed on to the base class and not taken as a letter.
    if (mSelected >= 0 && text.size() == 1 && !(event->modifiers() & Qt::ControlModifier)) {
        const char letter = text.at(0).toUpper().toLatin1();
        // The letter was raised to upper case, so n and N ask for the same; U is refused even
        // where isCode() takes it.
        if (letter == '-' || (IupacCode::isCode(letter) && letter != 'U')) {
            emit overrideRequested(mSelected, letter);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PairView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch multiplies the factor by 1.25, a notch back by 0.8 and two notches by 1.5625;
        // finer steps zoom in proportion, and setXFactor() keeps the limits.
        if (delta.y() != 0)
            setXFactor(float(mXFactor * std::pow(kZoomStep, double(delta.y()) / kWheelNotch)));
        event->accept();
        return;
    }
    // The stronger axis wins, so sideways wheels and touchpads scroll as well.
    const int turn = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    QScrollBar *bar = horizontalScrollBar();
    // A notch of 120 moves 120 x 3 x 10 / 120 = 30 samples, to the left for a positive turn.
    // Dividing last keeps part notches: 60 moves 15. The bar holds the value within its range.
    bar->setValue(bar->value() - turn * kWheelColumns * W / kWheelNotch);
    event->accept();
}
