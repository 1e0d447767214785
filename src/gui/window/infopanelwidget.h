#ifndef VELUTRA_INFOPANELWIDGET_H
#define VELUTRA_INFOPANELWIDGET_H

#include "abstractpanelwidget.h"

class QStandardItemModel;
class QTableView;

/// The "Metadata" panel: a summary of what a biologist looks for first (sample, instrument,
/// run, chemistry, basecaller; see MetadataSummary) above the two-column table (key, value) of
/// every metadata item of the file.
class InfoPanelWidget : public AbstractPanelWidget
{
public:
    explicit InfoPanelWidget(QWidget *parent = nullptr);
    ~InfoPanelWidget() override;

    /// The table's model: one row per metadata key, in the order Trace::keys gives them. A
    /// value that is not text (control characters) shows as hexadecimal bytes.
    QStandardItemModel *model() const { return mModel; }
    /// The table of every item, under the summary.
    QTableView *table() const { return mTableView; }
    /// The summary's model: one row per item found (what it is, its value, the keys it comes
    /// from).
    QStandardItemModel *summaryModel() const { return mSummaryModel; }

    /// Refills the summary and the table from trace(); a null trace leaves only the headers.
    void load() override;

    /// How a metadata value is shown: its text, or its bytes in hexadecimal ("14 03 04") when
    /// it holds characters that are no text.
    static QString displayText(const QVariant &value);

private:
    QStandardItemModel *mModel = nullptr;
    QTableView *mTableView = nullptr;
    QStandardItemModel *mSummaryModel = nullptr;
    QTableView *mSummaryView = nullptr;
};

#endif
