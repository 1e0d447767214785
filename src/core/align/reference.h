#ifndef VELUTRA_REFERENCE_H
#define VELUTRA_REFERENCE_H

#include "sequencefeature.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

/// The sequence a read is checked against: one FASTA record, upper-cased, with its name and
/// whether the molecule is circular (a plasmid), in which case alignments may cross its origin.
class Reference
{
public:
    /// A null reference: no name, no bases.
    Reference() = default;
    /// A reference of these bases as they are (the caller upper-cases and checks them).
    Reference(const QString &name, const QByteArray &bases);

    /// The first word of the FASTA header line.
    QString name() const { return mName; }
    /// The upper-case nucleotide codes, without line breaks or spaces.
    const QByteArray &bases() const { return mBases; }
    /// The number of bases.
    int length() const { return mBases.size(); }
    /// Whether there are no bases (a failed load gives one).
    bool isNull() const { return mBases.isEmpty(); }
    bool isCircular() const { return mCircular; }
    void setCircular(bool circular) { mCircular = circular; }
    /// The annotated features of a GenBank record; none for FASTA.
    const QVector<SequenceFeature> &features() const { return mFeatures; }
    void setFeatures(const QVector<SequenceFeature> &features) { mFeatures = features; }

    /// Reads a reference named by argument: a FASTA or GenBank file, whose first record is taken,
    /// or "NAME@FILE" for the record NAME of FILE (an argument that names an existing file is
    /// always taken as a file name, even when it holds '@'). A null reference after a failure, with
    /// one line saying why in errorMessage (a missing or empty file, a file that is not FASTA,
    /// a record that is not there, holds no letters or holds a letter that is no nucleotide
    /// code).
    static Reference load(const QString &argument, QString *errorMessage);
    /// Reads the record recordName (the first record when empty) of FASTA text on device, which
    /// must be open; origin names the text in error messages. Null after a failure, as load().
    static Reference read(QIODevice *device, const QString &recordName, const QString &origin,
                          QString *errorMessage);
    /// Reads the record recordName (the first when empty) of reference text held in bytes:
    /// GenBank when its first line begins with "LOCUS" (the LOCUS line says whether it is
    /// circular, the features come along), FASTA otherwise. Null after a failure, as load().
    static Reference fromBytes(const QByteArray &bytes, const QString &recordName,
                               const QString &origin, QString *errorMessage);
    /// Whether the start of a file looks like FASTA (its first character that is not white
    /// space is '>'), for telling a dropped reference from a dropped trace.
    static bool looksLikeFasta(const QByteArray &start);
    /// Whether the file at path looks like FASTA (looksLikeFasta() of its first bytes); false
    /// when it cannot be read.
    static bool isFastaFile(const QString &path);
    /// Whether the file at path looks like GenBank (its first line begins with "LOCUS").
    static bool isGenBankFile(const QString &path);
    /// The file name suffixes of FASTA files, lower case, without the dot.
    static QStringList suffixes();

private:
    QString mName;
    QByteArray mBases;
    bool mCircular = false;
    QVector<SequenceFeature> mFeatures;
};

#endif
