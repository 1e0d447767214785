#include "abifsequencetrace.h"

#include "bytecursor.h"
#include "logcategories.h"

#include <QDate>
#include <QDebug>
#include <QIODevice>
#include <QObject>
#include <QTime>
#include <QtEndian>

namespace {

constexpr qint64 DirEntrySize = 28;
constexpr int VersionOffset = 4;
constexpr int RootDirOffset = 6;
// Channels are DATA.9 onwards: the processed signals, in base order. DATA.1-4 are raw.
constexpr int FirstChannelNumber = 9;
constexpr qint64 DecodeBudgetFactor = 4;
constexpr qint64 DecodeBudgetSlack = 64 * 1024;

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

// ABIF texts end at the first zero byte, if any.
QString textFrom(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(bytes.constData(), zero < 0 ? bytes.size() : zero);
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

AbifSequenceTrace::AbifSequenceTrace(QIODevice *device)
    : AbstractTraceReader(device)
{
    loadData();
}

AbifSequenceTrace::AbifSequenceTrace(const QByteArray &bytes)
    : AbstractTraceReader(bytes)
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
    readTraces();
    readBaseCalls();
    readBaseLocations();
    readConfScores();

    // The trace's own tags were charged first: from here on an entry past the budget costs
    // only itself.
    mBudgetCostsTrace = false;
    mResults.metadatas.clear();
    for (auto it = mDirs.cbegin(); it != mDirs.cend(); ++it) {
        // Deciding from type and size spares decoding the big lists (channels) just to drop them.
        if (isList(it.value()))
            continue;
        bool decoded = true;
        const QVariant value = fromDir(it.value(), &decoded);
        if (decoded)
            mResults.metadatas.insert(it.key(), value);
    }
    mDecodeBudget = -1;

    discardDamagedTrace();
    return true;
}

QByteArray AbifSequenceTrace::loadItem(const AbifDir &dir, bool *complete, bool *withinBudget)
{
    if (withinBudget)
        *withinBudget = true;
    QByteArray bytes = itemBytes(dir, complete);
    if (mDecodeBudget < 0)
        return bytes;
    if (bytes.size() > mDecodeBudget) {
        qCDebug(lcReaders) << "ABIF entry" << dir.name << dir.number << "at offset" << dir.offset
                           << "not decoded: the entries ask for more data than the file holds";
        if (withinBudget)
            *withinBudget = false;
        if (mBudgetCostsTrace) {
            markDamaged();
            if (complete)
                *complete = false;
        }
        return QByteArray();
    }
    mDecodeBudget -= bytes.size();
    return bytes;
}

void AbifSequenceTrace::readDictionnaries()
{
    // One read, then everything decodes from memory.
    if (!readFile(&mBuffer))
        return;

    ByteCursor cursor(mBuffer);
    const QString magic = textFrom(cursor.readRawView(4));
    if (magic.toUpper() != QLatin1String("ABIF"))
        QMessageLogger().critical().noquote() << QObject::tr("Not an ABIF FILE");

    cursor.seek(VersionOffset);
    mVersion = cursor.readInt16();
    mRootDir = dirFromOffset(RootDirOffset);

    if (mBuffer.size() < RootDirOffset + DirEntrySize) {
        // Without a whole root entry its count and offset mean nothing.
        qCDebug(lcReaders) << "ABIF root entry cut short: the file has" << mBuffer.size()
                           << "bytes";
        markDamaged();
        return;
    }
    const qint64 count = mRootDir.numElements;
    const qint64 first = mRootDir.dataOffset;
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
    for (qint64 i = 0; i < qMin(count, fitting); ++i) {
        const AbifDir dir = dirFromOffset(int(first + DirEntrySize * i));
        // Not arg().arg(): a "%1" in a tag name would be filled in by the second arg(); and
        // arg() is the dearest step of reading a large directory.
        mDirs.insert(dir.name + QLatin1Char('.') + QString::number(dir.number), dir);
    }
}

AbifDir AbifSequenceTrace::dirFromOffset(int offset)
{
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

QByteArray AbifSequenceTrace::itemBytes(const AbifDir &dir, bool *complete) const
{
    if (complete)
        *complete = true;
    if (dir.dataSize <= 0) {
        // A negative size is no size at all.
        if (complete && dir.dataSize < 0)
            *complete = false;
        return QByteArray();
    }
    if (dir.dataSize <= 4) {
        // Small items live in the entry itself, left-aligned in the data offset field.
        QByteArray bytes;
        bytes.reserve(4);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char(quint32(dir.dataOffset) >> shift));
        return bytes.left(dir.dataSize);
    }
    const qint64 offset = dir.dataOffset;
    const qint64 size = mBuffer.size();
    // Only the callers that ask about completeness log, so each entry is reported once.
    if (offset < 0 || offset > size) {
        if (complete) {
            qCDebug(lcReaders) << "ABIF entry" << dir.name << dir.number << "at offset"
                               << dir.offset << "points past the end:" << offset;
            *complete = false;
        }
        return QByteArray();
    }
    const qint64 wanted = dir.dataSize;
    const qint64 available = qMin(wanted, size - offset);
    if (available < wanted && complete) {
        qCDebug(lcReaders) << "ABIF entry" << dir.name << dir.number << "at offset" << dir.offset
                           << "is cut short:" << available << "of" << wanted << "bytes";
        *complete = false;
    }
    return QByteArray::fromRawData(mBuffer.constData() + offset, int(available));
}

bool AbifSequenceTrace::isList(const AbifDir &dir) const
{
    const int elementSize = numericElementSize(dir.elementType);
    if (elementSize == 0)
        return false;
    const qint64 bytes = itemBytes(dir).size();
    // A trailing incomplete element still counts as one.
    const qint64 elements = (bytes + elementSize - 1) / elementSize;
    return elements != 1;
}

QVariant AbifSequenceTrace::data(const QString &key)
{
    const auto it = mDirs.constFind(key);
    if (it == mDirs.constEnd())
        return QVariant();
    return fromDir(it.value());
}

QVariant AbifSequenceTrace::fromDir(const AbifDir &dir, bool *decoded)
{
    const QByteArray bytes = loadItem(dir, nullptr, decoded);
    ByteCursor cursor(bytes);
    switch (dir.elementType) {
    case CharType:
    case WordType:
        return textFrom(bytes);
    case PStringType:
        // Some writers store no length byte: a first byte that does not give the length is
        // text like the rest.
        if (!bytes.isEmpty() && uchar(bytes.at(0)) == bytes.size() - 1)
            return textFrom(bytes.mid(1));
        return textFrom(bytes);
    case CStringType:
        // The terminator, when there is one, ends the text like any zero byte; without it the
        // last byte is text.
        return textFrom(bytes);
    case ShortType:
    case LongType:
    case FloatType:
    case DateType:
    case TimeType: {
        QList<QVariant> list;
        while (!cursor.atEnd())
            list.append(decodeElement(cursor, dir.elementType));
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

QMap<QString, AbifDir>::const_iterator AbifSequenceTrace::findTraceTag(const QString &key)
{
    const auto it = mDirs.constFind(key);
    // In a directory that the file cuts short, a missing tag may be one of those cut off.
    if (it == mDirs.constEnd() && mDirectoryCut) {
        qCDebug(lcReaders) << "ABIF tag" << key << "missing from a directory cut short";
        markDamaged();
    }
    return it;
}

QVector<int> AbifSequenceTrace::intList(const QString &key)
{
    QVector<int> values;
    const auto it = findTraceTag(key);
    if (it == mDirs.constEnd())
        return values;
    const AbifDir &dir = it.value();
    bool complete = true;
    if (dir.elementType == ShortType || dir.elementType == LongType) {
        const QByteArray bytes = loadItem(dir, &complete);
        if (!complete)
            markDamaged();
        const int elementSize = numericElementSize(dir.elementType);
        // The common case, decoded straight into the vector; the result equals converting the
        // decoded QVariant list element by element.
        const qint64 elements = (bytes.size() + elementSize - 1) / elementSize;
        // Straight into the vector's memory: appending element by element costs more than
        // the whole rest of the parse.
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
    // Other types give what converting their decoded value to a list of ints gives, element
    // by element rather than through a list of QVariants ten times the size of the data.
    const int elementSize = numericElementSize(dir.elementType);
    if (elementSize == 0) {
        itemBytes(dir, &complete); // a text or an undecoded value is no list
        if (!complete)
            markDamaged();
        return values;
    }
    const QByteArray bytes = loadItem(dir, &complete);
    if (!complete)
        markDamaged();
    const qint64 elements = (bytes.size() + elementSize - 1) / elementSize;
    values.reserve(int(elements));
    ByteCursor cursor(bytes);
    while (!cursor.atEnd())
        values.append(decodeElement(cursor, dir.elementType).toInt());
    return values;
}

void AbifSequenceTrace::readTraces()
{
    mResults.datas.clear();
    bool complete = true;
    const auto order = findTraceTag(QStringLiteral("FWO_.1"));
    if (order != mDirs.constEnd()) {
        itemBytes(order.value(), &complete);
        if (!complete)
            markDamaged();
    }
    const QByteArray bases = data(QStringLiteral("FWO_.1")).toByteArray();
    for (int i = 0; i < bases.size(); ++i) {
        const QChar letter = QLatin1Char(bases.at(i));
        mResults.datas.insert(letter,
                              intList(QStringLiteral("DATA.%1").arg(FirstChannelNumber + i)));
    }
}

void AbifSequenceTrace::readBaseCalls()
{
    const auto it = findTraceTag(QStringLiteral("PBAS.1"));
    if (it != mDirs.constEnd()) {
        bool complete = true;
        itemBytes(it.value(), &complete);
        if (!complete)
            markDamaged();
    }
    mResults.sequence =
        Sequence(data(QStringLiteral("PBAS.1")).toByteArray(), Sequence::Forward, Sequence::Dna);
}

void AbifSequenceTrace::readBaseLocations()
{
    mResults.baseLocations = intList(QStringLiteral("PLOC.1"));
}

void AbifSequenceTrace::readConfScores()
{
    mResults.baseScores.clear();
    const auto it = findTraceTag(QStringLiteral("PCON.1"));
    if (it == mDirs.constEnd())
        return;
    bool complete = true;
    const QByteArray bytes = loadItem(it.value(), &complete);
    if (!complete)
        markDamaged();
    mResults.baseScores.resize(bytes.size());
    int *out = mResults.baseScores.data();
    for (int i = 0; i < bytes.size(); ++i)
        out[i] = uchar(bytes.at(i));
}
