/*
 * Serialises descriptions of trace files into big-endian byte arrays, one path for ABIF and one
 * for SCF. The small abif... helpers encode typed values into entries, and abif() places those
 * entries and writes the directory that points at them. On the SCF side a ScfLayout goes to scf(),
 * which builds the sample, base and comment blocks first, because the header at the front needs
 * their sizes. Optional overrides replace only the number written in a field; the blocks stay
 * where they would have been. There is no shared state, so each call depends on its arguments
 * alone.
 */
#include "tracefixture.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int AbifHeaderSize = 128;
constexpr int AbifEntrySize = 28;
constexpr int ScfHeaderSize = 128;

void putInt16(QByteArray &out, qint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void putInt32(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The cast keeps the bit pattern, so values above 2147483647 come out as the same four bytes.
void putUInt32(QByteArray &out, quint32 value)
{
    putInt32(out, qint32(value));
}

// Writes exactly 28 bytes (4+4+2+2+4+4+4+4), the AbifEntrySize that the directory size is computed
// from. It serves both the root entry in the header and the entries of the directory. A longer
// name is cut to four bytes, since one extra byte would shift every later field.
void putAbifEntry(QByteArray &out, const QByteArray &name, qint32 number, qint16 type,
                  qint16 elementSize, qint32 numElements, qint32 dataSize, qint32 dataOffset)
{
    out.append(name.left(4).leftJustified(4, '\0'));
    putInt32(out, number);
    putInt16(out, type);
    putInt16(out, elementSize);
    putInt32(out, numElements);
    putInt32(out, dataSize);
    putInt32(out, dataOffset);
    putInt32(out, 0); // data handle
}

// Size 1 keeps the low byte; any other size writes two bytes, high byte first. Masking makes
// negative values come out as two's complement, so -1 becomes ff or ff ff.
void putSample(QByteArray &out, quint32 sampleSize, int value)
{
    if (sampleSize == 1) {
        out.append(char(value & 0xff));
    } else {
        out.append(char((value >> 8) & 0xff));
        out.append(char(value & 0xff));
    }
}

// A version that does not parse as a number counts as not below 3, so scf() then uses the
// per-channel layout with second differences.
bool belowVersion3(const QByteArray &version)
{
    bool ok = false;
    const double number = version.toDouble(&ok);
    return ok && number < 3.0;
}

} // namespace

// Works in two passes: the first collects item data and notes an offset for each entry, the second
// writes the directory with those offsets. The entries of validAbif() give 113 bytes of item data
// (four channels of 24, PLOC 6, SMPL 11), so their directory starts at 128 + 113 = 241. Items
// follow each other without alignment padding.
QByteArray TraceFixture::abif(const QList<AbifEntry> &entries, const AbifOptions &options)
{
    QByteArray items;
    QVector<qint32> offsets;
    for (const AbifEntry &entry : entries) {
        // The offset is taken before appending, so it points at the first byte of this item.
        if (entry.data.size() > 4) {
            offsets.append(AbifHeaderSize + items.size());
            items.append(entry.data);
        } else {
            // The padded data bytes are read as a big-endian number because the offset field is
            // written big-endian again, which restores them unchanged. One short 7 is 00 07 00 00,
            // held here as 458752.
            QByteArray inlined = entry.data.leftJustified(4, '\0');
            offsets.append(qFromBigEndian<qint32>(inlined.constData()));
        }
    }
    const qint32 directoryOffset = AbifHeaderSize + items.size();

    QByteArray out = options.magic;
    putInt16(out, options.version);
    // An overridden root count leaves the size field next to it at the real directory size, so the
    // two can disagree on purpose.
    putAbifEntry(out, "tdir", 1, 1023, AbifEntrySize, options.rootCount.value_or(entries.size()),
                 AbifEntrySize * entries.size(), options.rootOffset.value_or(directoryOffset));
    // With a four-byte magic, 4 + 2 + 28 = 34 bytes are written so far and 94 zeros follow. The
    // item data must begin at byte 128, as the offsets above were counted from there.
    out.append(QByteArray(AbifHeaderSize - out.size(), '\0'));
    out.append(items);
    for (int i = 0; i < entries.size(); ++i) {
        const AbifEntry &e = entries.at(i);
        const qint32 size = e.dataSize.value_or(e.data.size());
        // An element size of zero or less would break the division, so the count is then the
        // number of bytes.
        const qint32 count = e.numElements.value_or(
            e.elementSize > 0 ? e.data.size() / e.elementSize : e.data.size());
        putAbifEntry(out, e.name, e.number, e.elementType, e.elementSize, count, size,
                     e.dataOffset.value_or(offsets.at(i)));
    }
    return out;
}

QByteArray TraceFixture::abif(const QList<AbifEntry> &entries)
{
    return abif(entries, AbifOptions());
}

TraceFixture::AbifEntry TraceFixture::abifRaw(const QByteArray &name, qint32 number,
                                              qint16 elementType, qint16 elementSize,
                                              const QByteArray &data)
{
    AbifEntry entry;
    entry.name = name;
    entry.number = number;
    entry.elementType = elementType;
    entry.elementSize = elementSize;
    entry.data = data;
    return entry;
}

// The added length or zero byte is part of the data and so of the element count: "sample one" as
// type 18 becomes 11 elements, the first being 10. The length is capped at 255, the most one byte
// can hold.
TraceFixture::AbifEntry TraceFixture::abifText(const QByteArray &name, qint32 number,
                                               const QByteArray &text, qint16 elementType)
{
    QByteArray data = text;
    if (elementType == 18)
        data.prepend(char(qMin(text.size(), 255)));
    else if (elementType == 19)
        data.append('\0');
    return abifRaw(name, number, elementType, 1, data);
}

TraceFixture::AbifEntry TraceFixture::abifShorts(const QByteArray &name, qint32 number,
                                                 const QVector<int> &values)
{
    QByteArray data;
    for (int value : values)
        putInt16(data, qint16(value));
    return abifRaw(name, number, 4, 2, data);
}

TraceFixture::AbifEntry TraceFixture::abifLongs(const QByteArray &name, qint32 number,
                                                const QVector<int> &values)
{
    QByteArray data;
    for (int value : values)
        putInt32(data, value);
    return abifRaw(name, number, 5, 4, data);
}

TraceFixture::AbifEntry TraceFixture::abifFloats(const QByteArray &name, qint32 number,
                                                 const QVector<float> &values)
{
    QByteArray data;
    for (float value : values) {
        quint32 bits;
        // Copying the bits avoids a numeric conversion: 1.0f must be written as 3f 80 00 00, not
        // as the integer 1.
        std::memcpy(&bits, &value, sizeof bits);
        putUInt32(data, bits);
    }
    return abifRaw(name, number, 7, 4, data);
}

// Two bytes of year plus month and day make one element of four bytes, so abif() stores the date
// inside the entry.
TraceFixture::AbifEntry TraceFixture::abifDate(const QByteArray &name, qint32 number, int year,
                                               int month, int day)
{
    QByteArray data;
    putInt16(data, qint16(year));
    data.append(char(month));
    data.append(char(day));
    return abifRaw(name, number, 10, 4, data);
}

TraceFixture::AbifEntry TraceFixture::abifTime(const QByteArray &name, qint32 number, int hour,
                                               int minute, int second, int hundredths)
{
    QByteArray data;
    data.append(char(hour));
    data.append(char(minute));
    data.append(char(second));
    data.append(char(hundredths));
    return abifRaw(name, number, 11, 4, data);
}

QList<TraceFixture::AbifEntry> TraceFixture::abifTraceEntries()
{
    QList<AbifEntry> entries;
    entries << abifText("FWO_", 1, "GATC");
    // G, A, T, C: each channel has its own shape so that a swap shows.
    entries << abifShorts("DATA", 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    entries << abifShorts("DATA", 10,
                          {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200});
    // Negative samples show whether a reader treats the shorts as signed.
    entries << abifShorts("DATA", 11, {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12});
    // Flat except for the last sample, which is the largest signed 16-bit value.
    entries << abifShorts("DATA", 12, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 32767});
    entries << abifText("PBAS", 1, "ACG");
    entries << abifShorts("PLOC", 1, {2, 6, 10});
    entries << abifRaw("PCON", 1, 2, 1, QByteArray("\x14\x1e\x28", 3));
    entries << abifText("SMPL", 1, "sample one", 18);
    entries << abifText("MODL", 1, "3730");
    entries << abifShorts("LANE", 1, {7});
    return entries;
}

QByteArray TraceFixture::validAbif()
{
    return abif(abifTraceEntries());
}

// The number of DATA entries follows the size of gatc, numbered from 9 upwards, and nothing checks
// that bases, locations and scores have equal lengths.
QByteArray TraceFixture::abifTrace(const QVector<QVector<int>> &gatc, const QByteArray &bases,
                                   const QVector<int> &locations, const QByteArray &scores,
                                   const QList<AbifEntry> &metadata)
{
    QList<AbifEntry> entries {abifText("FWO_", 1, "GATC")};
    for (int i = 0; i < gatc.size(); ++i)
        entries << abifShorts("DATA", 9 + i, gatc.at(i));
    entries << abifText("PBAS", 1, bases) << abifShorts("PLOC", 1, locations)
            << abifRaw("PCON", 1, 2, 1, scores);
    return abif(entries + metadata);
}

// The first channel sets the sample count for all four: a shorter channel is filled up with zeros
// and a longer one is cut. The version string chooses the coding of both the samples and the base
// records.
QByteArray TraceFixture::scf(const ScfLayout &layout)
{
    const bool v2 = belowVersion3(layout.version);
    const quint32 sampleCount = quint32(layout.samples[0].size());
    const quint32 baseCount = quint32(layout.bases.size());

    QByteArray samples;
    if (v2) {
        for (quint32 i = 0; i < sampleCount; ++i) {
            for (const QVector<int> &channel : layout.samples)
                putSample(samples, layout.sampleSize, channel.value(int(i)));
        }
    } else {
        // Second differences, wrapping at the sample width like the reader's sums.
        const quint32 mask = layout.sampleSize == 1 ? 0xffu : 0xffffu;
        // Each value is stored as the change of its change, starting from zero for every channel.
        // For 0, 10, 40, 90 the deltas are 0, 10, 30, 50 and the stored numbers 0, 10, 20, 20.
        // Unsigned arithmetic with the mask handles falls: 65535, 0, 1 is stored as 65535, 2, 0 in
        // two-byte samples.
        for (const QVector<int> &channel : layout.samples) {
            quint32 previous = 0;
            quint32 previousDelta = 0;
            for (quint32 i = 0; i < sampleCount; ++i) {
                const quint32 value = quint32(channel.value(int(i))) & mask;
                const quint32 delta = (value - previous) & mask;
                putSample(samples, layout.sampleSize, int((delta - previousDelta) & mask));
                previous = value;
                previousDelta = delta;
            }
        }
    }

    QByteArray bases;
    // A list shorter than the bases yields zero bytes, so the base records keep their full size.
    auto probability = [&layout](int letter, quint32 i) {
        return layout.probabilities[letter].size() > int(i)
            ? layout.probabilities[letter].at(int(i))
            : '\0';
    };
    if (v2) {
        for (quint32 i = 0; i < baseCount; ++i) {
            putUInt32(bases, layout.peaks.value(int(i)));
            for (int letter = 0; letter < 4; ++letter)
                bases.append(probability(letter, i));
            bases.append(layout.bases.at(int(i)));
            bases.append(QByteArray(3, '\0'));
        }
    } else {
        // The same fields as below version 3, but grouped: all peaks, then the probabilities
        // letter by letter, the bases and three spare bytes per base. The block is again 12 bytes
        // per base, 36 for three bases.
        for (quint32 i = 0; i < baseCount; ++i)
            putUInt32(bases, layout.peaks.value(int(i)));
        for (int letter = 0; letter < 4; ++letter) {
            for (quint32 i = 0; i < baseCount; ++i)
                bases.append(probability(letter, i));
        }
        bases.append(layout.bases);
        bases.append(QByteArray(3 * int(baseCount), '\0'));
    }

    QByteArray comments;
    if (!layout.comments.isEmpty())
        comments = layout.comments + '\0';

    // Ten two-byte samples in four channels take 80 bytes and three bases 36, so samples start at
    // 128, bases at 208 and comments at 244. With the bases first they start at 128 and the
    // samples at 164, while the comments stay at 244.
    const quint32 firstBlock = ScfHeaderSize;
    const quint32 samplesOffset =
        layout.basesBeforeSamples ? firstBlock + quint32(bases.size()) : firstBlock;
    const quint32 basesOffset =
        layout.basesBeforeSamples ? firstBlock : firstBlock + quint32(samples.size());
    const quint32 commentsOffset = firstBlock + quint32(samples.size() + bases.size());

    QByteArray out(".scf");
    putUInt32(out, layout.samplesCount.value_or(sampleCount));
    putUInt32(out, layout.samplesOffset.value_or(samplesOffset));
    putUInt32(out, layout.basesCount.value_or(baseCount));
    putUInt32(out, 0); // left clip
    putUInt32(out, 0); // right clip
    putUInt32(out, layout.basesOffset.value_or(basesOffset));
    putUInt32(out, layout.commentsSize.value_or(quint32(comments.size())));
    putUInt32(out, layout.commentsOffset.value_or(comments.isEmpty() ? 0 : commentsOffset));
    // Exactly four bytes are written whatever the length of the version, which keeps the following
    // header fields in place.
    out.append(layout.version.left(4).leftJustified(4, '\0'));
    putUInt32(out, layout.sampleSize);
    putUInt32(out, 0); // code set
    putUInt32(out, 0); // private size
    putUInt32(out, 0); // private offset
    out.append(QByteArray(ScfHeaderSize - out.size(), '\0'));
    if (layout.basesBeforeSamples)
        out.append(bases).append(samples);
    else
        out.append(samples).append(bases);
    out.append(comments);
    return out;
}

TraceFixture::ScfLayout TraceFixture::scfTraceLayout(const QByteArray &version)
{
    ScfLayout layout;
    layout.version = version;
    layout.samples[0] = {0, 10, 40, 90, 160, 250, 160, 90, 40, 10};
    // Jumps between the ends of the 16-bit range make the differences wrap.
    layout.samples[1] = {65535, 0, 1, 65534, 2, 3, 4, 5, 6, 7};
    layout.samples[2] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    layout.samples[3] = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    layout.peaks = {1, 5, 8};
    layout.bases = "ACG";
    // At each base the called letter has the highest probability: 40 for A, 50 for C, 200 for G.
    // All twelve values differ, so a mixed-up letter or position shows. The value 200 also needs
    // reading as an unsigned byte.
    layout.probabilities[0] = QByteArray("\x28\x01\x02", 3);
    layout.probabilities[1] = QByteArray("\x03\x32\x04", 3);
    layout.probabilities[2] = QByteArray("\x05\x06\xc8", 3);
    layout.probabilities[3] = QByteArray("\x07\x08\x09", 3);
    layout.comments = "NAME=sample 12  \nLANE=3\n";
    return layout;
}

QByteArray TraceFixture::validScf(const QByteArray &version)
{
    return scf(scfTraceLayout(version));
}

QByteArray TraceFixture::scfTrace(const QVector<QVector<int>> &acgt, const QByteArray &bases,
                                  const QVector<int> &locations, const QByteArray &comments)
{
    ScfLayout layout;
    for (int c = 0; c < 4; ++c)
        layout.samples[c] = acgt.value(c);
    for (int location : locations)
        layout.peaks << quint32(location);
    const QByteArray letters("ACGT");
    for (int c = 0; c < 4; ++c) {
        // The comparison is exact, so a base such as N or a lower-case letter gets 1 in all four
        // lists.
        for (char base : bases)
            layout.probabilities[c] += char(base == letters.at(c) ? 40 : 1);
    }
    layout.bases = bases;
    layout.comments = comments;
    return scf(layout);
}
