#include "scfsequencetrace.h"

#include "bytecursor.h"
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

ScfSequenceTrace::ScfSequenceTrace(QIODevice *device, TraceFactory::Contents contents)
    : AbstractTraceReader(device, contents)
{
    load();
}

ScfSequenceTrace::ScfSequenceTrace(const QByteArray &bytes, TraceFactory::Contents contents)
    : AbstractTraceReader(bytes, contents)
{
    load();
}

ScfSequenceTrace::~ScfSequenceTrace() = default;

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
    if (mCommentsSize == 0 || mCommentsOffset >= quint64(mBuffer.size()))
        return;
    const char *begin = mBuffer.constData();
    const char *end = begin + mBuffer.size();
    const char *start = begin + mCommentsOffset;
    // Every line that starts within the size, less its terminating zero byte, is read whole:
    // writers that leave the zero byte out of the size would otherwise lose the last
    // character, and a line is never cut in the middle. The block is a C string, so reading
    // stops at its zero byte, and at the end of the file, whatever the size says.
    const qint64 limit = qint64(mCommentsSize) - 1;
    const char *line = start;
    int lines = 0;
    while (line < end && line - start < limit) {
        if (lines++ == MaxCommentLines) {
            addWarning(
                QStringLiteral("the SCF comments are cut after %1 lines").arg(MaxCommentLines));
            break;
        }
        const qint64 left = end - line;
        const char *newline = static_cast<const char *>(std::memchr(line, '\n', size_t(left)));
        const char *lineEnd = newline ? newline + 1 : end;
        const char *zero =
            static_cast<const char *>(std::memchr(line, '\0', size_t(lineEnd - line)));
        if (zero)
            lineEnd = zero;
        addComment(QByteArray(line, int(lineEnd - line)));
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
    mResults.metadatas.insert(QString::fromUtf8(parts.at(0)), QVariant(parts.at(1).simplified()));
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
    ByteCursor cursor(mBuffer);
    cursor.seek(mBasesOffset);
    mResults.baseLocations.reserve(count);
    std::array<QList<unsigned char>, ChannelCount> probabilities;
    for (auto &list : probabilities)
        list.reserve(count);
    QByteArray letters;

    if (mVersion2Layout) {
        letters.reserve(count);
        for (int i = 0; i < count; ++i) {
            mResults.baseLocations.append(int(cursor.readUInt32()));
            for (auto &list : probabilities)
                list.append(cursor.readUInt8());
            letters.append(char(cursor.readUInt8()));
            cursor.skip(3);
        }
    } else {
        for (int i = 0; i < count; ++i)
            mResults.baseLocations.append(int(cursor.readUInt32()));
        for (auto &list : probabilities) {
            for (int i = 0; i < count; ++i)
                list.append(cursor.readUInt8());
        }
        letters = cursor.readBytes(count);
    }
    for (int c = 0; c < ChannelCount; ++c)
        mProbabilities.insert(ChannelLetters[c], probabilities[c]);
    mResults.baseCount = letters.size();
    mResults.locationCount = mResults.baseLocations.size();
    if (wants(TraceFactory::Bases))
        mResults.sequence = Sequence(letters, Sequence::Forward, Sequence::Dna);
    if (!wants(TraceFactory::Locations))
        mResults.baseLocations.clear();
    if (!wants(TraceFactory::Scores))
        return;

    // The score of a base is the probability the file gives to the letter called there.
    mResults.baseScores.reserve(count);
    for (int i = 0; i < letters.size(); ++i) {
        const auto it = mProbabilities.constFind(QLatin1Char(letters.at(i)));
        int score = 0;
        if (it != mProbabilities.constEnd() && i < it.value().size())
            score = it.value().at(i);
        mResults.baseScores.append(score);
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
