#include "fastawriter.h"

#include "callletters.h"
#include "outputbuffer.h"
#include "sequence.h"

namespace {

// The residues of the first line; each later line holds one more.
constexpr int firstLineLength = 70;

// Appends residues [from, to) of bytes as their UTF-8 text: each byte stands for the
// Latin-1 character of its value, as in Sequence::toFasta().
void appendAsLatin1(const QByteArray &bytes, int from, int to, OutputBuffer &out)
{
    const char *data = bytes.constData();
    int run = from;
    for (int i = from; i < to; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte < 0x80)
            continue;
        out.append(data + run, std::size_t(i - run));
        out.append(char(0xc0 | (byte >> 6)));
        out.append(char(0x80 | (byte & 0x3f)));
        run = i + 1;
    }
    out.append(data + run, std::size_t(to - run));
}

// The name on the header line: a line end in it (a file name may hold one) would end the
// header there and turn the rest of the name into a line of the record.
QByteArray headerOf(const QString &name)
{
    QByteArray bytes = name.toUtf8();
    bytes.replace('\n', ' ').replace('\r', ' ');
    return bytes;
}

} // namespace

void FastaWriter::write(const QString &name, const Sequence &sequence, OutputBuffer &out)
{
    out.append('>');
    out.append(headerOf(name));
    out.append('\n');
    // Nucleotides are a read's calls, any bytes the file held; a protein is our own translation.
    const QByteArray bytes = sequence.type() == Sequence::Protein
        ? sequence.byteArray()
        : CallLetters::writable(sequence.byteArray());
    const int count = bytes.size();
    int from = 0;
    int to = qMin(count, firstLineLength);
    appendAsLatin1(bytes, from, to, out);
    while (to < count) {
        from = to;
        to = qMin(count, from + firstLineLength + 1);
        out.append('\n');
        appendAsLatin1(bytes, from, to, out);
    }
}

QByteArray FastaWriter::record(const QString &name, const Sequence &sequence)
{
    return OutputBuffer::bytesOf([&](OutputBuffer &out) { write(name, sequence, out); });
}
