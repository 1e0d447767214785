/*
 * Draws the charts of a genome-editing analysis with QPainter and writes them to PNG or SVG files.
 * EditingCharts::paint clears the rectangle, checks for a valid analysis and hands over to the
 * routine of the chart asked for; the widget's paint event and write both go through it, with a
 * rectangle of their own size. Positions in the Traces and Discordance charts are 0-based indexes
 * of control bases, and the edited read is moved onto them by the result's offset. The routines
 * keep no state between calls, so a widget shows changed data once it is repainted.
 */
#include "editingcharts.h"

#include "trace.h"
#include "tracecolor.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Bases shown before and after the first cut in the traces chart.
constexpr int basesBefore = 30;
constexpr int basesAfter = 50;
// The array holds five chars, counting the closing zero, so loops over the channels run to 4 and
// not to its size.
const char channelLetters[] = "ACGT";

const QColor guideColor(255, 236, 150);
const QColor pamColor(214, 190, 255);
const QColor cutColor(200, 30, 30);
const QColor windowColor(225, 240, 255);

void paintMessage(QPainter &painter, const QRectF &rect, const QString &text)
{
    painter.setPen(Qt::darkGray);
    painter.drawText(rect, Qt::AlignCenter, text);
}

// The curves of a read's four channels, base index b drawn at x(b + shift), between the bases
// from and to of the control; top to bottom of band.
void paintCurves(QPainter &painter, const Trace &trace, int shift, int from, int to,
                 const std::function<double(double)> &x, const QRectF &band)
{
    const QVector<int> &locations = trace.baseLocations();
    // from and to are control indexes, first and last the read's own: with shift 5 and from 70,
    // drawing starts at the read's base 65. A read without locations gets last = -1 and is dropped
    // by the next check. So is a single visible base, as a curve needs two neighbouring locations.
    const int first = std::max(0, from - shift);
    const int last = std::min(int(locations.size()) - 1, to - shift);
    if (last <= first)
        return;
    // One maximum serves all four channels, so their heights stay comparable. It is taken over the
    // visible samples, so a tall peak elsewhere does not flatten the view. Starting at 1 avoids a
    // division by zero on a flat signal.
    int top = 1;
    for (int c = 0; c < 4; ++c) {
        const QVector<int> signal = trace.data(QChar::fromLatin1(channelLetters[c]));
        for (int t = std::max(0, locations[first]); t <= locations[last] && t < signal.size(); ++t)
            top = std::max(top, signal[t]);
    }
    for (int c = 0; c < 4; ++c) {
        const QVector<int> signal = trace.data(QChar::fromLatin1(channelLetters[c]));
        if (signal.isEmpty())
            continue;
        QPainterPath path;
        bool started = false;
        // Samples are stretched or squeezed so that each base gets the same width, whatever the
        // distance between peaks: with locations 100 and 112, sample 103 of base b lands at x(b +
        // shift + 0.25). This lets both reads share one grid, base under base.
        for (int b = first; b < last; ++b) {
            const int start = locations[b];
            const int span = std::max(1, locations[b + 1] - start);
            for (int t = std::max(0, start); t < locations[b + 1] && t < signal.size(); ++t) {
                const double px = x(b + shift + double(t - start) / span);
                const double py = band.bottom() - band.height() * signal[t] / top;
                if (!started)
                    path.moveTo(px, py);
                else
                    path.lineTo(px, py);
                started = true;
            }
        }
        painter.setPen(QPen(TraceColor::color(QLatin1Char(channelLetters[c])), 1.2));
        painter.drawPath(path);
    }
    // The calls along the band's top.
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    // Runs one base further than the curves, which end at the location of last. The sequence is
    // read with the index of the locations, so it must have a letter for each. The letters take up
    // the 14 pixels above band, which the caller has to leave free.
    for (int b = first; b <= last; ++b) {
        const QChar letter = QLatin1Char(trace.sequence().at(b));
        painter.setPen(TraceColor::color(letter));
        painter.drawText(QRectF(x(b + shift) - 6, band.top() - 14, 12, 13), Qt::AlignCenter,
                         QString(letter));
    }
}

} // namespace

void EditingCharts::paint(Chart chart, QPainter &painter, const QRectF &rect,
                          const EditingData &data)
{
    // The chart routines change pen and font freely; save and restore give the caller its own
    // settings back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect, Qt::white);
    // Has to come before the chart routines: paintTraces dereferences both reads, and it and
    // paintSpectrum take the first site without a check of their own.
    if (!data.isValid()) {
        paintMessage(painter, rect, QObject::tr("No analysis"));
    } else {
        switch (chart) {
        case Traces:
            paintTraces(painter, rect, data);
            break;
        case Discordance:
            paintDiscordance(painter, rect, data);
            break;
        case Spectrum:
            paintSpectrum(painter, rect, data);
            break;
        }
    }
    painter.restore();
}

// Stacks the two reads over one horizontal scale. The order of painting is the layering: guides
// and PAMs, then curves, then the cut lines on top.
void EditingCharts::paintTraces(QPainter &painter, const QRectF &rect, const EditingData &data)
{
    const EditAnalysis::Result &result = data.result;
    const int cut = result.sites.first().cut;
    // In a long enough control, cuts at 200 and 260 show bases 170 to 290, and a lone cut at 200
    // shows 170 to 250. The first and last sites are taken as the leftmost and rightmost cuts, so
    // the sites must come in order of position.
    const int from = std::max(0, cut - basesBefore);
    // Every cut in view: the chart runs on past the last.
    const int to = std::min(data.control->baseCount() - 1,
                            std::max(cut + basesAfter, result.sites.last().cut + basesBefore));
    const QRectF area = rect.adjusted(8, 4, -8, -4);
    const double cell = area.width() / std::max(1, to - from + 1);
    // Gives the middle of a base's cell, so x(b - 0.5) is the cell's left edge. Boxes and cut
    // lines use that form to fall between bases.
    const auto x = [&](double base) { return area.left() + (base - from + 0.5) * cell; };
    // The offsets of the bands leave room for titles and called letters. At the export height of
    // 420, area is 412 high and bandHeight 181: the control's band runs from 30 to 201 below the
    // area's top, the edited one from 237 to 402.
    const double bandHeight = (area.height() - 50) / 2;
    const QRectF controlBand(area.left(), area.top() + 30, area.width(), bandHeight - 10);
    const QRectF editedBand(area.left(), area.top() + 40 + bandHeight + 16, area.width(),
                            bandHeight - 16);

    // The guide and its PAM, on the control's bases, behind both reads.
    const Nuclease &nuclease = data.nuclease;
    for (const GuideSite &site : result.sites) {
        const QRectF guide(x(site.start - 0.5), area.top() + 14, cell * site.guide.size(),
                           area.height() - 14);
        painter.fillRect(guide, guideColor);
        const int pamLength = nuclease.pam.size();
        // On the reverse strand the PAM changes sides. For a 20-base guide starting at 100 and a
        // 3-base PAM, the right side covers bases 120 to 122, the left side 97 to 99.
        const bool pamRight = nuclease.pamAfterGuide != site.reverse;
        const int pamStart = pamRight ? site.start + site.guide.size() : site.start - pamLength;
        painter.fillRect(
            QRectF(x(pamStart - 0.5), area.top() + 14, cell * pamLength, area.height() - 14),
            pamColor);
    }
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), 14), Qt::AlignLeft,
                     QObject::tr("Control"));
    painter.drawText(QRectF(area.left(), editedBand.top() - 30, area.width(), 14), Qt::AlignLeft,
                     QObject::tr("Edited"));
    paintCurves(painter, *data.control, 0, from, to, x, controlBand);
    // The offset is added to an edited index to get its control position: with 5, edited base 65
    // is drawn under control base 70.
    paintCurves(painter, *data.edited, result.offset, from, to, x, editedBand);
    for (const GuideSite &site : result.sites) {
        QPen pen(cutColor, 1.5, Qt::DashLine);
        painter.setPen(pen);
        // The line stands at the left edge of base site.cut, so the number in the label is also
        // the count of control bases to the left of the cut.
        painter.drawLine(QPointF(x(site.cut - 0.5), area.top() + 14),
                         QPointF(x(site.cut - 0.5), area.bottom()));
        painter.drawText(QRectF(x(site.cut - 0.5) + 3, area.top(), 60, 14), Qt::AlignLeft,
                         QObject::tr("cut %1").arg(site.cut));
    }
}

void EditingCharts::paintDiscordance(QPainter &painter, const QRectF &rect, const EditingData &data)
{
    const EditAnalysis::Result &result = data.result;
    // Finds the range of bases that have a value, as negative entries mean none. Both stay -1 when
    // there are no values; then, or with a single base, there is no line to draw and the message
    // is shown.
    int first = -1;
    int last = -1;
    for (int i = 0; i < data.discordance.size(); ++i) {
        if (data.discordance[i] < 0)
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    if (last <= first) {
        paintMessage(painter, rect, QObject::tr("The reads do not overlap"));
        return;
    }
    const QRectF area = rect.adjusted(44, 22, -10, -26);
    const auto x = [&](double base) {
        return area.left() + area.width() * (base - first) / std::max(1, last - first);
    };
    const auto y = [&](double value) { return area.bottom() - area.height() * value; };
    // Painted before the grid and the curve, which would otherwise be hidden by the shading.
    painter.fillRect(QRectF(QPointF(x(result.windowStart), area.top()),
                            QPointF(x(result.windowEnd), area.bottom())),
                     windowColor);
    painter.setPen(Qt::lightGray);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int k = 0; k <= 4; ++k) {
        const double value = k / 4.0;
        painter.setPen(Qt::lightGray);
        painter.drawLine(QPointF(area.left(), y(value)), QPointF(area.right(), y(value)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.left(), y(value) - 7, 40, 14),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'f', 2));
    }
    QPainterPath path;
    bool started = false;
    // Bases without a value inside the range do not break the line: it runs straight between the
    // neighbours that have one. Values above 1 are held at the chart's upper edge.
    for (int i = first; i <= last; ++i) {
        if (data.discordance[i] < 0)
            continue;
        const QPointF point(x(i), y(std::min(1.0, data.discordance[i])));
        if (started)
            path.lineTo(point);
        else
            path.moveTo(point);
        started = true;
    }
    painter.setPen(QPen(QColor(40, 70, 160), 1.2));
    painter.drawPath(path);
    for (const GuideSite &site : result.sites) {
        painter.setPen(QPen(cutColor, 1.5, Qt::DashLine));
        // Bases are points on this chart, so half a base back puts the line midway between bases
        // cut - 1 and cut.
        painter.drawLine(QPointF(x(site.cut - 0.5), area.top()),
                         QPointF(x(site.cut - 0.5), area.bottom()));
    }
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rect.left(), rect.top() + 2, rect.width(), 16), Qt::AlignHCenter,
                     QObject::tr("Discordance of the edited signal from the control's, per base "
                                 "(shaded: the fit window)"));
    // Six labels at even steps, printed counting from 1: a range of 40 to 640 gives 41, 161, 281
    // and so on to 641. The min pulls the last label left to keep it inside the rectangle.
    for (int k = 0; k <= 5; ++k) {
        const int base = first + (last - first) * k / 5;
        painter.drawText(
            QRectF(std::min(x(base) - 30, rect.right() - 62), area.bottom() + 4, 60, 16),
            Qt::AlignCenter, QString::number(base + 1));
    }
}

void EditingCharts::paintSpectrum(QPainter &painter, const QRectF &rect, const EditingData &data)
{
    struct Bar
    {
        QString label;
        double share;
        bool reported;
        bool wildType;
    };
    QVector<Bar> bars;
    QVector<EditAnalysis::Component> indels;
    const EditAnalysis::Component *knockin = nullptr;
    // Indels at the first site's cut are kept whether reported or not, and so is shift 0; a change
    // at another cut needs to be reported. The knock-in is set aside to get the last bar, after
    // the sorted shifts. Its pointer leads into data, which outlives the painting.
    for (const EditAnalysis::Component &component : data.result.components) {
        if (component.kind == EditAnalysis::Component::Knockin)
            knockin = &component;
        else if (component.cut == data.result.sites.first().cut || component.shift == 0)
            indels.append(component);
        else if (component.reported)
            indels.append(component);
    }
    std::stable_sort(indels.begin(), indels.end(),
                     [](const EditAnalysis::Component &a, const EditAnalysis::Component &b) {
                         return a.shift < b.shift;
                     });
    // Needs the sorted order, as each shift is compared with the one before. Shifts -60, -20 and
    // -19 give a bar, an empty slot, then two bars; a jump takes one empty slot however long it
    // is.
    for (int i = 0; i < indels.size(); ++i) {
        const EditAnalysis::Component &component = indels[i];
        // A deletion between cuts stands apart from the indels at the cut.
        if (i > 0 && component.shift - indels[i - 1].shift > 1)
            bars.append({QString(), 0.0, false, false});
        bars.append({QString::number(component.shift), component.share, component.reported,
                     component.shift == 0});
    }
    if (knockin)
        bars.append({QObject::tr("KI"), knockin->share, knockin->reported, false});
    const QRectF area = rect.adjusted(44, 24, -10, -30);
    double top = 10.0;
    for (const Bar &bar : qAsConst(bars))
        top = std::max(top, bar.share);
    // The axis ends at the next multiple of step: a largest share of 37 gives steps of 10 up to
    // 40, one of 63 steps of 20 up to 80.
    const double step = top > 40.0 ? 20.0 : 10.0;
    top = std::ceil(top / step) * step;
    const auto y = [&](double value) { return area.bottom() - area.height() * value / top; };
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    // The small margin keeps rounding from dropping the top grid line.
    for (double value = 0.0; value <= top + 1e-9; value += step) {
        painter.setPen(Qt::lightGray);
        painter.drawLine(QPointF(area.left(), y(value)), QPointF(area.right(), y(value)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.left(), y(value) - 7, 40, 14),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(value, 'f', 0) + QLatin1Char('%'));
    }
    const double slot = area.width() / std::max(1, int(bars.size()));
    for (int i = 0; i < bars.size(); ++i) {
        const Bar &bar = bars[i];
        const QRectF column(area.left() + i * slot + slot * 0.15, y(bar.share), slot * 0.7,
                            area.bottom() - y(bar.share));
        // The unedited bar is green even when it is also reported.
        const QColor color = bar.wildType ? QColor(90, 160, 90)
            : bar.reported                ? QColor(50, 90, 170)
                                          : QColor(190, 190, 190);
        painter.fillRect(column, color);
        painter.setPen(Qt::black);
        if (bar.share >= 0.5)
            painter.drawText(QRectF(column.center().x() - 30, column.top() - 15, 60, 14),
                             Qt::AlignCenter, QString::number(bar.share, 'f', 1));
        // Every fifth indel and those found are named: 41 names do not fit side by side.
        bool ok = false;
        // A label that is no number, such as KI, leaves ok false and is drawn; the empty labels of
        // gaps are not. The remainder test holds for deletions too, as -10 % 5 is 0.
        const int shift = bar.label.toInt(&ok);
        if (!bar.label.isEmpty() && (!ok || shift % 5 == 0 || bar.reported || bars.size() <= 15))
            painter.drawText(QRectF(column.center().x() - 15, area.bottom() + 3, 30, 14),
                             Qt::AlignCenter, bar.label);
    }
    painter.drawText(QRectF(rect.left(), rect.bottom() - 14, rect.width(), 14), Qt::AlignHCenter,
                     QObject::tr("Indel (bases; 0 = unedited), percent of the pool; grey: not "
                                 "significant"));
}

// sizeHint is derived from these sizes as well, so a change here also alters the widgets'
// preferred size.
QSize EditingCharts::exportSize(Chart chart)
{
    return chart == Traces ? QSize(1400, 420) : QSize(1000, 320);
}

bool EditingCharts::write(Chart chart, const EditingData &data, const QString &path)
{
    const QSize size = exportSize(chart);
    // The suffix svg, in upper or lower case, selects SVG. Any other suffix gets PNG data, since
    // save is told the format below.
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        paint(chart, painter, QRectF(QPointF(0, 0), size), data);
        // end() completes the SVG output, so the file's size is looked at after it; an empty file
        // counts as a failure.
        return painter.end() && QFileInfo(path).size() > 0;
    }
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(chart, painter, QRectF(QPointF(0, 0), size), data);
    // The painter must be finished with the image before it is saved.
    painter.end();
    return image.save(path, "PNG");
}

// Keeps the pointer and makes no copy: shown must not be null and must outlive the widget, and
// whoever changes the data has to call update().
EditingChartWidget::EditingChartWidget(EditingCharts::Chart chart, const EditingData *shown,
                                       QWidget *parent)
    : QWidget(parent)
    , mChart(chart)
    , mData(shown)
{
    setMinimumHeight(chart == EditingCharts::Traces ? 300 : 200);
}

QSize EditingChartWidget::sizeHint() const
{
    // The traces chart's 1400 by 420 becomes 1000 by 300, which agrees with its minimum height.
    return EditingCharts::exportSize(mChart) / 1.4;
}

void EditingChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    EditingCharts::paint(mChart, painter, rect(), *mData);
}
