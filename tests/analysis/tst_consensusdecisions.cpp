/*
 * Checks how Consensus settles a column of read cells, first one column at a time and then over a
 * whole assembly. The helper column() turns short texts into cells, so each row of decide_data
 * shows its input beside the letter, quality and decision that decide() compares. The other two
 * tests fill reads and columns themselves and call update() before they look at bases, conflicts
 * and read ranges. setOverride() then changes single columns, and its results are read with no
 * further update().
 */
#include "consensus.h"

#include <QtTest>

// QTest::addColumn and QFETCH keep values in a QVariant, so the enum must be declared as a
// metatype before its first use below.
Q_DECLARE_METATYPE(Consensus::Decision)

// The decision of one column from the bases and gaps of the reads that cover it, and the
// user's override, on columns written out by hand.
class TestConsensusDecisions : public QObject
{
    Q_OBJECT

private slots:
    void decide_data();
    void decide();
    void consensusCaseAndPositions();
    void override();
};

namespace {

// A column from a description of its cells: "A40" a base of quality 40, "A" one without a
// quality, "-30" a gap whose neighbours have quality 30, "." a read that does not reach it.
Consensus::Column column(const QStringList &cells)
{
    // The index counts bases only: "C10", "C12", "-30" get 0, 1 and Consensus::gap.
    Consensus::Column out;
    int index = 0;
    for (const QString &cell : cells) {
        const char first = cell.at(0).toLatin1();
        // A default cell keeps the place of the read, because the position of a cell in the column
        // tells which read it belongs to.
        if (first == '.') {
            out.cells.append(Consensus::Cell());
            continue;
        }
        // -1 stands for no quality, for a lone "-" as well as for a lone letter.
        const int quality = cell.size() > 1 ? cell.mid(1).toInt() : -1;
        out.cells.append({first == '-' ? Consensus::gap : index++, first, quality});
    }
    return out;
}

} // namespace

void TestConsensusDecisions::decide_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<char>("letter");
    QTest::addColumn<int>("quality");
    QTest::addColumn<Consensus::Decision>("decision");

    QTest::newRow("one read") << QStringList {"G17", "."} << 'G' << 17 << Consensus::Agreement;
    QTest::newRow("agreement adds up")
        << QStringList {"A30", "A25"} << 'A' << 55 << Consensus::Agreement;
    // 60 + 50 would be 110; the sum stops at 93.
    QTest::newRow("agreement capped")
        << QStringList {"A60", "A50"} << 'A' << 93 << Consensus::Agreement;
    QTest::newRow("lead of 10 wins")
        << QStringList {"A40", "G30"} << 'A' << 10 << Consensus::HigherQuality;
    QTest::newRow("second read leads")
        << QStringList {"A8", "C45"} << 'C' << 37 << Consensus::HigherQuality;
    // 39 - 30 = 9 falls one short of the lead of 10, so the letters merge into R (A or G) with the
    // lower quality.
    QTest::newRow("lead of 9 is a code")
        << QStringList {"A39", "G30"} << 'R' << 30 << Consensus::Ambiguity;
    QTest::newRow("equal qualities")
        << QStringList {"C20", "T20"} << 'Y' << 20 << Consensus::Ambiguity;
    // R already stands for A and G; with C the set is A, C, G, which is V.
    QTest::newRow("codes join their bases")
        << QStringList {"R20", "C22"} << 'V' << 20 << Consensus::Ambiguity;
    // Three separate letters within reach of each other give N, not the V of the row above.
    QTest::newRow("three letters give N")
        << QStringList {"A30", "C28", "G25"} << 'N' << 25 << Consensus::Ambiguity;
    // The sums count, not the best single read: 30 + 30 - 45 = 15.
    QTest::newRow("two reads outvote one")
        << QStringList {"A30", "A30", "G45"} << 'A' << 15 << Consensus::HigherQuality;
    // T5 is far behind both others and stays out of the code, but still lowers the quality: 28 - 5
    // = 23.
    QTest::newRow("a weak third letter is left out")
        << QStringList {"A30", "G28", "T5"} << 'R' << 23 << Consensus::Ambiguity;
    QTest::newRow("no qualities tie") << QStringList {"A", "G"} << 'R' << 0 << Consensus::Ambiguity;
    QTest::newRow("base of 20 kept over a gap")
        << QStringList {"A20", "-40"} << 'A' << 20 << Consensus::BaseOverGap;
    QTest::newRow("base of 19 gives way to a gap")
        << QStringList {"A19", "-40"} << '-' << 0 << Consensus::GapOverBase;
    QTest::newRow("gap order does not matter")
        << QStringList {"-12", "T35"} << 'T' << 35 << Consensus::BaseOverGap;
    QTest::newRow("base without quality gives way")
        << QStringList {"A", "-"} << '-' << 0 << Consensus::GapOverBase;
    // Here 10 + 12 = 22, which is also the quality expected; the gap takes nothing off it.
    QTest::newRow("two weak bases outnumber a gap")
        << QStringList {"C10", "C12", "-30"} << 'C' << 22 << Consensus::BaseOverGap;
    QTest::newRow("one weak base and two gaps")
        << QStringList {"C15", "-30", "-30"} << '-' << 0 << Consensus::GapOverBase;
    // With a base kept, the gap leaves no trace: 40 - 25 = 15, and the decision is the one between
    // the letters.
    QTest::newRow("disagreement beside a gap")
        << QStringList {"A40", "G25", "-30"} << 'A' << 15 << Consensus::HigherQuality;
}

void TestConsensusDecisions::decide()
{
    QFETCH(QStringList, cells);
    QFETCH(char, letter);
    QFETCH(int, quality);
    QFETCH(Consensus::Decision, decision);

    // No row expects these start values, so an output that decide() leaves unwritten fails the
    // comparison.
    char gotLetter = 0;
    int gotQuality = -1;
    Consensus::Decision gotDecision = Consensus::Override;
    Consensus::decide(column(cells), &gotLetter, &gotQuality, &gotDecision);
    QCOMPARE(gotLetter, letter);
    QCOMPARE(gotQuality, quality);
    QCOMPARE(gotDecision, decision);
}

// Lower case below quality 20, positions along the kept bases, conflicts placed by the base
// before a dropped column, and the figures of the report.
void TestConsensusDecisions::consensusCaseAndPositions()
{
    Consensus consensus;
    consensus.reads.resize(2);
    // Column by column: A 30; c 12; G 30 + 30 = 60; a gap that wins over T10 and is dropped; A 30
    // - 10 = 20, just enough for upper case; t 19.
    consensus.columns = {column({"A30", "."}),   column({"C12", "."}),   column({"G30", "G30"}),
                         column({"T10", "-40"}), column({"A30", "C10"}), column({".", "T19"})};
    consensus.update();

    QCOMPARE(consensus.bases, QByteArray("AcGAt"));
    QCOMPARE(consensus.qualities, (QVector<int> {30, 12, 60, 20, 19}));
    QCOMPARE(consensus.conflicts.size(), 2);
    const Consensus::Conflict &dropped = consensus.conflicts.at(0);
    // Columns count from 0, positions from 1. Three bases are kept before the dropped column,
    // hence position 3.
    QCOMPARE(dropped.column, 3);
    QCOMPARE(dropped.position, 3);
    QCOMPARE(dropped.letter, '-');
    QCOMPARE(dropped.decision, Consensus::GapOverBase);
    QCOMPARE(dropped.entries.size(), 2);
    QCOMPARE(dropped.entries.at(1).base, '-');
    QCOMPARE(dropped.entries.at(1).quality, 40);
    const Consensus::Conflict &substitution = consensus.conflicts.at(1);
    QCOMPARE(substitution.position, 4);
    QCOMPARE(substitution.letter, 'A');
    QCOMPARE(consensus.conflictOfColumn(4), 1);
    QCOMPARE(consensus.conflictOfColumn(2), -1);

    // Ranges are in consensus positions: the first read ends at the A of column 4, the fourth kept
    // base, and the second starts at G, the third.
    QCOMPARE(consensus.reads.at(0).first, 1);
    QCOMPARE(consensus.reads.at(0).last, 4);
    QCOMPARE(consensus.reads.at(1).first, 3);
    QCOMPARE(consensus.reads.at(1).last, 5);
    // Columns 2 and 4 count; column 3 has two reads too but gives no base.
    QCOMPARE(consensus.multiplyCovered(), 2);
    QCOMPARE(consensus.meanQuality(), (30 + 12 + 60 + 20 + 19) / 5.0);
}

void TestConsensusDecisions::override()
{
    Consensus consensus;
    consensus.reads.resize(2);
    consensus.columns = {column({"A30", "A30"}), column({"C40", "T10"}), column({"G30", "G30"})};
    consensus.update();
    QCOMPARE(consensus.bases, QByteArray("ACG"));
    QCOMPARE(consensus.conflicts.size(), 1);

    // The user's letter: upper case whatever its quality, listed as a conflict.
    QVERIFY(consensus.setOverride(1, 't'));
    QCOMPARE(consensus.bases, QByteArray("ATG"));
    // One read does say T10, but C40 stands against it, so nothing is left.
    QCOMPARE(consensus.qualities.at(1), 0);
    QCOMPARE(consensus.conflicts.size(), 1);
    QCOMPARE(consensus.conflicts.first().decision, Consensus::Override);
    QCOMPARE(consensus.conflicts.first().letter, 'T');

    // An override of a column the reads agree on makes it a conflict too.
    QVERIFY(consensus.setOverride(0, 'A'));
    QCOMPARE(consensus.qualities.at(0), 60);
    QCOMPARE(consensus.conflicts.size(), 2);

    QVERIFY(consensus.setOverride(2, '-'));
    QCOMPARE(consensus.bases, QByteArray("AT"));
    // A dropped column is placed by the last base kept before it, here the second.
    QCOMPARE(consensus.conflicts.last().position, 2);

    // A refused call, for a column outside 0 to 2 or a letter not accepted, must leave the
    // consensus as it was.
    QVERIFY(!consensus.setOverride(3, 'A'));
    QVERIFY(!consensus.setOverride(-1, 'A'));
    QVERIFY(!consensus.setOverride(1, 'x'));
    QVERIFY(!consensus.setOverride(1, '*'));
    QCOMPARE(consensus.bases, QByteArray("AT"));

    // 0 takes an override back, and the column returns to what its reads decide.
    for (int c = 0; c < 3; ++c)
        QVERIFY(consensus.setOverride(c, 0));
    QCOMPARE(consensus.bases, QByteArray("ACG"));
    QCOMPARE(consensus.conflicts.size(), 1);
    QCOMPARE(consensus.conflicts.first().decision, Consensus::HigherQuality);
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestConsensusDecisions)
#include "tst_consensusdecisions.moc"
