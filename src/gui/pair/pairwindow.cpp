/*
 * Builds the consensus of a set of reads, shows it over their traces, and lets the user type
 * letters over it, step between conflicts and export the result. An edit starts as a request from
 * the view: requestOverride turns it into a command on the undo stack, and applyOverride is where
 * the consensus changes and the view and status bar catch up. The view holds pointers to the
 * window's consensus and traces, so both must stay in place while it shows them. The undo stack's
 * clean state decides whether closing asks about unsaved letters; writing FASTA or FASTQ sets it.
 */
#include "pairwindow.h"

#include "atomicfile.h"
#include "conflictwriter.h"
#include "consensusbuilder.h"
#include "consensusoverridecommand.h"
#include "exporttable.h"
#include "fastawriter.h"
#include "fastqwriter.h"
#include "glyphicons.h"
#include "pairview.h"
#include "savedialogs.h"
#include "trace.h"

#include <QAction>
#include <QBuffer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSvgGenerator>
#include <QUndoStack>

namespace {

const QChar closeGlyph(0xf00d);
const QChar undoGlyph(0xf0e2);
const QChar redoGlyph(0xf01e);
// Zooming in multiplies by this and zooming out divides, so 1.6 goes to 2.0 and back. At the
// view's limit the steps stop cancelling: 3.90625 is clamped to 4.0, and one step out from there
// gives 3.2.
constexpr double kZoomStep = 1.25;
constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 720;

// The entries of the window's "Export" menu, in order: the consensus, its conflicts and the
// picture as shown.
const ExportOffer pairExports[] = {
    {"FASTA", "FASTA", QT_TRANSLATE_NOOP("PairWindow", "Consensus as FASTA...")},
    {"FASTQ", "FASTQ", QT_TRANSLATE_NOOP("PairWindow", "Consensus as FASTQ...")},
    {"CONFLICTS", "TSV", QT_TRANSLATE_NOOP("PairWindow", "Conflicts as TSV...")},
    {"PNG", "PNG", QT_TRANSLATE_NOOP("PairWindow", "Picture as PNG...")},
    {"SVG", "SVG", QT_TRANSLATE_NOOP("PairWindow", "Picture as SVG...")},
};

QString baseName(const QString &file)
{
    return QFileInfo(file).fileName();
}

// A negative quality prints as a dash; 0 is a real value and prints as 0.
QString qualityText(int quality)
{
    return quality < 0 ? QStringLiteral("-") : QString::number(quality);
}

} // namespace

// Files and traces are matched by index. With fewer files than traces the missing names come out
// empty, but every trace must be non-null because it is dereferenced here.
PairWindow::PairWindow(const QString &name, const QStringList &files,
                       std::vector<std::unique_ptr<Trace>> traces, QWidget *parent)
    : QMainWindow(parent)
    , mName(name)
    , mFiles(files)
    , mTraces(std::move(traces))
{
    // An accepted close deletes the window, so it must be created with new, and a pointer kept
    // elsewhere dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    QVector<ConsensusBuilder::Read> reads;
    QVector<const Trace *> shown;
    // One loop fills both lists, because the view expects its traces in the order of the
    // consensus's reads.
    for (std::size_t i = 0; i < mTraces.size(); ++i) {
        const Trace &trace = *mTraces[i];
        reads.append(ConsensusBuilder::readOf(baseName(mFiles.value(int(i))), trace));
        shown.append(&trace);
    }
    mConsensus = ConsensusBuilder::build(reads);

    // The stack and the view must exist before setupMenus, which makes the undo and redo actions
    // from the stack.
    mUndoStack = new QUndoStack(this);
    mView = new PairView(this);
    setCentralWidget(mView);
    mView->setAmplicon(&mConsensus, shown);
    connect(mView, &PairView::columnSelected, this, &PairWindow::showColumn);
    connect(mView, &PairView::overrideRequested, this, &PairWindow::requestOverride);
    setupMenus();
    setWindowTitle(tr("%1 (consensus of %2 reads)").arg(mName).arg(mTraces.size()));
    resize(kWindowWidth, kWindowHeight);
    // No column is selected yet, so this puts the summary in the status bar.
    showColumn(-1);
    // Letters, arrows and Backspace are handled by the view's key events, which need the focus.
    mView->setFocus();
}

bool PairWindow::event(QEvent *event)
{
    // The column's words stay while a menu is open: no entry has a status tip to show instead.
    if (event->type() == QEvent::StatusTip &&
        static_cast<QStatusTipEvent *>(event)->tip().isEmpty())
        return true;
    return QMainWindow::event(event);
}

// The view takes the number first, because showColumn reads it back from the view when it writes
// the base numbers again.
void PairWindow::setFirstBaseNumber(int number)
{
    mView->setFirstBaseNumber(number);
    showColumn(mView->selectedColumn());
}

// Members are destroyed before QObject deletes the child widgets, so without this call the view
// would outlive the consensus and traces it points to.
PairWindow::~PairWindow()
{
    // The view points into the consensus and the traces: it lets go of them first.
    mView->setAmplicon(nullptr, {});
}

void PairWindow::setupMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    QMenu *exportMenu = fileMenu->addMenu(tr("Export"));
    for (QAction *action :
         ExportRow::addActions(exportMenu, exportRows(), this, &PairWindow::exportFile)) {
        // The consensus is what is exported most.
        if (action->property("format").toString() == QLatin1String("FASTA"))
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    }
    fileMenu->addSeparator();
    QAction *closeAction = fileMenu->addAction(GlyphIcons::icon(closeGlyph), tr("Close"));
    closeAction->setShortcut(QKeySequence::Close);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);

    QMenu *editMenu = menuBar()->addMenu(tr("&Edit"));
    QAction *undoAction = mUndoStack->createUndoAction(this, tr("Undo"));
    undoAction->setIcon(GlyphIcons::icon(undoGlyph));
    undoAction->setShortcut(QKeySequence::Undo);
    editMenu->addAction(undoAction);
    QAction *redoAction = mUndoStack->createRedoAction(this, tr("Redo"));
    redoAction->setIcon(GlyphIcons::icon(redoGlyph));
    redoAction->setShortcut(QKeySequence::Redo);
    editMenu->addAction(redoAction);

    QMenu *goMenu = menuBar()->addMenu(tr("&Go"));
    QAction *next = goMenu->addAction(tr("Next conflict"));
    next->setShortcut(QKeySequence(Qt::Key_F8));
    connect(next, &QAction::triggered, this, &PairWindow::nextConflict);
    QAction *previous = goMenu->addAction(tr("Previous conflict"));
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    connect(previous, &QAction::triggered, this, &PairWindow::previousConflict);

    QMenu *viewMenu = menuBar()->addMenu(tr("&View"));
    QAction *zoomIn = viewMenu->addAction(tr("Zoom in"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    connect(zoomIn, &QAction::triggered, this,
            [this] { mView->setXFactor(float(mView->xFactor() * kZoomStep)); });
    QAction *zoomOut = viewMenu->addAction(tr("Zoom out"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this,
            [this] { mView->setXFactor(float(mView->xFactor() / kZoomStep)); });
}

// The letter is an IUPAC code, '-' to drop the column or 0 to return it to the reads. Asking for
// what the column already has pushes nothing, so no empty step lands in the undo history.
void PairWindow::requestOverride(int column, char letter)
{
    if (column < 0 || column >= mConsensus.columns.size())
        return;
    const Consensus::Column &current = mConsensus.columns.at(column);
    if (current.override == letter)
        return;
    const int position = current.position;
    QString what;
    if (letter == 0)
        what = tr("the reads' decision");
    else if (letter == '-')
        what = tr("no base");
    else
        what = QString(QLatin1Char(letter));
    // The text is fixed before the change is made: A typed at position 12 reads "Position 12: A",
    // while A typed on a column without a base reads "Dropped column: A".
    const QString text = position > 0 ? tr("Position %1: %2").arg(position).arg(what)
                                      : tr("Dropped column: %1").arg(what);
    // The stack owns the command and runs its redo during push. The old letter goes along with the
    // new one so that the step can be reversed.
    mUndoStack->push(new ConsensusOverrideCommand(this, column, current.override, letter, text));
}

// The order matters: the consensus changes first, then the view rebuilds its band from it, then
// the column is scrolled into view. The status text is written again even if the column was
// already selected, since its letter and quality may differ now. A refused override leaves
// everything as it was.
void PairWindow::applyOverride(int column, char letter)
{
    if (!mConsensus.setOverride(column, letter))
        return;
    mView->consensusChanged();
    mView->selectColumn(column);
    showColumn(column);
}

void PairWindow::nextConflict()
{
    if (!mView->nextConflict())
        statusBar()->showMessage(tr("No conflict after this column"));
}

void PairWindow::previousConflict()
{
    if (!mView->previousConflict())
        statusBar()->showMessage(tr("No conflict before this column"));
}

// Gives, for example, "843 bases, 1 conflict, mean quality 41.5, 2 of 2 reads used". A count of
// one has its own string, so that it reads as a singular.
QString PairWindow::summary() const
{
    const int bases = mConsensus.bases.size();
    const int conflicts = mConsensus.conflicts.size();
    return (bases == 1 ? tr("1 base") : tr("%1 bases").arg(bases)) + QStringLiteral(", ") +
        (conflicts == 1 ? tr("1 conflict") : tr("%1 conflicts").arg(conflicts)) +
        QStringLiteral(", ") + tr("mean quality %1").arg(mConsensus.meanQuality(), 0, 'f', 1) +
        QStringLiteral(", ") +
        tr("%1 of %2 reads used").arg(mConsensus.readsUsed()).arg(mConsensus.reads.size());
}

void PairWindow::showColumn(int column)
{
    // Any column out of range, -1 included, shows the summary of the whole consensus instead.
    if (column < 0 || column >= mConsensus.columns.size()) {
        statusBar()->showMessage(summary());
        return;
    }
    const Consensus::Column &c = mConsensus.columns.at(column);
    QString text;
    // A column without a base has no position of its own, so the number is taken from its
    // conflict. The lookup by value yields a default conflict rather than failing if the index is
    // out of range.
    if (c.position > 0)
        text =
            tr("Position %1: %2, Q %3").arg(c.position).arg(QLatin1Char(c.letter)).arg(c.quality);
    else
        text = tr("No base after position %1")
                   .arg(mConsensus.conflicts.value(mConsensus.conflictOfColumn(column)).position);
    if (c.decision != Consensus::Agreement)
        text += QStringLiteral(" (") + Consensus::decisionName(c.decision) + QLatin1Char(')');
    for (int r = 0; r < c.cells.size() && r < mConsensus.reads.size(); ++r) {
        // Cells and reads share their index. A cell marked outside adds nothing to the text; one
        // with another negative index still shows its base and quality, but has no base number.
        const Consensus::Cell &cell = c.cells.at(r);
        if (cell.index == Consensus::outside)
            continue;
        text += QStringLiteral("    ") + mConsensus.reads.at(r).name + QLatin1Char(' ') +
            QLatin1Char(cell.base) + QStringLiteral(" Q ") + qualityText(cell.quality);
        // Numbered as the band's labels number it, which is how the user finds it there.
        if (cell.index >= 0)
            text += tr(" (base %1)")
                        .arg(PairBands::shownIndex(mConsensus.reads.at(r), cell.index) +
                             mView->firstBaseNumber());
    }
    statusBar()->showMessage(text);
}

// One slot serves all the export entries and tells them apart by the format property of the
// sending action. Called directly, it has no sender and does nothing.
void PairWindow::exportFile()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (action)
        exportForm(action->property("format").toString());
}

// Returns true only once the file is written; an unknown format, a cancelled dialog and a failed
// write all give false. closeEvent relies on this to keep the window open.
bool PairWindow::exportForm(const QString &format)
{
    // Kept in a local because the row found in it is used until the write below.
    const QVector<ExportRow> rows = exportRows();
    const ExportRow *row = ExportRow::find(rows, format);
    if (!row)
        return false;
    // The dialog starts in the folder of the first read's file.
    const QString folder = mFiles.isEmpty() ? QString() : QFileInfo(mFiles.first()).absolutePath();
    const QString file =
        row->askFile(this, QString(row->text).remove(QStringLiteral("...")), folder, mName);
    if (file.isEmpty())
        return false;
    if (!row->write(file)) {
        statusBar()->showMessage(tr("Cannot write %1").arg(file));
        return false;
    }
    statusBar()->showMessage(tr("Written: %1").arg(file));
    // The letters typed over the consensus are kept in the file now.
    if (format == QLatin1String("FASTA") || format == QLatin1String("FASTQ"))
        mUndoStack->setClean();
    return true;
}

// Clean means the state last written as FASTA or FASTQ, or the untouched consensus before that.
// Typing a letter and undoing it closes without a question; typing, exporting and then undoing
// asks, because the file no longer matches. Exporting conflicts or a picture does not count as
// saving.
void PairWindow::closeEvent(QCloseEvent *event)
{
    if (mUndoStack->isClean()) {
        event->accept();
        return;
    }
    switch (SaveDialogs::askUnsaved(
        this, tr("Unsaved consensus"),
        tr("The consensus of %1 has letters typed over it that are not written to a file.")
            .arg(mName),
        true, tr("Write the consensus as FASTA first?"))) {
    // If the file dialog is cancelled or the write fails, the window stays open and the letters
    // are kept.
    case SaveDialogs::Answer::Save:
        if (exportForm(QStringLiteral("FASTA")))
            event->accept();
        else
            event->ignore();
        break;
    case SaveDialogs::Answer::Discard:
        event->accept();
        break;
    case SaveDialogs::Answer::Cancel:
        event->ignore();
        break;
    }
}

// Each row's write function captures this window, so the rows must not outlive it.
QVector<ExportRow> PairWindow::exportRows() const
{
    return ExportRow::rowsOf(
        pairExports, "PairWindow",
        [this](const QString &format, const QString &file) { return exportTo(format, file); });
}

// The format strings must match the first entries of pairExports. One without a branch here
// returns false, which exportForm reports as a file that cannot be written.
bool PairWindow::exportTo(const QString &format, const QString &file) const
{
    if (format == QLatin1String("FASTA"))
        return AtomicFile::save(file,
                                FastaWriter::record(mName, mConsensus.sequence(mName)) + '\n');
    if (format == QLatin1String("FASTQ"))
        return AtomicFile::save(
            file, FastqWriter::record(mName, mConsensus.sequence(mName), mConsensus.qualities));
    if (format == QLatin1String("CONFLICTS"))
        return AtomicFile::save(file, ConflictWriter::table(mName, mConsensus));
    if (format == QLatin1String("PNG")) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The picture is encoded in memory first, and the chain stops at the first failure, so the
        // target file is not touched unless the encoding succeeded.
        return buffer.open(QIODevice::WriteOnly) && mView->picture().save(&buffer, "PNG") &&
            AtomicFile::save(file, bytes);
    }
    if (format == QLatin1String("SVG")) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        const QSize size = mView->viewport()->size();
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        // Size and view box are equal, so one SVG unit is one viewport pixel and the drawing
        // matches what the window shows.
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(mName);
        {
            // The painter lives in its own block because the generator completes the document when
            // painting ends; saving the bytes before that would write an incomplete SVG.
            QPainter painter(&generator);
            mView->paint(&painter, size, mView->scrollX());
        }
        return AtomicFile::save(file, bytes);
    }
    return false;
}
