#include "readalignment.h"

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
        if (readIndex >= d.readIndex && readIndex < d.readIndex + count)
            return i;
    }
    return -1;
}
