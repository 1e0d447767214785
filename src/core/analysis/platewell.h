#ifndef VELUTRA_PLATEWELL_H
#define VELUTRA_PLATEWELL_H

#include <QString>

class Trace;

/// The well of a plate a read came from.
///
/// The rule: the well the file names itself (ABIF's TUBE entry, e.g. "A1" or "H12") when it is
/// one; otherwise a well name in the file's base name, a row letter A–P and a column 1–24 (a
/// leading zero allowed, "B07") standing alone between separators ('_', '-', '.', ' ' or the
/// name's ends), the last such token when there are several. No well when neither holds one.
struct PlateWell
{
    int row = -1; ///< 0 for A
    int column = -1; ///< 0 for column 1

    bool isValid() const { return row >= 0 && column >= 0; }
    /// "A1", "H12"; empty when not valid.
    QString name() const;

    /// The well of text such as "A1", "a01", "P24"; invalid for anything else.
    static PlateWell parse(const QString &text);
    /// The well of a read by the rule above; trace may be null.
    static PlateWell of(const Trace *trace, const QString &path);
    /// The metadata keys of the rule, for loading only what it reads.
    static QString metadataKey() { return QStringLiteral("TUBE.1"); }
};

#endif
