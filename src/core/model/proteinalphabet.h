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

private:
    ProteinAlphabet();

    QHash<unsigned char, QPair<QString, QString>> mNames;
    QHash<QByteArray, unsigned char> mGeneticCode;
    static ProteinAlphabet *mInstance;
};

#endif
