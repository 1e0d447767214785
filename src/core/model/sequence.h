#ifndef VELUTRA_SEQUENCE_H
#define VELUTRA_SEQUENCE_H

#include <QByteArray>
#include <QString>

/// A run of one-letter residue codes with a strand, a type and a name.
/// Copied by value; the bytes are implicitly shared and never validated.
class Sequence
{
public:
    // Fixed to int: numbers outside the names are stored and carried as they are
    // (another type, another frame), which plain enums would not allow.
    enum Strand : int { Forward = 1, Reverse = 2 };
    enum Type : int { Dna = 1, Rna = 2, Protein = 3 };
    enum Format : int { OneLetter = 0, ThreeLetter = 1, FullName = 2 };
    enum ReadFame : int { FrameOne = 0, FrameTwo = 1, FrameThree = 2 };

    Sequence();
    Sequence(const char *bytes);
    Sequence(const QByteArray &bytes);
    Sequence(const QByteArray &bytes, Sequence::Strand strand, Sequence::Type type);

    QString name() const { return mName; }
    void setName(const QString &name) { mName = name; }
    Strand strand() const { return mStrand; }
    void setStrand(const Strand &strand) { mStrand = strand; }
    Type type() const { return mType; }
    void setType(const Type &type) { mType = type; }
    /// "dna", "rna", "protein" or "unknown", translated.
    QString typeName() const;

    int length() const { return mBytes.length(); }
    /// The byte at pos; the caller keeps 0 <= pos < length().
    char at(int pos) const { return mBytes.at(pos); }
    const QByteArray &byteArray() const { return mBytes; }
    void setByteArray(const QByteArray &bytes) { mBytes = bytes; }

    void append(char c) { mBytes.append(c); }
    void remove(int pos, int length) { mBytes.remove(pos, length); }
    /// Inserts other's bytes at pos; refused with a warning when the types differ.
    void insert(int pos, const Sequence &other);
    /// The bytes pos..pos+length-1 with this strand and type and no name.
    Sequence mid(int pos, int length) const;

    /// Fraction (0..1) of C and G letters; NaN for an empty sequence.
    float gcPercent() const;
    QString toString(Sequence::Format format = OneLetter) const;
    /// ">name", then the residues in lines of 70, then 71; no final newline.
    QString toFasta(const QString &name) const;

    /// A complemented copy in the same order; an empty sequence for a protein.
    Sequence complement() const;
    /// Reverse complement in place; flips the strand.
    void revert();
    /// Protein translation of the complete codons from the frame's offset.
    Sequence translate(Sequence::ReadFame frame = FrameOne) const;

private:
    QString bytesAsText() const;

    QByteArray mBytes;
    Strand mStrand = Forward;
    Type mType = Dna;
    QString mName;
};

#endif
