/*
 * Checks how CodingConsequence names the effect of a single difference on the proteins of a small
 * map. The layouts and codons at the top give both the map's bases and its GenBank text, which
 * initTestCase parses once into the reference shared by translation and consequences. The data
 * rows place a change by its offset in a feature's reading order, and positionOf turns that into a
 * map position. The differences are filled in by hand, so no aligner takes part. The last test
 * brings its own short linear reference.
 */
#include "codingconsequence.h"
#include "iupaccode.h"
#include "reference.h"

#include <QtTest>

// A circular map of 120 bases with coding features on both strands, across the origin and
// with a partial start; differences are planted by their offset in a feature's reading order
// and their consequences were worked out by hand.
namespace {

constexpr int mapLength = 120;
// M K G W L K P G *
const QByteArray orf = "ATGAAAGGCTGGCTGAAACCCGGGTAA";
// The first C is skipped, so offset 1 begins codon 1 and offset 4 begins codon 2.
const QByteArray partialOrf = "CAAAGGCTGGTAA"; // codon_start=2: K G W *

// Where a coding feature lies, said twice: location goes into the GenBank text, while start and
// reverse drive positionOf. The two must describe the same bases, or the codons are written beside
// the feature.
struct Layout
{
    QString location;
    int start; // 1-based first base in reading order
    bool reverse;
};

// The reference position of offset within a feature: forward features run from start on
// (across the origin), reverse ones from start down.
int positionOf(const Layout &layout, int offset)
{
    if (layout.reverse)
        return layout.start - offset;
    // The modulo carries a feature over the origin. For wrap, which starts at 115, offset 5 gives
    // 119 % 120 + 1 = 120 and offset 6 gives 120 % 120 + 1 = 1.
    return (layout.start - 1 + offset) % mapLength + 1;
}

// Each of the first three spans 27 bases, the length of orf, and partial spans 13. None overlaps
// another, so placing one does not overwrite the codons of the rest.
const Layout wrap {QStringLiteral("join(115..120,1..21)"), 115, false};
const Layout forward {QStringLiteral("25..51"), 25, false};
const Layout reverse {QStringLiteral("complement(55..81)"), 81, true};
const Layout partial {QStringLiteral("<85..97"), 85, false};

QByteArray mapBases()
{
    QByteArray bases(mapLength, 'T');
    // Filler for the places between the features; the codons are written over it.
    for (int i = 0; i < mapLength; ++i)
        bases[i] = "TTCA"[i % 4];
    const auto place = [&](const Layout &layout, const QByteArray &codons) {
        for (int k = 0; k < codons.size(); ++k) {
            // positionOf already walks a reverse feature downwards, so complementing each base is
            // enough to put its reverse complement on the forward strand.
            const char base = layout.reverse ? IupacCode::complement(codons.at(k)) : codons.at(k);
            bases[positionOf(layout, k) - 1] = base;
        }
    };
    place(wrap, orf);
    place(forward, orf);
    place(reverse, orf);
    place(partial, partialOrf);
    return bases;
}

// The order of the features here fixes their indexes in translation: 0 wrap, 1 fwd, 2 mito, 3 rev,
// 4 part, 5 the one that is not coding. The names come from /gene, /label or /product, so the
// expected texts also cover where a feature's name is taken from.
QByteArray genBank()
{
    QByteArray text = "LOCUS       testmap   120 bp    DNA     circular SYN 01-JAN-2000\n"
                      "FEATURES             Location/Qualifiers\n";
    const auto feature = [&](const QString &location, const QByteArray &qualifiers) {
        text += "     CDS             " + location.toLatin1() + "\n" + qualifiers;
    };
    feature(wrap.location, "                     /gene=\"wrap\"\n");
    feature(forward.location, "                     /gene=\"fwd\"\n");
    // The same bases as fwd under the vertebrate mitochondrial code, so a change in 25..51 is
    // described twice and the two codes can differ.
    feature(forward.location,
            "                     /label=mito\n                     /transl_table=2\n");
    feature(reverse.location, "                     /product=\"rev\"\n");
    feature(partial.location,
            "                     /gene=\"part\"\n                     /codon_start=2\n");
    text += "     misc_feature    100..110\n                     /label=\"not coding\"\n";
    text += "ORIGIN\n";
    const QByteArray bases = mapBases().toLower();
    for (int i = 0; i < bases.size(); i += 60)
        text += QByteArray::number(i + 1).rightJustified(9) + ' ' + bases.mid(i, 60) + '\n';
    return text + "//\n";
}

} // namespace

class TestCodingConsequence : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests, which need mReference filled.
    void initTestCase();
    void translation();
    void consequences_data();
    void consequences();
    void firstCodonThatIsNoStart();

private:
    Reference mReference;
};

void TestCodingConsequence::initTestCase()
{
    QString error;
    mReference = Reference::fromBytes(genBank(), QString(), QStringLiteral("map.gb"), &error);
    QVERIFY2(!mReference.isNull(), qPrintable(error));
    QVERIFY(mReference.isCircular());
    QCOMPARE(mReference.features().size(), 6);
}

void TestCodingConsequence::translation()
{
    const QVector<SequenceFeature> &f = mReference.features();
    QCOMPARE(CodingConsequence::translate(mReference, f.at(0)), QByteArray("MKGWLKPG*"));
    QCOMPARE(CodingConsequence::translate(mReference, f.at(1)), QByteArray("MKGWLKPG*"));
    QCOMPARE(CodingConsequence::translate(mReference, f.at(3)), QByteArray("MKGWLKPG*"));
    // The leading C is left out because of codon_start=2; counted from it, the codons would be
    // CAA, AGG, CTG and GTA.
    QCOMPARE(CodingConsequence::translate(mReference, f.at(4)), QByteArray("KGW*"));
    QVERIFY(!CodingConsequence::isCoding(f.at(5)));
}

void TestCodingConsequence::consequences_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("refPos");
    QTest::addColumn<QByteArray>("refBases");
    QTest::addColumn<QByteArray>("readBases"); // on the reference's strand
    QTest::addColumn<QString>("expected");

    // Adds a row that replaces one base. codingBase is given as the feature reads it and is
    // complemented for a reverse feature, since differences are stated on the map's strand.
    const auto sub = [](const char *name, const Layout &layout, int offset, char codingBase,
                        const char *expected, int kind = ReadAlignment::Substitution) {
        const int position = positionOf(layout, offset);
        const char read = layout.reverse ? IupacCode::complement(codingBase) : codingBase;
        const char ref = mapBases().at(position - 1);
        QTest::newRow(name) << kind << position << QByteArray(1, ref) << QByteArray(1, read)
                            << QString::fromLatin1(expected);
    };
    // Offset 14 is the third base of codon 5: CTG becomes CTA, and both are Leu.
    sub("synonymous", forward, 14, 'A', "fwd: synonymous p.Leu5=; mito: synonymous p.Leu5=");
    sub("missense", forward, 6, 'A', "fwd: missense p.Gly3Ser; mito: missense p.Gly3Ser");
    // TGG becomes TGA, a stop in the standard code but Trp in table 2.
    sub("nonsense in one code, the same in another", forward, 11, 'A',
        "fwd: nonsense p.Trp4*; mito: synonymous p.Trp4=");
    // ATG becomes ATC, which table 2 accepts as a start codon and the standard code does not. As a
    // start it is still read as Met.
    sub("start lost in one code, a start in another", forward, 2, 'C',
        "fwd: start lost p.Met1?; mito: synonymous p.Met1=");
    // TAA becomes CAA, so codon 9 reads Gln and the protein runs on to an end that is not known.
    sub("stop lost", forward, 24, 'C', "fwd: stop lost p.*9Glnext*?; mito: stop lost p.*9Glnext*?");
    // R stands for A or G, so GGC may be AGC, Ser, or still GGC, Gly. In the next row Y stands for
    // C or T, and GGC and GGT are both Gly.
    sub("ambiguity whose bases differ", forward, 6, 'R',
        "fwd: uncertain p.Gly3?; mito: uncertain p.Gly3?", ReadAlignment::Ambiguity);
    sub("ambiguity whose bases agree", forward, 8, 'Y',
        "fwd: synonymous p.Gly3=; mito: synonymous p.Gly3=", ReadAlignment::Ambiguity);
    sub("reverse strand missense", reverse, 6, 'A', "rev: missense p.Gly3Ser");
    sub("reverse strand nonsense", reverse, 11, 'A', "rev: nonsense p.Trp4*");
    sub("across the origin, past it", wrap, 6, 'A', "wrap: missense p.Gly3Ser");
    sub("across the origin, before it", wrap, 2, 'C', "wrap: start lost p.Met1?");
    sub("partial start counts from codon_start", partial, 4, 'A', "part: missense p.Gly2Ser");
    sub("partial start has no start codon", partial, 1, 'T', "part: nonsense p.Lys1*");
    sub("base before codon_start", partial, 0, 'G', "");
    // Position 105 lies inside the misc_feature at 100..110, so this also shows that a feature
    // which is not coding gives no consequence.
    sub("outside coding features", Layout {QString(), 105, false}, 0, 'G', "");

    // Adds a row that inserts bases after a map position. As in the substitutions, they are
    // written on the map's strand.
    const auto ins = [](const char *name, int after, const QByteArray &bases,
                        const char *expected) {
        QTest::newRow(name) << int(ReadAlignment::Insertion) << after << QByteArray("-") << bases
                            << QString::fromLatin1(expected);
    };
    ins("frameshift insertion", positionOf(forward, 9), "T",
        "fwd: frameshift p.Trp4fs; mito: frameshift p.Trp4fs");
    ins("in-frame insertion between codons", positionOf(forward, 11), "GGA",
        "fwd: in-frame insertion p.Trp4_Leu5insGly; mito: in-frame insertion p.Trp4_Leu5insGly");
    ins("insertion of a stop", positionOf(forward, 11), "TAG",
        "fwd: in-frame insertion p.Trp4_Leu5ins*; mito: in-frame insertion p.Trp4_Leu5ins*");
    // Map position 61 is reading offset 20, so the new base falls between offsets 19 and 20 and
    // reads as T. Codon 7 becomes CCT, still Pro, and the first residue to change is Gly8.
    ins("reverse strand frameshift", positionOf(reverse, 20), "A", "rev: frameshift p.Gly8fs");
    // GGA before GGC: the inserted Gly is named after the last Gly, as the protein reads.
    ins("in-frame insertion at the origin", 120, "GGA",
        "wrap: in-frame insertion p.Gly3_Trp4insGly");
    // 50 is 16 * 3 + 2, so the frame shifts. The inserted bases start right after codon 7, and
    // codon 8 becomes CCC in place of GGG.
    ins("fifty bases, not a multiple of three", positionOf(forward, 20), QByteArray(50, 'C'),
        "fwd: frameshift p.Gly8fs; mito: frameshift p.Gly8fs");

    // Adds a row that deletes length bases from map position from upwards. The modulo lets the
    // deleted bases run over the origin.
    const auto del = [](const char *name, int from, int length, const char *expected) {
        QByteArray bases;
        for (int k = 0; k < length; ++k)
            bases += mapBases().at((from - 1 + k) % mapLength);
        QTest::newRow(name) << int(ReadAlignment::Deletion) << from << bases << QByteArray("-")
                            << QString::fromLatin1(expected);
    };
    del("frameshift deletion", positionOf(forward, 15), 1,
        "fwd: frameshift p.Lys6fs; mito: frameshift p.Lys6fs");
    del("in-frame deletion of a codon", positionOf(forward, 15), 3,
        "fwd: in-frame deletion p.Lys6del; mito: in-frame deletion p.Lys6del");
    del("in-frame deletion of two codons", positionOf(forward, 15), 6,
        "fwd: in-frame deletion p.Lys6_Pro7del; mito: in-frame deletion p.Lys6_Pro7del");
    // Takes the last two bases of AAA and the first of CCC. What is left joins to ACC, so Thr
    // stands in for Lys and Pro.
    del("in-frame deletion across codons", positionOf(forward, 16), 3,
        "fwd: in-frame deletion p.Lys6_Pro7delinsThr; mito: in-frame deletion "
        "p.Lys6_Pro7delinsThr");
    // Removes positions 120 and 1, offsets 5 and 6 of wrap. Codon 2 becomes AAG, still Lys, so the
    // shift is named from Gly3.
    del("deletion across the origin", 120, 2, "wrap: frameshift p.Gly3fs");
    // from is the lowest map position, which on this strand is the last base in reading order: 61
    // to 63 are offsets 20 down to 18, codon 7.
    del("reverse strand in-frame deletion", positionOf(reverse, 20), 3,
        "rev: in-frame deletion p.Pro7del");
}

void TestCodingConsequence::consequences()
{
    QFETCH(int, kind);
    QFETCH(int, refPos);
    QFETCH(QByteArray, refBases);
    QFETCH(QByteArray, readBases);
    QFETCH(QString, expected);
    // The kind travels through the table as an int and is cast back here.
    ReadAlignment::Difference d;
    d.kind = ReadAlignment::Kind(kind);
    d.refPos = refPos;
    d.refBases = refBases;
    d.readBases = readBases;
    QCOMPARE(CodingConsequence::describe(CodingConsequence::of(mReference, d)), expected);
}

// A CDS whose first codon is no start codon of its table (a feature annotated from an ORF of a
// fragment): a change there is named as at any codon, never "start lost".
void TestCodingConsequence::firstCodonThatIsNoStart()
{
    // Positions 4 to 15 read AAA GGC TGG TAA, so the changes below at 4 and 6 hit the first and
    // third base of codon 1.
    const QByteArray text = "LOCUS       frag   30 bp    DNA     linear SYN 01-JAN-2000\n"
                            "FEATURES             Location/Qualifiers\n"
                            "     CDS             4..15\n"
                            "                     /gene=\"frag\"\n"
                            "                     /transl_table=5\n"
                            "ORIGIN\n"
                            "        1 cccaaaggctggtaaccccccccccccccc\n//\n";
    QString error;
    const Reference reference =
        Reference::fromBytes(text, QString(), QStringLiteral("f.gb"), &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));
    // Builds a substitution at a position counted from 1, taking the replaced base from the
    // reference so that the two cannot disagree.
    const auto consequence = [&](int position, char read) {
        ReadAlignment::Difference d;
        d.kind = ReadAlignment::Substitution;
        d.refPos = position;
        d.refBases = QByteArray(1, reference.bases().at(position - 1));
        d.readBases = QByteArray(1, read);
        return CodingConsequence::describe(CodingConsequence::of(reference, d));
    };
    // The three calls turn AAA into TAA, AAC and AAG: a stop, Asn and again Lys.
    QCOMPARE(consequence(4, 'T'), QStringLiteral("frag: nonsense p.Lys1*"));
    QCOMPARE(consequence(6, 'C'), QStringLiteral("frag: missense p.Lys1Asn"));
    QCOMPARE(consequence(6, 'G'), QStringLiteral("frag: synonymous p.Lys1="));
}

QTEST_GUILESS_MAIN(TestCodingConsequence)
#include "tst_codingconsequence.moc"
