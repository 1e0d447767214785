#ifndef VELUTRA_IUPACCODE_H
#define VELUTRA_IUPACCODE_H

#include <QByteArray>

/// The IUPAC nucleotide codes as sets of the four bases, for comparing a read with a
/// reference: an ambiguity code stands for each of its bases, and the complement of a code is
/// the code of the complementary set (R, A or G, becomes Y, C or T).
class IupacCode
{
public:
    enum Base : unsigned char { A = 1, C = 2, G = 4, T = 8, Any = 15 };

    /// The set of bases of a code, either case; U counts as T; 0 for anything else
    /// (gaps, digits, '?', letters that are not nucleotide codes).
    static unsigned char bases(char code);
    /// The upper-case code of a set of bases; 'N' for the full set, '-' for the empty one.
    static char code(unsigned char bases);
    /// Whether code is one of the sixteen nucleotide codes (U included), either case.
    static bool isCode(char code) { return bases(code) != 0; }
    /// The number of bases a code stands for (1 for A, C, G, T, U; 4 for N); 0 for a non-code.
    static int baseCount(char code);
    /// The code of the complementary bases, upper case; 'N' for a non-code.
    static char complement(char code);
    /// Reverse complement of a run of codes, upper case; non-codes become 'N'.
    static QByteArray reverseComplement(const QByteArray &codes);
};

#endif
