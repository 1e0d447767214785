/*
 * Flattens the conflicts of a consensus into tab-separated rows, one for each entry of each
 * conflict. Names are cleaned once up front by field(), the decision and the consensus letter are
 * worked out per conflict, and the inner loop repeats them beside each read's base and quality.
 * The header is separate, so that several pairs can share one table.
 */
#include "conflictwriter.h"

#include "callletters.h"
#include "consensus.h"
#include "outputbuffer.h"

namespace {

QByteArray field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return bytes;
}

} // namespace

void ConflictWriter::writeHeader(OutputBuffer &out)
{
    out.append(QByteArrayLiteral("pair\tposition\tread\tbase\tquality\tdecision\tconsensus\n"));
}

void ConflictWriter::write(const QString &pair, const Consensus &consensus, OutputBuffer &out)
{
    const QByteArray pairName = field(pair);
    QVector<QByteArray> readNames;
    for (const Consensus::Read &read : consensus.reads)
        readNames.append(field(read.name));
    for (const Consensus::Conflict &conflict : consensus.conflicts) {
        const QByteArray decision = Consensus::decisionName(conflict.decision).toLatin1();
        // The letter as the consensus record has it: lower case where the base is marked low.
        const int position = consensus.columns.value(conflict.column).position;
        // A '-' stays as it is, since a dropped column has no letter in bases. Otherwise position
        // counts from 1, so 5 reads bases.at(4), and a position outside bases falls back to the
        // conflict's own letter.
        const char letter =
            conflict.letter != '-' && position > 0 && position <= consensus.bases.size()
            ? consensus.bases.at(position - 1)
            : conflict.letter;
        for (const Consensus::Entry &entry : conflict.entries) {
            out.append(pairName);
            out.append('\t');
            out.appendNumber(conflict.position);
            out.append('\t');
            out.append(readNames.value(entry.read));
            out.append('\t');
            out.append(CallLetters::isWritable(entry.base, true) ? entry.base : 'N');
            out.append('\t');
            // A negative quality means none: the field stays empty while its tabs are still
            // written, which keeps the later columns in place.
            if (entry.quality >= 0)
                out.appendNumber(entry.quality);
            out.append('\t');
            out.append(decision);
            out.append('\t');
            out.append(CallLetters::isWritable(letter, true) ? letter : 'N');
            out.append('\n');
        }
    }
}

QByteArray ConflictWriter::table(const QString &pair, const Consensus &consensus)
{
    return OutputBuffer::bytesOf([&](OutputBuffer &out) {
        writeHeader(out);
        write(pair, consensus, out);
    });
}
