/*
 * Paints a plate as a grid of circles and answers for the wells under the mouse. Reads come in
 * through setRead() and are kept by well in one map, where painting, tool tips and double clicks
 * look them up. The geometry is worked out afresh from the widget's size and the plate's format at
 * each use, so a change of data, measure or format needs no more than an update(). Painting and
 * hit testing must agree on cell size and offset, or a click would land on a neighbour.
 */
#include "platemapwidget.h"

#include "htmlreportwriter.h"

#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

constexpr int labelSpace = 22; // pixels for the row letters and column numbers
const QColor emptyWell(0xf0, 0xf0, 0xf0);

QString figure(const QJsonValue &value)
{
    // Whole numbers show no decimals, others two: 512 gives "512", 31.5 gives "31.50". A value
    // that is neither number nor string comes out empty.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f',
                               value.toDouble() == std::floor(value.toDouble()) ? 0 : 2);
    return value.toString();
}

} // namespace

PlateMapWidget::PlateMapWidget(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    // Leaves room for the large plate at its smallest cell too: 24 columns of 8 pixels take the
    // same 192 as 12 of 16.
    setMinimumSize(12 * 16 + labelSpace, 8 * 16 + labelSpace);
}

QSize PlateMapWidget::sizeHint() const
{
    return QSize(24 * 24 + labelSpace, 16 * 24 + labelSpace);
}

void PlateMapWidget::clear()
{
    mWells.clear();
    mLarge = false;
    update();
}

void PlateMapWidget::setRead(int index, const PlateWell &well, const QString &file,
                             const QJsonObject &row)
{
    if (!well.isValid())
        return;
    if (well.row >= 8 || well.column >= 12)
        mLarge = true;
    // The key counts 24 columns on either plate, so entries keep their place when the plate grows:
    // B1 is 24, H12 is 7 * 24 + 11 = 179.
    mWells[well.row * 24 + well.column].append({index, file, row});
    update();
}

void PlateMapWidget::setMeasure(const QString &measure)
{
    mMeasure = measure;
    update();
}

QVector<int> PlateMapWidget::readsOf(const PlateWell &well) const
{
    QVector<int> reads;
    for (const Entry &entry : mWells.value(well.row * 24 + well.column))
        reads << entry.index;
    return reads;
}

QColor PlateMapWidget::wellColor(const PlateWell &well) const
{
    // value() gives an empty list for a well without reads and, unlike operator[], adds no entry.
    const QVector<Entry> entries = mWells.value(well.row * 24 + well.column);
    if (entries.isEmpty())
        return QColor();
    return QColor(HtmlReportWriter::wellColor(entries.first().row, mMeasure));
}

double PlateMapWidget::cell() const
{
    // Wells are square, so the tighter direction decides: 598 x 406 pixels give 48 on the small
    // plate and 24 on the large one. Below 8 the grid runs past the widget's edge instead of
    // shrinking.
    return std::max(8.0,
                    std::min((width() - labelSpace) / double(columns()),
                             (height() - labelSpace) / double(rows())));
}

QPointF PlateMapWidget::origin() const
{
    // paintEvent() uses labelSpace directly for the same offset; the two must change together.
    return QPointF(labelSpace, labelSpace);
}

QPoint PlateMapWidget::centerOf(const PlateWell &well) const
{
    const double size = cell();
    return (origin() + QPointF((well.column + 0.5) * size, (well.row + 0.5) * size)).toPoint();
}

PlateWell PlateMapWidget::wellAt(const QPoint &point) const
{
    const double size = cell();
    const QPointF at = QPointF(point) - origin();
    PlateWell well;
    // Tested before the conversion to int, which cuts toward zero: a point just inside the labels
    // would otherwise count as row or column 0.
    if (at.x() < 0 || at.y() < 0)
        return well;
    const int column = int(at.x() / size);
    const int row = int(at.y() / size);
    if (column < columns() && row < rows()) {
        well.row = row;
        well.column = column;
    }
    return well;
}

void PlateMapWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = cell();
    QFont small = font();
    // Two fifths of a cell, held between 8 and 12 pixels: a cell of 24 gives 9, one of 48 gives
    // 12.
    small.setPixelSize(std::max(8, std::min(12, int(size * 0.4))));
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int c = 0; c < columns(); ++c)
        painter.drawText(QRectF(labelSpace + c * size, 0, size, labelSpace), Qt::AlignCenter,
                         QString::number(c + 1));
    for (int r = 0; r < rows(); ++r)
        painter.drawText(QRectF(0, labelSpace + r * size, labelSpace, size), Qt::AlignCenter,
                         QString(QChar('A' + r)));
    for (int r = 0; r < rows(); ++r) {
        for (int c = 0; c < columns(); ++c) {
            const PlateWell well {r, c};
            const QColor color = wellColor(well);
            // 1.5 pixels off each side leave 3 between neighbours, enough for the 2-pixel outline.
            const QRectF box(labelSpace + c * size + 1.5, labelSpace + r * size + 1.5, size - 3,
                             size - 3);
            // The fill shows the first read alone, so a thicker outline tells that the well holds
            // more.
            const bool many = mWells.value(r * 24 + c).size() > 1;
            painter.setPen(
                QPen(color.isValid() ? QColor(0x99, 0x99, 0x99) : QColor(0xdd, 0xdd, 0xdd),
                     many ? 2 : 1));
            painter.setBrush(color.isValid() ? color : emptyWell);
            painter.drawEllipse(box);
        }
    }
}

bool PlateMapWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const PlateWell well = wellAt(help->pos());
        if (!well.isValid()) {
            QToolTip::hideText();
            // An ignored tool tip event can go on to the parent widget, which may have a tip of
            // its own.
            event->ignore();
            return true;
        }
        QStringList lines = {well.name()};
        const QVector<Entry> entries = mWells.value(well.row * 24 + well.column);
        if (entries.isEmpty())
            lines << tr("no read");
        for (const Entry &entry : entries)
            lines << tr("%1: CRL %2, Q20 %3, %4")
                         .arg(QFileInfo(entry.file).fileName(),
                              figure(entry.row.value(QStringLiteral("crl"))),
                              figure(entry.row.value(QStringLiteral("q20_bases"))),
                              entry.row.value(QStringLiteral("status")).toString());
        QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')), this);
        return true;
    }
    return QWidget::event(event);
}

void PlateMapWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const PlateWell well = wellAt(event->pos());
    const QVector<int> reads = well.isValid() ? readsOf(well) : QVector<int>();
    if (!reads.isEmpty())
        emit readActivated(reads.first());
}
