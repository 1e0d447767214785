#include "infopanelwidget.h"

#include "metadatasummary.h"
#include "trace.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {
constexpr int rowHeight = 20; // pixels
// Room the style may add around the summary's rows (grid line, header border).
constexpr int summarySlack = 6; // pixels

// Control characters other than tabs and line breaks mark bytes that were never text: a box
// glyph for each of them tells the reader nothing.
bool isText(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const ushort code = c.unicode();
        return (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code == 0x7f;
    });
}

void setUpTable(QTableView *view, QStandardItemModel *model)
{
    // The file's values, as read: typed over, a cell would show what neither the file nor a
    // read saved from it holds.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->setAlternatingRowColors(true);
    view->setModel(model);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
}

} // namespace

InfoPanelWidget::InfoPanelWidget(QWidget *parent)
    : AbstractPanelWidget(parent)
{
    mTableView = new QTableView;
    mModel = new QStandardItemModel(this);
    mModel->setColumnCount(2);
    mSummaryView = new QTableView;
    mSummaryModel = new QStandardItemModel(this);
    mSummaryModel->setColumnCount(3);
    // The summary first, the whole table under it; the user moves the line between them.
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(mSummaryView);
    splitter->addWidget(mTableView);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);
    setUpTable(mTableView, mModel);
    setUpTable(mSummaryView, mSummaryModel);
    mSummaryView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWindowTitle(AbstractPanelWidget::tr("Metadata"));
    load();
}

InfoPanelWidget::~InfoPanelWidget() = default;

QString InfoPanelWidget::displayText(const QVariant &value)
{
    QByteArray bytes;
    if (value.type() == QVariant::ByteArray) {
        bytes = value.toByteArray();
        const QString text = QString::fromUtf8(bytes);
        if (isText(text))
            return text;
    } else {
        const QString text = value.toString();
        if (isText(text))
            return text;
        bytes = text.toUtf8();
    }
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

void InfoPanelWidget::load()
{
    mModel->clear();
    mSummaryModel->clear();
    if (trace()) {
        for (const MetadataSummary::Item &item : MetadataSummary::items(*trace())) {
            QList<QStandardItem *> row = {new QStandardItem(item.label),
                                          new QStandardItem(item.value),
                                          new QStandardItem(item.source)};
            for (QStandardItem *cell : row)
                cell->setToolTip(item.value + QStringLiteral(" (") + item.source +
                                 QLatin1Char(')'));
            mSummaryModel->appendRow(row);
        }
        const QStringList keys = trace()->keys();
        for (const QString &key : keys) {
            mModel->appendRow(
                {new QStandardItem(key), new QStandardItem(displayText(trace()->value(key)))});
        }
    }
    // clear() also dropped the column count; the headers bring both columns back.
    mModel->setColumnCount(2);
    mModel->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    mTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    mTableView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    mSummaryModel->setColumnCount(3);
    mSummaryModel->setHorizontalHeaderLabels({AbstractPanelWidget::tr("Summary"),
                                              AbstractPanelWidget::tr("Value"),
                                              AbstractPanelWidget::tr("From")});
    QHeaderView *header = mSummaryView->horizontalHeader();
    // The value whole, whatever the width of the dock: the keys it comes from are last, past
    // the edge of a narrow dock if need be.
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    // As tall as its rows, so that every one shows and the table under it gets the rest; the
    // rows are never scrolled, the values (in a narrow dock) may be.
    const int rows = std::max(mSummaryView->verticalHeader()->length(), rowHeight);
    const int height = header->sizeHint().height() + rows +
        mSummaryView->horizontalScrollBar()->sizeHint().height() + 2 * mSummaryView->frameWidth() +
        summarySlack;
    mSummaryView->setMinimumHeight(height);
    mSummaryView->setMaximumHeight(height);
}
