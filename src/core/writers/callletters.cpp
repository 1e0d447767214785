/*
 * Tests call letters against the IUPAC codes and masks the others with N for the writers.
 */
#include "callletters.h"

#include "iupaccode.h"

bool CallLetters::isWritable(char c, bool gaps)
{
    return IupacCode::isCode(c) || (gaps && c == '-');
}

int CallLetters::unwritableCount(const QByteArray &letters, bool gaps)
{
    int count = 0;
    for (const char c : letters) {
        if (!isWritable(c, gaps))
            ++count;
    }
    return count;
}

QByteArray CallLetters::writable(const QByteArray &letters, bool gaps)
{
    if (unwritableCount(letters, gaps) == 0)
        return letters;
    // Iterating over result detaches it from letters, so the caller's array stays unchanged.
    QByteArray result = letters;
    for (char &c : result) {
        if (!isWritable(c, gaps))
            c = 'N';
    }
    return result;
}
