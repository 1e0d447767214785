#include "trace.h"

#include "logcategories.h"

#include <QDebug>

#include <algorithm>

namespace {

const QChar standardChannels[] = {QLatin1Char('A'), QLatin1Char('C'), QLatin1Char('G'),
                                  QLatin1Char('T')};

// The IUPAC nucleotide codes a call may be set to: bases and ambiguities, no gaps.
const QByteArray callLetters = QByteArrayLiteral("ACGTURYSWKMBDHVN");

bool isCallLetter(char letter)
{
    return letter != '\0' && callLetters.contains(letter);
}

bool isStandardChannel(QChar letter)
{
    return std::find(std::begin(standardChannels), std::end(standardChannels), letter) !=
        std::end(standardChannels);
}

// The channel that length() and the last boundary follow: the first letter of
// basesAvaible(), found without building the list (the view asks often).
const QVector<int> *firstChannel(const QHash<QChar, QVector<int>> &datas)
{
    if (datas.isEmpty())
        return nullptr;
    for (const QChar letter : standardChannels) {
        const auto found = datas.constFind(letter);
        if (found != datas.constEnd())
            return &found.value();
    }
    auto first = datas.constBegin();
    for (auto it = datas.constBegin(); it != datas.constEnd(); ++it) {
        if (it.key() < first.key())
            first = it;
    }
    return &first.value();
}

// Base locations come straight from files and may hold any 32-bit value.
// Shifting them wraps instead of overflowing, so a cut and its paste still
// cancel out exactly and a hostile file cannot cause undefined behaviour.
int wrappingAdd(int value, int delta)
{
    return int(unsigned(value) + unsigned(delta));
}

int wrappingSubtract(int value, int delta)
{
    return int(unsigned(value) - unsigned(delta));
}

void swapChannels(QHash<QChar, QVector<int>> &datas, QChar a, QChar b)
{
    // A missing partner counts as an empty channel; no letter is invented.
    const bool hasA = datas.contains(a);
    const bool hasB = datas.contains(b);
    QVector<int> samplesA = datas.take(a);
    QVector<int> samplesB = datas.take(b);
    if (hasA)
        datas.insert(b, samplesA);
    if (hasB)
        datas.insert(a, samplesB);
}

} // namespace

Trace::Trace(QHash<QChar, QVector<int>> datas, const QVector<int> &baseLocations,
             const QVector<int> &baseScores, const Sequence &sequence,
             const QHash<QString, QVariant> &metadatas)
    : mDatas(std::move(datas))
    , mBaseLocations(baseLocations)
    , mBaseScores(baseScores)
    , mSequence(sequence)
    , mMetadatas(metadatas)
    , mEdited(sequence.length(), false)
{
    computeShiftBaseLocations();
}

QVariant Trace::value(const QString &key) const
{
    return mMetadatas.value(key);
}

QStringList Trace::keys() const
{
    QStringList result = mMetadatas.keys();
    std::sort(result.begin(), result.end());
    return result;
}

QVector<int> Trace::data(const QChar &base) const
{
    return mDatas.value(base);
}

QList<QChar> Trace::basesAvaible() const
{
    QList<QChar> result;
    for (const QChar letter : standardChannels) {
        if (mDatas.contains(letter))
            result.append(letter);
    }
    QList<QChar> others;
    for (auto it = mDatas.constBegin(); it != mDatas.constEnd(); ++it) {
        if (!isStandardChannel(it.key()))
            others.append(it.key());
    }
    std::sort(others.begin(), others.end());
    return result + others;
}

int Trace::length() const
{
    const QVector<int> *channel = firstChannel(mDatas);
    return channel ? channel->size() : 0;
}

bool Trace::isValid() const
{
    if (mDatas.isEmpty())
        return false;
    const auto a = mDatas.constFind(QLatin1Char('A'));
    if (a == mDatas.constEnd() || a.value().isEmpty())
        return false;
    if (mBaseLocations.isEmpty())
        return false;
    return mBaseLocations.size() == mSequence.length();
}

void Trace::computeShiftBaseLocations()
{
    const int n = mBaseLocations.size();
    if (n == 0)
        return;
    mShiftBaseLocations.clear();
    mShiftBaseLocations.reserve(n + 1);
    mShiftBaseLocations.append(0);
    for (int i = 1; i < n; ++i) {
        // In 64 bits: the difference of two file values can exceed an int; the
        // midpoint itself always fits. Division truncates toward zero.
        const qint64 previous = mBaseLocations.at(i - 1);
        mShiftBaseLocations.append(int(previous + (mBaseLocations.at(i) - previous) / 2));
    }
    const QVector<int> *channel = firstChannel(mDatas);
    // Without any channel there is no last sample; the last peak closes the table.
    mShiftBaseLocations.append(channel ? channel->size() - 1 : mBaseLocations.last());
}

void Trace::debug() const
{
    qCDebug(lcCore) << "trace size :" << mDatas.value(QLatin1Char('A')).size();
    qCDebug(lcCore) << "seq size" << baseCount();
    qCDebug(lcCore) << "seq: " << mSequence.byteArray();
}

Trace *Trace::cut(int pos, int length)
{
    if (!isValid() || length < 0)
        return nullptr;

    // Callers may hand a range reaching past the bases: keep to those that exist,
    // so the boundary table is never read outside its n + 1 entries.
    const int bases = mBaseLocations.size();
    pos = qBound(0, pos, bases);
    length = qMin(length, bases - pos);
    if (mShiftBaseLocations.size() != bases + 1)
        computeShiftBaseLocations();

    // Locations outside the signal or out of order can put the boundaries
    // anywhere; the sample range is kept inside the first channel and never inverted.
    const int samples = this->length();
    const int start = qBound(0, mShiftBaseLocations.at(pos), samples);
    const int end = qBound(start, mShiftBaseLocations.at(pos + length), samples);

    QHash<QChar, QVector<int>> pieceDatas;
    for (auto it = mDatas.begin(); it != mDatas.end(); ++it) {
        QVector<int> &channel = it.value();
        const int from = qMin(start, channel.size());
        const int count = qMin(end, channel.size()) - from;
        pieceDatas.insert(it.key(), channel.mid(from, count));
        channel.remove(from, count);
    }

    QVector<int> pieceLocations;
    pieceLocations.reserve(length);
    for (int i = pos; i < pos + length; ++i)
        pieceLocations.append(wrappingSubtract(mBaseLocations.at(i), start));
    mBaseLocations.remove(pos, length);
    const int removed = end - start;
    for (int i = pos; i < mBaseLocations.size(); ++i)
        mBaseLocations[i] = wrappingSubtract(mBaseLocations.at(i), removed);
    computeShiftBaseLocations();

    // A file may hold fewer scores than bases.
    const int scoreFrom = qMin(pos, mBaseScores.size());
    const int scoreCount = qMin(pos + length, mBaseScores.size()) - scoreFrom;
    const QVector<int> pieceScores = mBaseScores.mid(scoreFrom, scoreCount);
    mBaseScores.remove(scoreFrom, scoreCount);

    const Sequence pieceSequence = mSequence.mid(pos, length);
    mSequence.remove(pos, length);
    const QVector<bool> pieceEdited = mEdited.mid(pos, length);
    mEdited.remove(pos, length);

    auto *piece = new Trace(pieceDatas, pieceLocations, pieceScores, pieceSequence, mMetadatas);
    piece->mEdited = pieceEdited;
    piece->setInsertPos(start);
    piece->setInsertIndex(pos);
    return piece;
}

void Trace::paste(Trace *piece)
{
    if (!piece)
        return;

    // Everything is checked before anything changes: a piece that does not
    // fit would otherwise leave the channels grown and the sequence not.
    const int k = piece->insertIndex();
    const int p = piece->insertPos();
    QList<QChar> ourLetters = mDatas.keys();
    QList<QChar> pieceLetters = piece->mDatas.keys();
    std::sort(ourLetters.begin(), ourLetters.end());
    std::sort(pieceLetters.begin(), pieceLetters.end());
    if (piece->sequence().type() != mSequence.type() || ourLetters != pieceLetters ||
        piece->baseLocations().size() != piece->baseCount() || k < 0 || k > mBaseLocations.size() ||
        mBaseLocations.size() != mSequence.length() || p < 0 || p > length()) {
        qWarning("void Trace::paste(Trace*) the piece does not fit this trace");
        return;
    }

    const int n = piece->length();
    for (auto it = mDatas.begin(); it != mDatas.end(); ++it) {
        QVector<int> &channel = it.value();
        const QVector<int> &samples = piece->mDatas.constFind(it.key()).value();
        const int at = qMin(p, channel.size());
        channel.insert(at, samples.size(), 0);
        std::copy(samples.cbegin(), samples.cend(), channel.begin() + at);
    }

    for (int i = k; i < mBaseLocations.size(); ++i)
        mBaseLocations[i] = wrappingAdd(mBaseLocations.at(i), n);
    const QVector<int> &pieceLocations = piece->baseLocations();
    mBaseLocations.insert(k, pieceLocations.size(), 0);
    for (int i = 0; i < pieceLocations.size(); ++i)
        mBaseLocations[k + i] = wrappingAdd(pieceLocations.at(i), p);
    computeShiftBaseLocations();

    const QVector<int> &pieceScores = piece->baseScores();
    const int scoreAt = qMin(k, mBaseScores.size());
    mBaseScores.insert(scoreAt, pieceScores.size(), 0);
    std::copy(pieceScores.cbegin(), pieceScores.cend(), mBaseScores.begin() + scoreAt);

    mSequence.insert(k, piece->sequence());
    mEdited.insert(k, piece->mEdited.size(), false);
    std::copy(piece->mEdited.cbegin(), piece->mEdited.cend(), mEdited.begin() + k);
}

void Trace::revert()
{
    if (!isValid())
        return;

    swapChannels(mDatas, QLatin1Char('A'), QLatin1Char('T'));
    swapChannels(mDatas, QLatin1Char('C'), QLatin1Char('G'));
    // Taken after the swap: the peaks are placed back from the end of the signal that channel
    // A now holds (the old T). When T was missing, A is gone and the old A, now under T, is
    // the only length there is.
    const auto a = mDatas.constFind(QLatin1Char('A'));
    const int samples =
        a != mDatas.constEnd() ? a.value().size() : mDatas.value(QLatin1Char('T')).size();
    for (auto it = mDatas.begin(); it != mDatas.end(); ++it)
        std::reverse(it.value().begin(), it.value().end());

    std::reverse(mBaseLocations.begin(), mBaseLocations.end());
    for (int &location : mBaseLocations)
        location = wrappingSubtract(samples - 1, location);
    computeShiftBaseLocations();

    mSequence.revert();
    std::reverse(mBaseScores.begin(), mBaseScores.end());
    std::reverse(mEdited.begin(), mEdited.end());
}

Trace *Trace::trimLeft(int count)
{
    return cut(0, count);
}

Trace *Trace::trimRight(int count)
{
    if (count < 0)
        return nullptr;
    return cut(mBaseLocations.size() - count, count);
}

bool Trace::isEdited(int index) const
{
    return index >= 0 && index < mEdited.size() && mEdited.at(index);
}

bool Trace::hasEditedBases() const
{
    return mEdited.contains(true);
}

bool Trace::callsInRange(int pos, int length) const
{
    // The sequence and the locations agree in a trace that can be edited; checked here so
    // that an invalid trace is never indexed past one of them.
    const int bases = mSequence.length();
    return mBaseLocations.size() == bases && pos >= 0 && length >= 0 && pos <= bases &&
        length <= bases - pos;
}

QVector<Trace::Call> Trace::calls(int pos, int length) const
{
    QVector<Call> result;
    if (!callsInRange(pos, length))
        return result;
    result.reserve(length);
    for (int i = pos; i < pos + length; ++i) {
        Call record;
        record.letter = mSequence.at(i);
        record.location = mBaseLocations.at(i);
        record.score = i < mBaseScores.size() ? mBaseScores.at(i) : -1;
        record.edited = mEdited.at(i);
        result.append(record);
    }
    return result;
}

bool Trace::replaceCalls(int pos, const QByteArray &letters)
{
    if (!callsInRange(pos, letters.size()) ||
        !std::all_of(letters.cbegin(), letters.cend(), isCallLetter))
        return false;
    QByteArray bytes = mSequence.byteArray();
    for (int i = 0; i < letters.size(); ++i) {
        bytes[pos + i] = letters.at(i);
        mEdited[pos + i] = true;
    }
    mSequence.setByteArray(bytes);
    return true;
}

bool Trace::restoreCalls(int pos, const QVector<Call> &records)
{
    if (!callsInRange(pos, records.size()))
        return false;
    QByteArray bytes = mSequence.byteArray();
    for (int i = 0; i < records.size(); ++i) {
        const Call &record = records.at(i);
        bytes[pos + i] = record.letter;
        mBaseLocations[pos + i] = record.location;
        if (pos + i < mBaseScores.size() && record.score >= 0)
            mBaseScores[pos + i] = record.score;
        mEdited[pos + i] = record.edited;
    }
    mSequence.setByteArray(bytes);
    computeShiftBaseLocations();
    return true;
}

bool Trace::setCalls(const QVector<Call> &records)
{
    if (records.isEmpty() || !std::all_of(records.cbegin(), records.cend(), [](const Call &c) {
            return isCallLetter(c.letter);
        }))
        return false;
    const int n = records.size();
    QByteArray bytes(n, 'N');
    int scored = 0;
    for (int i = 0; i < n; ++i) {
        if (records.at(i).score >= 0)
            scored = i + 1;
    }
    mBaseLocations.resize(n);
    mBaseScores.resize(scored);
    mEdited.resize(n);
    for (int i = 0; i < n; ++i) {
        const Call &record = records.at(i);
        bytes[i] = record.letter;
        mBaseLocations[i] = record.location;
        if (i < scored)
            mBaseScores[i] = std::max(record.score, 0);
        mEdited[i] = record.edited;
    }
    mSequence.setByteArray(bytes);
    computeShiftBaseLocations();
    return true;
}

bool Trace::insertCall(int index, char letter)
{
    if (!callsInRange(index, 0) || !isCallLetter(letter))
        return false;
    // Between the neighbouring peaks, rounded toward the earlier one as the boundaries are;
    // at either end of the read the trace's first or last sample stands in for the missing
    // neighbour. In 64 bits: file locations may lie anywhere in the int range.
    const qint64 left = index > 0 ? mBaseLocations.at(index - 1) : 0;
    const qint64 right =
        index < mBaseLocations.size() ? mBaseLocations.at(index) : qMax(0, length() - 1);
    Call record;
    record.letter = letter;
    record.location = int(left + (right - left) / 2);
    record.score = 0;
    record.edited = true;
    return insertCall(index, record);
}

bool Trace::insertCall(int index, const Call &record)
{
    if (!callsInRange(index, 0))
        return false;
    mSequence.insert(index,
                     Sequence(QByteArray(1, record.letter), mSequence.strand(), mSequence.type()));
    mBaseLocations.insert(index, record.location);
    // A file may hold fewer scores than bases; a base past the last score has none.
    if (index <= mBaseScores.size())
        mBaseScores.insert(index, qMax(0, record.score));
    mEdited.insert(index, record.edited);
    computeShiftBaseLocations();
    return true;
}

bool Trace::removeCall(int index, Call *removed)
{
    // The last call stays: a trace without calls can be neither shown nor saved.
    if (!callsInRange(index, 1) || mSequence.length() == 1)
        return false;
    if (removed)
        *removed = calls(index, 1).constFirst();
    mSequence.remove(index, 1);
    mBaseLocations.remove(index);
    if (index < mBaseScores.size())
        mBaseScores.remove(index);
    mEdited.remove(index);
    computeShiftBaseLocations();
    return true;
}
