#ifndef VELUTRA_EDITINGCHARTS_H
#define VELUTRA_EDITINGCHARTS_H

#include "editanalysis.h"

#include <QSize>
#include <QVector>
#include <QWidget>

class QPainter;
class QRectF;
class Trace;

/// What the charts of one analysis show: the two reads, the result and the discordance.
struct EditingData
{
    const Trace *control = nullptr;
    const Trace *edited = nullptr;
    EditAnalysis::Result result;
    QVector<double> discordance; ///< per control base; -1 where the edited read has none
    Nuclease nuclease; ///< whose PAM is marked

    bool isValid() const { return control && edited && result.ok(); }
};

/// The three charts of the genome-editing window, each painted by one routine so that the
/// widget and the PNG and SVG exports draw the same picture.
class EditingCharts
{
public:
    enum Chart {
        Traces, ///< control over edited, aligned at the cut, guide and PAM marked
        Discordance, ///< how far the edited signal departs from the control's, base by base
        Spectrum, ///< the share of each indel as a bar with its percentage
    };

    static void paint(Chart chart, QPainter &painter, const QRectF &rect, const EditingData &data);
    /// The size a chart is exported at.
    static QSize exportSize(Chart chart);
    /// Writes a chart as PNG or SVG, told by the file's suffix; false when it cannot be written.
    static bool write(Chart chart, const EditingData &data, const QString &path);

private:
    static void paintTraces(QPainter &painter, const QRectF &rect, const EditingData &data);
    static void paintDiscordance(QPainter &painter, const QRectF &rect, const EditingData &data);
    static void paintSpectrum(QPainter &painter, const QRectF &rect, const EditingData &data);
};

/// A widget that shows one chart of the data it is given.
class EditingChartWidget : public QWidget
{
    Q_OBJECT

public:
    EditingChartWidget(EditingCharts::Chart chart, const EditingData *shown,
                       QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    EditingCharts::Chart mChart;
    const EditingData *mData;
};

#endif
