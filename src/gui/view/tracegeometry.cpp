#include "tracegeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The integer part of value within [low, high]; NaN gives low.
int clampedInt(float value, int low, int high)
{
    if (!(value > static_cast<float>(low)))
        return low;
    // high as a float may round up past high (INT_MAX does), so compare what converts back.
    if (value >= static_cast<float>(high))
        return high;
    return static_cast<int>(value);
}

} // namespace

TraceGeometry::TraceGeometry(int scrollX, float xFactor, int width)
    : mScrollX(scrollX)
    , mXFactor(xFactor)
    , mWidth(width)
{ }

int TraceGeometry::toView(qint64 sample) const
{
    const float column = static_cast<float>(sample - mScrollX) * mXFactor;
    return clampedInt(column, -kPixelLimit, kPixelLimit);
}

int TraceGeometry::fromView(int x) const
{
    const float sample =
        (static_cast<float>(mScrollX) * mXFactor + static_cast<float>(x)) / mXFactor;
    return clampedInt(sample, INT_MIN, INT_MAX);
}

float TraceGeometry::visibleSamples() const
{
    return static_cast<float>(mWidth) / mXFactor;
}

int TraceGeometry::wholeVisibleSamples() const
{
    return clampedInt(visibleSamples(), INT_MIN, INT_MAX);
}

bool TraceGeometry::inView(qint64 sample, int margin) const
{
    if (static_cast<qint64>(mScrollX) - margin > sample)
        return false;
    return static_cast<float>(sample) <=
        static_cast<float>(mScrollX) + visibleSamples() + static_cast<float>(margin);
}

bool TraceGeometry::spanInView(qint64 from, qint64 to, int margin) const
{
    const qint64 left = std::min(from, to);
    const qint64 right = std::max(from, to);
    const qint64 edge = static_cast<qint64>(mScrollX) - margin;
    return right >= edge && inView(std::max(left, edge), margin);
}

TraceGeometry::SampleRange TraceGeometry::visibleRange(int margin) const
{
    SampleRange range;
    range.first = static_cast<qint64>(mScrollX) - margin;
    // The last sample i with float(i) < end, as a loop over the samples would find it.
    const float end = static_cast<float>(mScrollX) + visibleSamples() + static_cast<float>(margin);
    if (!(end > static_cast<float>(range.first))) {
        range.last = range.first - 1;
        return range;
    }
    if (!(end < static_cast<float>(INT_MAX))) {
        range.last = INT_MAX;
        return range;
    }
    qint64 last = static_cast<qint64>(std::ceil(end)) - 1;
    while (static_cast<float>(last + 1) < end)
        ++last;
    while (last >= range.first && !(static_cast<float>(last) < end))
        --last;
    range.last = last;
    return range;
}

int TraceGeometry::scrollMaximum(int length, int width, float xFactor)
{
    const float maximum = static_cast<float>(length) - static_cast<float>(width) / xFactor;
    return clampedInt(maximum, 0, INT_MAX);
}

int TraceGeometry::firstFrom(const QVector<int> &values, bool ascending, qint64 sample)
{
    if (!ascending)
        return 0;
    const auto found = std::lower_bound(values.constBegin(), values.constEnd(), sample,
                                        [](int value, qint64 s) { return value < s; });
    return static_cast<int>(found - values.constBegin());
}

int TraceGeometry::firstVisibleBase(const QVector<int> &boundaries, bool ascending,
                                    int margin) const
{
    // Base i ends at boundary i + 1: the first boundary in view closes the first visible cell.
    const int first = firstFrom(boundaries, ascending, static_cast<qint64>(mScrollX) - margin);
    return std::max(0, first - 1);
}

int TraceGeometry::baseAt(const QVector<int> &boundaries, int n, bool ascending, int x) const
{
    n = std::min(n, boundaries.size());
    if (n <= 1)
        return 0;
    const int sample = fromView(x);
    // The first boundary at or right of the sample closes the cell that holds it.
    const auto first = boundaries.constBegin() + 1;
    const auto last = boundaries.constBegin() + n;
    const auto found = ascending
        ? std::lower_bound(first, last, sample)
        : std::find_if(first, last, [sample](int boundary) { return boundary >= sample; });
    if (found == last)
        return n - 1;
    return static_cast<int>(found - first);
}
