/*
 * Shows the shown read's alignment as a summary line and a table, and keeps the table's selection
 * in step with the controller. A change of alignment runs refill, which rebuilds both from the
 * controller's current state; a row chosen by the user goes to the controller, and a difference
 * selected there comes back through showDifference. Both directions touch the same table, so the
 * shared flag mFilling silences the selection handler while code, not the user, changes it. Saving
 * takes the alignment afresh from the controller instead of reading the cells.
 */
#include "differencespanelwidget.h"

#include "atomicfile.h"
#include "codingconsequence.h"
#include "differencewriter.h"
#include "referencecontroller.h"
#include "traceview.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 20; // pixels
// The order is shared by three places: the header labels, the texts built in refill and these
// values. ColumnCount must stay last, since it sizes the table and bounds the loop that fills a
// row.
enum Column { RefPos, Ref, Read, ReadIndex, Quality, Kind, Consequence, ColumnCount };

// A negative quality means none is known and leaves its place empty, so the commas still line up
// with the bases: 30, -1, 12 gives "30,,12".
QString qualityText(const QVector<int> &qualities)
{
    QStringList texts;
    for (const int q : qualities)
        texts << (q < 0 ? QString() : QString::number(q));
    return texts.join(QLatin1Char(','));
}

} // namespace

DifferencesPanelWidget::DifferencesPanelWidget(ReferenceController *controller, QWidget *parent)
    : AbstractPanelWidget(parent)
    , mController(controller)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    mSummary = new QLabel;
    mSummary->setWordWrap(true);
    mTable = new QTableWidget(0, ColumnCount);
    mTable->setHorizontalHeaderLabels({tr("Ref"), tr("Ref bases"), tr("Read bases"), tr("Base"),
                                       tr("Quality"), tr("Kind"), tr("Consequence")});
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->verticalHeader()->hide();
    mTable->verticalHeader()->setDefaultSectionSize(rowHeight);
    mTable->setAlternatingRowColors(true);
    mTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    mTable->horizontalHeader()->setStretchLastSection(true);
    mSave = new QPushButton(tr("Save as TSV..."));
    layout->addWidget(mSummary);
    layout->addWidget(mTable);
    layout->addWidget(mSave);
    setCentralWidget(content);
    setWindowTitle(tr("Differences"));

    connect(mController, &ReferenceController::alignmentChanged, this,
            &DifferencesPanelWidget::refill);
    connect(mController, &ReferenceController::differenceSelected, this,
            &DifferencesPanelWidget::showDifference);
    // Selected items are cells, not rows, and any of them will do because refill stores the row
    // number in every one. An empty selection is not passed on, so clearing the table leaves the
    // controller's choice alone.
    connect(mTable, &QTableWidget::itemSelectionChanged, this, [this] {
        if (mFilling)
            return;
        const QList<QTableWidgetItem *> items = mTable->selectedItems();
        if (!items.isEmpty())
            mController->selectDifference(items.first()->data(Qt::UserRole).toInt());
    });
    connect(mSave, &QPushButton::clicked, this, &DifferencesPanelWidget::saveDifferences);
    // The controller may already hold an alignment whose signal came before these connections, so
    // the panel fills itself once. This has to come last, as refill uses the label, the table and
    // the button.
    refill();
}

void DifferencesPanelWidget::load() { }

QString DifferencesPanelWidget::summary() const
{
    return mSummary->text();
}

void DifferencesPanelWidget::refill()
{
    // The letters as the view shows the read, so that a row says what the band says.
    const ReadAlignment &alignment = mController->shownAlignment();
    const Reference &reference = mController->reference();
    // A fixed locale keeps digits and separators the same on every system: 12345 reads "12,345".
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The order of the tests matters: without a reference nothing else is asked, and a null one is
    // caught before its name and length would be printed.
    if (!mController->hasReference()) {
        mSummary->setText(tr("No reference: load one from the File menu."));
    } else if (!alignment.aligned && reference.isNull()) {
        // A genome on which the read has no place: only its file can be named.
        mSummary->setText(tr("%1: %2").arg(mController->referenceName(), alignment.failure));
    } else if (!alignment.aligned) {
        mSummary->setText(
            tr("%1 (%2 bases): %3")
                .arg(reference.name(), english.toString(reference.length()), alignment.failure));
    } else {
        // All texts go into one arg call, which fills the places in a single pass, so a reference
        // name that happens to contain "%2" is not taken for a place. The identity is a fraction:
        // 0.9912 is shown as 99.12.
        mSummary->setText(
            tr("%1 (%2 bases%3): %4 strand, %5 to %6, identity %7 %, %8 differences")
                .arg(reference.name(), english.toString(reference.length()),
                     reference.isCircular() ? tr(", circular") : QString(),
                     alignment.strand == Sequence::Reverse ? tr("reverse") : tr("forward"),
                     english.toString(alignment.refStart), english.toString(alignment.refEnd),
                     english.toString(alignment.identity * 100.0, 'f', 2),
                     english.toString(alignment.differences.size())) +
            (alignment.strand == Sequence::Reverse
                 ? tr("; letters as the read is shown, the reference's complemented")
                 : QString()));
    }

    // The differences store read positions from 0, and the view decides where counting starts:
    // index 41 is listed as 42 when it counts from 1 and as 41 when it counts from 0.
    const int first = mController->view()->firstBaseNumber();
    // Clearing and resizing can change the selection, which would otherwise send the controller a
    // choice the user never made.
    mFilling = true;
    mTable->clearContents();
    const QVector<ReadAlignment::Difference> &differences = alignment.differences;
    mTable->setRowCount(differences.size());
    for (int row = 0; row < differences.size(); ++row) {
        const ReadAlignment::Difference &d = differences.at(row);
        const QStringList texts = {
            english.toString(d.refPos),
            QString::fromLatin1(d.refBases),
            QString::fromLatin1(d.readBases),
            QString::number(d.readIndex + first),
            qualityText(d.qualities),
            ReadAlignment::kindName(d.kind),
            CodingConsequence::describe(CodingConsequence::of(reference, d))};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            // The row doubles as the index into the alignment's differences, which is what
            // selectDifference receives. This holds while the rows keep that order; sorting the
            // table would break showDifference, which uses the index as a row.
            item->setData(Qt::UserRole, row);
            mTable->setItem(row, column, item);
        }
    }
    mFilling = false;
    mSave->setEnabled(alignment.aligned);
}

void DifferencesPanelWidget::showDifference(int index)
{
    // An index without a row, such as -1, leaves the present selection as it is.
    if (index < 0 || index >= mTable->rowCount())
        return;
    mFilling = true;
    mTable->selectRow(index);
    mTable->scrollToItem(mTable->item(index, 0));
    mFilling = false;
}

bool DifferencesPanelWidget::saveDifferences()
{
    // The table as the panel lists it: letters of the strand the read is shown on.
    const ReadAlignment &alignment = mController->shownAlignment();
    // The button is disabled in this state, but the method is public and can be called without it.
    if (!alignment.aligned)
        return false;
    // The read's name and folder, as the other exports suggest them.
    const QString readFile = mController->readFile();
    const QFileInfo info(readFile);
    // For a read /data/run.7.ab1 this suggests /data/run.7-differences.tsv: only the last suffix
    // is dropped. Without a read file the bare name is left to the dialog's folder.
    const QString suggested = readFile.isEmpty()
        ? QStringLiteral("differences.tsv")
        : info.dir().filePath(info.completeBaseName() + QStringLiteral("-differences.tsv"));
    QFileDialog dialog(this, tr("Save differences"), suggested,
                       tr("Tab-separated values (*.tsv)") + QStringLiteral(";;") +
                           tr("All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tsv"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString path = dialog.selectedFiles().first();
    // Covers a dialog that returns the name without applying the default suffix; a suffix the user
    // typed is kept, whatever it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".tsv");
    QString error;
    // The label names the read in the table; "-" stands in when the read has no file.
    const QString label = readFile.isEmpty() ? QStringLiteral("-") : info.fileName();
    if (!AtomicFile::save(
            path, DifferenceWriter::table(label, alignment, &mController->reference()), &error)) {
        QMessageBox::warning(this, tr("Error"), tr("Cannot write file %1: %2").arg(path, error),
                             QMessageBox::Ok);
        return false;
    }
    return true;
}
