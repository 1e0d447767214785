#ifndef VELUTRA_SCFWRITER_H
#define VELUTRA_SCFWRITER_H

#include <QByteArray>

class Trace;

/// Writes a trace as an SCF file of version 3.00.
///
/// The file holds the four channels A, C, G, T as 16-bit second differences, one peak index,
/// four probabilities and the letter per called base, and a comment block of key=value lines.
/// Each base's quality goes to the probability of its own letter, the three others being 0: a
/// trace keeps one quality per base. A call other than upper-case A, C, G or T (N, an ambiguity
/// code) has no probability of its own, so all four are 0, which is also the quality that
/// reading such a call gives back.
class ScfWriter
{
public:
    /// The whole file; empty when the trace is not valid. Samples outside 0..65535 are stored
    /// at the nearest end of that range, qualities above 255 as 255, a channel shorter than
    /// the longest padded with 0.
    static QByteArray toBytes(const Trace &trace);

    /// The comment lines (each ending with a newline, no terminating zero byte) made from the
    /// metadata: every item whose key and value come back unchanged from a key=value line
    /// (no newline, no zero byte, no = in the value; the value with white space simplified),
    /// keys sorted, except the file's own calls and qualities (PBAS, PCON), which the edited
    /// read replaces. An ABIF read also gets the usual SCF keys (NAME, MACH, MODL, LANE, SPAC,
    /// RUND, DYEP, BCAL, VER1, VER2) from the tags they stand for, first.
    static QByteArray comments(const Trace &trace);
};

#endif
