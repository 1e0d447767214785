#include "scfwriter.h"

#include "callletters.h"
#include "logcategories.h"
#include "scfsequencetrace.h"
#include "trace.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QTime>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int HeaderSize = 128; // bytes
constexpr int SampleSize = 2; // bytes per sample
constexpr int ChannelCount = 4;
constexpr int BaseRecordSize = 12; // peak index, four probabilities, letter, three spare bytes
constexpr int MaxSample = 65535;
constexpr int MaxProbability = 255;
const std::array<char, ChannelCount> ChannelLetters = {'A', 'C', 'G', 'T'};

// The usual SCF comment keys and the ABIF tags they are made from, in the order written.
struct ConventionalKey
{
    const char *scfKey;
    const char *abifKey;
};
const ConventionalKey conventionalKeys[] = {
    {"NAME", "SMPL.1"}, {"MACH", "MCHN.1"}, {"MODL", "MODL.1"},
    {"LANE", "LANE.1"}, {"SPAC", "SPAC.1"}, {"DYEP", "PDMF.1"},
    {"BCAL", "SPAC.2"}, {"VER1", "SVER.1"}, {"VER2", "SVER.2"},
};

// Appends big-endian numbers to a buffer reserved beforehand.
class BigEndianWriter
{
public:
    explicit BigEndianWriter(QByteArray &buffer)
        : mBuffer(buffer)
    { }
    void uint32(quint32 value)
    {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        mBuffer.append(bytes, sizeof bytes);
    }
    void uint16(quint16 value)
    {
        const char bytes[] = {char(value >> 8), char(value)};
        mBuffer.append(bytes, sizeof bytes);
    }
    void byte(char value) { mBuffer.append(value); }
    void bytes(const QByteArray &value) { mBuffer.append(value); }
    void zeros(int count) { mBuffer.append(count, '\0'); }

private:
    QByteArray &mBuffer;
};

// The text a metadata value is written as; false when it has none (an undecoded entry).
bool valueText(const QVariant &value, QByteArray *text)
{
    if (!value.isValid())
        return false;
    if (value.type() == QVariant::ByteArray)
        *text = value.toByteArray();
    else if (value.canConvert<QString>())
        *text = value.toString().toUtf8();
    else
        return false;
    return true;
}

bool keyFits(const QByteArray &key)
{
    return !key.isEmpty() && !key.contains('=') && !key.contains('\n') && !key.contains('\r') &&
        !key.contains('\0');
}

// A key=value line gives back exactly the simplified value, unless the value holds a line
// break (the line would end there), a zero byte (the block would), or an = (the reader takes
// only lines with a single one).
bool valueFits(const QByteArray &value)
{
    return !value.contains('\n') && !value.contains('\0') && !value.contains('=');
}

// The file's own calls and qualities describe the read as it was before any edit.
bool isReadData(const QString &key)
{
    return key.startsWith(QLatin1String("PBAS.")) || key.startsWith(QLatin1String("PCON."));
}

void appendLine(QByteArray &block, const QByteArray &key, const QByteArray &value)
{
    block += key;
    block += '=';
    block += value.simplified();
    block += '\n';
}

// "20091212.095653 - 20091212.114449", the run's start and end as SCF files give them.
QByteArray runDates(const Trace &trace)
{
    const QDate startDate = trace.value(QStringLiteral("RUND.1")).toDate();
    const QTime startTime = trace.value(QStringLiteral("RUNT.1")).toTime();
    const QDate endDate = trace.value(QStringLiteral("RUND.2")).toDate();
    const QTime endTime = trace.value(QStringLiteral("RUNT.2")).toTime();
    if (!startDate.isValid() || !startTime.isValid() || !endDate.isValid() || !endTime.isValid())
        return QByteArray();
    const QString format = QStringLiteral("yyyyMMdd.hhmmss");
    return QDateTime(startDate, startTime).toString(format).toLatin1() + " - " +
        QDateTime(endDate, endTime).toString(format).toLatin1();
}

} // namespace

QByteArray ScfWriter::comments(const Trace &trace)
{
    const QHash<QString, QVariant> &metadatas = trace.metadatas();
    QByteArray block;
    for (const ConventionalKey &conventional : conventionalKeys) {
        const QString scfKey = QString::fromLatin1(conventional.scfKey);
        QByteArray text;
        if (metadatas.contains(scfKey) ||
            !valueText(metadatas.value(QString::fromLatin1(conventional.abifKey)), &text) ||
            !valueFits(text))
            continue;
        appendLine(block, conventional.scfKey, text);
    }
    const QByteArray run = runDates(trace);
    if (!run.isEmpty() && !metadatas.contains(QStringLiteral("RUND")))
        appendLine(block, "RUND", run);

    for (const QString &key : trace.keys()) {
        QByteArray text;
        const QByteArray keyBytes = key.toUtf8();
        if (isReadData(key) || !keyFits(keyBytes) || !valueText(metadatas.value(key), &text) ||
            !valueFits(text))
            continue;
        appendLine(block, keyBytes, text);
    }
    return block;
}

QByteArray ScfWriter::toBytes(const Trace &trace)
{
    if (!trace.isValid())
        return QByteArray();

    std::array<QVector<int>, ChannelCount> channels;
    qint64 samples = 0;
    for (int c = 0; c < ChannelCount; ++c) {
        channels[c] = trace.data(QLatin1Char(ChannelLetters[c]));
        samples = qMax<qint64>(samples, channels[c].size());
    }
    const QByteArray letters = CallLetters::writable(trace.sequence().byteArray());
    const qint64 bases = letters.size();
    const QByteArray commentBlock = comments(trace);
    const qint64 commentsSize = commentBlock.size() + 1; // the terminating zero byte

    const qint64 samplesOffset = HeaderSize;
    const qint64 basesOffset = samplesOffset + samples * ChannelCount * SampleSize;
    const qint64 commentsOffset = basesOffset + bases * BaseRecordSize;
    const qint64 total = commentsOffset + commentsSize;
    if (total > std::numeric_limits<int>::max() - 1) {
        qCWarning(lcCore) << "SCF file of" << total << "bytes is too large to be written";
        return QByteArray();
    }

    QByteArray file;
    file.reserve(int(total));
    BigEndianWriter out(file);
    out.bytes(QByteArrayLiteral(".scf"));
    out.uint32(quint32(samples));
    out.uint32(quint32(samplesOffset));
    out.uint32(quint32(bases));
    out.uint32(0); // left clip: no base clipped
    out.uint32(quint32(bases + 1)); // right clip: the first clipped base, past the last one
    out.uint32(quint32(basesOffset));
    out.uint32(quint32(commentsSize));
    out.uint32(quint32(commentsOffset));
    out.bytes(QByteArrayLiteral("3.00"));
    out.uint32(SampleSize);
    out.uint32(0); // code set: none named
    out.uint32(0); // private size: no private data
    out.uint32(quint32(total)); // private offset: the end of the file
    out.zeros(HeaderSize - file.size()); // the 18 spare words

    QByteArray encoded(int(samples * SampleSize), Qt::Uninitialized);
    for (const QVector<int> &channel : channels) {
        // Second differences, wrapping at 16 bits as the reader's running sums undo them.
        char *at = encoded.data();
        quint16 previous = 0;
        quint16 previousDelta = 0;
        for (qint64 i = 0; i < samples; ++i) {
            const quint16 value =
                i < channel.size() ? quint16(qBound(0, channel.at(int(i)), MaxSample)) : 0;
            const quint16 delta = quint16(value - previous);
            const quint16 stored = quint16(delta - previousDelta);
            *at++ = char(stored >> 8);
            *at++ = char(stored);
            previous = value;
            previousDelta = delta;
        }
        out.bytes(encoded);
    }
    if (std::any_of(channels.cbegin(), channels.cend(), [](const QVector<int> &channel) {
            return std::any_of(channel.cbegin(), channel.cend(),
                               [](int value) { return value < 0 || value > MaxSample; });
        }))
        qCDebug(lcCore) << "SCF samples outside 0.." << MaxSample << "stored at the nearest end";

    const QVector<int> &locations = trace.baseLocations();
    const QVector<int> &scores = trace.baseScores();
    for (qint64 i = 0; i < bases; ++i)
        out.uint32(quint32(locations.at(int(i))));
    // A base's quality goes in the probability of its letter; that of an N or an ambiguity
    // code in the first letter of the code, where the reader looks for it.
    for (int c = 0; c < ChannelCount; ++c) {
        for (qint64 i = 0; i < bases; ++i) {
            const bool own = ScfSequenceTrace::qualityChannel(letters.at(int(i))) == c;
            const int score = own && i < scores.size() ? scores.at(int(i)) : 0;
            out.byte(char(qBound(0, score, MaxProbability)));
        }
    }
    out.bytes(letters);
    out.zeros(int(bases) * 3); // the base records' spare bytes
    out.bytes(commentBlock);
    out.byte('\0');
    Q_ASSERT(file.size() == total);
    return file;
}
