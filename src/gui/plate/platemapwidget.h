#ifndef VELUTRA_PLATEMAPWIDGET_H
#define VELUTRA_PLATEMAPWIDGET_H

#include "platewell.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>
#include <QWidget>

/// A plate of 8 × 12 or 16 × 24 wells, each coloured by a measure of its read (the colours of
/// the HTML report), with the read's figures in its tool tip. A double click on a well with a
/// read asks for the read to be opened.
class PlateMapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PlateMapWidget(QWidget *parent = nullptr);

    /// Puts read index (its file, its report row) into well; a well holds its first read's
    /// colour and lists all. A well beyond H12 turns the plate into 16 × 24.
    void setRead(int index, const PlateWell &well, const QString &file, const QJsonObject &row);
    /// "crl", "q20_bases" or "status".
    void setMeasure(const QString &measure);
    QString measure() const { return mMeasure; }
    bool isLarge() const { return mLarge; }
    /// The colour a well shows now; invalid for a well without a read.
    QColor wellColor(const PlateWell &well) const;
    /// The well under a point of the widget; invalid off the wells.
    PlateWell wellAt(const QPoint &point) const;
    /// The centre of a well in the widget.
    QPoint centerOf(const PlateWell &well) const;
    /// The reads of a well, by index.
    QVector<int> readsOf(const PlateWell &well) const;
    void clear();

    QSize sizeHint() const override;

signals:
    /// A double click on a well with reads: its first read.
    void readActivated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Entry
    {
        int index;
        QString file;
        QJsonObject row;
    };
    int rows() const { return mLarge ? 16 : 8; }
    int columns() const { return mLarge ? 24 : 12; }
    double cell() const;
    QPointF origin() const;

    QMap<int, QVector<Entry>> mWells; ///< row * 24 + column
    QString mMeasure = QStringLiteral("crl");
    bool mLarge = false;
};

#endif
