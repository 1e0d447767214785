/*
 * Builds trace files in memory that strain a reader by size, by shared data or by extreme numbers.
 * Most functions take the small valid trace of TraceFixture as a list of entries or a layout,
 * change a few fields and let the fixture serialise it again. The large directory is instead
 * appended to finished bytes, so its root entry has to be patched by hand. Nothing reaches the
 * disk until a caller passes the bytes to write().
 */
#include "hostiletracefiles.h"

#include "tracefixture.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

#include <limits>

namespace {

constexpr int AbifEntrySize = 28;
// Where the root entry keeps the directory's entry count and size.
constexpr int RootCountOffset = 6 + 12;
constexpr int RootSizeOffset = 6 + 16;

void putInt32(char *at, qint32 value)
{
    // ABIF numbers are big-endian, and this overload of qToBigEndian accepts an unaligned address.
    qToBigEndian(value, at);
}

} // namespace

QByteArray HostileTraceFiles::largeDirectoryAbif(int entries)
{
    // The fixture writes its directory last, so more entries simply follow it.
    QByteArray file = TraceFixture::validAbif();
    const int own = TraceFixture::abifTraceEntries().size();
    // A request below the fixture's own count adds nothing, and the file keeps all its entries.
    const int extra = qMax(0, entries - own);
    file.reserve(file.size() + extra * AbifEntrySize);
    // The bytes not named here start as zero, so the last four, which nothing sets later, stay
    // zero in every copy.
    char entry[AbifEntrySize] = {'C', 'M', 'N', 'T'};
    qToBigEndian(qint16(2), entry + 8); // char
    qToBigEndian(qint16(1), entry + 10);
    putInt32(entry + 12, 4);
    putInt32(entry + 16, 4);
    std::copy_n("abcd", 4, entry + 20); // the text itself, stored in the entry
    for (int i = 0; i < extra; ++i) {
        putInt32(entry + 4, i + 1);
        file.append(entry, AbifEntrySize);
    }
    char field[4];
    putInt32(field, own + extra);
    // The length is passed because field holds zero bytes and no terminator. Four bytes replace
    // four, so no offset in the file moves.
    file.replace(RootCountOffset, 4, field, 4);
    // For 2,400,000 entries this is 67,200,000 bytes; the product must fit in an int.
    putInt32(field, (own + extra) * AbifEntrySize);
    file.replace(RootSizeOffset, 4, field, 4);
    return file;
}

QByteArray HostileTraceFiles::manyCommentLinesScf(int lines)
{
    TraceFixture::ScfLayout layout = TraceFixture::scfTraceLayout();
    QByteArray comments;
    // Eleven bytes is the longest line up to seven digits: 'K', the digits, then "=v" and a
    // newline.
    comments.reserve(lines * 11);
    for (int i = 1; i <= lines; ++i)
        comments.append('K').append(QByteArray::number(i)).append("=v\n");
    layout.comments = comments;
    return TraceFixture::scf(layout);
}

QByteArray HostileTraceFiles::sharedTextsAbif(int texts, int blockBytes)
{
    QList<TraceFixture::AbifEntry> entries = TraceFixture::abifTraceEntries();
    entries << TraceFixture::abifRaw("BIG_", 1, 2, 1, QByteArray(blockBytes, 'x'));
    // A trial build shows where the block lands. The offset still holds in the final build because
    // the entries added later carry no data and come after it.
    const qint32 blockOffset = TraceFixture::abif(entries).indexOf(QByteArray(blockBytes, 'x'));
    for (int i = 0; i < texts; ++i) {
        TraceFixture::AbifEntry shared = TraceFixture::abifRaw("TEXT", i + 1, 2, 1, QByteArray());
        shared.dataSize = blockBytes;
        shared.dataOffset = blockOffset;
        entries << shared;
    }
    return TraceFixture::abif(entries);
}

QByteArray HostileTraceFiles::sharedBlockAbif(int blockBytes)
{
    // The block is the raw channel DATA.1, which the trace never reads; the processed
    // channels then point into it.
    QList<TraceFixture::AbifEntry> entries = TraceFixture::abifTraceEntries();
    entries.prepend(TraceFixture::abifRaw("DATA", 1, 4, 2, QByteArray(blockBytes, '\0')));
    // The first item written lies right after the 128-byte header.
    constexpr qint32 blockOffset = 128;
    for (TraceFixture::AbifEntry &entry : entries) {
        // The number test spares DATA.1, which has to keep its bytes as the block itself.
        if (entry.name == "DATA" && entry.number >= 9) {
            entry.data.clear();
            entry.dataSize = blockBytes;
            entry.dataOffset = blockOffset;
            entry.numElements = blockBytes / 2;
        }
    }
    return TraceFixture::abif(entries);
}

QByteArray HostileTraceFiles::extremeValuesAbif()
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    QList<TraceFixture::AbifEntry> entries = TraceFixture::abifTraceEntries();
    for (TraceFixture::AbifEntry &entry : entries) {
        if (entry.name == "PLOC")
            entry = TraceFixture::abifLongs("PLOC", 1, {lowest, 6, highest});
        if (entry.name == "DATA" && entry.number == 10)
            entry = TraceFixture::abifLongs(
                "DATA", 10, {lowest, highest, 0, -1, 1, lowest, highest, 7, 8, 9, highest, lowest});
    }
    return TraceFixture::abif(entries);
}

QByteArray HostileTraceFiles::extremePeaksScf()
{
    TraceFixture::ScfLayout layout = TraceFixture::scfTraceLayout();
    layout.peaks = {0xffffffffu, 5u, 0x80000000u};
    return TraceFixture::scf(layout);
}

bool HostileTraceFiles::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Flushing brings out errors that buffering would otherwise hide until the file closes, such
    // as a full disk.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}
