#ifndef VELUTRA_REFERENCECONTROLLER_H
#define VELUTRA_REFERENCECONTROLLER_H

#include "genomeplacer.h"
#include "readalignment.h"
#include "reference.h"
#include "referencetrack.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;
class TraceView;

/// The reference of one window: loaded from a FASTA file, kept for every read the window shows
/// until it is cleared, and the alignment of the read shown to it, which the view draws as its
/// reference band and the Differences panel lists.
///
/// The read is aligned again after every change of the view's trace (a load, an edit, an undo),
/// so the band always belongs to the read on screen.
class ReferenceController : public QObject
{
    Q_OBJECT
public:
    /// Works on view; message boxes and dialogs open over dialogParent.
    ReferenceController(TraceView *view, QWidget *dialogParent);

    bool hasReference() const { return !mReference.isNull() || !mGenomeFile.isEmpty(); }
    /// The reference the read is aligned to; on a genome-sized reference the stretch the read
    /// was placed on, named by its place ("chr2:1,234,567–1,235,420"), null while it has none.
    const Reference &reference() const { return mReference; }
    /// The name of the reference as the user reads it: the record's, the place on a genome, or
    /// the genome file's name while the read has no place on it.
    QString referenceName() const;
    /// Whether the reference is a genome-sized file on which the read is placed (see
    /// GenomePlacer) instead of one sequence read whole.
    bool isGenome() const { return !mGenomeFile.isEmpty(); }
    /// Where reference() begins on its contig (0-based); 0 for a reference read whole. The
    /// positions of shownAlignment() and of the status texts are given on the contig.
    qint64 contigOffset() const { return mPlace.placed ? mPlace.start : 0; }
    /// The alignment of the read shown; not aligned (with a failure text) when there is no
    /// reference or no read.
    const ReadAlignment &alignment() const { return mAlignment; }
    /// The alignment with the letters as the view shows the read (ReadAlignment::asShown): on
    /// a reverse read the reference complemented, the read's calls as they stand. The status
    /// bar, the Differences panel and its saved table give these letters, as the band does.
    const ReadAlignment &shownAlignment() const { return mShown; }
    /// The view whose read is aligned.
    TraceView *view() const { return mView; }
    /// The file of the read shown; empty when it came from no file.
    QString readFile() const;
    /// The index in the alignment's differences of the one last selected; -1 for none.
    int currentDifference() const { return mCurrent; }

    /// Adds "Load reference...", "Circular reference" and "Clear reference" to menu.
    void addFileActions(QMenu *menu);
    /// Adds "Next difference" and "Previous difference", with their shortcuts, to menu.
    void addEditActions(QMenu *menu);
    QAction *loadAction() const { return mLoadAction; }
    QAction *clearAction() const { return mClearAction; }
    QAction *circularAction() const { return mCircularAction; }
    QAction *nextAction() const { return mNextAction; }
    QAction *previousAction() const { return mPreviousAction; }

    /// Reads path as the reference and aligns the read shown to it; a file that gives no
    /// reference is reported in a message box and leaves the reference as it was. False then.
    bool loadReference(const QString &path);
    /// Takes other's reference (and its circular switch) and aligns the read shown to it: a
    /// window opened from another goes on checking reads against the same sequence.
    void takeReferenceOf(const ReferenceController &other);
    /// Whether path is a FASTA file (by its first bytes); then it is loaded as the reference
    /// (see loadReference) and true is returned, for the window's one road of opening files.
    bool openIfReference(const QString &path);

    /// The difference in words for the status bar, its letters as given: "ref 1,234 C → T,
    /// Q 38"; an insertion "ref 1,234^1,235 + TT, Q 37 38", a deletion "ref 1,234 CA deleted,
    /// Q 30". On the reverse strand the words name it: "ref 1,234 G → A (reverse strand), Q 38".
    static QString describe(const ReadAlignment::Difference &difference,
                            Sequence::Strand strand = Sequence::Forward);

public slots:
    /// Asks for a FASTA file and loads it; a cancelled dialog does nothing.
    void chooseReference();
    /// Forgets the reference: no band, no differences.
    void clearReference();
    /// Aligns across the reference's origin or not, and aligns again.
    void setCircular(bool circular);
    /// Aligns the view's read to the reference again (or clears the band without one).
    void realign();
    /// Selects the bases of difference index (a cursor at the gap of a deletion), scrolls to
    /// them and says what differs.
    void selectDifference(int index);
    /// Selects the difference after the current one (or after the selection; the first while
    /// the user has selected nothing); stays on the last one and says "No further difference".
    void nextDifference();
    /// Selects the difference before (the last while the user has selected nothing); stays on
    /// the first one and says "No earlier difference".
    void previousDifference();

signals:
    /// After every alignment, also one that found nothing or was cleared.
    void alignmentChanged();
    /// After the reference was loaded, taken, cleared or made circular or linear (the read's
    /// alignment to it is already made).
    void referenceChanged();
    /// After selectDifference: the index selected.
    void differenceSelected(int index);
    /// A text for the status bar.
    void message(const QString &text);

private:
    void updateActions();
    /// Takes the genome-sized FASTA file at path as the reference: the read is placed on it.
    /// False when the search was cancelled or failed before the reference was taken.
    bool loadGenome(const QString &path);
    /// Places the view's read on the genome (with a progress dialog); the place is remembered
    /// for the read's file so that edits do not search again.
    void placeRead();
    /// The status text after a new reference: "Reference coi loaded: 651 bases", and why the
    /// read does not align to it when it does not.
    QString loadedText() const;
    /// The status text on the read's alignment: how it aligns, or why it does not.
    QString alignmentText() const;

    TraceView *mView;
    QWidget *mDialogParent;
    Reference mReference;
    QString mReferenceFile;
    // A genome-sized reference: its file, the read's place on it, and the read file placed.
    QString mGenomeFile;
    GenomePlacer::Place mPlace;
    QString mPlacedFor;
    bool mPlaceKnown = false;
    ReadAlignment mAlignment;
    ReadAlignment mShown;
    ReferenceTrack mTrack;
    // Whether the status bar was last told that the read does not align, so that an alignment
    // that works again says so instead of leaving the failure standing.
    bool mFailureShown = false;
    int mCurrent = -1;
    QAction *mLoadAction = nullptr;
    QAction *mClearAction = nullptr;
    QAction *mCircularAction = nullptr;
    QAction *mNextAction = nullptr;
    QAction *mPreviousAction = nullptr;
};

#endif
