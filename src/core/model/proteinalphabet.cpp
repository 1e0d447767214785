#include "proteinalphabet.h"

ProteinAlphabet *ProteinAlphabet::mInstance = nullptr;

ProteinAlphabet::ProteinAlphabet()
{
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
    const auto found = code.constFind(codon);
    return found == code.constEnd() ? '?' : static_cast<char>(found.value());
}
