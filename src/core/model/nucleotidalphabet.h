#ifndef VELUTRA_NUCLEOTIDALPHABET_H
#define VELUTRA_NUCLEOTIDALPHABET_H

#include <QChar>
#include <QHash>
#include <QString>
#include <QVector>

/// The IUPAC nucleotide codes: names, complements and the G-or-C test.
class NucleotidAlphabet
{
public:
    static NucleotidAlphabet *i();

    /// English name of an upper-case code; a null string when it has none.
    static QString name(unsigned char code);
    /// Complementary code; '?' for a code without one.
    static unsigned char complement(unsigned char code);
    static QChar complement(const QChar &c);
    static bool isGorC(char c);
    static bool isGorC(QChar c);

private:
    NucleotidAlphabet();

    QHash<unsigned char, QString> mNames;
    QVector<unsigned char> mComplements;
    static NucleotidAlphabet *mInstance;
};

#endif
