#include "scfsequencetrace.h"

#include "bytecursor.h"
#include "iupaccode.h"
#include "logcategories.h"

#include <QDebug>
#include <QIODevice>
#include <QtEndian>

#include <array>
#include <cstring>

namespace {

constexpr qint64 HeaderSize = 128;
constexpr int SpareHeaderBytes = 18;
// A base record holds a 4-byte peak index, four probability bytes, the letter and three spare
// bytes, in both layouts (field by field in version 3, record by record before). The spare
// bytes are never read, so a file may end before them.
constexpr quint64 BaseRecordSize = 12;
constexpr quint64 SpareBytesPerBase = 3;
constexpr quint64 UsedBytesPerBase = BaseRecordSize - SpareBytesPerBase;
constexpr int ChannelCount = 4;
const std::array<QChar, ChannelCount> ChannelLetters = {QLatin1Char('A'), QLatin1Char('C'),
                                                        QLatin1Char('G'), QLatin1Char('T')};

// "2.00", "3.00", "3.10": the header holds the number as text.
bool isBelowVersion3(const QByteArray &version)
{
    QByteArray text = version;
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    // Text that is no number keeps the version-3 layout, the current one.
    return ok && number < 3.0;
}

// Sample number index of a block of big-endian samples of type T.
template<typename T> T sampleAt(const uchar *block, qint64 index)
{
    if (sizeof(T) == 1)
        return T(block[index]);
    return T(qFromBigEndian<quint16>(block + 2 * index));
}

} // namespace

ScfSequenceTrace::ScfSequenceTrace(QIODevice *device, TraceFactory::Contents contents,
                                   const QStringList &metadataKeys)
    : AbstractTraceReader(device, contents, metadataKeys)
{
    load();
}

ScfSequenceTrace::ScfSequenceTrace(const QByteArray &bytes, TraceFactory::Contents contents,
                                   const QStringList &metadataKeys)
    : AbstractTraceReader(bytes, contents, metadataKeys)
{
    load();
}

ScfSequenceTrace::ScfSequenceTrace(PagedFile *file, TraceFactory::Contents contents,
                                   const QStringList &metadataKeys)
    : AbstractTraceReader(file, contents, metadataKeys)
{
    load();
}

ScfSequenceTrace::~ScfSequenceTrace() = default;

int ScfSequenceTrace::qualityChannel(char letter)
{
    const unsigned char bases = IupacCode::bases(letter);
    for (int c = 0; c < ChannelCount; ++c) {
        if (bases & (1u << c))
            return c;
    }
    return -1;
}

bool ScfSequenceTrace::load()
{
    // One read, then everything decodes from memory.
    if (!readFile(&mBuffer))
        return false;

    readHeader();
    if (wants(TraceFactory::Metadata))
        readMetadatas();
    readBases();
    if (mSampleSize == 1)
        readTraces<quint8>();
    else if (mSampleSize == 2)
        readTraces<quint16>();
    else
        mResults.datas.clear(); // and no channel sizes: no trace

    if (isDamaged())
        mProbabilities.clear();
    discardDamagedTrace();
    if (device())
        device()->close();
    mBuffer.clear();
    return true;
}

bool ScfSequenceTrace::fits(quint64 offset, quint64 count, quint64 recordSize) const
{
    // Counts are at most 2^32 - 1 and record sizes small, so the products fit in 64 bits.
    const quint64 size = quint64(mBuffer.size());
    return offset <= size && count * recordSize <= size - offset;
}

void ScfSequenceTrace::readHeader()
{
    fetch(0, HeaderSize);
    ByteCursor cursor(mBuffer);
    mMagic = cursor.readUInt32();
    mSamples = cursor.readUInt32();
    mSamplesOffset = cursor.readUInt32();
    mBases = cursor.readUInt32();
    mBasesLeftClip = cursor.readUInt32();
    mBasesRightClip = cursor.readUInt32();
    mBasesOffset = cursor.readUInt32();
    mCommentsSize = cursor.readUInt32();
    mCommentsOffset = cursor.readUInt32();
    mVersion = cursor.readBytes(4);
    mSampleSize = cursor.readUInt32();
    mCodeSet = cursor.readUInt32();
    mPrivateSize = cursor.readUInt32();
    mPrivateOffset = cursor.readUInt32();
    cursor.skip(SpareHeaderBytes);
    if (mBuffer.size() < HeaderSize) {
        qCDebug(lcReaders) << "SCF header cut short:" << mBuffer.size() << "of" << HeaderSize
                           << "bytes";
        markDamaged();
    }
    mVersion2Layout = isBelowVersion3(mVersion);
}

void ScfSequenceTrace::readMetadatas()
{
    mResults.metadatas.clear();
    // A size of 0 means no comments.
    const qint64 size = mBuffer.size();
    if (mCommentsSize == 0 || mCommentsOffset >= quint64(size))
        return;
    const char *begin = mBuffer.constData();
    const qint64 start = mCommentsOffset;
    // Every line that starts within the size, less its terminating zero byte, is read whole:
    // writers that leave the zero byte out of the size would otherwise lose the last
    // character, and a line is never cut in the middle. The block is a C string, so reading
    // stops at its zero byte, and at the end of the file, whatever the size says.
    const qint64 limit = qint64(mCommentsSize) - 1;
    // The bytes from start to ready are fetched; a line that runs on past them fetches more.
    qint64 ready = qMin(size, start + qint64(mCommentsSize));
    if (!fetch(start, ready - start))
        return;
    qint64 line = start;
    int lines = 0;
    while (line < size && line - start < limit) {
        if (lines++ == MaxCommentLines) {
            addWarning(
                QStringLiteral("only the first %1 comment lines were read").arg(MaxCommentLines));
            break;
        }
        // The line ends after its newline, at a zero byte or at the end of the file.
        qint64 lineEnd = -1;
        bool zero = false;
        for (qint64 from = line; lineEnd < 0;) {
            if (from == ready) {
                if (ready == size) {
                    lineEnd = size;
                    break;
                }
                const qint64 more = qMin(size - ready, qMax<qint64>(ready - start, 4096));
                if (!fetch(ready, more))
                    return;
                ready += more;
            }
            const char *first = begin + from;
            const qint64 left = ready - from;
            const auto *newline = static_cast<const char *>(std::memchr(first, '\n', size_t(left)));
            const qint64 searched = newline ? newline + 1 - first : left;
            const auto *nul = static_cast<const char *>(std::memchr(first, '\0', size_t(searched)));
            if (nul) {
                zero = true;
                lineEnd = nul - begin;
            } else if (newline) {
                lineEnd = newline + 1 - begin;
            } else {
                from = ready;
            }
        }
        addComment(QByteArray(begin + line, int(lineEnd - line)));
        if (zero)
            break;
        line = lineEnd;
    }
}

void ScfSequenceTrace::addComment(const QByteArray &line)
{
    const QList<QByteArray> parts = line.split('=');
    if (parts.size() != 2)
        return;
    const QString key = QString::fromUtf8(parts.at(0));
    if (wantsMetadataKey(key))
        mResults.metadatas.insert(key, QVariant(parts.at(1).simplified()));
}

void ScfSequenceTrace::readBases()
{
    mResults.baseLocations.clear();
    mProbabilities.clear();
    mResults.baseScores.clear();
    mResults.sequence = Sequence();
    // Version 3 keeps the spare bytes of all bases last; version 2 after each record, so only
    // the last record's may be missing.
    const quint64 needed = mVersion2Layout && mBases > 0
        ? quint64(mBases) * BaseRecordSize - SpareBytesPerBase
        : quint64(mBases) * UsedBytesPerBase;
    if (!fits(mBasesOffset, needed, 1)) {
        qCDebug(lcReaders) << "SCF base records at offset" << mBasesOffset << "for" << mBases
                           << "bases run past the end of the file (" << mBuffer.size() << "bytes)";
        markDamaged();
        return;
    }
    const int count = int(mBases); // fits: the records lie inside a buffer of < 2^31 bytes
    mResults.baseCount = count;
    mResults.locationCount = count;
    // Only the fields asked for are read and decoded: the records of a long read are a good
    // part of its file.
    const auto *records = reinterpret_cast<const uchar *>(mBuffer.constData()) + mBasesOffset;
    // Field 0 is the 4-byte peak, 1 to 4 the probabilities of A, C, G and T, 5 the letter.
    constexpr int PeakField = 0;
    constexpr int FirstProbabilityField = 1;
    constexpr int LetterField = 5;
    const quint64 fieldOffset[] = {0, 4, 5, 6, 7, 8};
    // Version 3 stores each field for all bases, one field after the other.
    const auto blockStart = [&](int field) {
        return field == PeakField ? 0 : quint64(count) * (4 + quint64(field - 1));
    };
    const auto at = [&](int field, int base) -> const uchar * {
        if (mVersion2Layout)
            return records + quint64(base) * BaseRecordSize + fieldOffset[field];
        return records + blockStart(field) + quint64(base) * (field == PeakField ? 4 : 1);
    };
    bool recordsFetched = false;
    const auto fetchField = [&](int field) {
        if (!mVersion2Layout)
            fetch(qint64(mBasesOffset + blockStart(field)),
                  field == PeakField ? 4 * qint64(count) : qint64(count));
        else if (!recordsFetched)
            fetch(mBasesOffset, qint64(needed));
        recordsFetched = true;
    };

    if (wants(TraceFactory::Locations)) {
        fetchField(PeakField);
        mResults.baseLocations.resize(count);
        int *out = mResults.baseLocations.data();
        for (int i = 0; i < count; ++i)
            out[i] = int(qFromBigEndian<quint32>(at(PeakField, i)));
    }
    // The probabilities of all four letters belong to no content of a trace: only a reader of
    // every content keeps them.
    if (wants(TraceFactory::AllContents)) {
        for (int c = 0; c < ChannelCount; ++c) {
            fetchField(FirstProbabilityField + c);
            QList<unsigned char> list;
            list.reserve(count);
            for (int i = 0; i < count; ++i)
                list.append(*at(FirstProbabilityField + c, i));
            mProbabilities.insert(ChannelLetters[c], list);
        }
    }
    if (!wants(TraceFactory::Bases) && !wants(TraceFactory::Scores))
        return;
    fetchField(LetterField);
    QByteArray letters;
    if (mVersion2Layout) {
        letters.resize(count);
        char *out = letters.data();
        for (int i = 0; i < count; ++i)
            out[i] = char(*at(LetterField, i));
    } else {
        letters = QByteArray(reinterpret_cast<const char *>(at(LetterField, 0)), count);
    }
    if (wants(TraceFactory::Bases))
        mResults.sequence = Sequence(letters, Sequence::Forward, Sequence::Dna);
    if (!wants(TraceFactory::Scores))
        return;

    // The score of a base is the probability the file gives to the letter called there (for
    // an ambiguity code or N, to the first letter of the code); a byte that is no nucleotide
    // code has none and scores 0.
    for (int c = 0; c < ChannelCount; ++c)
        fetchField(FirstProbabilityField + c);
    mResults.baseScores.resize(count);
    int *scores = mResults.baseScores.data();
    for (int i = 0; i < count; ++i) {
        const int channel = qualityChannel(letters.at(i));
        scores[i] = channel < 0 ? 0 : *at(FirstProbabilityField + channel, i);
    }
}

template<typename T> void ScfSequenceTrace::readTraces()
{
    mResults.datas.clear();
    if (!fits(mSamplesOffset, mSamples, ChannelCount * sizeof(T))) {
        qCDebug(lcReaders) << "SCF samples at offset" << mSamplesOffset << "for" << mSamples
                           << "points run past the end of the file (" << mBuffer.size() << "bytes)";
        markDamaged();
        return;
    }
    const int count = int(mSamples);
    for (const QChar letter : ChannelLetters)
        mResults.channelSizes.insert(letter, count);
    if (!wants(TraceFactory::Channels))
        return;
    fetch(mSamplesOffset, qint64(count) * ChannelCount * qint64(sizeof(T)));
    // The block was checked to lie inside the buffer: decode from it directly.
    const auto *in = reinterpret_cast<const uchar *>(mBuffer.constData()) + mSamplesOffset;
    std::array<QVector<int>, ChannelCount> channels;
    std::array<int *, ChannelCount> out;
    for (int c = 0; c < ChannelCount; ++c) {
        channels[c].resize(count);
        out[c] = channels[c].data();
    }

    if (mVersion2Layout) {
        // Plain values, the four channels interleaved point by point.
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < ChannelCount; ++c)
                out[c][i] = sampleAt<T>(in, qint64(i) * ChannelCount + c);
        }
    } else {
        // One channel after the other, each stored as second differences: two running sums,
        // wrapping at the sample width, restore the values.
        for (int c = 0; c < ChannelCount; ++c) {
            T first = 0;
            T second = 0;
            for (int i = 0; i < count; ++i) {
                first = T(first + sampleAt<T>(in, qint64(c) * count + i));
                second = T(second + first);
                out[c][i] = second;
            }
        }
    }
    for (int c = 0; c < ChannelCount; ++c)
        mResults.datas.insert(ChannelLetters[c], channels[c]);
}
