/*
 * Turns the aligned cells of the reads into a consensus, one column at a time and without looking
 * at neighbouring columns. Each column's letters are ranked by summed quality, the ranking gives a
 * letter or an ambiguity code, and gaps are weighed last. A full pass over the columns then
 * rebuilds the base string, the qualities, the conflict list and the reads' extents, numbering
 * positions as it goes. The queries further down read those results, so they are only as current
 * as the last pass.
 */
#include "consensus.h"

#include "iupaccode.h"

#include <algorithm>

namespace {

// The support of one letter in a column.
struct Support
{
    char letter = 0;
    // Sum over the cells with this letter, so it can exceed the quality cap that applies to the
    // final result.
    int quality = 0;
};

// A base without a score carries -1; summed as it is, it would take support away from its own
// letter.
int counted(int quality)
{
    return std::max(quality, 0);
}

// Letters of the bases in a column with their supports, strongest first (on a tie the letter
// of the earlier read first, so the order of reads decides, not the alphabet).
QVector<Support> supportsOf(const Consensus::Column &column)
{
    QVector<Support> supports;
    for (const Consensus::Cell &cell : column.cells) {
        // Gaps and reads that do not reach the column both have negative indexes, and neither
        // supports a letter.
        if (cell.index < 0)
            continue;
        auto it = std::find_if(supports.begin(), supports.end(),
                               [&](const Support &s) { return s.letter == cell.base; });
        if (it == supports.end())
            supports.append({cell.base, counted(cell.quality)});
        else
            it->quality += counted(cell.quality);
    }
    // Needs a stable sort: letters were appended in read order, and equal sums must keep it.
    std::stable_sort(supports.begin(), supports.end(),
                     [](const Support &a, const Support &b) { return a.quality > b.quality; });
    return supports;
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

} // namespace

// Writes only through the pointers and leaves the column alone, so the builder can also call it on
// altered copies. An override is settled first, then the letters, and the gap rule last, which may
// still drop the letter found.
void Consensus::decide(const Column &column, char *letter, int *quality, Decision *decision)
{
    const QVector<Support> supports = supportsOf(column);
    if (column.override) {
        *decision = Override;
        *letter = upper(column.override);
        *quality = 0;
        if (*letter == '-')
            return;
        // The reads' word for the user's letter: its support over the strongest other.
        int own = 0;
        // With A at 30 and G at 12, choosing G gives 12 - 30, raised to 0; choosing A gives 18.
        int other = 0;
        for (const Support &s : supports) {
            if (s.letter == *letter)
                own = s.quality;
            else
                other = std::max(other, s.quality);
        }
        *quality = std::clamp(own - other, 0, maxQuality);
        return;
    }
    // No read has a base here, so there is no first support to read below.
    if (supports.isEmpty()) {
        *letter = '-';
        *quality = 0;
        *decision = GapOverBase;
        return;
    }

    // Each letter is measured against the strongest, not against its neighbour. With A 30, G 25
    // and C 5, G trails by 5 and joins while C trails by 25 and stays out, giving R with quality
    // 25 - 5 = 20.
    const int top = supports.first().quality;
    int contenders = 1;
    while (contenders < supports.size() && top - supports.at(contenders).quality < leadNeeded)
        ++contenders;
    const int strongestOutside = contenders < supports.size() ? supports.at(contenders).quality : 0;
    if (contenders == 1) {
        *letter = supports.first().letter;
        *quality = top - strongestOutside;
        *decision = supports.size() == 1 ? Agreement : HigherQuality;
    } else {
        unsigned char set = 0;
        for (int i = 0; i < contenders; ++i)
            set |= IupacCode::bases(supports.at(i).letter);
        *letter = contenders == 2 ? IupacCode::code(set) : 'N';
        *quality = std::max(0, supports.at(contenders - 1).quality - strongestOutside);
        *decision = Ambiguity;
    }
    *quality = std::min(*quality, maxQuality);

    int bases = 0;
    int gaps = 0;
    int bestBase = 0;
    for (const Cell &cell : column.cells) {
        if (cell.index >= 0) {
            ++bases;
            bestBase = std::max(bestBase, cell.quality);
        } else if (cell.index == gap) {
            ++gaps;
        }
    }
    if (gaps == 0)
        return;
    // The first test takes the best single base, not the sum: one base of 20 holds against three
    // gaps, while one of 15 against one gap is dropped. Two bases of 15 against one gap stay by
    // number.
    if (bestBase >= gapBaseQuality || bases > gaps) {
        // A disagreement between letters keeps its own decision even when a gap is present too.
        if (*decision == Agreement)
            *decision = BaseOverGap;
        return;
    }
    *letter = '-';
    *quality = 0;
    *decision = GapOverBase;
}

void Consensus::update()
{
    bases.clear();
    qualities.clear();
    conflicts.clear();
    bases.reserve(columns.size());
    qualities.reserve(columns.size());
    for (Read &read : reads) {
        // 0 means not yet covered, which the loop below relies on to catch the first position.
        read.first = 0;
        read.last = 0;
    }

    for (int c = 0; c < columns.size(); ++c) {
        Column &column = columns[c];
        decide(column, &column.letter, &column.quality, &column.decision);
        column.conflict = column.decision != Agreement;
        column.position = 0;
        if (column.letter != '-') {
            const bool low = column.decision != Override && column.quality < lowQuality;
            bases.append(low ? char(column.letter - 'A' + 'a') : column.letter);
            qualities.append(column.quality);
            column.position = bases.size();
            for (int r = 0; r < column.cells.size() && r < reads.size(); ++r) {
                // A gap counts as covered, so a read's extent can begin or end on a base it lacks.
                if (column.cells.at(r).index == outside)
                    continue;
                if (reads[r].first == 0)
                    reads[r].first = column.position;
                reads[r].last = column.position;
            }
        }
        if (!column.conflict)
            continue;
        Conflict conflict;
        conflict.column = c;
        // For a dropped column, the number of bases written so far is the position of the base
        // before it.
        conflict.position = column.position ? column.position : bases.size();
        conflict.decision = column.decision;
        conflict.letter = column.letter;
        for (int r = 0; r < column.cells.size(); ++r) {
            const Cell &cell = column.cells.at(r);
            if (cell.index != outside)
                conflict.entries.append({r, cell.base, cell.quality});
        }
        conflicts.append(conflict);
    }
}

bool Consensus::setOverride(int column, char letter)
{
    if (column < 0 || column >= columns.size())
        return false;
    if (letter != 0 && letter != '-' && !IupacCode::isCode(letter))
        return false;
    // U is a code for T, but the consensus is DNA.
    if (upper(letter) == 'U')
        letter = 'T';
    columns[column].override = letter;
    // Everything is worked out again because dropping or restoring one column shifts the positions
    // of all later ones.
    update();
    return true;
}

Sequence Consensus::sequence(const QString &name) const
{
    Sequence out(bases, Sequence::Forward, Sequence::Dna);
    out.setName(name);
    return out;
}

double Consensus::meanQuality() const
{
    if (qualities.isEmpty())
        return 0.0;
    qint64 sum = 0;
    for (int q : qualities)
        sum += q;
    return double(sum) / qualities.size();
}

int Consensus::multiplyCovered() const
{
    int count = 0;
    for (const Column &column : columns) {
        if (column.position == 0)
            continue;
        const int covering =
            int(std::count_if(column.cells.begin(), column.cells.end(),
                              [](const Cell &cell) { return cell.index != outside; }));
        if (covering >= 2)
            ++count;
    }
    return count;
}

int Consensus::conflictOfColumn(int column) const
{
    // The binary search relies on update() appending conflicts in ascending column order; it may
    // land on a later column, hence the equality check.
    const auto it = std::lower_bound(
        conflicts.begin(), conflicts.end(), column,
        [](const Conflict &conflict, int value) { return conflict.column < value; });
    if (it == conflicts.end() || it->column != column)
        return -1;
    return int(it - conflicts.begin());
}

int Consensus::readsUsed() const
{
    return int(std::count_if(reads.begin(), reads.end(), [](const Read &r) { return r.used; }));
}

QString Consensus::decisionName(Decision decision)
{
    switch (decision) {
    case Agreement:
        return QStringLiteral("agreement");
    case HigherQuality:
        return QStringLiteral("higher quality");
    case Ambiguity:
        return QStringLiteral("ambiguity");
    case BaseOverGap:
        return QStringLiteral("base over gap");
    case GapOverBase:
        return QStringLiteral("gap over base");
    case Override:
        return QStringLiteral("override");
    }
    return QString();
}
