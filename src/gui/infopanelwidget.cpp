/*
 * Fills a two-column table from the metadata of the current trace. The constructor sets up the
 * view and one model that lives as long as the panel, and load() empties and refills that model at
 * each call.
 */
#include "infopanelwidget.h"

#include "trace.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {
constexpr int rowHeight = 20; // pixels
} // namespace

InfoPanelWidget::InfoPanelWidget(QWidget *parent)
    : AbstractPanelWidget(parent)
{
    mTableView = new QTableView;
    mModel = new QStandardItemModel(this);
    mModel->setColumnCount(2);
    setCentralWidget(mTableView);
    mTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    mTableView->verticalHeader()->hide();
    mTableView->setAlternatingRowColors(true);
    mTableView->setModel(mModel);
    mTableView->verticalHeader()->setDefaultSectionSize(rowHeight);
    setWindowTitle(AbstractPanelWidget::tr("Metadata"));
}

InfoPanelWidget::~InfoPanelWidget() = default;

void InfoPanelWidget::load()
{
    mModel->clear();
    if (trace()) {
        const QStringList keys = trace()->keys();
        for (const QString &key : keys) {
            mModel->appendRow(
                {new QStandardItem(key), new QStandardItem(trace()->value(key).toString())});
        }
    }
    // clear() also dropped the column count; the headers bring both columns back.
    mModel->setColumnCount(2);
    mModel->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    // The resize modes belong to the header's sections, which went away with the columns in
    // clear(), so they are set at each load and only after the columns are back.
    mTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    mTableView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}
