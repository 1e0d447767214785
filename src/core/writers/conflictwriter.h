#ifndef VELUTRA_CONFLICTWRITER_H
#define VELUTRA_CONFLICTWRITER_H

#include <QByteArray>
#include <QString>

class OutputBuffer;
struct Consensus;

/// The tab-separated table of the conflicts of a consensus, as the batch mode writes it and the
/// pair window saves it: one line for each read in each conflict.
///
/// Columns: pair (the amplicon's name), position (1-based in the consensus; for a column dropped
/// as a gap, that of the base before it), read (the read's name), base (its letter on the
/// consensus strand, "-" for a gap), quality (empty where the read has none; for a gap the lower
/// quality of the read's two bases beside it), decision ("higher quality", "ambiguity", "base
/// over gap", "gap over base", "override") and consensus (the letter chosen as the consensus
/// record writes it, lower case where it is marked low; "-" when the column was dropped).
class ConflictWriter
{
public:
    /// Writes the header line.
    static void writeHeader(OutputBuffer &out);
    /// Writes the lines of every conflict of consensus under the name pair (tabs and line
    /// breaks in names become spaces, so they cannot break the table).
    static void write(const QString &pair, const Consensus &consensus, OutputBuffer &out);
    /// The header and the lines of write() as bytes.
    static QByteArray table(const QString &pair, const Consensus &consensus);
};

#endif
