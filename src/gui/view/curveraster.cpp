#include "curveraster.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// x (premultiplied ARGB) times a / 255 in each component, rounded.
inline quint32 byteMultiply(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

#if defined(__SSE2__)
// For a stroke whose left pixel keeps right / 255 of what lies under it and whose right pixel
// keeps the rest, the two factors in the 16-bit lanes of both pixels' components.
struct KeepFactors
{
    alignas(16) std::array<std::array<quint16, 8>, 256> lanes {};
    KeepFactors()
    {
        for (int right = 0; right < 256; ++right) {
            for (int lane = 0; lane < 4; ++lane) {
                lanes[right][lane] = static_cast<quint16>(right);
                lanes[right][lane + 4] = static_cast<quint16>(255 - right);
            }
        }
    }
};
const KeepFactors kKeep;
#endif

// 16.16 fixed point.
constexpr double kOne = 65536.0;
// Crossings are kept this far around the layer (in pixels), so that the fixed-point value and
// the pixel index taken from it fit their integers.
constexpr double kCrossingLimit = 1 << 24;

qint64 fixed(double pixels)
{
    return static_cast<qint64>(std::clamp(pixels, -kCrossingLimit, kCrossingLimit) * kOne);
}

} // namespace

QImage &CurveRaster::keptLayer()
{
    thread_local QImage layer;
    return layer;
}

CurveRaster::~CurveRaster()
{
    if (!isValid())
        return;
    // Transparent again where drawn, and kept for the next paint.
    if (mLeft <= mRight && mTop <= mBottom) {
        const size_t bytes = static_cast<size_t>(mRight - mLeft + 1) * sizeof(quint32);
        for (int row = mTop; row <= mBottom; ++row)
            std::memset(mBits + static_cast<qsizetype>(row) * mStride + mLeft * 4, 0, bytes);
    }
    keptLayer() = mImage;
}

CurveRaster::CurveRaster(const QRect &area)
    : mArea(area)
{
    if (area.isEmpty() || qint64(area.width()) * area.height() > kMaxPixels)
        return;
    // The layer of the last paint of this size, left transparent by it: a layer the size of a
    // view is megabytes, which a fresh allocation would map and clear on every frame.
    QImage &kept = keptLayer();
    if (kept.size() == area.size()) {
        mImage = kept;
        kept = QImage();
    } else {
        mImage = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        if (mImage.isNull())
            return;
        mImage.fill(Qt::transparent);
    }
    mBits = mImage.bits();
    mStride = mImage.bytesPerLine();
    mWidth = mImage.width();
    mHeight = mImage.height();
    mClipBottom = mHeight - 1;
}

void CurveRaster::clipRows(const QRect &clip)
{
    if (!isValid())
        return;
    mClipTop = std::max(mClipTop, clip.top() - mArea.top());
    mClipBottom = std::min(mClipBottom, clip.bottom() - mArea.top());
}

inline void CurveRaster::blend(int x, int y, int alpha)
{
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(mWidth) || y < mClipTop ||
        y > mClipBottom || alpha <= 0)
        return;
    quint32 *pixel = reinterpret_cast<quint32 *>(mBits + static_cast<qsizetype>(y) * mStride) + x;
    // Source over, premultiplied: the colour at alpha over what is there.
    *pixel = alpha >= 255 ? mSource[255] : mSource[alpha] + byteMultiply(*pixel, 255 - alpha);
}

// The two pixels of a row of a steep stroke inside the layer, the right one covered by right /
// 255: the same sums as two blends, both pixels at once where the processor has the lanes.
inline void CurveRaster::blendPair(quint32 *pixel, int right)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i under =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<__m128i *>(pixel)), zero);
    __m128i kept = _mm_mullo_epi16(
        under, _mm_load_si128(reinterpret_cast<const __m128i *>(kKeep.lanes[right].data())));
    // (t + t / 256 + 128) / 256: t / 255 rounded, as byteMultiply divides.
    kept = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(kept, _mm_srli_epi16(kept, 8)), _mm_set1_epi16(0x80)), 8);
    const __m128i sum =
        _mm_add_epi8(_mm_packus_epi16(kept, zero),
                     _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&mPairSource[right])));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pixel), sum);
#else
    const int left = 255 - right;
    // Most pixels are still empty when a stroke reaches them.
    pixel[0] = mSource[left] + (pixel[0] ? byteMultiply(pixel[0], right) : 0);
    pixel[1] = mSource[right] + (pixel[1] ? byteMultiply(pixel[1], left) : 0);
#endif
}

void CurveRaster::touch(int left, int top, int right, int bottom)
{
    mLeft = std::max(0, std::min(mLeft, left));
    mTop = std::max(mClipTop, std::min(mTop, top));
    mRight = std::min(mWidth - 1, std::max(mRight, right));
    mBottom = std::min(mClipBottom, std::max(mBottom, bottom));
}

// Both scans walk the segment one row (steep) or column (shallow) at a time with the crossing
// in 16.16 fixed point, so that a row costs a few integer operations: on the tall strokes of a
// dense read, rows are what there are most of.
void CurveRaster::steep(QPointF a, QPointF b)
{
    if (a.y() > b.y())
        std::swap(a, b);
    const double dy = b.y() - a.y();
    const double slope = dy > 0 ? (b.x() - a.x()) / dy : 0;
    // Within the layer before any conversion: a sample of 2^31 stands that many pixels high.
    const int start = static_cast<int>(std::floor(std::max(a.y(), 0.0)));
    const int first = std::max(start, mClipTop);
    const int last = static_cast<int>(std::floor(std::min(b.y(), double(mClipBottom))));
    if (first > last)
        return;
    // The crossing of row start's middle, less half a pixel: the left one of the two pixels
    // the stroke covers, and how far into it the stroke stands; below a clip, stepped on from
    // there as the rows above would have been, so that the rows drawn come out the same.
    const qint64 step = static_cast<qint64>(slope * kOne);
    qint64 x = fixed(a.x() + (start + 0.5 - a.y()) * slope - 0.5) + step * (first - start);
    const qint64 xLast = x + step * (last - first);
    touch(static_cast<int>(std::min(x, xLast) >> 16), first,
          static_cast<int>(std::max(x, xLast) >> 16) + 1, last);
    // Where both pixels of every row lie inside the layer, the rows between the first and the
    // last take a loop without checks (the stride in a local: the stores through the pixels
    // could otherwise be taken to change it).
    const bool inside = std::min(x, xLast) >= 0 && (std::max(x, xLast) >> 16) + 1 < mWidth;
    const qsizetype stride = mStride;
    if (inside && last - first > 1) {
        qint64 middle = x + step;
        uchar *line = mBits + static_cast<qsizetype>(first + 1) * stride;
        for (int row = first + 1; row < last; ++row, middle += step, line += stride)
            blendPair(reinterpret_cast<quint32 *>(line) + (middle >> 16),
                      static_cast<int>((middle >> 8) & 0xff));
    }
    uchar *line = mBits + static_cast<qsizetype>(first) * stride;
    for (int row = first; row <= last; ++row, x += step, line += stride) {
        if (inside && row != first && row != last) {
            // Drawn above; on to the last row.
            const int skipped = last - row;
            x += step * skipped;
            line += stride * skipped;
            row = last;
        }
        const int column = static_cast<int>(x >> 16);
        const int right = static_cast<int>((x >> 8) & 0xff);
        int share = 256; // of the row the segment spans, in 256ths
        if (row == first || row == last) {
            const double top = std::max<double>(row, a.y());
            const double bottom = std::min<double>(row + 1, b.y());
            share = dy > 0 ? static_cast<int>((bottom - top) * 256 + 0.5) : 256;
        }
        blend(column, row, ((255 - right) * share) >> 8);
        blend(column + 1, row, (right * share) >> 8);
    }
}

void CurveRaster::shallow(QPointF a, QPointF b)
{
    if (a.x() > b.x())
        std::swap(a, b);
    const double dx = b.x() - a.x();
    const double slope = dx > 0 ? (b.y() - a.y()) / dx : 0;
    const int first = static_cast<int>(std::floor(std::max(a.x(), 0.0)));
    const int last = static_cast<int>(std::floor(std::min(b.x(), mWidth - 1.0)));
    if (first > last)
        return;
    qint64 y = fixed(a.y() + (first + 0.5 - a.x()) * slope - 0.5);
    const qint64 step = static_cast<qint64>(slope * kOne);
    const qint64 yLast = y + step * (last - first);
    touch(first, static_cast<int>(std::min(y, yLast) >> 16), last,
          static_cast<int>(std::max(y, yLast) >> 16) + 1);
    for (int column = first; column <= last; ++column, y += step) {
        int share = 256;
        if (column == first || column == last) {
            const double left = std::max<double>(column, a.x());
            const double right = std::min<double>(column + 1, b.x());
            share = dx > 0 ? static_cast<int>((right - left) * 256 + 0.5) : 256;
        }
        const int row = static_cast<int>(y >> 16);
        const int lower = static_cast<int>((y >> 8) & 0xff);
        blend(column, row, ((255 - lower) * share) >> 8);
        blend(column, row + 1, (lower * share) >> 8);
    }
}

void CurveRaster::drawPolyline(const QPointF *points, int count, const QColor &colour)
{
    if (!isValid() || count < 2)
        return;
    // The colour at every opacity, premultiplied, once per stroke rather than once per pixel.
    const quint32 pixel = colour.rgba() | 0xff000000u;
    for (int alpha = 0; alpha < 256; ++alpha)
        mSource[alpha] = byteMultiply(pixel, alpha);
    for (int right = 0; right < 256; ++right)
        mPairSource[right] = mSource[255 - right] | (quint64(mSource[right]) << 32);
    const QPointF origin = mArea.topLeft();
    for (int k = 1; k < count; ++k) {
        const QPointF a = points[k - 1] - origin;
        const QPointF b = points[k] - origin;
        // Far outside the layer in the direction it does not scan: nothing to draw. (Values
        // from files can reach any int; the scans below only visit rows and columns inside.)
        if ((a.x() < -1 && b.x() < -1) || (a.x() > mWidth + 1 && b.x() > mWidth + 1) ||
            (a.y() < -1 && b.y() < -1) || (a.y() > mHeight + 1 && b.y() > mHeight + 1))
            continue;
        if (std::abs(b.y() - a.y()) >= std::abs(b.x() - a.x()))
            steep(a, b);
        else
            shallow(a, b);
    }
}

void CurveRaster::paint(QPainter *painter) const
{
    if (!isValid() || mLeft > mRight || mTop > mBottom)
        return;
    const QRect touched(QPoint(mLeft, mTop), QPoint(mRight, mBottom));
    painter->save();
    painter->resetTransform();
    painter->drawImage(mArea.topLeft() + touched.topLeft(), mImage, touched);
    painter->restore();
}
