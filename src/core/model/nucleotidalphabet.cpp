#include "nucleotidalphabet.h"

#include <array>

NucleotidAlphabet *NucleotidAlphabet::mInstance = nullptr;

namespace {
// The table covers the codes up to 'y'; everything above complements to '?'.
constexpr int complementTableSize = 122;
} // namespace

NucleotidAlphabet::NucleotidAlphabet()
{
    mNames = {
        {'-', QStringLiteral("gap")},      {'.', QStringLiteral("gap")},
        {'A', QStringLiteral("Adenine")},  {'B', QStringLiteral("C or G or T")},
        {'C', QStringLiteral("Cytosine")}, {'D', QStringLiteral("A or G or T")},
        {'G', QStringLiteral("Guanine")},  {'H', QStringLiteral("A or C or T")},
        {'K', QStringLiteral("G or T")},   {'M', QStringLiteral("A or C")},
        {'N', QStringLiteral("any base")}, {'R', QStringLiteral("A or G")},
        {'S', QStringLiteral("G or C")},   {'T', QStringLiteral("Thymine")},
        {'U', QStringLiteral("Uracil")},   {'V', QStringLiteral("A or C or G")},
        {'W', QStringLiteral("A or T")},   {'Y', QStringLiteral("C or T")},
    };

    // Filled in a plain array first: writing through QVector's detaching operator[] here
    // trips a false stringop-overflow warning of GCC 12 in sanitizer builds.
    std::array<unsigned char, complementTableSize> table;
    table.fill('?');
    const auto pair = [&table](unsigned char code, unsigned char other) { table[code] = other; };
    pair('A', 'T');
    pair('a', 't');
    pair('C', 'G');
    pair('c', 'g');
    pair('G', 'C');
    pair('g', 'c');
    pair('T', 'A');
    pair('t', 'a');
    pair('U', 'A');
    pair('u', 'a');
    // Each ambiguity code takes the code of the complementary set of bases: R (A or G) pairs
    // with Y (C or T), and the codes whose set is its own complement (S, W, N) keep their letter.
    for (const auto &codes : {"RY", "YR", "KM", "MK", "BV", "VB", "DH", "HD", "SS", "WW", "NN"}) {
        const auto code = static_cast<unsigned char>(codes[0]);
        const auto other = static_cast<unsigned char>(codes[1]);
        pair(code, other);
        pair(static_cast<unsigned char>(code - 'A' + 'a'),
             static_cast<unsigned char>(other - 'A' + 'a'));
    }
    pair('-', '-');
    pair('.', '.');
    mComplements = QVector<unsigned char>(table.begin(), table.end());
}

NucleotidAlphabet *NucleotidAlphabet::i()
{
    if (!mInstance)
        mInstance = new NucleotidAlphabet;
    return mInstance;
}

QString NucleotidAlphabet::name(unsigned char code)
{
    return i()->mNames.value(code);
}

unsigned char NucleotidAlphabet::complement(unsigned char code)
{
    const QVector<unsigned char> &table = i()->mComplements;
    return code < table.size() ? table.at(code) : '?';
}

QChar NucleotidAlphabet::complement(const QChar &c)
{
    const unsigned char code = c.unicode() > 0xff ? 0 : static_cast<unsigned char>(c.unicode());
    return QChar(complement(code));
}

bool NucleotidAlphabet::isGorC(char c)
{
    return c == 'C' || c == 'G' || c == 'c' || c == 'g';
}

bool NucleotidAlphabet::isGorC(QChar c)
{
    return c.unicode() <= 0xff && isGorC(static_cast<char>(c.unicode()));
}
