#include "abifsequencetrace.h"

#include "bytecursor.h"
#include "logcategories.h"

#include <QDate>
#include <QDebug>
#include <QIODevice>
#include <QObject>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr qint64 DirEntrySize = 28;
constexpr int VersionOffset = 4;
constexpr int RootDirOffset = 6;
// Channels are DATA.9 onwards: the processed signals, in base order. DATA.1-4 are raw.
constexpr int FirstChannelNumber = 9;
constexpr qint64 DecodeBudgetFactor = 4;
constexpr qint64 DecodeBudgetSlack = 64 * 1024;

constexpr quint32 tagName(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 |
        quint32(uchar(name[2])) << 8 | quint32(uchar(name[3]));
}
constexpr quint32 BaseOrderTag = tagName("FWO_");
constexpr quint32 ChannelTag = tagName("DATA");
constexpr quint32 BasesTag = tagName("PBAS");
constexpr quint32 LocationsTag = tagName("PLOC");
constexpr quint32 ScoresTag = tagName("PCON");

enum ElementType : qint16 {
    CharType = 2,
    WordType = 3,
    ShortType = 4,
    LongType = 5,
    FloatType = 7,
    DateType = 10,
    TimeType = 11,
    PStringType = 18,
    CStringType = 19,
};

// Bytes per element of the numeric types; 0 for the types that are not lists of numbers.
int numericElementSize(qint16 type)
{
    switch (type) {
    case ShortType:
        return 2;
    case LongType:
    case FloatType:
    case DateType:
    case TimeType:
        return 4;
    default:
        return 0;
    }
}

// The text of a pString. Some writers store no length byte: a first byte that does not give
// the length is text like the rest.
QByteArray pStringText(const QByteArray &bytes)
{
    if (!bytes.isEmpty() && uchar(bytes.at(0)) == bytes.size() - 1)
        return bytes.mid(1);
    return bytes;
}

// ABIF texts end at the first zero byte, if any. The bytes are never null (a null pointer
// would give a null text rather than an empty one).
QString textFrom(const char *bytes, qint64 size)
{
    const void *zero = std::memchr(bytes, '\0', size_t(size));
    return QString::fromUtf8(bytes,
                             zero ? int(static_cast<const char *>(zero) - bytes) : int(size));
}

QString textFrom(const QByteArray &bytes)
{
    return textFrom(bytes.constData(), bytes.size());
}

// The four name bytes as a number, the bytes after a zero byte cleared: the name is the text
// up to its first zero byte, so "AB\0x" and "AB\0\0" are the same name.
// Without a branch: the directory is walked several times, this for each entry.
quint32 nameBytes(quint32 raw)
{
    // 0x80 in each byte that is zero, nothing in the others.
    const quint32 zero = ~(((raw & 0x7f7f7f7fu) + 0x7f7f7f7fu) | raw | 0x7f7f7f7fu);
    // The bits from the first zero byte down cleared; none when there is no zero byte (the
    // count of leading zeros of the 64-bit value is then 32).
    const int cleared = 32 - __builtin_clzll(quint64(zero) << 32 | 0xffffffffu);
    return raw & quint32(~quint64(0) << cleared);
}

// A float from the file as the nearest int, halves rounded up as QVariant's toInt() does.
// Beyond the int range (and for infinities) the nearest end of the range, not a conversion
// whose result the language leaves undefined; NaN is 0.
int roundedToInt(float value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::floor(double(value) + 0.5);
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(rounded);
}

// One element of a numeric, date or time list; the bytes past the end read as 0.
QVariant decodeElement(ByteCursor &cursor, qint16 type)
{
    switch (type) {
    case ShortType:
        return int(cursor.readInt16());
    case LongType:
        return int(cursor.readInt32());
    case FloatType:
        return cursor.readFloat();
    case DateType: {
        const int year = cursor.readInt16();
        const int month = cursor.readUInt8();
        const int day = cursor.readUInt8();
        return QDate(year, month, day);
    }
    case TimeType: {
        const int hour = cursor.readUInt8();
        const int minute = cursor.readUInt8();
        const int second = cursor.readUInt8();
        const int hundredths = cursor.readUInt8();
        return QTime(hour, minute, second, hundredths * 10);
    }
    default:
        return QVariant();
    }
}

} // namespace

AbifSequenceTrace::AbifSequenceTrace(QIODevice *device, TraceFactory::Contents contents,
                                     const QStringList &metadataKeys)
    : AbstractTraceReader(device, contents, metadataKeys)
{
    loadData();
}

AbifSequenceTrace::AbifSequenceTrace(const QByteArray &bytes, TraceFactory::Contents contents,
                                     const QStringList &metadataKeys)
    : AbstractTraceReader(bytes, contents, metadataKeys)
{
    loadData();
}

AbifSequenceTrace::AbifSequenceTrace(PagedFile *file, TraceFactory::Contents contents,
                                     const QStringList &metadataKeys)
    : AbstractTraceReader(file, contents, metadataKeys)
{
    loadData();
}

AbifSequenceTrace::~AbifSequenceTrace() = default;

bool AbifSequenceTrace::loadData()
{
    readDictionnaries();
    // Entries may point at the same bytes, so a small file could ask for decoding gigabytes.
    // While loading, the decoded item bytes are held to a few times the file's size; real
    // files, whose items do not overlap, use less than twice it.
    mDecodeBudget = DecodeBudgetFactor * qint64(mBuffer.size()) + DecodeBudgetSlack;
    // The trace's own tags come first, so they are never the ones the budget leaves out.
    indexTraceTags();
    readTraces();
    readBaseCalls();
    readBaseLocations();
    readConfScores();
    if (wants(TraceFactory::Metadata))
        readMetadata();
    mDecodeBudget = -1;
    discardDamagedTrace();
    return true;
}

void AbifSequenceTrace::readDictionnaries()
{
    // One read (or a view of the mapped file), then everything decodes from memory.
    if (!readFile(&mBuffer))
        return;

    fetch(0, RootDirOffset + DirEntrySize);
    ByteCursor cursor(mBuffer);
    const QString magic = textFrom(cursor.readRawView(4));
    if (magic.toUpper() != QLatin1String("ABIF"))
        QMessageLogger().critical().noquote() << QObject::tr("Not an ABIF FILE");

    cursor.seek(VersionOffset);
    mVersion = cursor.readInt16();

    if (mBuffer.size() < RootDirOffset + DirEntrySize) {
        // Without a whole root entry its count and offset mean nothing.
        qCDebug(lcReaders) << "ABIF root entry cut short: the file has" << mBuffer.size()
                           << "bytes";
        markDamaged();
        return;
    }
    // The root entry's element count and data offset, the fields of an entry at 12 and 20.
    cursor.seek(RootDirOffset + 12);
    const qint64 count = cursor.readInt32();
    cursor.seek(RootDirOffset + 20);
    const qint64 first = cursor.readInt32();
    if (count <= 0)
        return;
    // The count and offset come from the file: only entries that lie wholly inside it are
    // read, so a damaged root entry can neither make us loop nor read outside the buffer.
    qint64 fitting = 0;
    if (first >= 0 && first <= mBuffer.size())
        fitting = (mBuffer.size() - first) / DirEntrySize;
    if (fitting < count) {
        // Only the entries that are there are read; the trace is whole when its own are.
        qCDebug(lcReaders) << "ABIF directory at offset" << first << "holds" << count
                           << "entries, the file only" << fitting;
        mDirectoryCut = true;
    }
    const qint64 entries = qMin(count, fitting);
    if (entries > MaxDirectoryEntries) {
        addWarning(QStringLiteral("the ABIF directory lists %1 entries, more than the %2 allowed")
                       .arg(entries)
                       .arg(MaxDirectoryEntries));
        markDamaged();
        return;
    }
    // The table is the directory's bytes themselves: an entry is decoded where it lies each
    // time it is needed, so a directory of thousands of entries costs no memory of its own.
    fetch(first, entries * DirEntrySize);
    mDirectoryOffset = qint32(first);
    mDirectory = reinterpret_cast<const uchar *>(mBuffer.constData()) + first;
    mEntryCount = int(entries);
}

inline AbifSequenceTrace::Entry AbifSequenceTrace::entryAt(int index) const
{
    // The entries were checked to lie inside the buffer when the directory was read.
    const qint64 offset = mDirectoryOffset + DirEntrySize * index;
    const uchar *in = mDirectory + DirEntrySize * index;
    Entry entry;
    entry.name = nameBytes(qFromBigEndian<quint32>(in));
    entry.number = qFromBigEndian<qint32>(in + 4);
    entry.elementType = qFromBigEndian<qint16>(in + 8);
    entry.elementSize = qFromBigEndian<qint16>(in + 10);
    entry.dataSize = qFromBigEndian<qint32>(in + 16);
    entry.dataOffset = qFromBigEndian<qint32>(in + 20);
    entry.offset = qint32(offset);
    return entry;
}

inline quint64 AbifSequenceTrace::tagAt(int index) const
{
    const uchar *in = mDirectory + DirEntrySize * index;
    return quint64(nameBytes(qFromBigEndian<quint32>(in))) << 32 | qFromBigEndian<quint32>(in + 4);
}

AbifDir AbifSequenceTrace::dirFromOffset(int offset)
{
    fetch(offset, DirEntrySize);
    ByteCursor cursor(mBuffer);
    cursor.seek(offset);
    AbifDir dir;
    dir.name = textFrom(cursor.readRawView(4));
    dir.number = cursor.readInt32();
    dir.elementType = cursor.readInt16();
    dir.elementSize = cursor.readInt16();
    dir.numElements = cursor.readInt32();
    dir.dataSize = cursor.readInt32();
    dir.dataOffset = cursor.readInt32();
    dir.dataHandle = cursor.readInt32();
    dir.offset = offset;
    return dir;
}

AbifSequenceTrace::Entry AbifSequenceTrace::entryOf(const AbifDir &dir)
{
    Entry entry;
    const QByteArray name = dir.name.toUtf8().left(4).leftJustified(4, '\0');
    entry.name = nameBytes(qFromBigEndian<quint32>(name.constData()));
    entry.number = dir.number;
    entry.elementType = dir.elementType;
    entry.elementSize = dir.elementSize;
    entry.dataSize = dir.dataSize;
    entry.dataOffset = dir.dataOffset;
    entry.offset = dir.offset;
    return entry;
}

// Not inlined, for the same reason as lastEntryOfEachKey().
Q_NEVER_INLINE QString AbifSequenceTrace::keyOf(const Entry &entry)
{
    char name[4];
    qToBigEndian(entry.name, name);
    // A directory of thousands of entries asks for thousands of keys: the ".number" part is
    // put together in place, not as a text of its own. Not arg().arg(): a "%1" in a tag name
    // would be filled in by the second arg().
    char suffix[1 + 11];
    int length = 0;
    suffix[length++] = '.';
    // The digits from the last; the magnitude as unsigned, as -INT_MIN is no int.
    const bool negative = entry.number < 0;
    quint32 magnitude = negative ? 0u - quint32(entry.number) : quint32(entry.number);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        suffix[length++] = '-';
    while (count > 0)
        suffix[length++] = digits[--count];
    // The name is its bytes up to the first zero byte: the whole key is one text.
    char key[4 + sizeof suffix];
    int nameLength = 0;
    while (nameLength < 4 && name[nameLength] != '\0') {
        key[nameLength] = name[nameLength];
        ++nameLength;
    }
    std::memcpy(key + nameLength, suffix, size_t(length));
    // An ASCII name (every real one) is Latin-1 as well. Other names are UTF-8, decoded
    // together with the suffix: an incomplete sequence at the name's end gives the one
    // replacement character before the dot that it gives at the end of the name alone.
    if ((entry.name & 0x80808080u) == 0)
        return QString::fromLatin1(key, nameLength + length);
    return QString::fromUtf8(key, nameLength + length);
}

const QMap<QString, int> &AbifSequenceTrace::keyIndex() const
{
    if (!mKeyIndexBuilt) {
        // A later entry with the same key replaces an earlier one.
        for (int i = 0; i < mEntryCount; ++i)
            mKeyIndex.insert(keyOf(entryAt(i)), i);
        mKeyIndexBuilt = true;
    }
    return mKeyIndex;
}

QStringList AbifSequenceTrace::keys() const
{
    return keyIndex().keys();
}

QVariant AbifSequenceTrace::data(const QString &key)
{
    const auto it = keyIndex().constFind(key);
    if (it == keyIndex().constEnd())
        return QVariant();
    const Entry entry = entryAt(it.value());
    return decode(entry, itemBytes(entry));
}

QVariant AbifSequenceTrace::fromDir(const AbifDir &dir)
{
    const Entry entry = entryOf(dir);
    return decode(entry, itemBytes(entry));
}

qint64 AbifSequenceTrace::itemSize(const Entry &entry, bool *complete) const
{
    if (complete)
        *complete = true;
    if (entry.dataSize <= 0) {
        // A negative size is no size at all.
        if (complete && entry.dataSize < 0)
            *complete = false;
        return 0;
    }
    // Small items live in the entry itself, left-aligned in the data offset field.
    if (entry.dataSize <= 4)
        return entry.dataSize;
    const qint64 offset = entry.dataOffset;
    const qint64 size = mBuffer.size();
    // Only the callers that ask about completeness log, so each entry is reported once.
    if (offset < 0 || offset > size) {
        if (complete) {
            qCDebug(lcReaders) << "ABIF entry at offset" << entry.offset
                               << "points past the end:" << offset;
            *complete = false;
        }
        return 0;
    }
    const qint64 wanted = entry.dataSize;
    const qint64 available = qMin(wanted, size - offset);
    if (available < wanted && complete) {
        qCDebug(lcReaders) << "ABIF entry at offset" << entry.offset << "is cut short:" << available
                           << "of" << wanted << "bytes";
        *complete = false;
    }
    return available;
}

const char *AbifSequenceTrace::itemData(const Entry &entry, char (&inlineBytes)[4], qint64 *size)
{
    *size = itemSize(entry);
    if (*size > 0 && entry.dataSize > 4) {
        fetch(entry.dataOffset, *size);
        return mBuffer.constData() + entry.dataOffset;
    }
    // Small items live in the entry itself, left-aligned in the data offset field.
    qToBigEndian(entry.dataOffset, inlineBytes);
    return inlineBytes;
}

QByteArray AbifSequenceTrace::itemBytes(const Entry &entry, bool *complete)
{
    const qint64 size = itemSize(entry, complete);
    if (size == 0)
        return QByteArray();
    if (entry.dataSize <= 4) {
        char bytes[4];
        qToBigEndian(entry.dataOffset, bytes);
        return QByteArray(bytes, entry.dataSize);
    }
    fetch(entry.dataOffset, size);
    return QByteArray::fromRawData(mBuffer.constData() + entry.dataOffset, int(size));
}

bool AbifSequenceTrace::charge(const Entry &entry, qint64 bytes)
{
    if (mDecodeBudget < 0)
        return true;
    if (bytes > mDecodeBudget) {
        qCDebug(lcReaders) << "ABIF entry at offset" << entry.offset
                           << "not decoded: the entries ask for more data than the file holds";
        return false;
    }
    mDecodeBudget -= bytes;
    return true;
}

qint64 AbifSequenceTrace::checkTraceItem(const Entry &entry)
{
    bool complete = true;
    const qint64 size = itemSize(entry, &complete);
    // Charged whether or not the caller decodes it, so that a trace is whole or not alike
    // whatever contents are asked for.
    if (!complete || !charge(entry, size)) {
        markDamaged();
        return -1;
    }
    return size;
}

QVariant AbifSequenceTrace::decode(const Entry &entry, const QByteArray &bytes)
{
    return decode(entry, bytes.constData(), bytes.size());
}

QVariant AbifSequenceTrace::decode(const Entry &entry, const char *bytes, qint64 size)
{
    switch (entry.elementType) {
    case CharType:
    case WordType:
        return textFrom(bytes, size);
    case PStringType:
        // The same text as pStringText() gives.
        if (size > 0 && uchar(bytes[0]) == size - 1)
            return textFrom(bytes + 1, size - 1);
        return textFrom(bytes, size);
    case CStringType:
        // The terminator, when there is one, ends the text like any zero byte; without it the
        // last byte is text.
        return textFrom(bytes, size);
    case ShortType:
    case LongType:
    case FloatType:
    case DateType:
    case TimeType: {
        ByteCursor cursor(bytes, size);
        // One element is the value itself (see reduce()): no list to make and drop.
        const int elementSize = numericElementSize(entry.elementType);
        if (size > 0 && size <= elementSize)
            return decodeElement(cursor, entry.elementType);
        QList<QVariant> list;
        while (!cursor.atEnd())
            list.append(decodeElement(cursor, entry.elementType));
        return reduce(list);
    }
    default:
        return QVariant();
    }
}

QVariant AbifSequenceTrace::reduce(QList<QVariant> &list)
{
    if (list.size() == 1)
        return list.first();
    return list;
}

QByteArray AbifSequenceTrace::baseLetters(const Entry &entry, const QByteArray &bytes)
{
    QByteArray text;
    switch (entry.elementType) {
    case CharType:
    case WordType:
    case CStringType:
        text = bytes;
        break;
    case PStringType:
        text = pStringText(bytes);
        break;
    default:
        return decode(entry, bytes).toByteArray();
    }
    const int zero = text.indexOf('\0');
    const int length = zero < 0 ? text.size() : zero;
    const char *letters = text.constData();
    // Letters are ASCII, and UTF-8 keeps ASCII as it is: the round trip through a QString
    // that other bytes need would only cost time and memory.
    if (std::all_of(letters, letters + length, [](char c) { return uchar(c) < 0x80; }))
        return QByteArray(letters, length);
    return textFrom(text).toUtf8();
}

bool AbifSequenceTrace::isList(const Entry &entry) const
{
    const int elementSize = numericElementSize(entry.elementType);
    if (elementSize == 0)
        return false;
    const qint64 bytes = itemSize(entry);
    // A trailing incomplete element still counts as one.
    const qint64 elements = (bytes + elementSize - 1) / elementSize;
    return elements != 1;
}

void AbifSequenceTrace::indexTraceTags()
{
    // One pass over the directory finds every tag the trace is built from; the later of two
    // entries with the same name and number wins.
    mTraceTags.clear();
    for (int i = 0; i < mEntryCount; ++i) {
        const quint64 tag = tagAt(i);
        const quint32 name = quint32(tag >> 32);
        const qint32 number = qint32(quint32(tag));
        // A switch rather than a chain of comparisons: one test of the name for each entry.
        bool traceTag = false;
        switch (name) {
        case ChannelTag:
            traceTag = number >= FirstChannelNumber;
            break;
        case BaseOrderTag:
        case BasesTag:
        case LocationsTag:
        case ScoresTag:
            traceTag = number == 1;
            break;
        default:
            break;
        }
        if (traceTag)
            mTraceTags.insert(tag, entryAt(i));
    }
}

const AbifSequenceTrace::Entry *AbifSequenceTrace::findTraceTag(quint32 name, qint32 number)
{
    const auto it = mTraceTags.constFind(quint64(name) << 32 | quint32(number));
    if (it != mTraceTags.constEnd())
        return &it.value();
    if (mDirectoryCut) {
        Entry missing;
        missing.name = name;
        missing.number = number;
        qCDebug(lcReaders) << "ABIF tag" << keyOf(missing) << "missing from a directory cut short";
        markDamaged();
    }
    return nullptr;
}

qint64 AbifSequenceTrace::intCount(const Entry &entry, qint64 bytes) const
{
    const int elementSize = numericElementSize(entry.elementType);
    if (elementSize == 0)
        return 0; // a text or an undecoded value is no list
    // A trailing incomplete element still counts as one.
    return (bytes + elementSize - 1) / elementSize;
}

QVector<int> AbifSequenceTrace::intList(const Entry &entry, const QByteArray &bytes) const
{
    QVector<int> values;
    const qint64 elements = intCount(entry, bytes.size());
    if (elements == 0)
        return values;
    if (entry.elementType == ShortType || entry.elementType == LongType) {
        // The common case, decoded straight into the vector's memory: appending element by
        // element costs more than the whole rest of the parse. The result equals converting
        // the decoded QVariant list element by element.
        const int elementSize = numericElementSize(entry.elementType);
        values.resize(int(elements));
        int *out = values.data();
        const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
        const int whole = bytes.size() / elementSize;
        if (elementSize == 2) {
            for (int i = 0; i < whole; ++i)
                out[i] = qFromBigEndian<qint16>(in + 2 * i);
        } else {
            for (int i = 0; i < whole; ++i)
                out[i] = qFromBigEndian<qint32>(in + 4 * i);
        }
        if (whole < elements)
            out[whole] = 0; // the trailing incomplete element
        return values;
    }
    // Other numeric types give what converting their decoded value to a list of ints gives,
    // element by element rather than through a list of QVariants ten times the data's size.
    values.reserve(int(elements));
    ByteCursor cursor(bytes);
    if (entry.elementType == FloatType) {
        while (!cursor.atEnd())
            values.append(roundedToInt(cursor.readFloat()));
        return values;
    }
    while (!cursor.atEnd())
        values.append(decodeElement(cursor, entry.elementType).toInt());
    return values;
}

void AbifSequenceTrace::readTraces()
{
    mResults.datas.clear();
    mResults.channelSizes.clear();
    const Entry *order = findTraceTag(BaseOrderTag, 1);
    mBaseOrder = order && checkTraceItem(*order) >= 0
        ? decode(*order, itemBytes(*order)).toByteArray()
        : QByteArray();
    for (int i = 0; i < mBaseOrder.size(); ++i) {
        const QChar letter = QLatin1Char(mBaseOrder.at(i));
        const Entry *channel = findTraceTag(ChannelTag, FirstChannelNumber + i);
        const qint64 size = channel ? checkTraceItem(*channel) : -1;
        // A later letter that repeats an earlier one replaces its channel.
        mResults.channelSizes.insert(letter, size > 0 ? int(intCount(*channel, size)) : 0);
        if (wants(TraceFactory::Channels))
            mResults.datas.insert(
                letter, size > 0 ? intList(*channel, itemBytes(*channel)) : QVector<int>());
    }
}

void AbifSequenceTrace::readBaseCalls()
{
    const Entry *bases = findTraceTag(BasesTag, 1);
    // Decoded whatever is asked for: the count of bases decides whether the trace is whole.
    const QByteArray letters = bases && checkTraceItem(*bases) >= 0
        ? baseLetters(*bases, itemBytes(*bases))
        : QByteArray();
    mResults.baseCount = letters.size();
    if (wants(TraceFactory::Bases))
        mResults.sequence = Sequence(letters, Sequence::Forward, Sequence::Dna);
}

void AbifSequenceTrace::readBaseLocations()
{
    mResults.baseLocations.clear();
    const Entry *locations = findTraceTag(LocationsTag, 1);
    if (!locations) {
        mResults.locationCount = 0;
        return;
    }
    const qint64 size = checkTraceItem(*locations);
    mResults.locationCount = size > 0 ? int(intCount(*locations, size)) : 0;
    if (wants(TraceFactory::Locations) && size > 0)
        mResults.baseLocations = intList(*locations, itemBytes(*locations));
}

void AbifSequenceTrace::readConfScores()
{
    mResults.baseScores.clear();
    const Entry *scores = findTraceTag(ScoresTag, 1);
    if (!scores)
        return;
    const qint64 size = checkTraceItem(*scores);
    if (!wants(TraceFactory::Scores) || size <= 0)
        return;
    const QByteArray bytes = itemBytes(*scores);
    // Each byte is a score from 0 to 255; a zero byte is a score like any other.
    mResults.baseScores.resize(bytes.size());
    int *out = mResults.baseScores.data();
    for (int i = 0; i < bytes.size(); ++i)
        out[i] = uchar(bytes.at(i));
}

void AbifSequenceTrace::readMetadata()
{
    mResults.metadatas.clear();
    // One value for each key, the one of its last entry, taken in directory order, so that the
    // entries a hostile file's budget leaves out are the same on every run.
    int skipped = 0;
    const auto add = [this, &skipped](const Entry &entry, const QString &key) {
        // Deciding from type and size spares decoding the big lists (channels) just to drop
        // them.
        if (isList(entry))
            return;
        if (!charge(entry, itemSize(entry))) {
            ++skipped;
            return;
        }
        char inlineBytes[4];
        qint64 size = 0;
        const char *bytes = itemData(entry, inlineBytes, &size);
        mResults.metadatas.insert(key, decode(entry, bytes, size));
    };
    if (!metadataKeys().isEmpty()) {
        // Asked for by key, the entries are found without a key text for each: name and number
        // compared as numbers, the last entry of each key found in one pass.
        mWantedTags.clear();
        for (const QString &key : metadataKeys()) {
            const int dot = key.lastIndexOf(QLatin1Char('.'));
            const QByteArray name = key.left(dot).toUtf8();
            bool ok = false;
            const qint32 number = key.mid(dot + 1).toInt(&ok);
            // Only the text of a key ("NAME.1", not "NAME.01") names an entry.
            if (dot < 0 || !ok || QString::number(number) != key.mid(dot + 1) || name.size() > 4 ||
                name.contains('\0'))
                continue;
            const QByteArray padded = name.leftJustified(4, '\0');
            mWantedTags.insert(quint64(nameBytes(qFromBigEndian<quint32>(padded.constData())))
                                   << 32 |
                               quint32(number));
        }
        QHash<QString, int> last;
        for (int i = 0; i < mEntryCount; ++i) {
            const Entry entry = entryAt(i);
            if (hasWantedKey(entry))
                last.insert(keyOf(entry), i);
        }
        QVector<QPair<int, QString>> chosen; // entry index and key, in directory order
        chosen.reserve(last.size());
        for (auto it = last.constBegin(); it != last.constEnd(); ++it)
            chosen.append({it.value(), it.key()});
        std::sort(chosen.begin(), chosen.end());
        mResults.metadatas.reserve(chosen.size());
        for (const auto &item : qAsConst(chosen))
            add(entryAt(item.first), item.second);
    } else {
        QVector<QPair<int, QString>> texts;
        const std::vector<int> chosen = lastEntryOfEachKey(&texts);
        mResults.metadatas.reserve(int(chosen.size()));
        auto text = texts.constBegin();
        for (const int index : chosen) {
            const Entry entry = entryAt(index);
            if (text != texts.constEnd() && text->first == index) {
                add(entry, text->second);
                ++text;
            } else {
                add(entry, keyOf(entry));
            }
        }
    }
    if (skipped > 0)
        addWarning(QStringLiteral("%1 metadata entries were skipped: they ask for more data "
                                  "than the file holds")
                       .arg(skipped));
}

// Not inlined, so that the fuzz build can leave it without coverage feedback, like a hash table
// of the library: how often its loops turn says nothing about the parsing.
Q_NEVER_INLINE std::vector<int>
AbifSequenceTrace::lastEntryOfEachKey(QVector<QPair<int, QString>> *texts) const
{
    // Found in one pass over the directory without a key text: for an ASCII name (every real
    // one) by name and number as one number, whose key texts are equal exactly when those are;
    // for other names by key text, since their bytes may be no valid UTF-8 and two of them can
    // give one text. A name that starts with the UTF-8 byte order mark has the text of its
    // fourth byte (decoding drops the mark), so it counts as the name of that byte alone.
    const auto keyTag = [this](int index) {
        const quint64 tag = tagAt(index);
        if ((tag >> 40) != 0xefbbbfu)
            return tag;
        return ((tag >> 32) & 0xffu) << 56 | (tag & 0xffffffffu);
    };
    int bits = 1;
    while ((qint64(1) << bits) < qint64(mEntryCount) + mEntryCount / 2 + 1)
        ++bits;
    // Open addressing: index + 1 of the last entry of a tag, 0 for a free slot.
    std::vector<quint32> lastOfTag(size_t(1) << bits, 0);
    const size_t mask = lastOfTag.size() - 1;
    const auto slotOf = [&](quint64 tag) -> quint32 & {
        size_t at = size_t((tag * 0x9e3779b97f4a7c15ull) >> (64 - bits));
        while (lastOfTag[at] != 0 && keyTag(int(lastOfTag[at] - 1)) != tag)
            at = (at + 1) & mask;
        return lastOfTag[at];
    };
    const auto asciiName = [](quint64 tag) { return ((tag >> 32) & 0x80808080u) == 0; };
    QHash<QString, int> lastOfText;
    for (int i = 0; i < mEntryCount; ++i) {
        const quint64 tag = keyTag(i);
        if (asciiName(tag))
            slotOf(tag) = quint32(i) + 1;
        else
            lastOfText.insert(keyOf(entryAt(i)), i);
    }
    texts->clear();
    texts->reserve(lastOfText.size());
    for (auto it = lastOfText.constBegin(); it != lastOfText.constEnd(); ++it)
        texts->append({it.value(), it.key()});
    std::sort(texts->begin(), texts->end());
    std::vector<int> chosen;
    chosen.reserve(size_t(mEntryCount));
    auto text = texts->constBegin();
    for (int i = 0; i < mEntryCount; ++i) {
        if (text != texts->constEnd() && text->first == i) {
            chosen.push_back(i);
            ++text;
            continue;
        }
        const quint64 tag = keyTag(i);
        if (asciiName(tag) && slotOf(tag) == quint32(i) + 1)
            chosen.push_back(i);
    }
    return chosen;
}

bool AbifSequenceTrace::hasWantedKey(const Entry &entry) const
{
    // A name beyond ASCII may not be valid UTF-8; its key text tells.
    for (int shift = 0; shift < 32; shift += 8) {
        if ((entry.name >> shift) & 0x80)
            return metadataKeys().contains(keyOf(entry));
    }
    return mWantedTags.contains(quint64(entry.name) << 32 | quint32(entry.number));
}
