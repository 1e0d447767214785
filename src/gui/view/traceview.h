#ifndef VELUTRA_TRACEVIEW_H
#define VELUTRA_TRACEVIEW_H

#include "paintparameters.h"
#include "qualitytrimmer.h"
#include "referencetrack.h"
#include "searchpattern.h"
#include "sequence.h"
#include "trace.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;
class QPropertyAnimation;
class TracePyramid;

/// The chromatogram widget: one trace as a horizontally scrolling picture of layers (base band,
/// codon band, position numbers, selection, channel curves, quality profile).
///
/// Horizontal positions are sample indexes; bases are 0-based indexes into the called sequence.
///
/// Ownership: the view owns the trace it shows. The one rule for a replaced trace: the trace
/// replaced last stays alive until the next replacement or releaseReplacedTrace(), so that a
/// pointer taken to the shown trace (a side panel's, a command's) stays good until its holder
/// is handed the new one. The window releases it at the end of each load, once its panels hold
/// the new trace and its undo stack is empty: at most one replaced trace is ever alive.
class TraceView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    /// The selected bases: index of the first one and their number (never negative).
    struct Selection
    {
        int pos = 20;
        int length = 10;
    };

    explicit TraceView(QWidget *parent = nullptr);
    ~TraceView() override;

    /// Shows the trace read from filename; a file of no known type changes nothing (the name
    /// included), a damaged one leaves the view disabled.
    void setFilename(const QString &filename);
    /// The file the shown trace was read from; empty before the first load and for a trace
    /// handed over without a name.
    QString filename() const { return mFilename; }
    /// The shown trace now is the one in filename (a Save As wrote it there): filename() names
    /// it from now on; nothing is read and nothing else changes.
    void setSavedAs(const QString &filename) { mFilename = filename; }
    /// Shows trace and takes it over, read from no file; null changes nothing, an invalid trace
    /// disables the view.
    void setTrace(Trace *trace);
    /// Shows trace, read from filename; null changes nothing, an invalid trace disables the
    /// view.
    void setTrace(std::unique_ptr<Trace> trace, const QString &filename);
    /// Frees the trace replaced last (see the class comment); nothing when there is none.
    void releaseReplacedTrace();
    /// The trace shown, owned by the view; null before the first load, possibly invalid.
    const Trace *trace() const { return mTrace.get(); }
    /// True when a trace is stored and it is valid.
    bool isValid() const;

    /// Scale in pixels per sample.
    float xFactor() const { return mXFactor; }
    /// Amplitude in pixels per unit of channel signal.
    float yFactor() const { return mYFactor; }
    /// Switches the quality profile on or off and repaints.
    void showQuality(bool shown);
    /// Switches the codon band on or off and repaints.
    void showAminoAcid(bool shown);
    bool qualityShown() const { return mQualityShown; }
    bool aminoAcidShown() const { return mAminoAcidShown; }
    /// Switches the grey shade over the bases outside keptRange() on or off (off at start) and
    /// repaints.
    void showTrimmed(bool shown);
    bool trimmedShown() const { return mTrimmedShown; }
    /// Switches the drawing of the selection on or off and repaints (a picture of the trace
    /// alone); the selection itself is kept.
    void showSelection(bool shown);
    bool selectionShown() const { return mSelectionShown; }
    /// The bases that quality trimming at the default cutoff keeps; (0, 0) without a valid
    /// trace or when no stretch scores above 0.
    QualityTrimmer::Range keptRange() const;
    /// Reading frame of the codon band and of the protein export.
    Sequence::ReadFame frameShift() const { return mFrameShift; }
    /// Sets the reading frame (FrameOne, FrameTwo or FrameThree) and repaints.
    void setFrameShift(Sequence::ReadFame frame);

    /// Shows the reference band of track, which must be made for the trace shown; an empty
    /// track shows none. Repaints. A new trace clears it.
    void setReferenceTrack(const ReferenceTrack &track);
    /// Shows the feature and translation bands of track under the reference band; an empty
    /// track hides them. While a track is shown, pointerMoved() tells which base the pointer
    /// is over.
    void setFeatureTrack(const FeatureTrack &track);
    const FeatureTrack &featureTrack() const { return mFeatureTrack; }
    /// The track of the reference band; empty when none is shown.
    const ReferenceTrack &referenceTrack() const { return mReferenceTrack; }
    /// Marks the mixed bases of calls (one per base of the trace shown) with their secondary
    /// peaks; empty calls mark none. Repaints. A new trace clears them.
    void setSecondaryCalls(const QVector<SecondaryCaller::Call> &calls);
    /// The calls whose mixed bases are marked; empty when none are.
    const QVector<SecondaryCaller::Call> &secondaryCalls() const { return mSecondaryCalls; }

    /// The current selection (first base, number of bases).
    const Selection &currentSelection() const { return mSelection; }
    /// Whether the user has set the selection (a click, a key, a command) since the trace was
    /// loaded; false for the selection a load finds, which the commands that step through the
    /// read (next difference, next mixed base) do not start from.
    bool selectionChosen() const { return mSelectionChosen; }
    /// Puts the selected bases on the clipboard as plain letters; nothing without a valid trace.
    void copySequence() const;
    /// Cuts bases pos..pos+length-1 out of the trace and clears the selection; the caller owns
    /// the returned piece. Null without a valid trace or when the trace refuses the cut.
    std::unique_ptr<Trace> cutTrace(int pos, int length);
    /// Puts a piece from cutTrace back and selects it; the piece stays the caller's. Also into
    /// a trace that a cut of every base left without bases. Null piece or no trace: nothing.
    void pasteTrace(Trace *trace);
    /// Reverse-complements the whole trace and repaints; nothing without a valid trace.
    void revert();
    /// Tells the trace's observers that an edit changed it (readChanged). The edit functions
    /// here do not, so that an undoable step of several of them is one change: the step calls
    /// this once when it is done.
    void announceTraceChange();

    /// Replaces the calls of bases pos..pos+letters.size()-1 (Trace::replaceCalls) and
    /// repaints; false, with nothing changed, without a valid trace or when the trace refuses.
    bool replaceCalls(int pos, const QByteArray &letters);
    /// Puts records of Trace::calls back at pos (the undo of replaceCalls) and selects them;
    /// false as replaceCalls.
    bool restoreCalls(int pos, const QVector<Trace::Call> &records);
    /// Replaces all the calls (Trace::setCalls), as a new base calling does, and repaints;
    /// false as replaceCalls.
    bool setCalls(const QVector<Trace::Call> &records);
    /// Adds a base called letter before base index (Trace::insertCall) and selects it; false as
    /// replaceCalls.
    bool insertCall(int index, char letter);
    /// Puts a record of removeCall back as base index and selects it; false as replaceCalls.
    bool insertCall(int index, const Trace::Call &record);
    /// Removes the call of base index, keeping the samples, and selects the base that takes its
    /// place; the record goes to removed when given. False as replaceCalls.
    bool removeCall(int index, Trace::Call *removed = nullptr);
    /// Makes the next letter typed insert a base after the selected ones (at the cursor when
    /// none is selected) instead of replacing them; any other key or a click gives that up.
    void beginInsert();
    /// Whether a letter typed now inserts a base.
    bool insertPending() const { return mInsertPending; }
    /// Where a base inserted now goes: the index it will have.
    int insertIndex() const;
    /// As setSelection, but scrolls only as far as needed to show base focus (by default the
    /// last selected one) instead of centring the first.
    void selectBases(int pos, int length, int focus = -1);

    /// Whether the amplitude follows the view's height (see AmplitudeFit); off at start.
    bool fitsToHeight() const { return mFitToHeight; }
    /// Switches fitting on or off; on, the amplitude is fitted at once and after every change
    /// of the trace or the height, and amplitudeFitted tells the new factor.
    void setFitToHeight(bool on);
    /// Height in pixels that the curves may fill: from the bottom row up to just under the
    /// position numbers.
    int curveAreaHeight() const;
    /// The top row of the curve area, under the bands and the position numbers (pixels).
    int curveTop() const;
    /// Scales to factor pixels per sample keeping the sample under viewport column x where it
    /// is on screen (within one sample's width: the view scrolls by whole samples).
    void zoomAt(float factor, int x);
    /// The scale at which the whole read fills the viewport's width; 0 without a valid trace.
    float wholeReadScale() const;

    /// The number shown for base 0 in the position labels: 0, or 1 when bases count from 1.
    int firstBaseNumber() const { return mFirstBaseNumber; }
    /// Sets it (0 or 1) and repaints.
    void setFirstBaseNumber(int number);
    /// Number of matches of the last search.
    int matchCount() const { return mMatches.size(); }
    /// The switches applied to the search pattern; none at start.
    SearchPattern::Options searchOptions() const { return mSearchOptions; }

    /// Writes the current viewport as a raster image, the format taken from the file's suffix.
    /// False when the suffix names no known format or the file cannot be written (an existing
    /// file is then left as it was).
    bool toPng(const QString &filename) const;
    /// As toPng(filename), in the image format named by format ("png", "bmp", ...) whatever
    /// the file's suffix; false for a format that cannot be written.
    bool toPng(const QString &filename, const QByteArray &format) const;
    /// Writes the current viewport as an SVG picture of the viewport's size in pixels.
    /// False when the file cannot be written (an existing file is then left as it was).
    bool toSvg(const QString &filename) const;
    /// Writes the whole trace's channels as a tab-separated table (A, C, G, T, then others).
    /// False, writing nothing, without a valid trace or when the file cannot be written.
    bool toCsv(const QString &filename) const;
    /// Writes the called bases (Dna) or their translation in the current frame (Protein) as
    /// FASTA named after the file's base name. False, writing nothing, without a valid trace,
    /// for another type, or when the file cannot be written.
    bool toFasta(const QString &filename, Sequence::Type type) const;
    /// Writes the called bases and their scores as one FASTQ record (Phred+33) named after the
    /// file's base name. False, writing nothing, without a valid trace or when the file cannot
    /// be written.
    bool toFastq(const QString &filename) const;
    /// Writes the whole read laid out in rows on A4 pages as a PDF file (see ReadSheet), each
    /// page headed by the read's file name. False, writing nothing, without a valid trace or
    /// when the file cannot be written.
    bool toPdf(const QString &filename) const;
    /// toPdf() that calls progress before each page (see ReadSheet::print); a stop writes
    /// nothing and gives false.
    bool toPdf(const QString &filename,
               const std::function<bool(int page, int pages)> &progress) const;
    /// Writes the trace, with its edited calls, as an SCF file of version 3.00 (see ScfWriter).
    /// False, writing nothing, without a valid trace or when the file cannot be written.
    bool toScf(const QString &filename) const;

public slots:
    /// Scale in pixels per sample; repaints and updates the scroll bar (the left edge keeps its
    /// sample).
    void setScaleFactor(float factor);
    /// As setScaleFactor, but the first selected base stays where it is on screen when it is
    /// in view, otherwise the middle of the view does: the zoom of the slider and the keyboard.
    void zoomTo(float factor);
    /// Amplitude in pixels per unit of signal; repaints and updates the scroll bar.
    void setAmplitudeFactor(float factor);
    /// Selects length bases from pos (a negative length selects leftward), clamped to the
    /// trace, scrolls the first one to the centre and emits selectionChanged; nothing without
    /// a valid trace.
    void setSelection(int pos, int length = 1);
    /// Selects every base without scrolling or signal; nothing without a valid trace.
    void selectAll();
    /// Selection (0, 0); emits selectionChanged(0, 0).
    void clearSelection();
    /// Finds every case-insensitive match of a regular expression in the called bases (with
    /// the switches of searchOptions()) and selects the first; an empty or invalid expression
    /// clears the selection. Always emits matchCountChanged.
    void search(const QString &expression);
    /// Selects the next match; stays on the last one.
    void selectNextSearch();
    /// Selects the previous match; stays on the first one.
    void selectPreviousSearch();
    /// Expands the IUPAC codes of the pattern (see SearchPattern) or not; a change searches
    /// the last non-empty pattern again.
    void setIupacSearch(bool on);
    /// Searches the reverse-complement strand too, or not; a change searches the last
    /// non-empty pattern again.
    void setBothStrandsSearch(bool on);
    /// Moves the horizontal scroll bar to value (in samples, clamped to its range), sliding
    /// over 500 ms when animate is true.
    void scrollTo(int value, bool animate = true);

signals:
    /// The trace shown changed: another one was set (a load), or an edit, its undo or its redo
    /// changed it (announceTraceChange). Panels, controllers and the title follow it.
    void readChanged();
    /// The selection after setSelection (clamped) or clearSelection (0, 0).
    void selectionChanged(int pos, int length);
    /// The number of matches, after every search.
    void matchCountChanged(int count);
    /// A local file was dropped onto the view; the view leaves loading it to the receiver.
    void fileDropped(const QString &filename);
    /// A base letter (upper-case IUPAC code) was typed over a selection of length bases from pos:
    /// the user asks for their calls to be replaced; the view changes nothing itself.
    void callsTyped(int pos, int length, char letter);
    /// A base letter was typed after beginInsert: a base called letter is asked for at index.
    void insertRequested(int index, char letter);
    /// Delete was pressed over a single selected base: its call is to be removed (a cut of
    /// several bases stays the window's "Remove selection").
    void removeRequested(int index);
    /// beginInsert ended without a letter (another key, a click).
    void insertCancelled();
    /// Fitting to the height set the amplitude to factor (pixels per unit of signal).
    void amplitudeFitted(float factor);
    /// The pointer moved over base index (with a feature track shown).
    void pointerMoved(int index);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

    /// Where the samples fall on the viewport now: scroll position, scale and width.
    TraceGeometry geometry() const;
    /// Pixel column of a sample index (clamped far outside the viewport).
    int traceToView(int sample) const;
    /// Sample index under a pixel column.
    int traceFromView(int x) const;
    /// Index of the base whose cell holds pixel column x (0 left of the first, n - 1 right of
    /// the last); 0 without a valid trace.
    int locationFromView(int x) const;
    /// Whether sample lies in the visible stretch widened by margin samples on each side.
    bool inView(int sample, int margin) const;
    /// Sets the scroll bar's range and page step (in samples) from the trace and the scale.
    void updateScrollbar();

    /// Everything a paint of the viewport reads besides the trace (see TracePainter).
    PaintParameters paintParameters() const;
    /// Paints every layer of the viewport relative to the painter's origin, viewport-sized.
    void drawAll(QPainter *painter) const;
    /// The "Open trace file ..." text of an empty view.
    void drawEmpty(QPainter *painter) const;

private:
    void setSearchOption(SearchPattern::Option option, bool on);
    /// Enables and repaints the view for a valid trace, disables it for an invalid one.
    void showTrace();
    /// Re-reads what the painting takes from the trace once per change of the trace rather
    /// than once per frame: whether its tables ascend, and the bases that trimming keeps.
    void traceChanged();
    /// After an edit of the calls: facts renewed, repainted.
    void callsChanged();
    /// Fits the amplitude to the height when fitting is on.
    void fitAmplitude();
    /// The tool tip of the base under viewport position at: its number, call, quality and the
    /// four channels' heights at its peak; empty off the bases.
    QString baseToolTip(const QPoint &at) const;
    /// The keys that move and extend the selection; false for any other key.
    bool navigate(QKeyEvent *event);
    /// Moves the active end of the selection to base to, the other end staying.
    void extendSelection(int to);
    /// Ends a pending insert, telling whoever waits for the letter.
    void cancelInsert();

    QString mFilename;
    std::unique_ptr<Trace> mTrace;
    float mYFactor = 0.1f;
    float mXFactor = 2.0f;
    int mScrollX = 0;
    int mRowHeight = 25;
    ReferenceTrack mReferenceTrack;
    FeatureTrack mFeatureTrack;
    QVector<SecondaryCaller::Call> mSecondaryCalls;
    Selection mSelection;
    bool mSelectionChosen = false;
    bool mAminoAcidShown = true;
    bool mQualityShown = true;
    QPropertyAnimation *mScrollAnimation = nullptr;
    Sequence::ReadFame mFrameShift = Sequence::FrameOne;
    QVector<SearchPattern::Match> mMatches;
    int mCurrentMatch = 0;
    SearchPattern::Options mSearchOptions = SearchPattern::NoOption;
    QString mSearchExpression; // the last pattern searched for, for a change of the switches
    bool mTrimmedShown = false; // the window switches it on; the plain view draws as it always has
    bool mSelectionShown = true;
    double mWheelSamples = 0.0; // the fraction of a sample that turns along the read left over
    int mFirstBaseNumber = 0;
    bool mFitToHeight = false;
    int mFitReference = 0; // signal height that fitting brings to the top, per trace change
    bool mInsertPending = false;
    // The end of the selection that Shift with an arrow key moves; -1 when the selection was
    // set otherwise, which makes its last base the active end.
    int mActiveEnd = -1;

    // Facts of the shown trace for the painting, renewed by traceChanged().
    PaintParameters::TraceFacts mFacts;
    // Extremes of the shown trace over blocks, made at the first paint that has columns of many
    // samples, dropped by traceChanged().
    mutable std::unique_ptr<TracePyramid> mPyramid;

    // The trace replaced last, which someone may still point to; see the class comment.
    std::unique_ptr<Trace> mReplacedTrace;
};

#endif
