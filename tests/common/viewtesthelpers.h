#ifndef VELUTRA_VIEWTESTHELPERS_H
#define VELUTRA_VIEWTESTHELPERS_H

#include "trace.h"
#include "traceview.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

/// Opens the view's protected geometry and painting routines to the tests.
class TraceViewProbe : public TraceView
{
public:
    using TraceView::drawAll;
    using TraceView::dropEvent;
    using TraceView::inView;
    using TraceView::locationFromView;
    using TraceView::paintParameters;
    using TraceView::traceFromView;
    using TraceView::traceToView;
    using TraceView::wheelEvent;

    /// drawAll into a white image of the viewport's size.
    QImage render() const
    {
        QImage image(viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawAll(&painter);
        return image;
    }

    /// Scrolls at once, stopping any running slide.
    void jumpTo(int sample) { scrollTo(sample, false); }
    int scrollValue() const { return horizontalScrollBar()->value(); }
};

namespace ViewTest {

/// Samples between two called bases of a synthetic trace; base i sits at sample 10 i + 5, so the
/// cell of base i spans samples 10 i to 10 (i + 1) (the last one ends at the last sample).
constexpr int kSpacing = 10;

/// Channel levels: each channel is flat, so that at amplitude 0.1 its curve runs along the
/// middle of one pixel row (100.5, 200.5, ... pixels above the bottom row).
inline int level(int channel)
{
    return 1005 + channel * 1000;
}

/// A valid trace of the given bases with flat channels A, C, G, T of kSpacing samples a base.
/// Every base scores score; scores shorter than the bases when scoreCount is given.
inline Trace *makeTrace(const QByteArray &bases, int score = 10, int scoreCount = -1)
{
    const int n = bases.size();
    QHash<QChar, QVector<int>> datas;
    const char letters[] = {'A', 'C', 'G', 'T'};
    for (int c = 0; c < 4; ++c)
        datas.insert(QChar::fromLatin1(letters[c]), QVector<int>(n * kSpacing, level(c)));
    QVector<int> locations;
    QVector<int> scores;
    for (int i = 0; i < n; ++i) {
        locations.append(i * kSpacing + kSpacing / 2);
        if (scoreCount < 0 || i < scoreCount)
            scores.append(score);
    }
    return new Trace(datas, locations, scores, Sequence(bases), {});
}

/// n bases cycling through ACGT.
inline QByteArray cycle(int n)
{
    QByteArray bases;
    for (int i = 0; i < n; ++i)
        bases.append("ACGT"[i % 4]);
    return bases;
}

/// Largest difference of one colour component.
inline int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

/// a laid over white with the given opacity.
inline QColor overWhite(const QColor &a, qreal alpha)
{
    const auto mix = [alpha](int c) { return qRound(255 + (c - 255) * alpha); };
    return QColor(mix(a.red()), mix(a.green()), mix(a.blue()));
}

/// The number of pixels in rect within tolerance of colour.
inline int countNear(const QImage &image, const QRect &rect, const QColor &colour, int tolerance)
{
    int count = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), colour) <= tolerance)
                ++count;
    return count;
}

} // namespace ViewTest

#endif
