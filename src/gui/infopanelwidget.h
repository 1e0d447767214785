#ifndef VELUTRA_INFOPANELWIDGET_H
#define VELUTRA_INFOPANELWIDGET_H

#include "abstractpanelwidget.h"

class QStandardItemModel;
class QTableView;

/// The "Metadata" panel: a two-column table (key, value) of the trace file's metadata.
class InfoPanelWidget : public AbstractPanelWidget
{
public:
    explicit InfoPanelWidget(QWidget *parent = nullptr);
    ~InfoPanelWidget() override;

    /// The table's model: one row per metadata key, in the order Trace::keys gives them.
    QStandardItemModel *model() const { return mModel; }

    /// Refills the table from trace(); a null trace leaves only the two headers.
    void load() override;

private:
    QStandardItemModel *mModel = nullptr;
    QTableView *mTableView = nullptr;
};

#endif
