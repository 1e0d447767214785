/*
 * Turns codons into amino-acid letters, and letters into names, by two separate routes. One is a
 * single object, built on first use, whose constructor fills a name hash and a codon hash; name(),
 * shortName() and codonToAA() reach them through i(). The other is a constant list of numbered
 * genetic codes that translate() and knowsTable() read without that object. The routes mark their
 * results differently: codonToAA() gives '.' for a stop and '?' for a codon it cannot find, while
 * translate() gives '*' and 'X'.
 */
#include "proteinalphabet.h"

ProteinAlphabet *ProteinAlphabet::mInstance = nullptr;

ProteinAlphabet::ProteinAlphabet()
{
    // The first string of a pair is what name() returns, the second what shortName() returns. The
    // stop is keyed as '.', like in the codon hash, so the '*' of translate() has no entry here.
    mNames = {
        {'A', {QStringLiteral("Ala"), QStringLiteral("Alanine")}},
        {'C', {QStringLiteral("Cys"), QStringLiteral("Cysteine")}},
        {'D', {QStringLiteral("Asp"), QStringLiteral("Aspartic Acid")}},
        {'E', {QStringLiteral("Glu"), QStringLiteral("Glutamic Acid")}},
        {'F', {QStringLiteral("Phe"), QStringLiteral("Phenylalanine")}},
        {'G', {QStringLiteral("Gly"), QStringLiteral("Glycine")}},
        {'H', {QStringLiteral("His"), QStringLiteral("Histidine")}},
        {'I', {QStringLiteral("Ile"), QStringLiteral("Isoleucine")}},
        {'K', {QStringLiteral("Lys"), QStringLiteral("Lysine")}},
        {'L', {QStringLiteral("Leu"), QStringLiteral("Leucine")}},
        {'M', {QStringLiteral("Met"), QStringLiteral("Methionine")}},
        {'N', {QStringLiteral("Asn"), QStringLiteral("Asparagine")}},
        {'P', {QStringLiteral("Pro"), QStringLiteral("Proline")}},
        {'Q', {QStringLiteral("Gln"), QStringLiteral("Glutamine")}},
        {'R', {QStringLiteral("Arg"), QStringLiteral("Arginine")}},
        {'S', {QStringLiteral("Ser"), QStringLiteral("Serine")}},
        {'T', {QStringLiteral("Thr"), QStringLiteral("Threonine")}},
        {'V', {QStringLiteral("Val"), QStringLiteral("Valine")}},
        {'W', {QStringLiteral("Trp"), QStringLiteral("Tryptophan")}},
        {'Y', {QStringLiteral("Tyr"), QStringLiteral("Tyrosine")}},
        {'.', {QStringLiteral("Stop"), QStringLiteral("Stop")}},
    };

    // The standard genetic code with the bases in the order T, C, A, G for the
    // first, second and third codon positions; '.' is the stop.
    static const char bases[] = "TCAG";
    static const char aminoAcids[] =
        "FFLLSSSSYY..CC.WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
    // The index moves on once per codon with the third base changing fastest, so the loop nesting
    // must match the order of the letters: TTT takes letter 0, TTC letter 1 and ATG letter 2*16 +
    // 0*4 + 3 = 35, an M.
    int index = 0;
    for (int first = 0; first < 4; ++first) {
        for (int second = 0; second < 4; ++second) {
            for (int third = 0; third < 4; ++third) {
                const char codon[3] = {bases[first], bases[second], bases[third]};
                mGeneticCode.insert(QByteArray(codon, 3),
                                    static_cast<unsigned char>(aminoAcids[index++]));
            }
        }
    }
}

ProteinAlphabet *ProteinAlphabet::i()
{
    if (!mInstance)
        mInstance = new ProteinAlphabet;
    return mInstance;
}

QString ProteinAlphabet::name(unsigned char code)
{
    return i()->mNames.value(code).first;
}

QString ProteinAlphabet::shortName(unsigned char code)
{
    return i()->mNames.value(code).second;
}

char ProteinAlphabet::codonToAA(const QByteArray &codon)
{
    const auto &code = i()->mGeneticCode;
    // The key must match exactly, so a codon in lower case, spelled with U or shorter than three
    // letters is not found.
    const auto found = code.constFind(codon);
    return found == code.constEnd() ? '?' : static_cast<char>(found.value());
}

namespace {

// The NCBI genetic codes, codons in the order T, C, A, G of the first, second and third base;
// starts are the codons each table lets begin a protein.
struct GeneticCodeTable
{
    int number;
    const char *aminoAcids;
    // Codons parted by one space, with none at the end; translate() steps through the string by
    // that spacing.
    const char *starts;
};

// Table 1 has to stay the first entry because geneticCode() falls back on it.
const GeneticCodeTable geneticCodes[] = {
    {1, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "TTG CTG ATG"},
    {2, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG", "ATT ATC ATA ATG GTG"},
    {3, "FFLLSSSSYY**CCWWTTTTPPPPHHQQRRRRIIMMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "ATA ATG GTG"},
    {4, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "TTA TTG CTG ATT ATC ATA ATG GTG"},
    {5, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSSSVVVVAAAADDEEGGGG",
     "TTG ATT ATC ATA ATG GTG"},
    {6, "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "ATG"},
    {9, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG", "ATG GTG"},
    {10, "FFLLSSSSYY**CCCWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "ATG"},
    {11, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "TTG CTG ATT ATC ATA ATG GTG"},
    {12, "FFLLSSSSYY**CC*WLLLSPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "CTG ATG"},
    {13, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSGGVVVVAAAADDEEGGGG", "TTG ATA ATG GTG"},
    {14, "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG", "ATG"},
    {16, "FFLLSSSSYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "ATG"},
    {21, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNNKSSSSVVVVAAAADDEEGGGG", "ATG GTG"},
    {22, "FFLLSS*SYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "ATG"},
    {23, "FF*LSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "ATT ATG GTG"},
    {24, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG", "TTG CTG ATG GTG"},
    {25, "FFLLSSSSYY**CCGWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "TTG ATG GTG"},
    {26, "FFLLSSSSYY**CC*WLLLAPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "CTG ATG"},
    {29, "FFLLSSSSYYYYCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "ATG"},
    {30, "FFLLSSSSYYEECC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG", "ATG"},
    {33, "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG", "TTG CTG ATG GTG"},
};

const GeneticCodeTable &geneticCode(int table)
{
    for (const GeneticCodeTable &code : geneticCodes) {
        if (code.number == table)
            return code;
    }
    return geneticCodes[0];
}

// The base's place in the order T, C, A, G, used as a base-4 digit of the codon index; -1 for
// lower case, U and ambiguity codes.
int baseOrder(char base)
{
    switch (base) {
    case 'T':
        return 0;
    case 'C':
        return 1;
    case 'A':
        return 2;
    case 'G':
        return 3;
    default:
        return -1;
    }
}

} // namespace

char ProteinAlphabet::translate(const char *codon, int table, bool first)
{
    const int a = baseOrder(codon[0]);
    const int b = baseOrder(codon[1]);
    const int c = baseOrder(codon[2]);
    // This has to come before the lookup, since a -1 would spoil the index into the 64 letters.
    if (a < 0 || b < 0 || c < 0)
        return 'X';
    const GeneticCodeTable &code = geneticCode(table);
    if (first) {
        // Each step skips a codon and its space; after the last codon start[3] is the terminating
        // null, so a step of 3 lands on it and ends the loop.
        for (const char *start = code.starts; *start; start += start[3] ? 4 : 3) {
            if (start[0] == codon[0] && start[1] == codon[1] && start[2] == codon[2])
                return 'M';
        }
    }
    // In table 12, CTG has index 1*16 + 0*4 + 3 = 19 and gives S here, but M from the loop above
    // when first is set.
    return code.aminoAcids[a * 16 + b * 4 + c];
}

bool ProteinAlphabet::knowsTable(int table)
{
    // An unknown number such as 7 gets the entry of table 1, whose number differs from it, so the
    // comparison fails.
    return geneticCode(table).number == table;
}
