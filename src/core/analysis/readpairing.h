#ifndef VELUTRA_READPAIRING_H
#define VELUTRA_READPAIRING_H

#include <QString>
#include <QStringList>
#include <QVector>

class QRegularExpression;

/// Groups the reads of a plate into amplicons by their file names.
///
/// By the naming rule, a base name (the file name without its folder and last suffix) that ends
/// in a forward token - F, fwd or forward, in any case, after an optional separator '_', '-' or
/// '.' - is a forward read, one that ends in R, rev or reverse a reverse read, and the rest of
/// the name is its stem. A one-digit read number between separators before the token
/// ("Sample_12_1_F") may differ between the reads: reads are first grouped by their whole stem
/// ("Sample_12_1"), and the reads left without a partner then by the stem without the number
/// ("Sample_12"). A group needs at least one forward and one reverse read; it holds every read
/// of its stem, so a stem may have three reads or more.
///
/// By a pattern, the first capture group of a match in the file name (without its folder) is the
/// stem, and reads of one stem form a group whatever their directions.
///
/// In a group, the forward reads come first (the consensus lies on their strand), then the
/// others, each in the order given. Groups come in the order of their first read given; a read
/// without a partner is a group of its own, named after its base name.
class ReadPairing
{
public:
    enum Direction { Undirected, Forward, Reverse };

    /// One group of reads: the amplicon's name and the indexes of its reads in the list given.
    struct Group
    {
        QString name;
        QVector<int> members;
    };

    /// The direction and stem of a base name by the naming rule; Undirected and an empty stem
    /// when it ends in no token (or nothing is left before the token).
    static Direction directionOf(const QString &baseName, QString *stem = nullptr);
    /// The stem with a read number ("Sample_12_1" gives "Sample_12"); empty when it ends in
    /// none.
    static QString withoutReadNumber(const QString &stem);

    /// Groups the files by the naming rule.
    static QVector<Group> byNames(const QStringList &files);
    /// Groups the files by the stem that pattern captures (its first group); a file the
    /// pattern does not match, or whose capture is empty, stays on its own.
    static QVector<Group> byPattern(const QStringList &files, const QRegularExpression &pattern);
    /// All the files as one group, named by their common stem when the naming rule (or the
    /// pattern, when given) gives them one, otherwise by their base names joined with '+'.
    static Group asOne(const QStringList &files, const QRegularExpression *pattern = nullptr);
    /// The file name without its folder and last suffix.
    static QString baseName(const QString &file);
};

#endif
