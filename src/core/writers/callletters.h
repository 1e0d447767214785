#ifndef VELUTRA_CALLLETTERS_H
#define VELUTRA_CALLLETTERS_H

#include <QByteArray>

/// The letters a writer puts out for a read's calls. A file's calls are any bytes: a line
/// break, a tab, a '>' or a byte of no character would split a record or a row, so every
/// writer puts N for a call that is no IUPAC nucleotide code.
class CallLetters
{
public:
    /// Whether c may be written as it stands: one of the IUPAC codes (U too), either case, or
    /// '-' where gaps allows it (the gap of an alignment's column).
    static bool isWritable(char c, bool gaps = false);
    /// How many of letters are not writable.
    static int unwritableCount(const QByteArray &letters, bool gaps = false);
    /// letters with every unwritable byte replaced by N; the same array, not copied, when
    /// there is none.
    static QByteArray writable(const QByteArray &letters, bool gaps = false);
};

#endif
