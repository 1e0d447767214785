#ifndef VELUTRA_CONSENSUS_H
#define VELUTRA_CONSENSUS_H

#include "sequence.h"

#include <QByteArray>
#include <QString>
#include <QVector>

/// The consensus of several reads of one amplicon, column by column of their alignment: what
/// ConsensusBuilder makes. It keeps every read's base in every column, so that a decision can
/// be overridden and the consensus worked out again.
///
/// The rules, for the reads that cover a column (a read covers the columns from its first
/// placed base to its last; inside, it has a base or a gap):
/// - Letters. Each letter's support is the sum of the qualities of the reads that call it (a
///   base without a quality value counts 0). The letter of the highest support wins when it
///   leads every other letter by at least leadNeeded; otherwise the letters within leadNeeded of
///   it stand together: two give their IUPAC code (A and G give R), more than two give N.
/// - Gaps. Where some covering reads have a gap and others a base, the base stays when one of
///   the bases has a quality of at least gapBaseQuality, or when more reads have a base there
///   than a gap; otherwise the column is dropped from the consensus.
/// - One read alone: its base.
/// - Quality. A winning letter gets its support minus the support of the strongest other
///   letter: the sum of the qualities where the reads agree, the difference where they
///   disagree. An ambiguity code gets the lowest support among its letters minus the strongest
///   letter outside it. A gap does not lower the quality of a base kept over it. The quality is
///   capped at maxQuality.
/// - Case. A consensus base of quality below lowQuality is written in lower case, marked low;
///   a letter the user set stays as typed (upper case).
/// - Conflicts. A column where the covering reads do not all have the same letter (a gap
///   included) is a conflict, and so is a column whose decision the user overrode.
///
/// Positions count from 1 along the consensus; a dropped column has none and is placed by the
/// consensus base before it (0 when there is none).
struct Consensus
{
    static constexpr int leadNeeded = 10; ///< quality lead of a letter that wins alone
    static constexpr int gapBaseQuality = 20; ///< a base this good is kept against a gap
    static constexpr int lowQuality = 20; ///< below it a consensus base is lower case
    static constexpr int maxQuality = 93; ///< the highest consensus quality (FASTQ's highest)

    /// Cell index of a read with a gap in the column, and of a read that does not reach it.
    static constexpr int gap = -1;
    static constexpr int outside = -2;

    enum Decision {
        Agreement, ///< every covering read has this letter (or only one read covers)
        HigherQuality, ///< the letters differ and one leads by leadNeeded or more
        Ambiguity, ///< the letters differ and none leads: their IUPAC code, or N
        BaseOverGap, ///< a base kept against a gap in another read
        GapOverBase, ///< a base dropped for a gap in another read
        Override, ///< the user's letter
    };

    /// What one read has in one column.
    struct Cell
    {
        /// The read's 0-based base index (in the read as given, before any reverse
        /// complement), or gap, or outside.
        int index = outside;
        /// The read's letter on the consensus strand (complemented for a reverse read), upper
        /// case; '-' for a gap, 0 outside.
        char base = 0;
        /// The base's quality, -1 without one; for a gap the lower quality of the read's two
        /// bases beside it.
        int quality = -1;
    };

    /// One column of the alignment of the reads.
    struct Column
    {
        QVector<Cell> cells; ///< one per read, in the order of reads
        char override = 0; ///< the user's letter, '-' to drop the column; 0 for none

        // Worked out by update():
        char letter = 'N'; ///< the consensus letter (upper case), '-' when dropped
        int quality = 0;
        Decision decision = Agreement;
        bool conflict = false;
        int position = 0; ///< 1-based consensus position; 0 when dropped
    };

    /// What became of one read.
    struct Read
    {
        QString name;
        bool used = false;
        QString failure; ///< why a read was left out
        Sequence::Strand strand = Sequence::Forward; ///< the strand of the consensus it lies on
        int baseCount = 0; ///< bases of the read as given
        int trimStart = 0; ///< 0-based first base kept by quality trimming, and their number
        int trimLength = 0;
        double identity = 0.0; ///< of its alignment to the reads placed before it (0..1)
        // Worked out by update(): the 1-based consensus positions of the read's first and last
        // covered columns; 0 when it covers none.
        int first = 0;
        int last = 0;
    };

    /// One read's part in a conflict.
    struct Entry
    {
        int read = 0; ///< index in reads
        char base = 0; ///< as Cell::base
        int quality = -1; ///< as Cell::quality
    };

    /// A column where the reads disagree, or where the user chose the letter.
    struct Conflict
    {
        int column = 0; ///< index in columns
        int position = 0; ///< 1-based; for a dropped column that of the base before it
        Decision decision = Agreement;
        char letter = 'N'; ///< the consensus letter, '-' when dropped
        QVector<Entry> entries; ///< the covering reads, in the order of reads
    };

    QVector<Read> reads;
    QVector<Column> columns;

    // Worked out by update():
    QByteArray bases; ///< the consensus, lower case where marked low
    QVector<int> qualities; ///< one per consensus base
    QVector<Conflict> conflicts; ///< in column order

    /// Works out every column's decision, the consensus and the conflicts from the cells and
    /// overrides; called by the builder and after each setOverride().
    void update();
    /// Sets the user's letter of a column (an IUPAC code, either case, or '-' to drop it; 0
    /// clears it) and updates. False, with nothing changed, for a column that does not exist
    /// or another character.
    bool setOverride(int column, char letter);

    /// The consensus as a sequence named name, on the forward strand.
    Sequence sequence(const QString &name) const;
    /// Mean consensus quality; 0 without bases.
    double meanQuality() const;
    /// Consensus positions covered by two reads or more (with a base or a gap).
    int multiplyCovered() const;
    /// The index of the conflict of a column; -1 when the column has none.
    int conflictOfColumn(int column) const;
    /// The number of reads used.
    int readsUsed() const;

    /// "agreement", "higher quality", "ambiguity", "base over gap", "gap over base",
    /// "override".
    static QString decisionName(Decision decision);
    /// The letter and quality of one column by the rules above, and its decision; the
    /// column's override is taken into account.
    static void decide(const Column &column, char *letter, int *quality, Decision *decision);
};

#endif
