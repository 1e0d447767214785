/*
 * Turns the calls of a read into tab-separated rows, pairing each call with the base score at the
 * same index. The buffer version writes into the caller's OutputBuffer, and the bytes version runs
 * it on a temporary one.
 */
#include "peakswriter.h"

#include "callletters.h"
#include "outputbuffer.h"
#include "trace.h"

namespace {

constexpr int ratioDecimals = 3;

// A letter of the read is any byte; a tab or a line break would break the table.
char field(char letter)
{
    return CallLetters::isWritable(letter) ? letter : 'N';
}

} // namespace

void PeaksWriter::write(const Trace &trace, const QVector<SecondaryCaller::Call> &calls,
                        OutputBuffer &out)
{
    out.append(QByteArrayLiteral("index\tcalled\tprimary\tsecondary\tprimary_height\t"
                                 "secondary_height\tratio\tquality\tcode\n"));
    const QVector<int> &scores = trace.baseScores();
    for (int i = 0; i < calls.size(); ++i) {
        const SecondaryCaller::Call &call = calls[i];
        out.appendNumber(i + 1);
        out.append('\t');
        out.append(field(call.called));
        out.append('\t');
        out.append(call.primary);
        out.append('\t');
        // A zero char means no second peak; the cell stays blank, but its tab still follows, so
        // later columns keep their places.
        if (call.secondary)
            out.append(call.secondary);
        out.append('\t');
        out.appendNumber(call.primaryHeight);
        out.append('\t');
        out.appendNumber(call.secondaryHeight);
        out.append('\t');
        out.appendFixed(call.ratio, ratioDecimals);
        out.append('\t');
        // Scores can be fewer than calls, or none; rows past their end get a blank quality.
        if (i < scores.size())
            out.appendNumber(scores[i]);
        out.append('\t');
        out.append(field(call.code));
        out.append('\n');
    }
}

QByteArray PeaksWriter::table(const Trace &trace, const QVector<SecondaryCaller::Call> &calls)
{
    return OutputBuffer::bytesOf([&](OutputBuffer &out) { write(trace, calls, out); });
}
