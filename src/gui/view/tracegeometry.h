#ifndef VELUTRA_TRACEGEOMETRY_H
#define VELUTRA_TRACEGEOMETRY_H

#include <QVector>

/// Where samples of a trace fall on a view: the sample at the left edge, the scale in pixels per
/// sample and the width in pixels. Every function is pure; none needs a widget.
///
/// Sample indexes, boundaries and base locations come from files and may hold any int, scales
/// any float: every pixel column computed here lies within +-kPixelLimit, far outside any view
/// but safe for integer arithmetic on it, and no conversion overflows.
class TraceGeometry
{
public:
    /// Pixel columns are clamped to +-kPixelLimit: 4,194,304, a hundred times the widest
    /// picture, so that nothing clamped can reach into view.
    static constexpr int kPixelLimit = 1 << 22;

    TraceGeometry() = default;
    /// scrollX: sample at the left edge; xFactor: pixels per sample; width: pixels.
    TraceGeometry(int scrollX, float xFactor, int width);

    int scrollX() const { return mScrollX; }
    float xFactor() const { return mXFactor; }
    int width() const { return mWidth; }

    /// Pixel column of a sample: the integer part of (sample - scrollX) x xFactor, in single
    /// precision, clamped to +-kPixelLimit.
    int toView(qint64 sample) const;
    /// Sample under pixel column x: the integer part of (scrollX x xFactor + x) / xFactor,
    /// clamped to the int range.
    int fromView(int x) const;
    /// Visible width in samples, width / xFactor (infinite for a scale of 0).
    float visibleSamples() const;
    /// The integer part of visibleSamples(), within the int range.
    int wholeVisibleSamples() const;
    /// Whether sample lies in the visible stretch widened by margin samples on each side.
    bool inView(qint64 sample, int margin) const;
    /// Whether any sample between from and to (in either order) lies in the visible stretch
    /// widened by margin samples on each side.
    bool spanInView(qint64 from, qint64 to, int margin) const;
    /// The first and the last sample index in the visible stretch widened by margin samples on
    /// each side; the last counts every sample whose column is left of width.
    struct SampleRange
    {
        qint64 first = 0;
        qint64 last = -1;
    };
    SampleRange visibleRange(int margin) const;

    /// Largest left-edge sample for a trace of length samples: the integer part of
    /// length - width / xFactor, at least 0, at most the int range.
    static int scrollMaximum(int length, int width, float xFactor);
    /// Index of the first value at or right of sample in ascending values (values.size() when
    /// there is none); 0 when values do not ascend, so that a caller visits every entry.
    static int firstFrom(const QVector<int> &values, bool ascending, qint64 sample);
    /// The first base that is visible in part when widened by margin samples: its right
    /// boundary (boundaries[i + 1]) is at or right of the left edge minus margin. boundaries
    /// hold n + 1 entries for n bases; n when every base ends left of that, 0 when they do not
    /// ascend.
    int firstVisibleBase(const QVector<int> &boundaries, bool ascending, int margin) const;
    /// Index of the base whose cell holds pixel column x among n bases with these boundaries:
    /// 0 left of the first cell, n - 1 right of the last; 0 when n < 2.
    int baseAt(const QVector<int> &boundaries, int n, bool ascending, int x) const;

private:
    int mScrollX = 0;
    float mXFactor = 1.0f;
    int mWidth = 0;
};

#endif
