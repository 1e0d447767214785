#ifndef VELUTRA_PROTEINALPHABET_H
#define VELUTRA_PROTEINALPHABET_H

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>

/// The twenty amino acids and the stop ('.'), and the standard genetic code.
class ProteinAlphabet
{
public:
    static ProteinAlphabet *i();

    /// Three-letter abbreviation ("Ala"); a null string for an unknown code.
    static QString name(unsigned char code);
    /// Full name ("Alanine"); a null string for an unknown code.
    static QString shortName(unsigned char code);
    /// Amino-acid code of an upper-case DNA codon; '?' for anything else.
    static char codonToAA(const QByteArray &codon);
    /// Amino-acid code of an upper-case DNA codon (three letters at codon) in the genetic code
    /// of this NCBI table number (1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 16, 21, 22, 23, 24,
    /// 25, 26, 29, 30, 33; another number is taken as 1); '*' for a stop, 'X' for a codon with
    /// a letter other than A, C, G, T. A start codon of the table is 'M' when first is set.
    static char translate(const char *codon, int table, bool first = false);
    /// Whether table is a genetic code translate() knows.
    static bool knowsTable(int table);

private:
    ProteinAlphabet();

    QHash<unsigned char, QPair<QString, QString>> mNames;
    QHash<QByteArray, unsigned char> mGeneticCode;
    static ProteinAlphabet *mInstance;
};

#endif
