/*
 * Checks that CloneVerifier reports the changes planted in a made-up clone and no others, and that
 * it copes with a read from elsewhere. makeMap gives a map both as bare bases and as GenBank text;
 * the text becomes the reference, while cloneOf turns the bases into the clone that the reads are
 * cut from. Each result of CloneVerifier::verify is then compared with positions and protein
 * changes known beforehand. The random generators have fixed seeds, so each run sees the same
 * letters. Positions in makeMap, cloneOf and the expected table depend on each other and must be
 * changed together.
 */
#include "cloneverifier.h"
#include "genbankreader.h"
#include "iupaccode.h"

#include <QRandomGenerator>
#include <QtTest>

// A circular map of 3,000 bases with three CDSs (one on the reverse strand, one across the
// origin), a clone that differs from it by four planted changes, and reads tiled over the
// clone on both strands, one across the origin.
namespace {

constexpr int mapLength = 3000;

// One map in two forms that must agree: plantedDifferences compares the bases parsed from genBank
// with bases before it uses either.
struct Map
{
    QByteArray bases;
    QByteArray genBank;
};

// Random codons with no stop among them, so that a CDS built from them stays open up to the stop
// codon its caller appends.
QByteArray randomCodons(QRandomGenerator &random, int count)
{
    static const char *const bases = "ACGT";
    QByteArray codons;
    while (codons.size() < count * 3) {
        QByteArray codon(3, 'A');
        for (char &c : codon)
            c = bases[random.bounded(4)];
        // A rejected codon adds nothing, so the loop draws again until exactly count codons are
        // there.
        if (codon == "TAA" || codon == "TAG" || codon == "TGA")
            continue;
        codons += codon;
    }
    return codons;
}

Map makeMap()
{
    QRandomGenerator random(7);
    QByteArray bases(mapLength, 'A');
    for (char &c : bases)
        c = "ACGT"[random.bounded(4)];
    // alpha: 101..700; codon 50 is GGC.
    QByteArray alpha = "ATG" + randomCodons(random, 198) + "TAA";
    // Codon 50 starts at offset 49 * 3 = 147, which is map position 101 + 147 = 248. The clone's
    // G>A there turns GGC into AGC, Gly into Ser.
    alpha.replace(147, 3, "GGC");
    bases.replace(100, 600, alpha);
    // beta: complement(1001..1600); codons 29, 30, 31 are GGG AAA CCC in its reading order.
    QByteArray beta = "ATG" + randomCodons(random, 198) + "TAG";
    // Offset 84 is 28 codons in. Reading offset k lies at map position 1600 - k, so AAA at offsets
    // 87 to 89 becomes TTT at 1511 to 1513 on the forward strand.
    beta.replace(84, 9, "GGGAAACCC");
    bases.replace(1000, 600, IupacCode::reverseComplement(beta));
    // gamma: join(2701..3000,1..60); codon 110 is CTG.
    QByteArray gamma = "ATG" + randomCodons(random, 118) + "TGA";
    // Offset 327 is codon 110. The first 300 bases end at the origin, so its third base, offset
    // 329, is map position 30; G>A there makes CTA, still Leu.
    gamma.replace(327, 3, "CTG");
    bases.replace(2700, 300, gamma.left(300));
    bases.replace(0, 60, gamma.mid(300));
    // Around the planted insertion after 850, letters that keep it in its place.
    bases[849] = 'C';
    // GAT begins with G and ends with T, so with C on both sides it cannot slide left or right and
    // give the same sequence: 850 is its one possible place.
    bases[850] = 'C';

    QByteArray text = "LOCUS       clonemap   3000 bp    DNA     circular SYN 01-JAN-2000\n"
                      "FEATURES             Location/Qualifiers\n"
                      "     CDS             101..700\n                     /gene=\"alpha\"\n"
                      "     CDS             complement(1001..1600)\n"
                      "                     /gene=\"beta\"\n"
                      "     CDS             join(2701..3000,1..60)\n"
                      "                     /gene=\"gamma\"\n"
                      "ORIGIN\n";
    // ORIGIN lines hold 60 bases each behind the number of their first base. The letters are
    // written in lower case, so the comparison with map.bases also checks that they are read back
    // as capitals.
    for (int i = 0; i < bases.size(); i += 60)
        text +=
            QByteArray::number(i + 1).rightJustified(9) + ' ' + bases.mid(i, 60).toLower() + '\n';
    return {bases, text + "//\n"};
}

// The clone: the map with G>A at 30 and 248, GAT inserted after 850, the T at 1511 deleted.
QByteArray cloneOf(QByteArray bases)
{
    // The edits run from the highest position down, so the insertion and the deletion do not shift
    // the places still to be edited. The clone ends up with 3000 - 1 + 3 = 3002 bases.
    bases.remove(1510, 1);
    bases.insert(850, "GAT");
    bases[247] = 'A';
    bases[29] = 'A';
    return bases;
}

} // namespace

class TestCloneVerifier : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs plantedDifferences once for each row, so the names
    // and types of the columns must match the QFETCH lines there.
    void plantedDifferences_data();
    void plantedDifferences();
    void readThatDoesNotBelong();
};

void TestCloneVerifier::plantedDifferences_data()
{
    QTest::addColumn<bool>("qualities");
    // Needs a row with qualities: the score of the wrong base is written into a vector that is
    // empty without them.
    QTest::addColumn<bool>("poorBase"); // one read calls a wrong base at quality 5
    QTest::addColumn<int>("readLength");

    QTest::newRow("qualities") << true << false << 750;
    QTest::newRow("a poor wrong base is outvoted") << true << true << 750;
    QTest::newRow("no qualities") << false << false << 750;
    // Reads of 1200 bases at the same step of 350 overlap more deeply; the expected results are
    // the same as for 750.
    QTest::newRow("long reads") << true << false << 1200;
}

void TestCloneVerifier::plantedDifferences()
{
    QFETCH(bool, qualities);
    QFETCH(bool, poorBase);
    QFETCH(int, readLength);

    const Map map = makeMap();
    QString error;
    const Reference reference =
        Reference::fromBytes(map.genBank, QString(), QStringLiteral("map.gb"), &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));
    QCOMPARE(reference.bases(), map.bases);
    const QByteArray clone = cloneOf(map.bases);
    // The clone written twice lets mid() run past the origin as on a circle. The last read starts
    // at 2800 and would otherwise stop after 202 bases.
    const QByteArray twice = clone + clone;

    QVector<CloneVerifier::Read> reads;
    // Nine reads start at 0, 350, up to 2800. A read of 750 is longer than two steps of 350, so at
    // least two reads cover each base, which the checks on support and confirmed bases rely on.
    for (int k = 0; k * 350 < clone.size(); ++k) {
        QByteArray bases = twice.mid(k * 350, readLength);
        QVector<int> scores(qualities ? bases.size() : 0, 35);
        if (poorBase && k == 2) {
            // Read 3 starts at 700, so its index 500 is clone index 1200. Only read 4, from 1050
            // to 1799, covers that place as well.
            const int i = 500; // clone 1200, no planted change near
            bases[i] = bases.at(i) == 'A' ? 'C' : 'A';
            scores[i] = 5;
        }
        // Every second read comes from the other strand. Its scores are reversed along with its
        // bases, so that each score stays with its base.
        if (k % 2 == 1) {
            bases = IupacCode::reverseComplement(bases);
            std::reverse(scores.begin(), scores.end());
        }
        reads.append({QStringLiteral("read%1").arg(k + 1), bases, scores});
    }

    const CloneVerifier::Result result = CloneVerifier::verify(reference, reads);
    QCOMPARE(result.alignedReads(), reads.size());
    QCOMPARE(result.coveredBases(), mapLength);
    QVERIFY(result.gaps().isEmpty());

    // The expected fields of one difference, on the map's strand and in map coordinates, whichever
    // strand the reads came from.
    struct Expected
    {
        ReadAlignment::Kind kind;
        int refPos;
        QByteArray ref;
        QByteArray consensus;
        QString consequence;
    };
    // In map order, as the results are compared by index. The insertion is placed by the base
    // before it and lies in no CDS, so its consequence is empty. The deletion takes one T of the
    // run 1511 to 1513 and is expected at the first of them.
    const QVector<Expected> expected {
        {ReadAlignment::Substitution, 30, "G", "A", QStringLiteral("gamma: synonymous p.Leu110=")},
        {ReadAlignment::Substitution, 248, "G", "A", QStringLiteral("alpha: missense p.Gly50Ser")},
        {ReadAlignment::Insertion, 850, "-", "GAT", QString()},
        {ReadAlignment::Deletion, 1511, "T", "-", QStringLiteral("beta: frameshift p.Lys30fs")},
    };
    QCOMPARE(result.differences.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const CloneVerifier::Difference &d = result.differences.at(i);
        QCOMPARE(int(d.change.kind), int(expected.at(i).kind));
        QCOMPARE(d.change.refPos, expected.at(i).refPos);
        QCOMPARE(d.change.refBases, expected.at(i).ref);
        QCOMPARE(d.change.readBases.toUpper(), expected.at(i).consensus);
        QCOMPARE(CodingConsequence::describe(d.consequences), expected.at(i).consequence);
        QVERIFY(d.supporting.size() >= 2);
        // This holds in the row with the poor base too, as that base is far from the four planted
        // changes.
        QVERIFY(d.contradicting.isEmpty());
        // Every difference, a deletion too, is as sure as the reads behind it.
        if (qualities && !poorBase) {
            QVERIFY(!d.change.qualities.isEmpty());
            QVERIFY2(d.change.qualities.first() >= 20, qPrintable(QString::number(i)));
        }
    }

    const auto stretches = result.stretches();
    QCOMPARE(stretches.size(), 1);
    QCOMPARE(stretches.first().start, 1);
    QCOMPARE(stretches.first().end, mapLength);
    // The stretch runs from 1 to 3000 in map positions, but its bases are the clone's own, 3002 of
    // them with the insertion in and the deleted T out.
    QCOMPARE(stretches.first().bases.toUpper(), clone);
    const QString differences =
        QStringLiteral("4 differences, 3 in CDS gamma: p.Leu110=, alpha: p.Gly50Ser, beta: "
                       "p.Lys30fs");
    if (qualities && !poorBase) {
        QCOMPARE(result.confirmedBases(), mapLength);
        QCOMPARE(result.verdict(),
                 QStringLiteral("3,000 of 3,000 bases covered by ≥ 2 reads at Q ≥ 20; ") +
                     differences);
    } else if (poorBase) {
        // Two reads cover the poor base: it is right, but not confirmed.
        QCOMPARE(result.confirmedBases(), mapLength - 1);
        QCOMPARE(result.verdict(),
                 QStringLiteral("2,999 of 3,000 bases covered by ≥ 2 reads at Q ≥ 20, 3,000 by "
                                "any read; ") +
                     differences);
    } else {
        // Without qualities no read can show Q 20, so no base counts as confirmed although each is
        // covered.
        QCOMPARE(result.confirmedBases(), 0);
        QCOMPARE(result.verdict(),
                 QStringLiteral("0 of 3,000 bases covered by ≥ 2 reads at Q ≥ 20, 3,000 by any "
                                "read; ") +
                     differences);
    }
}

// A read of something else is left out, with the reason; the others still make the verdict,
// and without the left-out read the stretch it would cover is a gap.
void TestCloneVerifier::readThatDoesNotBelong()
{
    const Map map = makeMap();
    QString error;
    Reference reference = Reference::fromBytes(map.genBank, QString(), QStringLiteral("m"), &error);
    reference.setCircular(false);
    QRandomGenerator random(99);
    QByteArray stranger(600, 'A');
    for (char &c : stranger)
        c = "ACGT"[random.bounded(4)];
    // One read covers 1 to 800 and the other, from the reverse strand, 1001 to 1800. That leaves
    // 200 and 1200 bases uncovered, the two gaps expected below.
    const QVector<CloneVerifier::Read> reads {
        {QStringLiteral("one"), map.bases.mid(0, 800), QVector<int>(800, 30)},
        {QStringLiteral("stranger"), stranger, QVector<int>(600, 30)},
        {QStringLiteral("two"), IupacCode::reverseComplement(map.bases.mid(1000, 800)),
         QVector<int>(800, 30)},
    };
    const CloneVerifier::Result result = CloneVerifier::verify(reference, reads);
    QCOMPARE(result.alignedReads(), 2);
    // A read that is left out keeps its entry in alignments, so the indexes still match those of
    // reads and index 2 is the read named two.
    QVERIFY(!result.alignments.at(1).aligned);
    QVERIFY(!result.alignments.at(1).failure.isEmpty());
    QCOMPARE(result.alignments.at(2).strand, Sequence::Reverse);
    QCOMPARE(result.differences.size(), 0);
    const QVector<QPair<int, int>> gaps {{801, 1000}, {1801, 3000}};
    QCOMPARE(result.gaps(), gaps);
    QCOMPARE(result.coveredBases(), 1600);
    // Both reads have Q 30, but no base lies under two of them.
    QCOMPARE(result.confirmedBases(), 0);
    QCOMPARE(result.verdict(),
             QStringLiteral("0 of 3,000 bases covered by ≥ 2 reads at Q ≥ 20, "
                            "1,600 by any read; no difference"));
    QCOMPARE(result.stretches().size(), 2);
}

QTEST_GUILESS_MAIN(TestCloneVerifier)
#include "tst_cloneverifier.moc"
