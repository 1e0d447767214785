#ifndef VELUTRA_MAINWINDOW_H
#define VELUTRA_MAINWINDOW_H

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

struct ExportRow;
class AbstractPanelWidget;
class AllelesPanelWidget;
class DifferencesPanelWidget;
class MixedController;
class CloneWindow;
class PairWindow;
class Reference;
class ReferenceController;
class QPrintDialog;
class QSlider;
class QTimer;
class QUndoStack;
class SearchBar;
class SequencePanelWidget;
class Trace;
class TraceView;

/// The application's window: the trace view with its search bar, the side panels, the undo
/// stack of cuts, the status bar with the scale and amplitude sliders, and the menus. It loads
/// files, reports load errors and keeps the geometry and the recent files in the settings.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    /// Recent files kept in the settings, newest first.
    static constexpr int maxRecentFiles = 10;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    /// The trace view.
    TraceView *view() const { return mView; }
    /// The sequence panel (the first panel).
    SequencePanelWidget *panel() const { return mSequencePanel; }
    /// The undo stack of cuts.
    QUndoStack *undoStack() const { return mUndoStack; }
    /// The side panels, in the order they were added.
    const QList<AbstractPanelWidget *> &panels() const { return mPanels; }
    /// The window's reference and the alignment of the read shown to it.
    ReferenceController *referenceController() const { return mReference; }
    /// The "Differences" panel.
    DifferencesPanelWidget *differencesPanel() const { return mDifferencesPanel; }
    /// The mixed positions of the read shown: secondary peaks, mixed calls, alleles.
    MixedController *mixedController() const { return mMixed; }
    /// The "Alleles" panel.
    AllelesPanelWidget *allelesPanel() const { return mAllelesPanel; }

    /// Where key presses that reach the window write the SVG capture ("capture/path", default
    /// "/tmp/capture.svg"); empty turns the capture off.
    static QString capturePath();
    /// The web pages of the "&Help" menu ("links/issue", "links/organization", "links/donate").
    static QUrl issueUrl();
    static QUrl organizationUrl();
    static QUrl donateUrl();

    /// Opens filename in a window of its own, shown a little below and right of after (when
    /// given) and freed when closed; null when the file cannot be loaded (a box said why). With
    /// reference, the new window checks the read against the same reference.
    static MainWindow *openWindow(const QString &filename, const QWidget *after = nullptr,
                                  const ReferenceController *reference = nullptr);
    /// Where a window whose frame is frame large goes after one whose frame is previous: a
    /// step down and right of it, made smaller or started again at the top left corner so
    /// that the whole frame stays in available.
    static QRect cascadedFrame(const QRect &previous, const QSize &frame, const QRect &available);

public slots:
    /// Asks for files and opens the first in this window (after asking about unsaved edits, as
    /// a drop does), each further one in a window of its own. Several reads of one stem may be
    /// opened as one amplicon instead (the dialog asks). A cancelled dialog does nothing.
    void openFile();
    /// Asks for two reads or more of one amplicon and opens them together.
    void openPair();
    /// Asks for the folder of a plate and shows its map and reads in a window of their own.
    void openPlate();
    /// Asks for a map and the reads of a clone and opens their check ("Verify clone...").
    void verifyClone();
    /// Reads the files and shows them stacked under their consensus in a window of their own,
    /// which this window owns; null, after a message box naming the file, when one cannot be
    /// read. The forward reads (by their names) come first and give the consensus its strand.
    PairWindow *openAmplicon(const QStringList &files);
    /// Opens the clone check of the reads of files against reference in a window of its own.
    CloneWindow *openClone(const Reference &reference, const QStringList &files);
    /// Loads a file: the one road of "&Open", the recent files, the command line and files
    /// dropped onto the view. An empty name does nothing; a missing file, or one that does not
    /// give a valid trace, is reported in a message box and leaves the window as it was.
    /// Otherwise the view shows the new trace, the undo history is emptied and the panels,
    /// title, sliders and recent files follow.
    void setFilename(const QString &filename);
    /// Stores the window's size and position.
    void writeSettings();
    /// Restores size and position (defaults 800 x 400 at (0, 0), kept on a screen).
    void restoreSettings();
    /// Runs the about dialog.
    void about();
    /// Window opacity 0.6 when active, 1.0 otherwise.
    void setTransparent(bool active);
    /// Cuts the view's selection as an undoable command; nothing without a valid trace.
    void removeSelection();
    /// Reverse-complements the trace as an undoable command; nothing without a valid trace.
    void revert();
    /// Replaces the calls of length bases from pos by letter as one undoable step.
    void replaceCalls(int pos, int length, char letter);
    /// Inserts a base called letter before base index as one undoable step.
    void insertCall(int index, char letter);
    /// Removes the call of base index (keeping its samples) as one undoable step.
    void removeCall(int index);
    /// Lets the next letter typed in the view insert a base after the selection.
    void beginInsert();
    /// Lays the whole read out in rows on pages (see ReadSheet) and prints them on the printer
    /// the print dialog chooses.
    void print();
    /// Asks for a base number (as the view counts them) and selects that base.
    void goToBase();
    /// Multiplies the scale by factor, keeping the selection where it is on screen.
    void zoomBy(double factor);
    /// Scales the view so that the whole read fills its width, from its first sample.
    void fitWholeRead();
    /// Cuts the bases outside the view's kept range at both ends as one undoable command;
    /// nothing without a valid trace, and only a status message when nothing or everything
    /// would be cut.
    void trimEnds();
    // Calls the bases of the read again from its signal, one undoable step.
    void callBasesAgain();
    /// Exports the view in the form named by the sending action's "format" property.
    void exportFile();
    /// Asks for a file name and writes the read, with its edited calls, as an SCF trace; true
    /// once written (the edits then count as saved), false when cancelled or refused (a box
    /// says why).
    bool saveAsScf();

signals:
    /// False at construction, true after every successful load; enables the menus.
    void fileChanged(bool valid);

protected slots:
    /// Docks a panel in area (hidden, tabbed with the first panel when that is in the same area)
    /// and lists it in "&View".
    void addPanel(AbstractPanelWidget *panel, Qt::DockWidgetArea area);
    /// Shows the selection (and the match count, if any) in the status bar.
    void showSelection(int pos, int length);
    /// showSelection for the view's current selection.
    void showCurrentSelection();
    /// Runs the update check dialog.
    void showUpdater();
    /// Puts url first in the recent files, unless it is already among them.
    void saveRecentFile(const QUrl &url);
    /// The recent files, newest first; entries that are not local files are left out.
    QList<QUrl> recentFiles() const;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    /// Moves (and if need be shrinks) window, not shown yet, to the place after previous
    /// (cascadedFrame), on previous's screen.
    static void placeAfter(QWidget *window, const QWidget *previous);
    /// The frame around a shown window's contents; a title bar while none is known yet.
    static QMargins frameMarginsOf(const QWidget *shown);
    /// setFilename, then false when the user kept the unsaved edits on screen (the question
    /// was cancelled), true otherwise (loaded, or failed with a message).
    bool openHere(const QString &filename);
    /// Moves (and if need be shrinks) the window so that its whole frame lies in the free area
    /// of its screen, once it is shown; nothing for a window off every screen's area.
    void keepFrameOnScreen();
    /// Closes the amplicon windows opened from this one; false when one of them stays open.
    bool closeAmplicons();
    /// Makes the print dialog's "print to file" start beside the read, named after it.
    void suggestPrintFile(QPrintDialog *dialog) const;
    /// The file name (without folder) of the read shown; empty before the first load.
    QString readName() const;
    /// The title: the read's name, marked while it has unsaved edits.
    void showReadName();
    /// Builds the menu bar, one menu after the other.
    void setupActions();
    /// The amplitude slider set to the view's factor without passing it back.
    void showAmplitude();
    /// Before the read and its unsaved edits go (close, another file): asks whether to save
    /// them, discard them or cancel. True to go on: nothing unsaved, saved, or discarded.
    bool settleUnsavedEdits();
    /// Asks for the name of a file to write in form, suggesting the read's own name with
    /// suffix in folder; empty when cancelled. A name typed without a suffix gets it.
    QString askSaveFile(const QString &caption, const QString &form, const QString &suffix,
                        const QString &folder);
    void setupFileMenu();
    /// The rows of "Export As": the window's offers of the shared export forms, written by the
    /// view.
    QVector<ExportRow> exportRows();
    /// The Open dialogs' filters: trace files, then all files.
    static QString traceFilters();
    void setupEditMenu();
    void setupViewMenu();
    void setupHelpMenu();
    /// The valid trace of filename, or null with the reason in reason (a short clause for the
    /// user: "permission denied", "the file is damaged", ...); warnings gets the limits that
    /// cut what was read.
    static std::unique_ptr<Trace> readTrace(const QString &filename, QString *reason,
                                            QStringList *warnings);
    /// Zooms by a wheel turn at viewPosition (view coordinates); false when it is off the view
    /// or runs along the read (which scrolls the view instead).
    bool zoomByWheel(QWheelEvent *event, const QPoint &viewPosition);
    /// Sets the view's scale to scale (clamped to smallestScale() and the slider's largest),
    /// keeping the sample under viewport column x in place; the slider shows it.
    void zoomViewAt(double scale, int x);
    /// The smallest scale zooming goes to: the slider's, or the whole read's when smaller.
    double smallestScale() const;
    /// The SVG capture of the window at capturePath(), written shortly after the last key
    /// press rather than at each (scheduleCapture), and at once by flushCapture when one waits.
    void scheduleCapture();
    void flushCapture();
    void writeCapture();
    static QUrl webSetting(const QString &key, const QString &fallback);

    TraceView *mView = nullptr;
    QSlider *mAmplitudeSlider = nullptr;
    QSlider *mScaleSlider = nullptr;
    SearchBar *mSearchBar = nullptr;
    QList<AbstractPanelWidget *> mPanels;
    SequencePanelWidget *mSequencePanel = nullptr;
    QUndoStack *mUndoStack = nullptr;
    ReferenceController *mReference = nullptr;
    DifferencesPanelWidget *mDifferencesPanel = nullptr;
    AllelesPanelWidget *mAllelesPanel = nullptr;
    MixedController *mMixed = nullptr;
    // While setFilename hands a new read to the view: the window's menus follow it only at the
    // end of the load, and the controllers after them.
    bool mLoading = false;
    QAction *mUndoAction = nullptr;
    QAction *mRedoAction = nullptr;
    QAction *mFitAction = nullptr;
    QAction *mRemoveCallAction = nullptr;
    QTimer *mCaptureTimer = nullptr; // made at the first key press
};

#endif
