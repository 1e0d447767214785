/*
 * Renders the outcome of an allele separation as text: description() builds a one-line summary,
 * write() puts it behind "; " and follows it with both allele sequences through FastaWriter, and
 * text() collects what write() produces in memory. No state is kept between calls.
 */
#include "allelewriter.h"

#include "callletters.h"
#include "fastawriter.h"
#include "outputbuffer.h"
#include "sequence.h"

#include <cstdlib>

namespace {

constexpr int scoreDecimals = 2;

} // namespace

QByteArray AlleleWriter::description(const AlleleSeparator::Result &result)
{
    if (!result.found)
        return QByteArrayLiteral("no heterozygous indel found");
    // The sign of shift picks the word and its size the count: 7 gives "deletion of 7 bases", -1
    // gives "insertion of 1 base".
    const int length = std::abs(result.shift);
    QByteArray text = result.shift > 0 ? "deletion of " : "insertion of ";
    text += QByteArray::number(length) + (length == 1 ? " base" : " bases");
    // The breakpoint is the first base that differs, so the last one shared is its number
    // counted from 1.
    text += " after base " + QByteArray::number(result.breakpoint) + " on allele 2: ";
    // A line break among these bases would end the comment line early, so unwritable bytes become
    // N.
    text += CallLetters::writable(result.indelBases);
    if (result.referencePosition > 0)
        text += ", reference position " + QByteArray::number(result.referencePosition);
    text += ", score " + QByteArray::number(result.score, 'f', scoreDecimals);
    return text;
}

void AlleleWriter::write(const QString &prefix, const AlleleSeparator::Result &result,
                         OutputBuffer &out)
{
    out.append(';');
    out.append(' ');
    out.append(description(result));
    out.append('\n');
    const QString lead = prefix.isEmpty() ? QString() : prefix + QLatin1Char('_');
    FastaWriter::write(lead + QStringLiteral("allele1"), Sequence(result.allele1), out);
    out.append('\n');
    FastaWriter::write(lead + QStringLiteral("allele2"), Sequence(result.allele2), out);
    out.append('\n');
}

QByteArray AlleleWriter::text(const QString &prefix, const AlleleSeparator::Result &result)
{
    return OutputBuffer::bytesOf([&](OutputBuffer &out) { write(prefix, result, out); });
}
