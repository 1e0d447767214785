#ifndef VELUTRA_TESTFILES_H
#define VELUTRA_TESTFILES_H

#include <QByteArray>
#include <QFile>
#include <QString>

/// The small file and sequence chores that tests of every area share.
namespace TestFiles {

/// The whole content of the file at path; empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes bytes to the file at path (made or emptied first); false when not all were written.
inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// The complement of a base, written out apart from the code under test: the ambiguity codes
/// go to the code of the complementary bases (R, A or G, to Y); anything else to N.
inline char complementOf(char c)
{
    static const QByteArray from = "ACGTRYSWKMBDHVN";
    static const QByteArray to = "TGCAYRSWMKVHDBN";
    const int i = from.indexOf(c);
    return i < 0 ? 'N' : to.at(i);
}

/// The reverse complement of upper-case bases (see complementOf).
inline QByteArray reverseComplement(const QByteArray &bases)
{
    QByteArray out;
    out.reserve(bases.size());
    for (int i = bases.size() - 1; i >= 0; --i)
        out.append(complementOf(bases.at(i)));
    return out;
}

} // namespace TestFiles

#endif
