#ifndef VELUTRA_CURVERASTER_H
#define VELUTRA_CURVERASTER_H

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>

#include <climits>

class QPainter;

/// Antialiased polylines one pixel wide, drawn straight into an image and laid over a painter in
/// one piece: the curves where many samples share a pixel column. Their strokes are tall and
/// steep, and Qt's stroker spends about 20 ns on every row a stroke crosses; this one a few.
///
/// Each segment covers, in every pixel row (steep) or column (shallow) it crosses, the two
/// pixels nearest to it, shared by its distance to their centres, scaled by the part of the row
/// or column the segment spans; later strokes are laid over earlier ones as a painter would.
class CurveRaster
{
public:
    /// A transparent layer over area, in the painter's device pixels; nothing for an empty or
    /// oversized area (more than kMaxPixels).
    explicit CurveRaster(const QRect &area);
    /// Leaves the layer transparent for the next one of its size.
    ~CurveRaster();
    CurveRaster(const CurveRaster &) = delete;
    CurveRaster &operator=(const CurveRaster &) = delete;
    /// Layers larger than this (in pixels) are not made: whoever draws falls back to QPainter.
    static constexpr qint64 kMaxPixels = qint64(1) << 24;

    /// Whether the layer could be made.
    bool isValid() const { return !mImage.isNull(); }
    /// Leaves the rows of the layer outside clip (in the painter's device pixels) undrawn:
    /// paint() lays the layer over a painter that would cut them off anyway. The rows inside
    /// get the same pixels as without.
    void clipRows(const QRect &clip);
    /// Strokes points[0] to points[count - 1], in the layer's device pixels, in colour
    /// (opaque). Coordinates may be anything: what lies outside the area is left out.
    void drawPolyline(const QPointF *points, int count, const QColor &colour);
    /// Lays the layer over painter's device, at the area it was made for.
    void paint(QPainter *painter) const;

private:
    void steep(QPointF a, QPointF b);
    void shallow(QPointF a, QPointF b);
    // Lays the stroke's colour over the pixel at (x, y) of the layer at alpha 0..255; outside
    // the layer nothing happens.
    inline void blend(int x, int y, int alpha);
    inline void blendPair(quint32 *pixel, int right);
    // Widens the part drawn on by this box (clipped to the layer).
    void touch(int left, int top, int right, int bottom);
    // The layer a raster of this thread leaves for the next.
    static QImage &keptLayer();

    QRect mArea;
    quint32 mSource[256] = {}; // the stroke's colour at each alpha, premultiplied
    // mSource[255 - right] and mSource[right], side by side as they lie in memory
    quint64 mPairSource[256] = {};
    QImage mImage;
    uchar *mBits = nullptr;
    qsizetype mStride = 0;
    int mWidth = 0;
    int mHeight = 0;
    // The rows drawn: all of the layer unless clipped.
    int mClipTop = 0;
    int mClipBottom = -1;
    // The part of the layer drawn on, in its own pixels; empty while mLeft > mRight or
    // mTop > mBottom (strokes wholly in rows that are clipped off).
    int mLeft = INT_MAX;
    int mRight = INT_MIN;
    int mTop = INT_MAX;
    int mBottom = INT_MIN;
};

#endif
