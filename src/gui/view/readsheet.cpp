#include "readsheet.h"

#include "amplitudefit.h"
#include "trace.h"
#include "tracepainter.h"
#include "traceview.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal viewDpi = 96.0; // the view's pixels per inch
// The bands and the numbers stand on three rows of the band height; the curves take the rest.
constexpr int rowsAboveCurves = 3;
constexpr int headingFontPixels = 11;
constexpr double peakRoom = 0.95; // of a row's curve area that its tallest peak may fill
const QColor headingColour(0x60, 0x60, 0x60);

} // namespace

ReadSheet::ReadSheet(const TraceView &view, const QString &title)
    : mTrace(view.trace())
    , mTitle(title)
{
    PaintParameters::Layers layers = PaintParameters::Bases | PaintParameters::Edited |
        PaintParameters::Positions | PaintParameters::Curves | PaintParameters::Reference;
    layers.setFlag(PaintParameters::AminoAcid, view.aminoAcidShown());
    layers.setFlag(PaintParameters::Quality, view.qualityShown());
    layers.setFlag(PaintParameters::Trimmed, view.trimmedShown());
    // The read on paper, not the selection of the moment.
    mParameters = PaintParameters::picture(mTrace, QSize(1, rowHeight), view.xFactor(), 0, layers);
    mParameters.frame = view.frameShift();
    mParameters.firstBaseNumber = view.firstBaseNumber();
    // The reference band as the view draws it, the other bands one row lower then.
    mParameters.reference = &view.referenceTrack();
    mParameters.curveTop = mParameters.bandOffset() + rowsAboveCurves * mParameters.rowHeight;
    mFit = view.fitsToHeight();
    mViewYFactor = view.yFactor();
    mViewCurveHeight = view.curveAreaHeight();
    // The curves of a row as tall, compared with its height, as in the view.
    const int curveHeight = rowHeight - 1 - mParameters.curveTop;
    if (mFit && mTrace)
        mParameters.yFactor = float(AmplitudeFit::amplitude(*mTrace, curveHeight));
    if (!mFit || mParameters.yFactor <= 0)
        mParameters.yFactor = mViewCurveHeight > 0
            ? float(double(mViewYFactor) * curveHeight / mViewCurveHeight)
            : mViewYFactor;
}

QVector<ReadSheet::Row> ReadSheet::rows(const Trace &trace, double samplesPerRow)
{
    QVector<Row> result;
    const QVector<int> &shifts = trace.shiftBaseLocations();
    const int n = std::min(trace.baseCount(), int(shifts.size()) - 1);
    if (n <= 0 || !(samplesPerRow > 0))
        return result;
    int first = 0;
    while (first < n) {
        // As many bases as fit; boundaries of a damaged file may not ascend, so the width is
        // taken from the row's start to each boundary, and every row takes a base at least.
        int end = first + 1;
        while (end < n && double(shifts.at(end + 1)) - shifts.at(first) <= samplesPerRow)
            ++end;
        Row row;
        row.firstBase = first;
        row.bases = end - first;
        row.firstSample = shifts.at(first);
        row.samples = std::max(0, shifts.at(end) - shifts.at(first));
        result.append(row);
        first = end;
    }
    return result;
}

QVector<ReadSheet::Row> ReadSheet::rows(double pageWidth) const
{
    if (!mTrace || !mTrace->isValid())
        return {};
    return rows(*mTrace, pageWidth / double(mParameters.geometry.xFactor()));
}

int ReadSheet::rowsPerPage(double pageHeight)
{
    return std::max(1, int((pageHeight - headingHeight + rowGap) / (rowHeight + rowGap)));
}

int ReadSheet::pageCount(const QSizeF &page) const
{
    const int count = rows(page.width()).size();
    const int perPage = rowsPerPage(page.height());
    return (count + perPage - 1) / perPage;
}

void ReadSheet::paintPage(QPainter *painter, const QSizeF &page, int index) const
{
    const QVector<Row> all = rows(page.width());
    const int perPage = rowsPerPage(page.height());
    const int pages = (all.size() + perPage - 1) / perPage;
    if (index < 0 || index >= pages)
        return;

    QFont font;
    font.setPixelSize(headingFontPixels);
    painter->setFont(font);
    painter->setPen(headingColour);
    const QRectF heading(0, 0, page.width(), headingHeight);
    painter->drawText(heading, Qt::AlignLeft | Qt::AlignTop, mTitle);
    painter->drawText(heading, Qt::AlignRight | Qt::AlignTop,
                      QObject::tr("page %1 of %2").arg(index + 1).arg(pages));

    const int last = std::min(int(all.size()), (index + 1) * perPage);
    for (int r = index * perPage; r < last; ++r) {
        const int top = headingHeight + (r - index * perPage) * (rowHeight + rowGap);
        painter->save();
        painter->translate(0, top);
        paintRow(painter, all.at(r), page.width(), r + 1 == all.size());
        painter->restore();
    }
}

void ReadSheet::paintRow(QPainter *painter, const Row &row, double pageWidth, bool lastRow) const
{
    PaintParameters parameters = mParameters;
    float xFactor = parameters.geometry.xFactor();
    // Every row but the last ends at the right margin: stretched by the part of a base that
    // did not fit any more. The last one ends where its last base does.
    if (!lastRow && row.samples > 0)
        xFactor = float(pageWidth / row.samples);
    const int width = std::max(1, int(std::ceil(row.samples * double(xFactor))));
    parameters.rect = QRect(0, 0, width, rowHeight);
    parameters.geometry = TraceGeometry(row.firstSample, xFactor, width);
    // The tallest peak of the row stands inside it, a little under its top, not cut flat.
    const int curveHeight = rowHeight - 1 - parameters.curveTop;
    const int tallest = tallestSignal(row);
    if (tallest > 0 && curveHeight > 0)
        parameters.yFactor = std::min(parameters.yFactor, float(peakRoom * curveHeight / tallest));
    // The position numbers, centred on their bases, may reach past the row's ends into the
    // page's margins; everything else stays inside the row.
    parameters.layers.setFlag(PaintParameters::Positions, false);
    painter->save();
    painter->setClipRect(parameters.rect, Qt::IntersectClip);
    TracePainter::drawAll(painter, parameters, mTrace);
    painter->restore();
    if (mParameters.shows(PaintParameters::Positions)) {
        painter->save();
        painter->translate(0, parameters.bandOffset());
        TracePainter::drawPositions(painter, parameters, *mTrace);
        painter->restore();
    }
}

int ReadSheet::tallestSignal(const Row &row) const
{
    int tallest = 0;
    for (const QVector<int> &channel : mTrace->datas()) {
        const int end = std::min(int(channel.size()), row.firstSample + row.samples + 1);
        for (int i = std::max(0, row.firstSample); i < end; ++i)
            tallest = std::max(tallest, channel.at(i));
    }
    return tallest;
}

bool ReadSheet::print(QPagedPaintDevice *device) const
{
    return print(device, PageProgress());
}

bool ReadSheet::print(QPagedPaintDevice *device, const PageProgress &progress) const
{
    if (!mTrace || !mTrace->isValid())
        return false;
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // The page in the view's pixels, whatever the device's resolution.
    const qreal scale = device->logicalDpiX() / viewDpi;
    const QSizeF page(device->width() / scale, device->height() / scale);
    const int pages = pageCount(page);
    for (int i = 0; i < pages; ++i) {
        if (progress && !progress(i, pages)) {
            painter.end();
            return false;
        }
        if (i > 0 && !device->newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        paintPage(&painter, page, i);
        painter.restore();
    }
    return painter.end();
}
