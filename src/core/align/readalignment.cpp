/*
 * Re-letters a finished alignment for display in the read's own orientation and finds the
 * difference at a given read base, leaving the stored result unchanged.
 */
#include "readalignment.h"

#include "iupaccode.h"

#include <algorithm>

namespace {

// The letters of the other strand; the "-" of a gap stays as it is.
QByteArray otherStrand(const QByteArray &letters)
{
    return letters == "-" ? letters : IupacCode::reverseComplement(letters);
}

} // namespace

ReadAlignment ReadAlignment::asShown() const
{
    ReadAlignment shown = *this;
    if (strand != Sequence::Reverse)
        return shown;
    for (Difference &d : shown.differences) {
        d.refBases = otherStrand(d.refBases);
        d.readBases = otherStrand(d.readBases);
        // Reverse-complementing flips the letter order, so the scores must flip too: AAC with 30,
        // 20, 10 becomes GTT with 10, 20, 30.
        std::reverse(d.qualities.begin(), d.qualities.end());
    }
    return shown;
}

QString ReadAlignment::kindName(Kind kind)
{
    switch (kind) {
    case Substitution:
        return QStringLiteral("substitution");
    case Insertion:
        return QStringLiteral("insertion");
    case Deletion:
        return QStringLiteral("deletion");
    case Ambiguity:
        return QStringLiteral("ambiguity");
    }
    return QString();
}

int ReadAlignment::differenceAt(int readIndex) const
{
    for (int i = 0; i < differences.size(); ++i) {
        const Difference &d = differences.at(i);
        const int count = d.kind == Deletion ? 1 : d.readBases.size();
        // An insertion of 3 bases at read index 7 answers for 7, 8 and 9; if two entries cover the
        // same index, the earlier one in the list wins.
        if (readIndex >= d.readIndex && readIndex < d.readIndex + count)
            return i;
    }
    return -1;
}
