/*
 * Holds residue letters with their strand, type and name, and derives text, FASTA, complements and
 * translations from them. The type steers most of this: it picks the alphabet for names, and
 * proteins are refused by complement() and translate() with a warning and an empty result. The
 * letter work itself is left to NucleotidAlphabet and ProteinAlphabet. Most operations return a
 * new object, while insert() and revert() change this one.
 */
#include "sequence.h"

#include "nucleotidalphabet.h"
#include "proteinalphabet.h"

#include <QDebug>
#include <QObject>

#include <algorithm>
#include <cstring>

Sequence::Sequence() = default;

Sequence::Sequence(const char *bytes)
    : mBytes(bytes)
{ }

Sequence::Sequence(const QByteArray &bytes)
    : mBytes(bytes)
{ }

Sequence::Sequence(const QByteArray &bytes, Sequence::Strand strand, Sequence::Type type)
    : mBytes(bytes)
    , mStrand(strand)
    , mType(type)
{ }

QString Sequence::typeName() const
{
    switch (mType) {
    case Dna:
        return QObject::tr("dna");
    case Rna:
        return QObject::tr("rna");
    case Protein:
        return QObject::tr("protein");
    }
    return QObject::tr("unknown");
}

void Sequence::insert(int pos, const Sequence &other)
{
    if (other.type() != mType) {
        qWarning("void Sequence::insert(int, const Sequence&) "
                 "cannot insert sequence from a different type");
        return;
    }
    mBytes.insert(pos, other.byteArray());
}

Sequence Sequence::mid(int pos, int length) const
{
    return Sequence(mBytes.mid(pos, length), mStrand, mType);
}

float Sequence::gcPercent() const
{
    // Only the letters C and G count, in either case, but every byte is in the divisor: "GC-N"
    // gives 2/4 = 0.5.
    const int gc = int(std::count_if(mBytes.cbegin(), mBytes.cend(),
                                     [](char c) { return NucleotidAlphabet::isGorC(c); }));
    // An empty sequence deliberately yields 0/0: callers test for NaN.
    return float(gc) / float(mBytes.length());
}

QString Sequence::bytesAsText() const
{
    if (mBytes.isNull())
        return QString();
    // The text ends at the first null byte, if there is one, even when more bytes follow.
    const int size = int(qstrnlen(mBytes.constData(), uint(mBytes.size())));
    return QString::fromUtf8(mBytes.constData(), size);
}

QString Sequence::toString(Sequence::Format format) const
{
    if (format == OneLetter)
        return bytesAsText();

    if (mType == Protein) {
        if (format != ThreeLetter && format != FullName)
            return bytesAsText();
        QString text;
        // Names are joined without a separator, so "MA" becomes "MetAla"; a letter without a name
        // adds nothing.
        for (const char c : mBytes) {
            const auto code = static_cast<unsigned char>(c);
            text += format == ThreeLetter ? ProteinAlphabet::name(code)
                                          : ProteinAlphabet::shortName(code);
        }
        return text;
    }

    // Nucleotides have one set of names, so both remaining formats give the same text.
    if (mType == Dna || mType == Rna) {
        QString text;
        for (const char c : mBytes)
            text += NucleotidAlphabet::name(static_cast<unsigned char>(c));
        return text;
    }
    return bytesAsText();
}

QString Sequence::toFasta(const QString &name) const
{
    const int count = mBytes.size();
    QString text;
    text.reserve(name.size() + 2 + count + count / 70 + 1);
    text += QLatin1Char('>');
    text += name;
    text += QLatin1Char('\n');
    // The first line holds 70 residues and every later one 71: files written
    // by earlier releases have this shape and are compared byte for byte.
    for (int i = 0; i < count; ++i) {
        // The break goes in before the residue: first at i = 70, after residues 0 to 69, then at i
        // = 141, after 71 more.
        if ((i + 1) % 71 == 0)
            text += QLatin1Char('\n');
        text += QChar(static_cast<unsigned char>(mBytes.at(i)));
    }
    return text;
}

Sequence Sequence::complement() const
{
    if (mType == Protein) {
        qWarning().noquote() << QObject::tr("cannot complement a protein");
        return Sequence();
    }
    QByteArray bytes(mBytes.size(), Qt::Uninitialized);
    for (int i = 0; i < mBytes.size(); ++i)
        bytes[i] = char(NucleotidAlphabet::complement(static_cast<unsigned char>(mBytes.at(i))));
    // The order of the bases is unchanged, so the strand is kept; revert() is the one that flips
    // it.
    Sequence result(bytes, mStrand, mType);
    result.setName(mName);
    return result;
}

void Sequence::revert()
{
    const int size = mBytes.size();
    // data() detaches the bytes first, so copies that share them keep their old contents.
    char *data = mBytes.data();
    for (int i = 0; i < size; ++i)
        data[i] = char(NucleotidAlphabet::complement(static_cast<unsigned char>(data[i])));
    std::reverse(data, data + size);
    mStrand = mStrand == Forward ? Reverse : Forward;
}

Sequence Sequence::translate(Sequence::ReadFame frame) const
{
    if (mType == Protein) {
        qWarning().noquote() << QObject::tr("cannot translate a protein");
        return Sequence();
    }
    Sequence result;
    result.setType(Protein);
    result.setName(mName);

    // A frame number other than the named ones reads from offset 0.
    int offset = 0;
    if (frame == FrameTwo)
        offset = 1;
    else if (frame == FrameThree)
        offset = 2;

    // With 8 bases and FrameTwo the codons start at 1 and 4, which makes two residues; the base at
    // 7 is left over and dropped.
    QByteArray protein;
    protein.reserve(std::max(0, (mBytes.size() - offset) / 3));
    // A stop codon does not end the walk: the view shows every frame in full.
    for (int i = offset; i < mBytes.size() - 2; i += 3)
        protein.append(ProteinAlphabet::codonToAA(mBytes.mid(i, 3)));
    result.setByteArray(protein);
    return result;
}
