#ifndef VELUTRA_TRACE_H
#define VELUTRA_TRACE_H

#include "sequence.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

/// One chromatogram: channel signals, called bases with their peak locations,
/// base boundaries, quality scores and the file's metadata.
class Trace
{
public:
    /// One called base and what belongs to it: what removeCall() hands back and
    /// insertCall() and restoreCalls() take.
    struct Call
    {
        char letter = 'N';
        int location = 0; ///< sample index of the peak
        int score = 0; ///< quality; -1 when the trace holds no score for the base
        bool edited = false;
    };

    /// Stores the five values and computes the base boundaries; insertPos and insertIndex are 0.
    Trace(QHash<QChar, QVector<int>> datas, const QVector<int> &baseLocations,
          const QVector<int> &baseScores, const Sequence &sequence,
          const QHash<QString, QVariant> &metadatas);

    const QHash<QChar, QVector<int>> &datas() const { return mDatas; }
    const QVector<int> &baseLocations() const { return mBaseLocations; }
    /// Base boundaries in samples: 0, the midpoints between peaks, the last sample index.
    const QVector<int> &shiftBaseLocations() const { return mShiftBaseLocations; }
    const QVector<int> &baseScores() const { return mBaseScores; }
    const Sequence &sequence() const { return mSequence; }
    /// The metadata table, for the readers' keys and value types.
    QHash<QString, QVariant> &metadatas() { return mMetadatas; }
    const QHash<QString, QVariant> &metadatas() const { return mMetadatas; }

    int insertPos() const { return mInsertPos; }
    void setInsertPos(int pos) { mInsertPos = pos; }
    int insertIndex() const { return mInsertIndex; }
    void setInsertIndex(int index) { mInsertIndex = index; }

    /// The metadata value of key; an invalid QVariant when absent.
    QVariant value(const QString &key) const;
    /// The metadata keys, sorted.
    QStringList keys() const;
    /// A copy of the channel of that letter; empty when there is none.
    QVector<int> data(const QChar &base) const;
    int baseCount() const { return mSequence.length(); }
    /// Channel letters: A, C, G, T first, then any others in sorted order.
    QList<QChar> basesAvaible() const;
    /// Samples of the first channel of basesAvaible(); 0 without channels.
    int length() const;
    /// Whether the trace can be shown: a non-empty channel A and one location per base.
    bool isValid() const;
    /// Rebuilds the base boundaries (samples); without bases the table is left as it was.
    void computeShiftBaseLocations();
    /// Writes the sample count of channel A, the base count and the bases to the debug log.
    void debug() const;

    /// Removes bases pos..pos+length-1 and the samples under them; the caller owns the piece.
    /// Null when the trace is not valid or length is negative; the range is clamped to the bases.
    Trace *cut(int pos, int length);
    /// Puts a piece from cut() back where it was taken; a piece that does not fit changes nothing.
    void paste(Trace *piece);
    /// Reverse complement of the whole trace; an invalid trace is left alone.
    void revert();
    /// cut(0, count): the first count bases; null as cut().
    Trace *trimLeft(int count);
    /// The last count bases; null as cut(), also for a negative count.
    Trace *trimRight(int count);

    /// Whether the call of base index was changed or added by an edit; false out of range.
    bool isEdited(int index) const;
    /// Whether any call differs from the file's.
    bool hasEditedBases() const;
    /// The records of bases pos..pos+length-1; empty when the range leaves the bases.
    QVector<Call> calls(int pos, int length) const;
    /// Replaces the calls of bases pos..pos+letters.size()-1 by letters (upper-case IUPAC
    /// codes) and marks them edited; locations, scores and samples stay. False, with nothing
    /// changed, for a range outside the bases or a letter that is no nucleotide code.
    bool replaceCalls(int pos, const QByteArray &letters);
    /// Puts records from calls() back at pos: letters, scores and edited marks (the
    /// locations as well, so that boundaries follow); false, with nothing changed, out of range.
    bool restoreCalls(int pos, const QVector<Call> &records);
    /// Replaces all the calls by records (letters, locations, scores, edited marks), as a
    /// new base calling does; the samples stay. Scores of -1 after the last real one leave
    /// the trace without them there (all -1: a trace without scores). False, with nothing
    /// changed, for no records or a letter that is no nucleotide code.
    bool setCalls(const QVector<Call> &records);
    /// Adds a called base before base index (0..baseCount()), its peak at the midpoint
    /// between the neighbouring peaks (or the trace's ends), quality 0, marked edited.
    /// The samples stay. False, with nothing changed, as replaceCalls().
    bool insertCall(int index, char letter);
    /// Puts a record from removeCall() back as base index; false out of range.
    bool insertCall(int index, const Call &record);
    /// Removes the call of base index but keeps the samples under it; the removed record
    /// goes to removed when given. False, with nothing changed, out of range or for the
    /// trace's only call.
    bool removeCall(int index, Call *removed = nullptr);

private:
    // Whether bases pos..pos+length-1 exist, the sequence and the locations agreeing.
    bool callsInRange(int pos, int length) const;

    QHash<QChar, QVector<int>> mDatas;
    QVector<int> mBaseLocations;
    QVector<int> mShiftBaseLocations;
    QVector<int> mBaseScores;
    Sequence mSequence;
    QHash<QString, QVariant> mMetadatas;
    // One mark per called base, kept in step with the sequence by every edit.
    QVector<bool> mEdited;
    int mInsertPos = 0;
    int mInsertIndex = 0;
};

#endif
