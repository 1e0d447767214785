#include "mainwindow.h"

#include "aboutdialog.h"
#include "allelespanelwidget.h"
#include "atomicfile.h"
#include "basecaller.h"
#include "callbasescommand.h"
#include "clonewindow.h"
#include "cuttracecommand.h"
#include "differencespanelwidget.h"
#include "editcallscommand.h"
#include "editingwindow.h"
#include "exporttable.h"
#include "glyphicons.h"
#include "infopanelwidget.h"
#include "mixedcontroller.h"
#include "pairwindow.h"
#include "platewindow.h"
#include "readpairing.h"
#include "readsheet.h"
#include "referencecontroller.h"
#include "reversecomplementcommand.h"
#include "savedialogs.h"
#include "searchbar.h"
#include "sequencepanelwidget.h"
#include "trace.h"
#include "tracefactory.h"
#include "traceloader.h"
#include "traceview.h"
#include "trimendscommand.h"
#include "updatedialog.h"
#include "viewexport.h"
#include "webpage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSvgGenerator>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The sliders count in whole steps of the view's factors.
constexpr double amplitudeStepsPerUnit = 1000.0; // steps per pixel per unit of signal
constexpr double scaleStepsPerUnit = 100.0; // steps per pixel per sample
constexpr int amplitudeMinimum = 6; // steps
constexpr int amplitudeMaximum = 1000;
constexpr int scaleMinimum = 10;
constexpr int scaleMaximum = 1000;
// A print that lasts longer than this shows its progress.
constexpr int printProgressDelayMs = 500;

// Drives dialog page by page while a read is laid out on pages; false once it is cancelled.
ReadSheet::PageProgress pageProgress(QProgressDialog *dialog)
{
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(printProgressDelayMs);
    dialog->setAutoReset(false);
    return [dialog](int page, int pages) {
        dialog->setMaximum(pages);
        dialog->setValue(page);
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    };
}
constexpr int sliderWidth = 100; // pixels
constexpr int wheelNotch = 120; // eighths of a degree
constexpr double wheelZoomFactor = 1.25; // scale change of one notch with Control
constexpr double fineWheelDivisor = 6.0; // a notch without Control zooms by this root of it
// Far beyond any real turn, small enough that adding a few never overflows.
constexpr int wheelDeltaLimit = 1 << 20;
constexpr qreal transparentOpacity = 0.6;
constexpr double zoomKeyFactor = 1.25; // scale change of one Ctrl++ or Ctrl+-
constexpr int cascadeStep = 30; // pixels between the corners of windows opened together
// Taken for the frame of a window that the window manager has not framed yet.
constexpr int assumedTitleBarHeight = 32; // pixels
constexpr int captureDelayMs = 250; // the keys stopped this long, the capture is written
const char *const fitSettingKey = "view/fitToHeight";
const char *const countSettingKey = "view/countFromOne";

const QSize defaultSize(800, 400);
const QSize initialSize(1000, 400);
const QSize smallestRestoredSize(200, 100);
// Beyond any desktop, and far enough inside the int range that positions and sizes add up.
const QSize largestRestoredSize(1 << 16, 1 << 16);
constexpr int farthestRestoredPosition = 1 << 20; // pixels
// At least this much of a restored window must lie on a screen for the user to grab it.
constexpr int minimumVisible = 50; // pixels
// More entries than this in a settings file are not recent files but damage.
constexpr int maxRecentEntriesRead = 100;

// The slider position nearest to factor: rounded, not truncated, or each load would move a
// slider whose factor times the steps falls just below a whole number (2.1f * 100 is 209.99...)
// one step down. Clamped to the slider before any conversion.
int sliderValue(const QSlider *slider, float factor, double stepsPerUnit)
{
    const double steps = double(factor) * stepsPerUnit;
    if (std::isnan(steps))
        return slider->minimum();
    return int(std::lround(qBound(double(slider->minimum()), steps, double(slider->maximum()))));
}

// The view keeps its bands and some curves under them when a dock below asks for room.
constexpr int viewMinimumHeight = 200; // pixels

const char *const defaultCapturePath = "/tmp/capture.svg";
const char *const defaultIssueUrl = "https://github.com/fennwick/Velutra/issues/new";
const char *const defaultOrganizationUrl = "https://fennwick.example.org/";

namespace Glyph {
const QChar open(0xf115);
const QChar close(0xf00d);
const QChar undo(0xf0e2);
const QChar redo(0xf01e);
const QChar copy(0xf0c5);
const QChar cut(0xf0c4);
const QChar revert(0xf0ec);
const QChar find(0xf002);
const QChar save(0xf0c7); // a floppy disk
const QChar print(0xf02f);
} // namespace Glyph

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    mView = new TraceView(this);
    mView->setMinimumHeight(viewMinimumHeight);
    mAmplitudeSlider = new QSlider(Qt::Horizontal, this);
    mScaleSlider = new QSlider(Qt::Horizontal, this);
    mSearchBar = new SearchBar(this);
    mUndoStack = new QUndoStack(this);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(mView);
    layout->addWidget(mSearchBar);
    setCentralWidget(central);

    mSequencePanel = new SequencePanelWidget;
    connect(mSequencePanel, &SequencePanelWidget::selectionChanged, mView,
            &TraceView::setSelection);
    // Bases chosen with the mouse in the panel are worked on in the view: it takes the keys.
    connect(mSequencePanel, &SequencePanelWidget::basesChosen, mView,
            [this] { mView->setFocus(Qt::MouseFocusReason); });
    connect(mView, &TraceView::selectionChanged, this, &MainWindow::showSelection);

    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::ForceTabbedDocks);
    addPanel(mSequencePanel, Qt::LeftDockWidgetArea);
    addPanel(new InfoPanelWidget, Qt::LeftDockWidgetArea);
    mReference = new ReferenceController(mView, this);
    mDifferencesPanel = new DifferencesPanelWidget(mReference);
    // A table as wide as it is long: under the trace rather than beside it.
    addPanel(mDifferencesPanel, Qt::BottomDockWidgetArea);
    mAllelesPanel = new AllelesPanelWidget;
    addPanel(mAllelesPanel, Qt::BottomDockWidgetArea);
    mMixed = new MixedController(this, mAllelesPanel);

    mAmplitudeSlider->setRange(amplitudeMinimum, amplitudeMaximum);
    mScaleSlider->setRange(scaleMinimum, scaleMaximum);
    mAmplitudeSlider->setMaximumWidth(sliderWidth);
    mScaleSlider->setMaximumWidth(sliderWidth);
    mAmplitudeSlider->setToolTip(tr("Amplitude"));
    mScaleSlider->setToolTip(tr("Scale"));
    QStatusBar *bar = statusBar();
    bar->addPermanentWidget(new QLabel(tr("Secondary"), bar));
    bar->addPermanentWidget(mMixed->ratioBox());
    bar->addPermanentWidget(new QLabel(tr("Scale"), bar));
    bar->addPermanentWidget(mScaleSlider);
    bar->addPermanentWidget(new QLabel(tr("Amplitude"), bar));
    bar->addPermanentWidget(mAmplitudeSlider);
    // Connected only now: setting the ranges moved the values, and the view keeps its own
    // factors until the first load sets the sliders from it.
    connect(mAmplitudeSlider, &QSlider::valueChanged, mView, [this] {
        mView->setAmplitudeFactor(float(mAmplitudeSlider->value() / amplitudeStepsPerUnit));
    });
    // Moved by the user (not set from the view), the amplitude is the user's: fitting stops.
    connect(mAmplitudeSlider, &QSlider::actionTriggered, this, [this] {
        if (mFitAction)
            mFitAction->setChecked(false);
    });
    connect(mView, &TraceView::amplitudeFitted, this, [this] { showAmplitude(); });
    // The slider zooms about the selection (or the middle), so that the base worked on stays.
    connect(mScaleSlider, &QSlider::valueChanged, mView,
            [this] { mView->zoomTo(float(mScaleSlider->value() / scaleStepsPerUnit)); });

    setupActions();
    // The read is aligned again after every change: a load (after the menus are enabled, so
    // that the difference entries end up as the alignment leaves them), an edit, an undo.
    connect(this, &MainWindow::fileChanged, mReference, &ReferenceController::realign);
    // Every other change of the read (an edit, its undo, its redo) is followed through the
    // view's one signal; the panels follow it of their own (addPanel).
    // A step may keep the selection but change what lies under it (a reverse complement keeps
    // the positions): the status bar says what is there now. Before the alignment, whose
    // word on a read that no longer aligns is the one to stay.
    connect(mView, &TraceView::readChanged, this, [this] {
        if (!mLoading)
            showCurrentSelection();
    });
    connect(mView, &TraceView::readChanged, mReference, [this] {
        if (!mLoading)
            mReference->realign();
    });
    // The title marks unsaved edits.
    connect(mUndoStack, &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    connect(mReference, &ReferenceController::message, this,
            [this](const QString &text) { statusBar()->showMessage(text); });
    // The peaks follow every change of the read, like the alignment; a result of the alleles
    // belongs to the read it was found in.
    connect(this, &MainWindow::fileChanged, mMixed, &MixedController::refresh);
    connect(mView, &TraceView::readChanged, mMixed, [this] {
        if (!mLoading)
            mMixed->refresh();
    });
    // The title names the read shown.
    connect(mView, &TraceView::readChanged, this, &MainWindow::showReadName);
    connect(mMixed, &MixedController::message, this,
            [this](const QString &text) { statusBar()->showMessage(text); });
    connect(mReference, &ReferenceController::referenceChanged, mMixed,
            &MixedController::referenceChanged);
    connect(mMixed, &MixedController::allelesSeparated, this, [this] {
        auto *dock = qobject_cast<QDockWidget *>(mAllelesPanel->parentWidget());
        dock->show();
        dock->raise();
    });

    setAcceptDrops(true);
    resize(initialSize);
    setWindowIcon(QIcon(QStringLiteral(":/icons/velutra.png")));

    mView->viewport()->installEventFilter(this);
    // Queued: a message box about the file must not open inside the drop, which the program
    // the file was dragged from waits for.
    connect(mView, &TraceView::fileDropped, this, &MainWindow::setFilename, Qt::QueuedConnection);
    connect(mView, &TraceView::callsTyped, this, &MainWindow::replaceCalls);
    connect(mView, &TraceView::insertRequested, this, &MainWindow::insertCall);
    connect(mView, &TraceView::removeRequested, this, &MainWindow::removeCall);
    connect(mView, &TraceView::insertCancelled, this, &MainWindow::showCurrentSelection);

    restoreSettings();
    mSearchBar->hide();
    connect(mSearchBar, &SearchBar::previousPressed, mView, &TraceView::selectPreviousSearch);
    connect(mSearchBar, &SearchBar::nextPressed, mView, &TraceView::selectNextSearch);
    connect(mSearchBar, &SearchBar::textChanged, mView, &TraceView::search);
    connect(mView, &TraceView::matchCountChanged, mSearchBar, &SearchBar::setMatchCount);
    connect(mSearchBar, &SearchBar::dismissed, mView,
            [this] { mView->setFocus(Qt::OtherFocusReason); });
    // A search that finds nothing keeps the selection but not the count shown with it.
    connect(mView, &TraceView::matchCountChanged, this, &MainWindow::showCurrentSelection);
    connect(mSearchBar, &SearchBar::iupacToggled, mView, &TraceView::setIupacSearch);
    connect(mSearchBar, &SearchBar::bothStrandsToggled, mView, &TraceView::setBothStrandsSearch);
    emit fileChanged(false);
}

MainWindow::~MainWindow()
{
    // The commands refer to the view; let them go while it still exists.
    mUndoStack->clear();
}

void MainWindow::setupActions()
{
    setupFileMenu();
    setupEditMenu();
    setupViewMenu();
    setupHelpMenu();
}

void MainWindow::setupFileMenu()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    QAction *openAction = fileMenu->addAction(GlyphIcons::icon(Glyph::open), tr("&Open"));
    openAction->setShortcut(QKeySequence::Open);
    connect(openAction, &QAction::triggered, this, &MainWindow::openFile);
    QAction *pairAction = fileMenu->addAction(tr("Open pair..."));
    pairAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(pairAction, &QAction::triggered, this, &MainWindow::openPair);
    QAction *plateAction = fileMenu->addAction(tr("Open plate..."));
    connect(plateAction, &QAction::triggered, this, &MainWindow::openPlate);
    QAction *editingAction = fileMenu->addAction(tr("Genome editing..."));
    connect(editingAction, &QAction::triggered, this, [this] {
        // The read open here is taken for the control, the usual start.
        auto *window = new EditingWindow(mView->filename(), this);
        window->show();
    });

    const QList<QUrl> recents = recentFiles();
    if (!recents.isEmpty()) {
        QMenu *recentMenu = fileMenu->addMenu(tr("recents files"));
        for (const QUrl &url : recents) {
            QAction *entry = recentMenu->addAction(url.toString(QUrl::PreferLocalFile));
            const QString path = url.toLocalFile();
            connect(entry, &QAction::triggered, this, [this, path] { setFilename(path); });
        }
    }

    QMenu *saveMenu = fileMenu->addMenu(tr("Save As"));
    QAction *scfAction = saveMenu->addAction(GlyphIcons::icon(Glyph::save), tr("SCF trace"));
    // Not every platform binds a key to Save As (X11 without a desktop's key theme, Windows);
    // there the key the others bind.
    QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    if (saveAsKeys.isEmpty())
        saveAsKeys << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    scfAction->setShortcuts(saveAsKeys);
    connect(scfAction, &QAction::triggered, this, &MainWindow::saveAsScf);
    connect(this, &MainWindow::fileChanged, saveMenu->menuAction(), &QAction::setEnabled);

    QMenu *exportMenu = fileMenu->addMenu(tr("Export As"));
    ExportRow::addActions(exportMenu, exportRows(), this, &MainWindow::exportFile);
    QAction *printAction = fileMenu->addAction(GlyphIcons::icon(Glyph::print), tr("Print..."));
    printAction->setShortcut(QKeySequence::Print);
    connect(printAction, &QAction::triggered, this, &MainWindow::print);
    connect(this, &MainWindow::fileChanged, printAction, &QAction::setEnabled);
    fileMenu->addSeparator();
    mReference->addFileActions(fileMenu);
    QAction *verifyAction = fileMenu->addAction(tr("Verify clone..."));
    connect(verifyAction, &QAction::triggered, this, &MainWindow::verifyClone);
    fileMenu->addSeparator();
    // Close is this window's, asking about its own edits; Quit closes every window, each asking
    // about its own, and stops at the first the user keeps.
    QAction *closeAction = fileMenu->addAction(GlyphIcons::icon(Glyph::close), tr("Close"));
    closeAction->setShortcuts(QKeySequence::Close);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    QAction *quitAction = fileMenu->addAction(tr("&Quit"));
    // Not every platform binds a key to Quit (Windows); there the key the others bind.
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quitKeys.isEmpty())
        quitKeys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    quitAction->setShortcuts(quitKeys);
    quitAction->setMenuRole(QAction::QuitRole);
    connect(quitAction, &QAction::triggered, qApp, &QApplication::closeAllWindows);
    connect(this, &MainWindow::fileChanged, exportMenu->menuAction(), &QAction::setEnabled);
}

void MainWindow::setupEditMenu()
{
    QMenu *editMenu = menuBar()->addMenu(tr("&Edit"));
    mUndoAction = mUndoStack->createUndoAction(this, QStringLiteral("Undo"));
    mUndoAction->setShortcut(QKeySequence::Undo);
    mUndoAction->setIcon(GlyphIcons::icon(Glyph::undo));
    editMenu->addAction(mUndoAction);
    mRedoAction = mUndoStack->createRedoAction(this, QStringLiteral("Redo"));
    mRedoAction->setShortcut(QKeySequence::Redo);
    mRedoAction->setIcon(GlyphIcons::icon(Glyph::redo));
    editMenu->addAction(mRedoAction);
    editMenu->addSeparator();
    QAction *copyAction = editMenu->addAction(GlyphIcons::icon(Glyph::copy), tr("Copy selection"));
    copyAction->setShortcut(QKeySequence::Copy);
    connect(copyAction, &QAction::triggered, mView, [this] { mView->copySequence(); });
    editMenu->addSeparator();
    QAction *selectAllAction = editMenu->addAction(tr("Select all"));
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    // The view selects all without a signal; the status bar must not go on showing the
    // selection before.
    connect(selectAllAction, &QAction::triggered, mView, [this] {
        mView->selectAll();
        showCurrentSelection();
    });
    editMenu->addSeparator();
    QAction *removeAction =
        editMenu->addAction(GlyphIcons::icon(Glyph::cut), tr("Remove selection"));
    removeAction->setShortcut(QKeySequence::Delete);
    connect(removeAction, &QAction::triggered, this, &MainWindow::removeSelection);
    // Delete over a single base reaches the view first (it removes the call there); the entry
    // names what it does.
    mRemoveCallAction = editMenu->addAction(tr("Remove base call"));
    connect(mRemoveCallAction, &QAction::triggered, this, [this] {
        if (mView->isValid() && mView->currentSelection().length == 1)
            removeCall(mView->currentSelection().pos);
    });
    QAction *insertAction = editMenu->addAction(tr("Insert base"));
    insertAction->setShortcut(QKeySequence(Qt::Key_Insert));
    connect(insertAction, &QAction::triggered, this, &MainWindow::beginInsert);
    QAction *revertAction =
        editMenu->addAction(GlyphIcons::icon(Glyph::revert), tr("Revert Sequence"));
    revertAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(revertAction, &QAction::triggered, this, &MainWindow::revert);
    QAction *trimAction = editMenu->addAction(tr("Trim ends"));
    connect(trimAction, &QAction::triggered, this, &MainWindow::trimEnds);
    QAction *callAction = editMenu->addAction(tr("Call bases again"));
    connect(callAction, &QAction::triggered, this, &MainWindow::callBasesAgain);
    mMixed->addEditActions(editMenu);
    editMenu->addSeparator();
    auto *frames = new QActionGroup(this);
    frames->setExclusive(true);
    const Sequence::ReadFame frameValues[] = {Sequence::FrameOne, Sequence::FrameTwo,
                                              Sequence::FrameThree};
    const Qt::Key frameKeys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    for (int i = 0; i < 3; ++i) {
        QAction *action = editMenu->addAction(QStringLiteral("frame %1").arg(i + 1));
        action->setShortcut(QKeySequence(Qt::CTRL | frameKeys[i]));
        action->setCheckable(true);
        action->setChecked(i == 0);
        frames->addAction(action);
        const Sequence::ReadFame frame = frameValues[i];
        connect(action, &QAction::triggered, mView, [this, frame] { mView->setFrameShift(frame); });
    }
    editMenu->addSeparator();
    QAction *findAction = mSearchBar->createSearchAction(QStringLiteral("Find Sequence ..."));
    findAction->setParent(this);
    findAction->setShortcut(QKeySequence::Find);
    findAction->setIcon(GlyphIcons::icon(Glyph::find));
    editMenu->addAction(findAction);
    QAction *goToAction = editMenu->addAction(tr("Go to base..."));
    goToAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(goToAction, &QAction::triggered, this, &MainWindow::goToBase);
    editMenu->addSeparator();
    mReference->addEditActions(editMenu);

    // The whole menu and each entry it holds now wait for a trace.
    connect(this, &MainWindow::fileChanged, editMenu, &QWidget::setEnabled);
    const QList<QAction *> editEntries = editMenu->actions();
    for (QAction *entry : editEntries)
        connect(this, &MainWindow::fileChanged, entry, &QAction::setEnabled);
}

void MainWindow::setupViewMenu()
{
    QMenu *viewMenu = menuBar()->addMenu(tr("&View"));
    QAction *qualityAction = viewMenu->addAction(tr("Show quality"));
    qualityAction->setCheckable(true);
    qualityAction->setChecked(true);
    connect(qualityAction, &QAction::triggered, mView, &TraceView::showQuality);
    QAction *aminoAction = viewMenu->addAction(tr("Show aminoacid"));
    aminoAction->setCheckable(true);
    aminoAction->setChecked(true);
    connect(aminoAction, &QAction::triggered, mView, &TraceView::showAminoAcid);
    QAction *trimmedAction = viewMenu->addAction(tr("Show trimmed ends"));
    trimmedAction->setCheckable(true);
    trimmedAction->setChecked(true);
    mView->showTrimmed(true);
    connect(trimmedAction, &QAction::triggered, mView, &TraceView::showTrimmed);
    // Both remembered: a user who chose them once wants them in every window.
    const QSettings settings;
    mFitAction = viewMenu->addAction(tr("Fit peaks to height"));
    mFitAction->setCheckable(true);
    connect(mFitAction, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(QLatin1String(fitSettingKey), on);
        mView->setFitToHeight(on);
    });
    mFitAction->setChecked(settings.value(QLatin1String(fitSettingKey), true).toBool());
    mView->setFitToHeight(mFitAction->isChecked());
    QAction *countAction = viewMenu->addAction(tr("Count bases from 1"));
    countAction->setCheckable(true);
    connect(countAction, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(QLatin1String(countSettingKey), on);
        mView->setFirstBaseNumber(on ? 1 : 0);
        showCurrentSelection();
    });
    // The differences' read bases are numbered as the view numbers them.
    connect(countAction, &QAction::toggled, mDifferencesPanel, &DifferencesPanelWidget::refill);
    countAction->setChecked(settings.value(QLatin1String(countSettingKey), false).toBool());
    QAction *zoomInAction = viewMenu->addAction(tr("Zoom in"));
    zoomInAction->setShortcut(QKeySequence::ZoomIn);
    connect(zoomInAction, &QAction::triggered, this, [this] { zoomBy(zoomKeyFactor); });
    QAction *zoomOutAction = viewMenu->addAction(tr("Zoom out"));
    zoomOutAction->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOutAction, &QAction::triggered, this, [this] { zoomBy(1.0 / zoomKeyFactor); });
    QAction *fitWholeAction = viewMenu->addAction(tr("Fit whole read"));
    fitWholeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(fitWholeAction, &QAction::triggered, this, &MainWindow::fitWholeRead);
    viewMenu->addSeparator();
    mMixed->addViewActions(viewMenu);
    viewMenu->addSeparator();
    for (AbstractPanelWidget *panel : qAsConst(mPanels)) {
        if (auto *dock = qobject_cast<QDockWidget *>(panel->parentWidget()))
            viewMenu->addAction(dock->toggleViewAction());
    }
    viewMenu->addSeparator();
    QAction *transparentAction = viewMenu->addAction(QStringLiteral("Window transparent"));
    transparentAction->setCheckable(true);
    transparentAction->setChecked(false);
    connect(transparentAction, &QAction::triggered, this, &MainWindow::setTransparent);
    connect(this, &MainWindow::fileChanged, viewMenu, &QWidget::setEnabled);
}

void MainWindow::setupHelpMenu()
{
    QMenu *helpMenu = menuBar()->addMenu(tr("&Help"));
    connect(helpMenu->addAction(tr("Check update")), &QAction::triggered, this,
            &MainWindow::showUpdater);
    connect(helpMenu->addAction(tr("Send issue")), &QAction::triggered, this,
            [] { WebPage::open(issueUrl()); });
    helpMenu->addSeparator();
    connect(helpMenu->addAction(tr("Join fennwick")), &QAction::triggered, this,
            [] { WebPage::open(organizationUrl()); });
    connect(helpMenu->addAction(tr("Donate")), &QAction::triggered, this,
            [] { WebPage::open(donateUrl()); });
    helpMenu->addSeparator();
    connect(helpMenu->addAction(tr("&About")), &QAction::triggered, this, &MainWindow::about);
    connect(helpMenu->addAction(tr("About Qt")), &QAction::triggered, qApp, &QApplication::aboutQt);
}

QString MainWindow::traceFilters()
{
    QStringList patterns;
    for (const QString &suffix : TraceFactory::suffixes())
        patterns.append(QStringLiteral("*.") + suffix);
    return tr("Trace files (%1)").arg(patterns.join(QLatin1Char(' '))) + QStringLiteral(";;") +
        tr("All files (*)");
}

void MainWindow::openFile()
{
    QStringList files =
        QFileDialog::getOpenFileNames(this, tr("Open file"), QDir::currentPath(), traceFilters());
    // A FASTA file chosen is the reference of this window (and of those opened from it now), as
    // when it is dropped: a window of its own would have no read to check against it.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [this](const QString &file) {
                                   return QFile::exists(file) && mReference->openIfReference(file);
                               }),
                files.end());
    // Reads of one stem are most likely the two ends of one amplicon.
    const QVector<ReadPairing::Group> groups =
        files.size() >= 2 ? ReadPairing::byNames(files) : QVector<ReadPairing::Group>();
    if (groups.size() == 1) {
        QMessageBox box(QMessageBox::Question, tr("Open"),
                        tr("These %1 reads are of one amplicon, %2.")
                            .arg(files.size())
                            .arg(groups.first().name),
                        QMessageBox::Cancel, this);
        QPushButton *together = box.addButton(tr("As one amplicon"), QMessageBox::AcceptRole);
        QPushButton *separately = box.addButton(tr("Separately"), QMessageBox::RejectRole);
        box.setDefaultButton(together);
        box.exec();
        if (box.clickedButton() == together)
            openAmplicon(files);
        if (box.clickedButton() != separately)
            return;
    }
    // The first read goes into this window, as a dropped one does, after the question about
    // unsaved edits; the others get a window (and an undo history) each. Cancelled, none opens.
    if (!files.isEmpty() && !openHere(files.takeFirst()))
        return;
    const QWidget *previous = this;
    for (const QString &file : qAsConst(files)) {
        if (MainWindow *window = openWindow(file, previous, mReference))
            previous = window;
    }
}

bool MainWindow::openHere(const QString &filename)
{
    // Whether the read was loaded, or failed and was said to: only a cancelled question about
    // the edits on screen leaves those edits, the trace and its name as they were.
    const Trace *before = mView->trace();
    const bool unsaved = !mUndoStack->isClean() && mView->isValid();
    setFilename(filename);
    return !unsaved || mView->trace() != before;
}

MainWindow *MainWindow::openWindow(const QString &filename, const QWidget *after,
                                   const ReferenceController *reference)
{
    auto *window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (after)
        placeAfter(window, after);
    // Before the read: it is aligned once, as it loads.
    if (reference && reference->hasReference())
        window->mReference->takeReferenceOf(*reference);
    window->setFilename(filename);
    // The box has told why; an empty window for a file that did not load would only be in
    // the way.
    if (!window->view()->isValid()) {
        delete window;
        return nullptr;
    }
    window->show();
    return window;
}

void MainWindow::openPlate()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Open the folder of a plate"),
                                                             QDir::currentPath());
    if (folder.isEmpty())
        return;
    auto *plate = new PlateWindow({folder}, this);
    plate->setWindowFlag(Qt::Window);
    plate->show();
}

QMargins MainWindow::frameMarginsOf(const QWidget *shown)
{
    // Known once the window manager has framed the window; until then a title bar is assumed,
    // so that a window opened now does not end below the screen once it gets its frame.
    const QRect frame = shown->frameGeometry();
    const QRect inner = shown->geometry();
    if (frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    return QMargins(0, assumedTitleBarHeight, 0, 0);
}

QRect MainWindow::cascadedFrame(const QRect &previous, const QSize &frame, const QRect &available)
{
    // Larger than the screen's free area, the window is made smaller to fit it.
    QSize size = frame.boundedTo(available.size());
    // A step down and right of the previous window, made smaller where it would reach past the
    // right or the bottom edge; where that would leave less than half the free area (or of the
    // window), the cascade starts again at the area's top left corner.
    const QPoint corner = previous.topLeft() + QPoint(cascadeStep, cascadeStep);
    const QSize room(available.right() + 1 - corner.x(), available.bottom() + 1 - corner.y());
    const QSize smallest = size.boundedTo(available.size() / 2);
    if (corner.x() >= available.left() && corner.y() >= available.top() &&
        room.width() >= smallest.width() && room.height() >= smallest.height())
        return QRect(corner, size.boundedTo(room));
    return QRect(available.topLeft(), size);
}

void MainWindow::placeAfter(QWidget *window, const QWidget *previous)
{
    const QScreen *screen = previous->screen();
    if (!screen) {
        window->move(previous->pos() + QPoint(cascadeStep, cascadeStep));
        return;
    }
    const QMargins margins = frameMarginsOf(previous);
    // A window's position is its frame's top left corner.
    const QRect previousFrame(previous->pos(), previous->size().grownBy(margins));
    const QRect frame =
        cascadedFrame(previousFrame, window->size().grownBy(margins), screen->availableGeometry());
    window->resize(frame.size().shrunkBy(margins));
    window->move(frame.topLeft());
}

void MainWindow::openPair()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Open the reads of one amplicon"), QDir::currentPath(), traceFilters());
    if (files.isEmpty())
        return;
    if (files.size() < 2) {
        QMessageBox::information(this, tr("Open pair"),
                                 tr("Choose two reads or more of one amplicon."));
        return;
    }
    openAmplicon(files);
}

void MainWindow::verifyClone()
{
    const QString map = QFileDialog::getOpenFileName(
        this, tr("Choose the map of the clone"), QDir::currentPath(),
        tr("GenBank maps (*.gb *.gbk *.genbank)") + QStringLiteral(";;") +
            tr("FASTA files (*.fa *.fasta *.fas *.fna *.seq)") + QStringLiteral(";;") +
            tr("All files (*)"));
    if (map.isEmpty())
        return;
    QString error;
    const Reference reference = Reference::load(map, &error);
    if (reference.isNull()) {
        QMessageBox::critical(this, tr("Error reading"), error, QMessageBox::Ok);
        return;
    }
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Choose the reads of the clone"), QFileInfo(map).path(), traceFilters());
    if (files.isEmpty())
        return;
    openClone(reference, files);
}

CloneWindow *MainWindow::openClone(const Reference &reference, const QStringList &files)
{
    auto *window = new CloneWindow(reference, files, this);
    window->setWindowFlag(Qt::Window);
    connect(window, &CloneWindow::readsRequested, this, [this](const QStringList &reads) {
        if (reads.size() >= 2)
            openAmplicon(reads);
    });
    window->show();
    return window;
}

PairWindow *MainWindow::openAmplicon(const QStringList &files)
{
    std::vector<std::unique_ptr<Trace>> traces;
    for (const QString &file : files) {
        QString reason;
        QStringList warnings;
        std::unique_ptr<Trace> trace = readTrace(file, &reason, &warnings);
        if (!trace) {
            QMessageBox::critical(this, tr("Error reading"),
                                  tr("Cannot read file %1: %2").arg(file, reason), QMessageBox::Ok);
            return nullptr;
        }
        traces.push_back(std::move(trace));
    }
    const ReadPairing::Group group = ReadPairing::asOne(files);
    QStringList ordered;
    std::vector<std::unique_ptr<Trace>> orderedTraces;
    for (int i : group.members) {
        ordered << files.at(i);
        orderedTraces.push_back(std::move(traces[std::size_t(i)]));
    }
    // A window of its own, which goes with this one.
    auto *window = new PairWindow(group.name, ordered, std::move(orderedTraces), this);
    // The reads' bases counted as this window counts them.
    window->setFirstBaseNumber(mView->firstBaseNumber());
    placeAfter(window, this);
    window->show();
    window->activateWindow();
    return window;
}

void MainWindow::setFilename(const QString &filename)
{
    if (filename.isEmpty())
        return;
    if (!QFile::exists(filename)) {
        QMessageBox::warning(this, tr("Error"), tr("Cannot find file ") + filename,
                             QMessageBox::Ok);
        return;
    }
    // A FASTA file, opened or dropped, is the reference for this read and the next ones.
    if (mReference->openIfReference(filename))
        return;
    // Read before handing over: a file that gives no usable trace must not take the place of
    // the one on screen, whose title, panels and undo history stay.
    QString reason;
    QStringList warnings;
    std::unique_ptr<Trace> trace = readTrace(filename, &reason, &warnings);
    if (!trace) {
        QMessageBox::critical(this, tr("Error reading"),
                              tr("Cannot read file %1: %2").arg(filename, reason), QMessageBox::Ok);
        return;
    }

    // Asked only now: a file that cannot be read replaces nothing, and loses nothing.
    if (!settleUnsavedEdits())
        return;
    // The commands hold indexes into the trace they were made on.
    mUndoStack->clear();
    // The panels and the title follow the view's change at once.
    mLoading = true;
    mView->setTrace(std::move(trace), filename);
    mLoading = false;
    // Nothing points to the trace the view replaced any more.
    mView->releaseReplacedTrace();
    mScaleSlider->setValue(sliderValue(mScaleSlider, mView->xFactor(), scaleStepsPerUnit));
    if (mView->fitsToHeight())
        showAmplitude();
    else
        mAmplitudeSlider->setValue(
            sliderValue(mAmplitudeSlider, mView->yFactor(), amplitudeStepsPerUnit));
    // A slider that did not move sent nothing; the view must still show what it shows (the
    // fitted amplitude excepted, which the slider only shows).
    const float scale = float(mScaleSlider->value() / scaleStepsPerUnit);
    if (mView->xFactor() != scale)
        mView->setScaleFactor(scale);
    const float amplitude = float(mAmplitudeSlider->value() / amplitudeStepsPerUnit);
    if (!mView->fitsToHeight() && mView->yFactor() != amplitude)
        mView->setAmplitudeFactor(amplitude);
    // A name relative to today's working directory would open nothing from the menu tomorrow.
    saveRecentFile(QUrl::fromLocalFile(QFileInfo(filename).absoluteFilePath()));
    // The selection the read opens with is drawn; the status bar names it too (until the
    // alignment, the one word that may follow, has its say).
    showCurrentSelection();
    emit fileChanged(true);
    // fileChanged enables every entry of "&Edit"; undo and redo follow the (empty) stack, the
    // removal of a call the selection.
    mUndoAction->setEnabled(mUndoStack->canUndo());
    mRedoAction->setEnabled(mUndoStack->canRedo());
    mRemoveCallAction->setEnabled(mView->currentSelection().length == 1);
    // A limit that cut what was read (only crafted files reach one) is said, not hidden.
    if (!warnings.isEmpty())
        statusBar()->showMessage(warnings.join(QLatin1Char(' ')));
}

std::unique_ptr<Trace> MainWindow::readTrace(const QString &filename, QString *reason,
                                             QStringList *warnings)
{
    TraceLoader::Result result = TraceLoader::load(filename);
    *warnings = result.warnings;
    if (result.ok() && !result.trace->isValid()) {
        result.status = TraceLoader::Status::Damaged;
        result.trace.reset();
    }
    if (result.ok())
        return std::move(result.trace);
    // The words of the batch mode's line, so that a file fails alike in both.
    *reason = TraceLoader::failureText(result);
    return nullptr;
}

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.setValue(QStringLiteral("size"), size());
    settings.setValue(QStringLiteral("pos"), pos());
}

void MainWindow::restoreSettings()
{
    const QSettings settings;
    QSize size = settings.value(QStringLiteral("size"), defaultSize).toSize();
    if (!size.isValid() || size.isEmpty())
        size = defaultSize;
    // Clamped before any arithmetic: a damaged file can hold the ends of the int range, and a
    // rectangle built from them overflows.
    size = size.expandedTo(smallestRestoredSize).boundedTo(largestRestoredSize);
    QPoint position = settings.value(QStringLiteral("pos"), QPoint(0, 0)).toPoint();
    position = QPoint(qBound(-farthestRestoredPosition, position.x(), farthestRestoredPosition),
                      qBound(-farthestRestoredPosition, position.y(), farthestRestoredPosition));

    // A settings file from another screen layout (or a damaged one) must not put the window
    // where no screen shows it.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        QRect desktop;
        for (const QScreen *screen : screens)
            desktop |= screen->availableGeometry();
        size = size.boundedTo(desktop.size());
        bool onScreen = false;
        for (const QScreen *screen : screens) {
            const QRect visible = screen->availableGeometry().intersected(QRect(position, size));
            if (visible.width() >= qMin(minimumVisible, size.width()) &&
                visible.height() >= qMin(minimumVisible, size.height()))
                onScreen = true;
        }
        if (!onScreen)
            position = QPoint(0, 0);
    }
    resize(size);
    move(position);
}

void MainWindow::about()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::setTransparent(bool active)
{
    setWindowOpacity(active ? transparentOpacity : 1.0);
}

void MainWindow::removeSelection()
{
    if (!mView->isValid())
        return;
    const TraceView::Selection &selection = mView->currentSelection();
    mUndoStack->push(new CutTraceCommand(this, selection.pos, selection.length));
}

void MainWindow::trimEnds()
{
    if (!mView->isValid())
        return;
    const int bases = mView->trace()->baseCount();
    QualityTrimmer::Range kept = mView->keptRange();
    if (!QualityTrimmer::hasQualities(mView->trace()->baseScores(), bases)) {
        // Without quality values of its own the read is trimmed by the ones its signal gives.
        const QVector<int> called =
            BaseCaller::qualitiesFor(*mView->trace(), BaseCaller::call(*mView->trace()));
        if (!QualityTrimmer::hasQualities(called, bases)) {
            statusBar()->showMessage(tr("This read has no quality values"));
            return;
        }
        kept = QualityTrimmer::keptRange(called, bases);
    }
    // Cutting every base would leave a trace that cannot be shown, nor its cut undone.
    if (kept.length <= 0) {
        statusBar()->showMessage(tr("No base is good enough to keep: nothing was trimmed"));
        return;
    }
    if (kept.length == bases) {
        statusBar()->showMessage(tr("Both ends are good: nothing to trim"));
        return;
    }
    mUndoStack->push(new TrimEndsCommand(this, kept.start, kept.length));
}

void MainWindow::callBasesAgain()
{
    if (!mView->isValid())
        return;
    const BaseCaller::Result result = BaseCaller::call(*mView->trace());
    if (result.isEmpty()) {
        statusBar()->showMessage(tr("The bases cannot be called: %1").arg(result.failure));
        return;
    }
    mUndoStack->push(new CallBasesCommand(this, BaseCaller::records(result, true)));
    statusBar()->showMessage(tr("%n bases called from the signal", nullptr, result.bases.size()));
}

void MainWindow::replaceCalls(int pos, int length, char letter)
{
    if (!mView->isValid() || length <= 0)
        return;
    // Bases that are called so already would change nothing but their edited mark.
    const QByteArray calls = mView->trace()->sequence().byteArray().mid(pos, length);
    if (calls.size() == length && calls.count(letter) == length)
        return;
    mUndoStack->push(new EditCallsCommand(this, EditCallsCommand::Replace, pos, length, letter));
}

void MainWindow::insertCall(int index, char letter)
{
    if (mView->isValid())
        mUndoStack->push(new EditCallsCommand(this, EditCallsCommand::Insert, index, 1, letter));
}

void MainWindow::removeCall(int index)
{
    if (!mView->isValid())
        return;
    // The last call stays: without one the read could be neither shown nor saved.
    if (mView->trace()->baseCount() <= 1) {
        statusBar()->showMessage(tr("The only base of a read keeps its call"));
        return;
    }
    mUndoStack->push(new EditCallsCommand(this, EditCallsCommand::Remove, index, 1, 0));
}

void MainWindow::beginInsert()
{
    if (!mView->isValid())
        return;
    mView->beginInsert();
    const int index = mView->insertIndex();
    const int first = mView->firstBaseNumber();
    statusBar()->showMessage(
        index == 0 ? tr("Insert a base before base %1: type its letter").arg(first)
                   : tr("Insert a base after base %1: type its letter").arg(index - 1 + first));
    mView->setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::print()
{
    if (!mView->isValid())
        return;
    QPrinter printer;
    printer.setDocName(readName());
    QPrintDialog dialog(&printer, this);
    suggestPrintFile(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A long read fills many pages: a dialog tells how far it is and can stop it.
    QProgressDialog progress(tr("Printing %1...").arg(readName()), tr("Cancel"), 0, 1, this);
    const bool printed = ReadSheet(*mView, readName()).print(&printer, pageProgress(&progress));
    const bool cancelled = progress.wasCanceled();
    progress.close();
    if (cancelled) {
        // No half a document is left under the name chosen.
        if (!printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        statusBar()->showMessage(tr("Printing %1 was cancelled").arg(readName()));
    } else if (!printed) {
        QMessageBox::warning(this, tr("Error"), tr("Cannot print %1").arg(readName()),
                             QMessageBox::Ok);
    }
}

void MainWindow::suggestPrintFile(QPrintDialog *dialog) const
{
    // Printing to a file starts beside the read, as the exports and Save As do, under the
    // read's name. The dialog offers no call for it: its file field is set where it has one.
    const QFileInfo read(mView->filename());
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!field || read.completeBaseName().isEmpty())
        return;
    field->setText(
        QDir(read.absolutePath()).filePath(read.completeBaseName() + QStringLiteral(".pdf")));
}

void MainWindow::goToBase()
{
    if (!mView->isValid())
        return;
    const int first = mView->firstBaseNumber();
    const int bases = mView->trace()->baseCount();
    bool ok = false;
    const int number = QInputDialog::getInt(this, tr("Go to base"), tr("Base number:"),
                                            mView->currentSelection().pos + first, first,
                                            bases - 1 + first, 1, &ok);
    if (ok) {
        mView->setSelection(number - first, 1);
        mView->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::zoomBy(double factor)
{
    if (!mView->isValid())
        return;
    // From the scale shown, which the wheel or "Fit whole read" may have set between two of the
    // slider's steps; about the selection, as the slider zooms.
    const double scale =
        qBound(smallestScale(), mView->xFactor() * factor, scaleMaximum / scaleStepsPerUnit);
    mView->zoomTo(float(scale));
    const QSignalBlocker quiet(mScaleSlider);
    mScaleSlider->setValue(sliderValue(mScaleSlider, mView->xFactor(), scaleStepsPerUnit));
}

void MainWindow::showAmplitude()
{
    const QSignalBlocker quiet(mAmplitudeSlider);
    mAmplitudeSlider->setValue(
        sliderValue(mAmplitudeSlider, mView->yFactor(), amplitudeStepsPerUnit));
}

void MainWindow::revert()
{
    if (!mView->isValid())
        return;
    // A reverse complement that left the read without a channel A would blank it, and no undo
    // could bring it back.
    const QString refusal = ReverseComplementCommand::refusal(*mView->trace());
    if (!refusal.isEmpty()) {
        statusBar()->showMessage(refusal);
        return;
    }
    mUndoStack->push(new ReverseComplementCommand(this));
}

void MainWindow::exportFile()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    if (!action)
        return;
    const QString format = action->property("format").toString();
    const QVector<ExportRow> rows = exportRows();
    const ExportRow *row = ExportRow::find(rows, format);
    if (!row)
        return;
    // The pictures folder, or where the read is when there is none: a suggestion in a folder
    // that does not exist could only fail.
    QString location = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QFileInfo read(mView->filename());
    if (!QFileInfo(location).isDir() && !read.completeBaseName().isEmpty())
        location = read.absolutePath();
    const QString file = row->askFile(this, QStringLiteral("save as ") + format, location,
                                      QFileInfo(mView->filename()).completeBaseName());
    if (file.isEmpty())
        return;
    // Saying nothing would let a failed export pass for a written file.
    if (!row->write(file))
        QMessageBox::warning(this, tr("Error"), tr("Cannot write file ") + file, QMessageBox::Ok);
}

QVector<ExportRow> MainWindow::exportRows()
{
    // The entries of "Export As", in order: the view as shown, its data and the whole read on
    // pages.
    static const ExportOffer offers[] = {
        {"PNG", "PNG", QT_TRANSLATE_NOOP("MainWindow", "PNG Image")},
        {"SVG", "SVG", QT_TRANSLATE_NOOP("MainWindow", "SVG Image")},
        // Tab-separated whatever the entry is called: the suffix says what is in the file.
        {"CSV", "TSV", QT_TRANSLATE_NOOP("MainWindow", "CSV dataset")},
        {"DNA", "FASTA", QT_TRANSLATE_NOOP("MainWindow", "FASTA dna")},
        {"PROTEIN", "FASTA", QT_TRANSLATE_NOOP("MainWindow", "FASTA protein")},
        {"FASTQ", "FASTQ", QT_TRANSLATE_NOOP("MainWindow", "FASTQ")},
        {"PDF", "PDF", QT_TRANSLATE_NOOP("MainWindow", "PDF")},
    };
    return ExportRow::rowsOf(
        offers, "MainWindow", [this](const QString &format, const QString &file) {
            if (format != QLatin1String("PDF"))
                return exportView(mView, format, file);
            // Many pages of a long read: with progress and Cancel, which writes nothing and is no
            // failure.
            QProgressDialog progress(tr("Writing %1...").arg(QFileInfo(file).fileName()),
                                     tr("Cancel"), 0, 1, this);
            const bool written = mView->toPdf(file, pageProgress(&progress));
            if (progress.wasCanceled())
                statusBar()->showMessage(tr("Writing %1 was cancelled").arg(file));
            return written || progress.wasCanceled();
        });
}

QString MainWindow::askSaveFile(const QString &caption, const QString &form, const QString &suffix,
                                const QString &folder)
{
    // The trace's name with the format's suffix, so that a user who only confirms gets a file
    // named after the read.
    return SaveDialogs::askSaveFile(this, caption, form, suffix, folder,
                                    QFileInfo(mView->filename()).completeBaseName());
}

bool MainWindow::saveAsScf()
{
    if (!mView->isValid())
        return false;
    // Beside the read: a trace belongs with the other files of its run.
    const QFileInfo read(mView->filename());
    const QString folder =
        read.completeBaseName().isEmpty() ? QDir::currentPath() : read.absolutePath();
    const QString file =
        askSaveFile(tr("Save as SCF trace"), tr("SCF trace"), QStringLiteral("scf"), folder);
    if (file.isEmpty())
        return false;
    if (!mView->toScf(file)) {
        QMessageBox::warning(this, tr("Error"), tr("Cannot write file ") + file, QMessageBox::Ok);
        return false;
    }
    mUndoStack->setClean();
    // The read shown is the saved file's now: the next dialogs and the exports name it.
    mView->setSavedAs(file);
    showReadName();
    saveRecentFile(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    statusBar()->showMessage(tr("Saved %1").arg(file));
    return true;
}

bool MainWindow::settleUnsavedEdits()
{
    // Whatever the read looks like now: a cut of every base leaves nothing to show, yet undo
    // brings it all back.
    if (mUndoStack->isClean())
        return true;
    switch (SaveDialogs::askUnsaved(
        this, tr("Unsaved edits"), tr("The read %1 has edits that are not saved.").arg(readName()),
        mView->isValid(), tr("Save them as an SCF trace first?"),
        tr("No base is left to save; \"Undo\" in the Edit menu brings the bases back."))) {
    case SaveDialogs::Answer::Save:
        return saveAsScf();
    case SaveDialogs::Answer::Discard:
        return true;
    case SaveDialogs::Answer::Cancel:
        break;
    }
    return false;
}

QString MainWindow::readName() const
{
    return QFileInfo(mView->filename()).fileName();
}

void MainWindow::showReadName()
{
    // The title's mark of unsaved edits stands in for its placeholder; one in the name itself
    // is doubled, which shows it as it is.
    QString title = readName();
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(title + QLatin1String("[*]"));
    setWindowModified(!mUndoStack->isClean());
}

void MainWindow::addPanel(AbstractPanelWidget *panel, Qt::DockWidgetArea area)
{
    mPanels.append(panel);
    panel->setView(mView);
    auto *dock = new QDockWidget;
    dock->setWidget(panel);
    dock->setWindowTitle(panel->windowTitle());
    addDockWidget(area, dock);
    panel->setParent(dock);
    dock->setVisible(false);
    if (mPanels.size() > 1) {
        auto *first = qobject_cast<QDockWidget *>(mPanels.first()->parentWidget());
        if (first && dockWidgetArea(first) == area)
            tabifyDockWidget(dock, first);
    }
}

void MainWindow::showSelection(int pos, int length)
{
    // The entry removes the call of one base; over several it would do nothing.
    if (mRemoveCallAction)
        mRemoveCallAction->setEnabled(mView->isValid() && length == 1);
    QString text = QStringLiteral("position: %1 length: %2")
                       .arg(qint64(pos) + mView->firstBaseNumber())
                       .arg(length);
    // One base: its quality too, the figure a user checks a call by.
    const Trace *trace = mView->trace();
    if (length == 1 && trace && pos >= 0 && pos < trace->baseScores().size() &&
        pos < trace->baseCount())
        text += QStringLiteral(" Q %1").arg(trace->baseScores().at(pos));
    // A base the alignment to the reference clipped (trimmed, past the reference, or not
    // belonging to it) is said to be so.
    if (length == 1 && mReference && mReference->alignment().aligned &&
        (pos < mReference->alignment().readStart || pos > mReference->alignment().readEnd))
        text += QStringLiteral(" not aligned");
    const int matches = mView->matchCount();
    if (matches != 0)
        text += QStringLiteral(" match: %1").arg(matches);
    statusBar()->showMessage(text);
}

void MainWindow::showCurrentSelection()
{
    // Before a load the view's selection is its initial one, which selects nothing shown.
    if (!mView->isValid())
        return;
    const TraceView::Selection &selection = mView->currentSelection();
    showSelection(selection.pos, selection.length);
}

void MainWindow::showUpdater()
{
    UpdateDialog dialog(nullptr);
    dialog.exec();
}

void MainWindow::saveRecentFile(const QUrl &url)
{
    QList<QUrl> recents = recentFiles();
    if (recents.contains(url))
        return;
    recents.prepend(url);
    QSettings settings;
    // Start from a clean array so that entries beyond the limit (or damaged ones) go.
    settings.remove(QStringLiteral("recents"));
    settings.beginWriteArray(QStringLiteral("recents"));
    for (int i = 0; i < qMin(int(recents.size()), maxRecentFiles); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("url"), recents.at(i));
    }
    settings.endArray();
}

QList<QUrl> MainWindow::recentFiles() const
{
    QList<QUrl> recents;
    QSettings settings;
    const int count =
        qMin(settings.beginReadArray(QStringLiteral("recents")), maxRecentEntriesRead);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QUrl url = settings.value(QStringLiteral("url")).toUrl();
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            recents.append(url);
    }
    settings.endArray();
    return recents;
}

void MainWindow::wheelEvent(QWheelEvent *event)
{
    // Only turns over the view zoom; the event position is in the window's coordinates.
    if (!zoomByWheel(event, mView->mapFrom(this, event->position().toPoint())))
        QMainWindow::wheelEvent(event);
}

bool MainWindow::zoomByWheel(QWheelEvent *event, const QPoint &viewPosition)
{
    if (!mView->rect().contains(viewPosition))
        return false;
    const QPoint angle = event->angleDelta();
    // A turn along the read scrolls it; the view does that.
    if (qAbs(qint64(angle.x())) > qAbs(qint64(angle.y())))
        return false;
    // With Shift the turn scrolls along the read; the view does that too.
    if (event->modifiers() == Qt::ShiftModifier)
        return false;
    // Control zooms by a fixed factor a notch; without it (or with other keys too) the wheel
    // zooms finely, by a sixth of that step. A fine-step wheel or a touchpad sends fractions of
    // a notch, which zoom by the same fraction of the step, so that they add up to it.
    const double perNotch = event->modifiers() == Qt::ControlModifier
        ? wheelZoomFactor
        : std::pow(wheelZoomFactor, 1.0 / fineWheelDivisor);
    const int delta = qBound(-wheelDeltaLimit, angle.y(), wheelDeltaLimit);
    if (delta != 0 && mView->isValid()) {
        // About the pointer: the base under it stays under it.
        const QPoint at = mView->viewport()->mapFrom(mView, viewPosition);
        zoomViewAt(mView->xFactor() * std::pow(perNotch, double(delta) / wheelNotch), at.x());
    }
    event->accept();
    return true;
}

double MainWindow::smallestScale() const
{
    // Down to the whole read in the view, when that is below the slider's range.
    const double slider = scaleMinimum / scaleStepsPerUnit;
    const double whole = mView->wholeReadScale();
    return whole > 0 ? std::min(slider, whole) : slider;
}

void MainWindow::zoomViewAt(double scale, int x)
{
    if (!mView->isValid() || !std::isfinite(scale))
        return;
    scale = qBound(smallestScale(), scale, scaleMaximum / scaleStepsPerUnit);
    mView->zoomAt(float(scale), x);
    // The slider shows the scale; it does not set it again, which would round it to its steps.
    const QSignalBlocker quiet(mScaleSlider);
    mScaleSlider->setValue(sliderValue(mScaleSlider, mView->xFactor(), scaleStepsPerUnit));
}

void MainWindow::fitWholeRead()
{
    if (!mView->isValid())
        return;
    zoomViewAt(mView->wholeReadScale(), 0);
    mView->scrollTo(0, false);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    scheduleCapture();
    QMainWindow::keyPressEvent(event);
}

void MainWindow::scheduleCapture()
{
    // Rendering the whole window costs more than the key itself: written once the keys stop,
    // showing the window as the last of them left it.
    if (!mCaptureTimer) {
        mCaptureTimer = new QTimer(this);
        mCaptureTimer->setSingleShot(true);
        mCaptureTimer->setInterval(captureDelayMs);
        connect(mCaptureTimer, &QTimer::timeout, this, &MainWindow::writeCapture);
    }
    mCaptureTimer->start();
}

void MainWindow::flushCapture()
{
    if (mCaptureTimer && mCaptureTimer->isActive()) {
        mCaptureTimer->stop();
        writeCapture();
    }
}

void MainWindow::writeCapture()
{
    const QString path = capturePath();
    if (path.isEmpty())
        return;
    // Whole or not at all, and a link planted at the name is replaced, not written through. It
    // is rewritten all the time: not worth waiting for the disk.
    AtomicFile::save(
        path,
        [this](QIODevice *device) {
            QSvgGenerator generator;
            generator.setOutputDevice(device);
            generator.setTitle(QStringLiteral("test"));
            generator.setDescription(QStringLiteral("description"));
            render(&generator);
            return true;
        },
        nullptr, AtomicFile::Cached);
}

bool MainWindow::event(QEvent *event)
{
    // No entry has a status tip: the empty one a menu sends for the entry under the pointer
    // would only wipe the selection's text, which is to stay until the next message.
    if (event->type() == QEvent::StatusTip &&
        static_cast<QStatusTipEvent *>(event)->tip().isEmpty())
        return true;
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!settleUnsavedEdits()) {
        event->ignore();
        return;
    }
    if (!closeAmplicons()) {
        event->ignore();
        return;
    }
    // Once, by the last window to close: the geometry the program starts with next time.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool last = std::none_of(windows.cbegin(), windows.cend(), [this](const QWidget *widget) {
        return widget != this && widget->isVisible() && qobject_cast<const MainWindow *>(widget);
    });
    if (last)
        writeSettings();
    // The keys pressed last are in the capture, also when the window goes before it is idle.
    flushCapture();
    QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        keepFrameOnScreen();
}

void MainWindow::keepFrameOnScreen()
{
    // Where the frame is known by now: a restored size may fit the screen while the frame
    // around it does not.
    const QScreen *screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (available.contains(frame) || !available.intersects(frame))
        return;
    const QSize extra = frame.size() - size();
    const QSize fitted = frame.size().boundedTo(available.size());
    if (fitted != frame.size())
        resize(fitted - extra);
    move(qBound(available.left(), frame.left(), available.right() + 1 - fitted.width()),
         qBound(available.top(), frame.top(), available.bottom() + 1 - fitted.height()));
}

bool MainWindow::closeAmplicons()
{
    // They go with this window, which owns them: each asks about its own letters first.
    const QList<PairWindow *> amplicons =
        findChildren<PairWindow *>(QString(), Qt::FindDirectChildrenOnly);
    for (PairWindow *amplicon : amplicons) {
        if (amplicon->isVisible() && !amplicon->close())
            return false;
    }
    return true;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The view leaves wheel turns to its parents, but the scroll area stops them on their way
    // up, so the window takes them from the viewport itself.
    if (event->type() == QEvent::Wheel && watched == mView->viewport()) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        return zoomByWheel(wheel, mView->viewport()->mapTo(mView, wheel->position().toPoint()));
    }
    return QMainWindow::eventFilter(watched, event);
}

QUrl MainWindow::webSetting(const QString &key, const QString &fallback)
{
    return QUrl(QSettings().value(key, fallback).toString());
}

QString MainWindow::capturePath()
{
    return QSettings()
        .value(QStringLiteral("capture/path"), QLatin1String(defaultCapturePath))
        .toString();
}

QUrl MainWindow::issueUrl()
{
    return webSetting(QStringLiteral("links/issue"), QLatin1String(defaultIssueUrl));
}

QUrl MainWindow::organizationUrl()
{
    return webSetting(QStringLiteral("links/organization"), QLatin1String(defaultOrganizationUrl));
}

QUrl MainWindow::donateUrl()
{
    return webSetting(QStringLiteral("links/donate"), QLatin1String(defaultOrganizationUrl));
}
