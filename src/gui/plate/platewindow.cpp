/*
 * Loads a plate's reads on a worker thread and shows them in a map and a table as they arrive. The
 * constructor builds the widgets, then starts the thread, which loads each file, works out its
 * report row and well, and queues addRead() and setProgress() on the window's thread, with
 * finishLoading() queued last. Widgets and mFiles are thus touched on the window's thread only;
 * mCancelled is the one member both threads use. A read's position in mFiles is its index, which
 * the map and the table hand back to openRead().
 */
#include "platewindow.h"

#include "htmlreportwriter.h"
#include "mainwindow.h"
#include "platemapwidget.h"
#include "reportwriter.h"
#include "trace.h"
#include "tracefactory.h"
#include "traceloader.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

// The columns of the table: the report's that a plate is judged by.
const char *const tableColumns[] = {"file", "sample",     "bases",    "mean_quality", "q20_bases",
                                    "crl",  "trim_start", "trim_end", "status"};

// A number sorts as a number and reads as the report writes it.
class FigureItem : public QTableWidgetItem
{
public:
    FigureItem(const QString &column, const QJsonValue &value)
        : QTableWidgetItem(HtmlReportWriter::cellText(column, value))
        , mNumber(value.isDouble())
        , mValue(value.toDouble())
    {
        if (mNumber)
            setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setFlags(flags() & ~Qt::ItemIsEditable);
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        const auto *figure = dynamic_cast<const FigureItem *>(&other);
        // Compared by value, 95 comes before 1000; as text it would come after.
        if (figure && mNumber && figure->mNumber)
            return mValue < figure->mValue;
        if (figure && mNumber != figure->mNumber)
            return mNumber; // empty figures last
        return QTableWidgetItem::operator<(other);
    }

private:
    bool mNumber;
    double mValue;
};

QTableWidgetItem *itemOf(const QString &column, const QJsonValue &value)
{
    return new FigureItem(column, value);
}

// The names a list of files and folders stands for, in order.
QStringList filesOf(const QStringList &names)
{
    QStringList files;
    for (const QString &name : names) {
        const QFileInfo info(name);
        // A path that does not exist is no folder either, so it stays in the list and goes to the
        // loader like a file.
        if (!info.isDir()) {
            files << name;
            continue;
        }
        const QDir dir(name);
        // Direct entries only: subfolders are not entered, and an empty folder adds nothing.
        const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries)
            files << dir.filePath(entry);
    }
    return files;
}

// A well sorts by its row, then its column: A2 before A10.
class WellItem : public QTableWidgetItem
{
public:
    // A2 gets key 1, A10 gets 9 and B1 gets 24. INT_MAX puts reads without a valid well after all
    // others.
    explicit WellItem(const PlateWell &well)
        : QTableWidgetItem(well.name())
        , mKey(well.isValid() ? well.row * 24 + well.column : INT_MAX)
    { }
    bool operator<(const QTableWidgetItem &other) const override
    {
        const auto *well = dynamic_cast<const WellItem *>(&other);
        return well ? mKey < well->mKey : QTableWidgetItem::operator<(other);
    }

private:
    int mKey;
};

} // namespace

PlateWindow::PlateWindow(const QStringList &names, QWidget *parent)
    : QMainWindow(parent)
{
    // Closing the window deletes it, and the destructor then stops the loader.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(names.size() == 1 ? tr("Plate %1").arg(QFileInfo(names.first()).fileName())
                                     : tr("Plate of %n reads", nullptr, names.size()));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Colour by"), central));
    mMeasure = new QComboBox(central);
    // The data of each item is the name PlateMapWidget::setMeasure() takes. The first one equals
    // the map's own default, so nothing has to be set at the start.
    mMeasure->addItem(tr("contiguous read length (CRL)"), QStringLiteral("crl"));
    mMeasure->addItem(tr("Q20 bases"), QStringLiteral("q20_bases"));
    mMeasure->addItem(tr("status"), QStringLiteral("status"));
    top->addWidget(mMeasure);
    top->addStretch();
    layout->addLayout(top);
    auto *splitter = new QSplitter(central);
    mMap = new PlateMapWidget(splitter);
    mTable = new QTableWidget(0, int(std::size(tableColumns)) + 1, splitter);
    QStringList headers = {tr("well")};
    for (const char *column : tableColumns)
        headers << QString::fromLatin1(column);
    mTable->setHorizontalHeaderLabels(headers);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->verticalHeader()->hide();
    splitter->addWidget(mMap);
    splitter->addWidget(mTable);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    mStatus = new QLabel(statusBar());
    mProgress = new QProgressBar(statusBar());
    mProgress->setMaximumWidth(240);
    mCancel = new QPushButton(tr("Cancel"), statusBar());
    statusBar()->addWidget(mStatus, 1);
    statusBar()->addPermanentWidget(mProgress);
    statusBar()->addPermanentWidget(mCancel);
    resize(1400, 600);

    connect(mMeasure, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { mMap->setMeasure(mMeasure->currentData().toString()); });
    connect(mCancel, &QPushButton::clicked, this, &PlateWindow::cancel);
    connect(mMap, &PlateMapWidget::readActivated, this, &PlateWindow::openRead);
    // Sorting moves rows, so the read's index comes from the item in column 0 and not from the row
    // number. Each row must therefore have that item.
    connect(mTable, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { openRead(mTable->item(row, 0)->data(Qt::UserRole).toInt()); });

    // The reads come from a thread of their own; each is handed to this window's thread as it
    // is read. A call queued for a window that is gone is dropped by Qt.
    const QStringList files = filesOf(names);
    const int total = files.size();
    const bool named = names.size() == files.size();
    setProgress(0, total);
    // Started last, when the widgets its queued calls use exist. The list is captured by value
    // because the thread outlives the constructor.
    mLoader = std::thread([this, files, total, named] {
        QStringList keys = ReportWriter::metadataKeys();
        keys << PlateWell::metadataKey();
        const ReportWriter::Options options;
        // The flag is looked at between files only: a read under way when Cancel is pressed is
        // finished and still handed over.
        for (int i = 0; i < total && !mCancelled; ++i) {
            const QString &file = files.at(i);
            TraceLoader::Result loaded = TraceLoader::load(file, TraceFactory::AllContents, keys);
            // In a folder, files that are no trace are not the plate's.
            const bool skip = !named && loaded.status == TraceLoader::Status::NotATrace;
            ReportWriter::Entry entry;
            entry.file = file;
            entry.format = loaded.format;
            // A trace that loaded but is not valid gets the status Damaged here, before ok() is
            // asked again to choose between trace and failure.
            if (loaded.ok() && !loaded.trace->isValid())
                loaded.status = TraceLoader::Status::Damaged;
            if (loaded.ok())
                entry.trace = loaded.trace.get();
            else
                entry.failure = loaded.statusName();
            const QJsonObject row = skip ? QJsonObject() : HtmlReportWriter::rowOf(entry, options);
            const PlateWell well = skip ? PlateWell() : PlateWell::of(entry.trace, file);
            QMetaObject::invokeMethod(
                this,
                [this, file, well, row, skip, i, total] {
                    if (!skip)
                        addRead(file, well, row);
                    // Skipped files count as well, so the bar reaches its end.
                    setProgress(i + 1, total);
                },
                Qt::QueuedConnection);
        }
        // Calls queued to one object run in the order they were posted, so this one comes after
        // every addRead(). It is sent after a cancel too.
        QMetaObject::invokeMethod(
            this, [this] { finishLoading(); }, Qt::QueuedConnection);
    });
}

PlateWindow::~PlateWindow()
{
    // The flag comes first, or join() would wait for all remaining files; so it waits for the
    // current one at most. Destroying a std::thread that is still joinable would end the program.
    mCancelled = true;
    if (mLoader.joinable())
        mLoader.join();
}

void PlateWindow::cancel()
{
    mCancelled = true;
    // Progress bar and button stay until the worker has seen the flag and finishLoading() runs.
    mCancel->setEnabled(false);
}

void PlateWindow::addRead(const QString &file, const PlateWell &well, const QJsonObject &row)
{
    // Files are only ever appended, so an index stays valid as long as the window lives.
    const int index = mFiles.size();
    mFiles << file;
    mMap->setRead(index, well, file, row);
    const bool sorting = mTable->isSortingEnabled();
    // With sorting on, setItem() could move the new row at once, and the cells set after it would
    // land in another read's row.
    mTable->setSortingEnabled(false);
    const int tableRow = mTable->rowCount();
    mTable->insertRow(tableRow);
    auto *wellItem = new WellItem(well);
    wellItem->setData(Qt::UserRole, index);
    wellItem->setFlags(wellItem->flags() & ~Qt::ItemIsEditable);
    // The well's cell is coloured by status, whatever measure the map shows.
    wellItem->setBackground(QColor(HtmlReportWriter::wellColor(row, QStringLiteral("status"))));
    mTable->setItem(tableRow, 0, wellItem);
    for (int c = 0; c < int(std::size(tableColumns)); ++c) {
        const QString column = QString::fromLatin1(tableColumns[c]);
        QTableWidgetItem *item = itemOf(column, row.value(column));
        if (c == 0) {
            item->setText(QFileInfo(file).fileName());
            item->setToolTip(file);
        }
        mTable->setItem(tableRow, c + 1, item);
    }
    mTable->setSortingEnabled(sorting);
}

void PlateWindow::setProgress(int done, int total)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty folder shows 0 of 1.
    mProgress->setRange(0, std::max(1, total));
    mProgress->setValue(done);
    mStatus->setText(tr("Reading %1 of %2").arg(done).arg(total));
}

void PlateWindow::finishLoading()
{
    // The worker queues this call as its last act, so the wait is short. Once joined, the
    // destructor has nothing left to join.
    if (mLoader.joinable())
        mLoader.join();
    mLoading = false;
    mProgress->hide();
    mCancel->hide();
    mStatus->setText(mCancelled ? tr("%n reads; reading was cancelled", nullptr, readCount())
                                : tr("%n reads", nullptr, readCount()));
    // Until now the rows stood in the order of arrival; from here on a click on a header sorts
    // them.
    mTable->setSortingEnabled(true);
    mTable->sortItems(0, Qt::AscendingOrder);
    mTable->resizeColumnsToContents();
    emit loadingFinished();
}

void PlateWindow::openRead(int index)
{
    // An index out of range gives an empty name, and nothing is opened.
    const QString file = fileOf(index);
    if (!file.isEmpty())
        MainWindow::openWindow(file, this);
}
