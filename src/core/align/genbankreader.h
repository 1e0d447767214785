#ifndef VELUTRA_GENBANKREADER_H
#define VELUTRA_GENBANKREADER_H

#include "sequencefeature.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

/// Reads the records of GenBank flat-file text: each record's LOCUS line (name, length,
/// topology), its feature table and its sequence after ORIGIN.
///
/// The reader is bounded: it takes text as it comes, checks every number it reads, never
/// reads past the bytes given, and gives one error line for a record it cannot read (the
/// other records stay readable). A feature whose location cannot be placed on its record
/// (positions outside the sequence, a range across the origin of a linear sequence, a
/// location it cannot parse) is kept without segments, with a warning.
class GenBankReader
{
public:
    /// The most bases of one record, and features of one record.
    static constexpr int maxBases = 1 << 28;
    static constexpr int maxFeatures = 1 << 20;

    struct Record
    {
        QString name; ///< the LOCUS name
        int length = 0; ///< as the LOCUS line gives it
        bool circular = false;
        bool protein = false; ///< the LOCUS length counts amino acids ("aa")
        QByteArray bases; ///< upper case; empty for a record without ORIGIN
        QVector<SequenceFeature> features;
        QString error; ///< why the record cannot be used; empty when it can
        QStringList warnings; ///< features whose location could not be placed
    };

    /// The records of text. A text with no LOCUS line gives none, and error says so.
    static QVector<Record> read(const QByteArray &text, QString *error);
    /// Parses one location (white space allowed) on a sequence of this length and topology
    /// into segments; false, with segments cleared, when it cannot be placed.
    static bool parseLocation(const QByteArray &location, int length, bool circular,
                              QVector<SequenceFeature::Segment> *segments);
    /// Whether the start of a file looks like GenBank (its first line that is not blank
    /// begins with "LOCUS").
    static bool looksLikeGenBank(const QByteArray &start);
};

#endif
