#ifndef VELUTRA_EDITINGWINDOW_H
#define VELUTRA_EDITINGWINDOW_H

#include "editingcharts.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QLineEdit;
class Trace;

/// "Genome editing": one edited read against its control at one guide or more. The control
/// and edited traces stacked and aligned at the cut with the guide and PAM marked, the
/// discordance of the edited signal along the read, the indel spectrum as bars, and the
/// summary; each chart exports as PNG or SVG and the numbers as TSV.
class EditingWindow : public QMainWindow
{
    Q_OBJECT

public:
    /// control: the control read's file, filled in when not empty.
    explicit EditingWindow(const QString &control = QString(), QWidget *parent = nullptr);
    ~EditingWindow() override;

    /// Reads both files and analyses them at the guides (joined by commas), with a donor when
    /// not empty; false with the reason in the summary (and in error when given).
    bool analyse(const QString &control, const QString &edited, const QString &guides,
                 const QString &donor = QString(), QString *error = nullptr);
    const EditingData &data() const { return mData; }
    /// The summary as shown.
    QString summaryText() const;

    /// Writes a chart as PNG or SVG by the path's suffix; false when there is nothing to write
    /// or the file cannot be written.
    bool exportChart(EditingCharts::Chart chart, const QString &path) const;
    /// Writes the numbers: the summary as the batch mode's row, then every allele fitted (its
    /// shift, cut, percent, p-value and whether it is reported) and the discordance per base.
    bool exportNumbers(const QString &path) const;

private:
    void runFromForm();
    void browse(QLineEdit *edit);
    void exportChartAs(EditingCharts::Chart chart, const QString &format);
    void exportNumbersAs();
    void showSummary(const QString &error);

    QLineEdit *mControlEdit;
    QLineEdit *mEditedEdit;
    QLineEdit *mGuideEdit;
    QLineEdit *mDonorEdit;
    QLabel *mSummary;
    QList<QWidget *> mCharts;
    QList<QAction *> mExportActions;
    std::unique_ptr<Trace> mControl;
    std::unique_ptr<Trace> mEdited;
    QString mControlPath;
    QString mEditedPath;
    QStringList mGuides;
    bool mHasDonor = false;
    EditingData mData;
};

#endif
