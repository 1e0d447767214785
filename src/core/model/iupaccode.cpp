#include "iupaccode.h"

namespace {

// Indexed by the upper-case letter minus 'A'; 0 where the letter is no nucleotide code.
constexpr unsigned char letterBases[26] = {
    IupacCode::A, // A
    IupacCode::C | IupacCode::G | IupacCode::T, // B
    IupacCode::C, // C
    IupacCode::A | IupacCode::G | IupacCode::T, // D
    0,
    0, // E F
    IupacCode::G, // G
    IupacCode::A | IupacCode::C | IupacCode::T, // H
    0,
    0, // I J
    IupacCode::G | IupacCode::T, // K
    0, // L
    IupacCode::A | IupacCode::C, // M
    IupacCode::Any, // N
    0,
    0,
    0, // O P Q
    IupacCode::A | IupacCode::G, // R
    IupacCode::C | IupacCode::G, // S
    IupacCode::T, // T
    IupacCode::T, // U
    IupacCode::A | IupacCode::C | IupacCode::G, // V
    IupacCode::A | IupacCode::T, // W
    0, // X
    IupacCode::C | IupacCode::T, // Y
    0, // Z
};

// Indexed by the set of bases.
constexpr char setCodes[16] = {'-', 'A', 'C', 'M', 'G', 'R', 'S', 'V',
                               'T', 'W', 'Y', 'H', 'K', 'D', 'B', 'N'};

} // namespace

unsigned char IupacCode::bases(char code)
{
    const char upper = (code >= 'a' && code <= 'z') ? char(code - 'a' + 'A') : code;
    if (upper < 'A' || upper > 'Z')
        return 0;
    return letterBases[upper - 'A'];
}

char IupacCode::code(unsigned char bases)
{
    return setCodes[bases & Any];
}

int IupacCode::baseCount(char code)
{
    const unsigned char set = bases(code);
    return ((set & A) ? 1 : 0) + ((set & C) ? 1 : 0) + ((set & G) ? 1 : 0) + ((set & T) ? 1 : 0);
}

char IupacCode::complement(char code)
{
    const unsigned char set = bases(code);
    if (set == 0)
        return 'N';
    // A <-> T and C <-> G: the four bits in reverse order.
    const unsigned char swapped =
        ((set & A) ? T : 0) | ((set & T) ? A : 0) | ((set & C) ? G : 0) | ((set & G) ? C : 0);
    return IupacCode::code(swapped);
}

QByteArray IupacCode::reverseComplement(const QByteArray &codes)
{
    QByteArray out(codes.size(), Qt::Uninitialized);
    for (int i = 0, n = codes.size(); i < n; ++i)
        out[n - 1 - i] = complement(codes.at(i));
    return out;
}
