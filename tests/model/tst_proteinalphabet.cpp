/*
 * Checks the codon table and the amino acid names directly, then through Sequence::translate() and
 * the name forms of a protein. One shared table of codons feeds both the lookup rows and the test
 * that counts them, so the two cannot drift apart. Codons outside that table must give '?', and
 * translate() shows the same marker inside its result. The last tests fix which attributes survive
 * a translation and what a refused one returns.
 */
#include "proteinalphabet.h"
#include "sequence.h"

#include <QtTest>

class TestProteinAlphabet : public QObject
{
    Q_OBJECT

private slots:
    void geneticCode_data();
    void geneticCode();
    void everyCodonIsCovered();
    void codonsWithoutEntry_data();
    void codonsWithoutEntry();
    void names_data();
    void names();
    void translate_data();
    void translate();
    void translateKeepsNameNotStrand();
    void translateOfProteinIsRefused();
    void proteinNameForms();
};

namespace {

// The standard genetic code (NCBI table 1), listed by amino acid.
const QList<QPair<char, QList<QByteArray>>> &codonsByAminoAcid()
{
    // Built on the first call and kept for the life of the program, which is why a reference to it
    // can be returned. '.' marks the three stop codons and is handled like an amino acid letter
    // throughout these tests.
    static const QList<QPair<char, QList<QByteArray>>> table = {
        {'A', {"GCT", "GCC", "GCA", "GCG"}},
        {'R', {"CGT", "CGC", "CGA", "CGG", "AGA", "AGG"}},
        {'N', {"AAT", "AAC"}},
        {'D', {"GAT", "GAC"}},
        {'C', {"TGT", "TGC"}},
        {'Q', {"CAA", "CAG"}},
        {'E', {"GAA", "GAG"}},
        {'G', {"GGT", "GGC", "GGA", "GGG"}},
        {'H', {"CAT", "CAC"}},
        {'I', {"ATT", "ATC", "ATA"}},
        {'L', {"TTA", "TTG", "CTT", "CTC", "CTA", "CTG"}},
        {'K', {"AAA", "AAG"}},
        {'M', {"ATG"}},
        {'F', {"TTT", "TTC"}},
        {'P', {"CCT", "CCC", "CCA", "CCG"}},
        {'S', {"TCT", "TCC", "TCA", "TCG", "AGT", "AGC"}},
        {'T', {"ACT", "ACC", "ACA", "ACG"}},
        {'W', {"TGG"}},
        {'Y', {"TAT", "TAC"}},
        {'V', {"GTT", "GTC", "GTA", "GTG"}},
        {'.', {"TAA", "TAG", "TGA"}},
    };
    return table;
}

} // namespace

void TestProteinAlphabet::geneticCode_data()
{
    QTest::addColumn<QByteArray>("codon");
    QTest::addColumn<char>("aminoAcid");
    for (const auto &entry : codonsByAminoAcid()) {
        // Each codon becomes a row of its own, tagged with its three letters, so a failure names
        // the codon directly.
        for (const QByteArray &codon : entry.second)
            QTest::newRow(codon.constData()) << codon << entry.first;
    }
}

void TestProteinAlphabet::geneticCode()
{
    QFETCH(QByteArray, codon);
    QFETCH(char, aminoAcid);
    QCOMPARE(ProteinAlphabet::codonToAA(codon), aminoAcid);
}

// Guards the expected table itself. Three positions with four bases each give 4 * 4 * 4 = 64
// codons, and the set drops duplicates, so a codon left out or listed twice brings the size below
// 64.
void TestProteinAlphabet::everyCodonIsCovered()
{
    QSet<QByteArray> listed;
    for (const auto &entry : codonsByAminoAcid()) {
        for (const QByteArray &codon : entry.second)
            listed.insert(codon);
    }
    // Only distinct strings are counted, not their letters. A codon mistyped into a new string
    // still counts, and it is geneticCode() that fails for it.
    QCOMPARE(listed.size(), 64);
}

// The lookup is exact: three bytes, upper case, with T rather than U. Each row breaks one of these
// conditions.
void TestProteinAlphabet::codonsWithoutEntry_data()
{
    QTest::addColumn<QByteArray>("codon");
    QTest::newRow("lower case") << QByteArray("atg");
    // U is not read as T, so AUG finds nothing although ATG gives M.
    QTest::newRow("uracil") << QByteArray("AUG");
    QTest::newRow("ambiguity") << QByteArray("ATN");
    QTest::newRow("gap") << QByteArray("AT-");
    // The first three bytes are a valid codon, so this row shows that a longer input is not cut
    // down to fit.
    QTest::newRow("four bytes") << QByteArray("ATGC");
    QTest::newRow("two bytes") << QByteArray("AT");
    QTest::newRow("empty") << QByteArray();
}

void TestProteinAlphabet::codonsWithoutEntry()
{
    QFETCH(QByteArray, codon);
    // '?' means no entry and must stay distinct from '.', which means stop.
    QCOMPARE(ProteinAlphabet::codonToAA(codon), '?');
}

void TestProteinAlphabet::names_data()
{
    QTest::addColumn<char>("code");
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<QString>("fullName");
    // The columns are the code, the three-letter form and the full name. Stop has the same word in
    // both forms.
    const QList<std::tuple<char, QString, QString>> table = {
        {'A', "Ala", "Alanine"},       {'C', "Cys", "Cysteine"},      {'D', "Asp", "Aspartic Acid"},
        {'E', "Glu", "Glutamic Acid"}, {'F', "Phe", "Phenylalanine"}, {'G', "Gly", "Glycine"},
        {'H', "His", "Histidine"},     {'I', "Ile", "Isoleucine"},    {'K', "Lys", "Lysine"},
        {'L', "Leu", "Leucine"},       {'M', "Met", "Methionine"},    {'N', "Asn", "Asparagine"},
        {'P', "Pro", "Proline"},       {'Q', "Gln", "Glutamine"},     {'R', "Arg", "Arginine"},
        {'S', "Ser", "Serine"},        {'T', "Thr", "Threonine"},     {'V', "Val", "Valine"},
        {'W', "Trp", "Tryptophan"},    {'Y', "Tyr", "Tyrosine"},      {'.', "Stop", "Stop"},
    };
    for (const auto &[code, abbreviation, fullName] : table)
        QTest::newRow(QByteArray(1, code).constData()) << code << abbreviation << fullName;
    QTest::newRow("X") << 'X' << QString() << QString();
    // Stop is written '.' here, so the '*' often used for it elsewhere has no name.
    QTest::newRow("*") << '*' << QString() << QString();
    QTest::newRow("a") << 'a' << QString() << QString();
}

void TestProteinAlphabet::names()
{
    QFETCH(char, code);
    QFETCH(QString, abbreviation);
    QFETCH(QString, fullName);
    const auto byte = static_cast<unsigned char>(code);
    // name() gives the three-letter form and shortName() the full one, for example "Ala" and
    // "Alanine" for 'A'. Callers must choose by this result and not by the method names.
    QCOMPARE(ProteinAlphabet::name(byte), abbreviation);
    QCOMPARE(ProteinAlphabet::shortName(byte), fullName);
    // A missing name must be null and not just empty, which the string comparison above would let
    // pass.
    QCOMPARE(ProteinAlphabet::name(byte).isNull(), abbreviation.isNull());
}

// The frame sets how many leading bases are skipped before reading in threes, and a tail of one or
// two bases is dropped. ATGGCCTAA reads ATG GCC TAA in frame 1, TGG CCT in frame 2 with AA left
// over, and GGC CTA in frame 3 with A left over.
void TestProteinAlphabet::translate_data()
{
    QTest::addColumn<QByteArray>("bases");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QByteArray>("protein");
    QTest::newRow("frame 1") << QByteArray("ATGGCCTAA") << int(Sequence::FrameOne)
                             << QByteArray("MA.");
    QTest::newRow("frame 2") << QByteArray("ATGGCCTAA") << int(Sequence::FrameTwo)
                             << QByteArray("WP");
    QTest::newRow("frame 3") << QByteArray("ATGGCCTAA") << int(Sequence::FrameThree)
                             << QByteArray("GL");
    // A number outside the three frames falls back to the first one. Used as an offset, 5 would
    // leave a single base and give an empty protein.
    QTest::newRow("other frame is frame 1") << QByteArray("ATGGCC") << 5 << QByteArray("MA");
    // TGA is written as '.' and reading goes on to ATG, so a caller who wants one open reading
    // frame must cut at '.' itself.
    QTest::newRow("stop does not end")
        << QByteArray("TGAATG") << int(Sequence::FrameOne) << QByteArray(".M");
    QTest::newRow("two bytes") << QByteArray("AT") << int(Sequence::FrameOne) << QByteArray();
    // Three bases are enough for frame 1, but frame 2 skips the first and leaves only AT.
    QTest::newRow("two-byte tail after offset")
        << QByteArray("AAT") << int(Sequence::FrameTwo) << QByteArray();
    // translate() neither raises case nor turns U into T. Each unknown codon still yields one '?',
    // so later residues keep their positions.
    QTest::newRow("lower case and U")
        << QByteArray("atgAUG") << int(Sequence::FrameOne) << QByteArray("??");
}

void TestProteinAlphabet::translate()
{
    QFETCH(QByteArray, bases);
    QFETCH(int, frame);
    QFETCH(QByteArray, protein);
    const Sequence result = Sequence(bases).translate(Sequence::ReadFame(frame));
    QCOMPARE(result.byteArray(), protein);
    // Checked for the empty results too: too few bases still give a Protein, unlike a refused
    // translation, which gives Dna.
    QCOMPARE(result.type(), Sequence::Protein);
}

// The bases are read as stored even on the Reverse strand. Taking the reverse complement first
// would give GGCCAT and so "GH" instead of "MA". The result is marked Forward but keeps the name.
void TestProteinAlphabet::translateKeepsNameNotStrand()
{
    Sequence s(QByteArray("ATGGCC"), Sequence::Reverse, Sequence::Dna);
    s.setName(QStringLiteral("read"));
    const Sequence protein = s.translate(Sequence::FrameOne);
    QCOMPARE(protein.byteArray(), QByteArray("MA"));
    QCOMPARE(protein.strand(), Sequence::Forward);
    QCOMPARE(protein.name(), QStringLiteral("read"));
}

void TestProteinAlphabet::translateOfProteinIsRefused()
{
    const Sequence protein = Sequence("ATGGCC").translate();
    // Registered after the first translate(), which must succeed silently, and before the second,
    // which must warn.
    QTest::ignoreMessage(QtWarningMsg, "cannot translate a protein");
    const Sequence again = protein.translate();
    QCOMPARE(again.length(), 0);
    QCOMPARE(again.type(), Sequence::Dna);
    QVERIFY(again.name().isNull());
}

void TestProteinAlphabet::proteinNameForms()
{
    // 'x' has no name, so it vanishes from both name forms, while the one-letter form shows it
    // unchanged.
    const Sequence protein(QByteArray("MA.x"), Sequence::Forward, Sequence::Protein);
    QCOMPARE(protein.toString(Sequence::ThreeLetter), QStringLiteral("MetAlaStop"));
    QCOMPARE(protein.toString(Sequence::FullName), QStringLiteral("MethionineAlanineStop"));
    QCOMPARE(protein.toString(Sequence::OneLetter), QStringLiteral("MA.x"));
}

QTEST_GUILESS_MAIN(TestProteinAlphabet)
#include "tst_proteinalphabet.moc"
