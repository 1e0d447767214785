/*
 * Checks the complement table, the base names and the G/C test one character at a time, then
 * checks what Sequence makes of them in its name forms, complement() and revert(). Where a slot
 * has a partner ending in _data, Qt Test runs that partner first and calls the slot once per row,
 * handing values over by column name, so names and types in the two must agree. Slots share no
 * state and can run alone.
 */
#include "nucleotidalphabet.h"
#include "sequence.h"

#include <QtTest>

#include <map>

class TestNucleotidAlphabet : public QObject
{
    Q_OBJECT

private slots:
    void complementOfEveryByte();
    void complementOfQChar_data();
    void complementOfQChar();
    void names_data();
    void names();
    void isGorC_data();
    void isGorC();
    void nameForms_data();
    void nameForms();
    void complementOfSequence();
    void complementOfProteinIsRefused();
    void revertTwiceRestores();
    void revertOfUracilDoesNotRestore();
    void revertOfProteinRunsTheTable();
};

// Sets up the full expected table and compares all 256 byte values with it, so an entry that gains
// or loses a complement by accident fails even if no other test names that byte.
void TestNucleotidAlphabet::complementOfEveryByte()
{
    // Every pair of the table; every other byte, 122 and above included, gives '?'.
    std::map<int, char> pairs = {
        {'A', 'T'}, {'a', 't'}, {'C', 'G'}, {'c', 'g'}, {'G', 'C'}, {'g', 'c'},
        {'T', 'A'}, {'t', 'a'}, {'U', 'A'}, {'u', 'a'}, {'-', '-'}, {'.', '.'},
    };
    // Each ambiguity code pairs with the code of the complementary bases.
    for (const QByteArray codes :
         {"RY", "YR", "KM", "MK", "BV", "VB", "DH", "HD", "SS", "WW", "NN"}) {
        // Each string maps its first letter to its second, one way only: "RY" gives R to Y, and Y
        // to R needs "YR".
        pairs[codes[0]] = codes[1];
        // Moves both letters to lower case by their distance from 'A', so "RY" also adds r to y.
        // Case is kept by the complement.
        pairs[codes[0] - 'A' + 'a'] = char(codes[1] - 'A' + 'a');
    }
    // 12 entries written out plus 11 codes in two cases make 34. A repeated key would overwrite
    // silently in the map, and this count would expose it.
    QCOMPARE(int(pairs.size()), 34);
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int code = 0; code < 256; ++code) {
        const auto found = pairs.find(code);
        const char expected = found == pairs.end() ? '?' : found->second;
        QVERIFY2(NucleotidAlphabet::complement(static_cast<unsigned char>(code)) ==
                     static_cast<unsigned char>(expected),
                 qPrintable(QStringLiteral("code %1").arg(code)));
    }
}

void TestNucleotidAlphabet::complementOfQChar_data()
{
    QTest::addColumn<QChar>("in");
    QTest::addColumn<QChar>("out");
    QTest::newRow("A") << QChar('A') << QChar('T');
    QTest::newRow("u") << QChar('u') << QChar('a');
    QTest::newRow("R") << QChar('R') << QChar('Y');
    QTest::newRow("b") << QChar('b') << QChar('v');
    QTest::newRow("S stays") << QChar('S') << QChar('S');
    QTest::newRow("X") << QChar('X') << QChar('?');
    QTest::newRow("z") << QChar('z') << QChar('?');
    // 200 fits in one byte but is -56 as a signed char, so this row covers the upper half of the
    // table, where a signed index would go below zero.
    QTest::newRow("Latin-1 200") << QChar(200) << QChar('?');
    // U+0141 would truncate to 'A' (0x41) if the high byte were dropped.
    QTest::newRow("above U+00FF") << QChar(0x0141) << QChar('?');
}

void TestNucleotidAlphabet::complementOfQChar()
{
    QFETCH(QChar, in);
    QFETCH(QChar, out);
    QCOMPARE(NucleotidAlphabet::complement(in), out);
}

void TestNucleotidAlphabet::names_data()
{
    QTest::addColumn<char>("code");
    QTest::addColumn<QString>("name");
    const QList<QPair<char, QString>> table = {
        {'-', "gap"},      {'.', "gap"},         {'A', "Adenine"},  {'B', "C or G or T"},
        {'C', "Cytosine"}, {'D', "A or G or T"}, {'G', "Guanine"},  {'H', "A or C or T"},
        {'K', "G or T"},   {'M', "A or C"},      {'N', "any base"}, {'R', "A or G"},
        {'S', "G or C"},   {'T', "Thymine"},     {'U', "Uracil"},   {'V', "A or C or G"},
        {'W', "A or T"},   {'Y', "C or T"},
    };
    // newRow() takes a C string, so the single character is wrapped in a one-byte array to serve
    // as the row's tag.
    for (const auto &entry : table)
        QTest::newRow(QByteArray(1, entry.first).constData()) << entry.first << entry.second;
    // Names exist for the upper-case codes only, although complement() accepts both cases.
    QTest::newRow("lower case has none") << 'a' << QString();
    QTest::newRow("X has none") << 'X' << QString();
    QTest::newRow("NUL has none") << '\0' << QString();
}

void TestNucleotidAlphabet::names()
{
    QFETCH(char, code);
    QFETCH(QString, name);
    const QString got = NucleotidAlphabet::name(static_cast<unsigned char>(code));
    QCOMPARE(got, name);
    // QString treats null and empty as equal, so the comparison above cannot tell them apart. This
    // one requires a code without a name to give a null string.
    QCOMPARE(got.isNull(), name.isNull());
}

void TestNucleotidAlphabet::isGorC_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("gc");
    QTest::newRow("G") << QChar('G') << true;
    QTest::newRow("g") << QChar('g') << true;
    QTest::newRow("C") << QChar('C') << true;
    QTest::newRow("c") << QChar('c') << true;
    // S stands for G or C, yet it is not counted: the test is for the letters G and C themselves.
    QTest::newRow("S") << QChar('S') << false;
    QTest::newRow("A") << QChar('A') << false;
    // The low byte of U+0147 is 0x47, the letter 'G', so dropping the high byte would wrongly give
    // true.
    QTest::newRow("U+0147") << QChar(0x0147) << false;
}

void TestNucleotidAlphabet::isGorC()
{
    QFETCH(QChar, c);
    QFETCH(bool, gc);
    QCOMPARE(NucleotidAlphabet::isGorC(c), gc);
    // The char form is checked for ASCII only. Narrowing U+0147 to char would turn it into 'G' and
    // contradict the expected false.
    if (c.unicode() < 0x80)
        QCOMPARE(NucleotidAlphabet::isGorC(char(c.unicode())), gc);
}

void TestNucleotidAlphabet::nameForms_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("dna AG") << QByteArray("AG") << int(Sequence::Dna) << "AdenineGuanine";
    // 'a' has no name and adds nothing to the text, so the output can describe fewer bases than
    // the sequence holds.
    QTest::newRow("lower case vanishes") << QByteArray("aG") << int(Sequence::Dna) << "Guanine";
    QTest::newRow("rna U") << QByteArray("U-") << int(Sequence::Rna) << "Uracilgap";
}

void TestNucleotidAlphabet::nameForms()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, type);
    QFETCH(QString, text);
    const Sequence s(bytes, Sequence::Forward, Sequence::Type(type));
    // Nucleotides have a single name each, so both name formats must give the same text.
    QCOMPARE(s.toString(Sequence::ThreeLetter), text);
    QCOMPARE(s.toString(Sequence::FullName), text);
}

// complement() swaps each base in place and leaves the order alone: ACGU becomes TGCA, where a
// reversed result would read ACGT. Type, strand and name carry over, so the result is still Rna
// although its first base is now T.
void TestNucleotidAlphabet::complementOfSequence()
{
    Sequence rna(QByteArray("ACGU"), Sequence::Reverse, Sequence::Rna);
    rna.setName(QStringLiteral("r"));
    const Sequence c = rna.complement();
    QCOMPARE(c.byteArray(), QByteArray("TGCA"));
    QCOMPARE(c.type(), Sequence::Rna);
    QCOMPARE(c.strand(), Sequence::Reverse);
    QCOMPARE(c.name(), QStringLiteral("r"));
}

void TestNucleotidAlphabet::complementOfProteinIsRefused()
{
    Sequence protein(QByteArray("MA"), Sequence::Reverse, Sequence::Protein);
    protein.setName(QStringLiteral("p"));
    // The expected warning must be registered before the call that prints it. The test also fails
    // if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "cannot complement a protein");
    const Sequence c = protein.complement();
    QCOMPARE(c.length(), 0);
    // The refusal returns what looks like a default sequence: the source's Protein type, Reverse
    // strand and name are all gone.
    QCOMPARE(c.type(), Sequence::Dna);
    QCOMPARE(c.strand(), Sequence::Forward);
    QVERIFY(c.name().isNull());
}

void TestNucleotidAlphabet::revertTwiceRestores()
{
    // AACG differs from its own reverse complement. ACGT would read the same after revert() and
    // prove nothing.
    Sequence s("AACG");
    s.setName(QStringLiteral("n"));
    s.revert();
    // revert() changes the object itself: AACG read backwards is GCAA, whose complement is CGTT,
    // and the strand flips with it.
    QCOMPARE(s.byteArray(), QByteArray("CGTT"));
    QCOMPARE(s.strand(), Sequence::Reverse);
    s.revert();
    QCOMPARE(s.byteArray(), QByteArray("AACG"));
    QCOMPARE(s.strand(), Sequence::Forward);
    QCOMPARE(s.name(), QStringLiteral("n"));

    // A strand number that is neither Forward nor Reverse ends up as Forward.
    Sequence odd(QByteArray("A"), Sequence::Strand(7), Sequence::Dna);
    odd.revert();
    QCOMPARE(odd.strand(), Sequence::Forward);
}

// U and T both complement to A, but A goes back to T only, so U becomes A and then T. Two reverts
// restore a sequence only if it has no U.
void TestNucleotidAlphabet::revertOfUracilDoesNotRestore()
{
    Sequence s("U");
    s.revert();
    QCOMPARE(s.byteArray(), QByteArray("A"));
    s.revert();
    QCOMPARE(s.byteArray(), QByteArray("T"));
}

// Unlike complement(), revert() does not refuse a protein. LA is reversed to AL, then A gives T
// and L, which has no complement, gives '?'. The type stays Protein.
void TestNucleotidAlphabet::revertOfProteinRunsTheTable()
{
    Sequence protein(QByteArray("LA"), Sequence::Forward, Sequence::Protein);
    protein.revert();
    QCOMPARE(protein.byteArray(), QByteArray("T?"));
    QCOMPARE(protein.type(), Sequence::Protein);
}

// The guiless main needs no display. The .moc include below it is required because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestNucleotidAlphabet)
#include "tst_nucleotidalphabet.moc"
