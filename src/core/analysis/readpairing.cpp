/*
 * Pairs files by keys taken from their names: every file is reduced to a direction and a stem,
 * files with equal keys are gathered, and the leftovers become groups of one. The taken flags are
 * shared by the grouping passes and the final completion and keep a file out of a second group, so
 * the stricter key has to be tried first. Groups hold indexes into the list given, not names, so
 * they are valid for that list and its order alone.
 */
#include "readpairing.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The shortest stem before an optional separator and a token: "Sample_12_1_F" gives
// "Sample_12_1" and "F".
const QRegularExpression &tokenPattern()
{
    // The separator is optional, so "M13R" is a reverse read with stem "M13". The stem needs at
    // least one character, so a name that is just "F" has no direction.
    static const QRegularExpression pattern(
        QStringLiteral("^(.+?)[_.-]?(forward|fwd|f|reverse|rev|r)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &readNumberPattern()
{
    // Just one digit after a separator counts: "Sample_12" does not match, which keeps longer
    // sample numbers intact.
    static const QRegularExpression pattern(QStringLiteral("^(.+?)[_.-][0-9]$"));
    return pattern;
}

struct Named
{
    ReadPairing::Direction direction = ReadPairing::Undirected;
    QString stem;
};

// Forward reads first, then the others, each in the order given.
void orderMembers(QVector<int> &members, const QVector<Named> &named)
{
    std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
        return (named.at(a).direction == ReadPairing::Forward) >
            (named.at(b).direction == ReadPairing::Forward);
    });
}

// Groups of the files whose key is the same and not empty; needBoth asks for a forward and a
// reverse read in each. Files grouped are marked taken.
QVector<ReadPairing::Group> groupByKey(const QStringList &keys, const QVector<Named> &named,
                                       bool needBoth, QVector<bool> &taken)
{
    // The hash has no order of its own, so the keys are also listed as they first appear.
    QHash<QString, QVector<int>> byKey;
    QStringList order;
    for (int i = 0; i < keys.size(); ++i) {
        if (taken.at(i) || keys.at(i).isEmpty())
            continue;
        if (!byKey.contains(keys.at(i)))
            order << keys.at(i);
        byKey[keys.at(i)].append(i);
    }
    QVector<ReadPairing::Group> groups;
    for (const QString &key : qAsConst(order)) {
        QVector<int> members = byKey.value(key);
        // Members of a key that fails here or below stay untaken and can still be grouped by a
        // later pass.
        if (members.size() < 2)
            continue;
        if (needBoth) {
            const auto has = [&](ReadPairing::Direction d) {
                return std::any_of(members.begin(), members.end(),
                                   [&](int i) { return named.at(i).direction == d; });
            };
            if (!has(ReadPairing::Forward) || !has(ReadPairing::Reverse))
                continue;
        }
        orderMembers(members, named);
        for (int i : qAsConst(members))
            taken[i] = true;
        groups.append({key, members});
    }
    return groups;
}

QVector<Named> namesOf(const QStringList &files)
{
    QVector<Named> named;
    named.reserve(files.size());
    for (const QString &file : files) {
        Named n;
        n.direction = ReadPairing::directionOf(ReadPairing::baseName(file), &n.stem);
        named.append(n);
    }
    return named;
}

// The groups, and every file left over as a group of its own, in the order of first files.
QVector<ReadPairing::Group> completed(QVector<ReadPairing::Group> groups, const QStringList &files,
                                      const QVector<bool> &taken)
{
    for (int i = 0; i < files.size(); ++i) {
        if (!taken.at(i))
            groups.append({ReadPairing::baseName(files.at(i)), {i}});
    }
    const auto first = [](const ReadPairing::Group &g) {
        // The smallest index is searched for because forward reads were moved to the front: with a
        // reverse read at 0 and a forward one at 1, the members are {1, 0}. No file is in two
        // groups, so no two groups compare equal.
        return *std::min_element(g.members.begin(), g.members.end());
    };
    std::sort(groups.begin(), groups.end(),
              [&](const ReadPairing::Group &a, const ReadPairing::Group &b) {
                  return first(a) < first(b);
              });
    return groups;
}

} // namespace

QString ReadPairing::baseName(const QString &file)
{
    return QFileInfo(file).completeBaseName();
}

ReadPairing::Direction ReadPairing::directionOf(const QString &baseName, QString *stem)
{
    const QRegularExpressionMatch match = tokenPattern().match(baseName);
    if (!match.hasMatch()) {
        if (stem)
            stem->clear();
        return Undirected;
    }
    if (stem)
        *stem = match.captured(1);
    // Every token begins with f or r, so its first letter decides.
    return match.captured(2).at(0).toLower() == QLatin1Char('f') ? Forward : Reverse;
}

QString ReadPairing::withoutReadNumber(const QString &stem)
{
    // Without a match the capture is empty, and groupByKey() skips empty keys.
    return readNumberPattern().match(stem).captured(1);
}

QVector<ReadPairing::Group> ReadPairing::byNames(const QStringList &files)
{
    const QVector<Named> named = namesOf(files);
    QVector<bool> taken(files.size(), false);
    QStringList stems;
    QStringList numberless;
    for (const Named &n : named) {
        stems << n.stem;
        numberless << withoutReadNumber(n.stem);
    }
    // "S_1_F", "S_1_R", "S_2_F" and "S_2_R" form two groups here. "S_1_F" and "S_2_R" alone find
    // no partner by whole stem and are joined as "S" in the second pass.
    QVector<Group> groups = groupByKey(stems, named, true, taken);
    groups += groupByKey(numberless, named, true, taken);
    return completed(groups, files, taken);
}

QVector<ReadPairing::Group> ReadPairing::byPattern(const QStringList &files,
                                                   const QRegularExpression &pattern)
{
    const QVector<Named> named = namesOf(files);
    QVector<bool> taken(files.size(), false);
    QStringList stems;
    // The pattern sees the name with its suffix, unlike the naming rule, which works on the base
    // name.
    for (const QString &file : files)
        stems << pattern.match(QFileInfo(file).fileName()).captured(1);
    return completed(groupByKey(stems, named, false, taken), files, taken);
}

ReadPairing::Group ReadPairing::asOne(const QStringList &files, const QRegularExpression *pattern)
{
    const QVector<Named> named = namesOf(files);
    Group group;
    for (int i = 0; i < files.size(); ++i)
        group.members.append(i);
    orderMembers(group.members, named);
    if (files.isEmpty())
        return group;

    const QVector<Group> grouped = pattern ? byPattern(files, *pattern) : byNames(files);
    // Every file is in some group, so a single group means that all of them share one stem, or
    // that there is just one file.
    if (grouped.size() == 1) {
        group.name = grouped.first().name;
        return group;
    }
    QStringList names;
    // The names follow the member order, forward reads first.
    for (int i : qAsConst(group.members))
        names << baseName(files.at(i));
    group.name = names.join(QLatin1Char('+'));
    return group;
}
