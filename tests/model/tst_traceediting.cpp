/*
 * Exercises the edits of a Trace: cut and the two trims take out a range of bases with its samples
 * and hand it back as a piece, paste puts a piece back, and revert turns the trace to the other
 * strand. The recurring pattern is to copy a known trace, edit it, undo the edit and demand
 * equality with the original through COMPARE_TRACES. Undoing must run newest first, because a
 * piece records its insert position and index in the trace it was cut from. The last test applies
 * this to long random sequences and follows them with a simple independent model.
 */
#include "trace.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using Channels = QHash<QChar, QVector<int>>;

class TestTraceEditing : public QObject
{
    Q_OBJECT

private slots:
    void cutMiddleAndPasteBack();
    void cutRanges_data();
    void cutRanges();
    void cutEverythingThenPaste();
    void cutRefusesInvalidTrace();
    void cutWithFewerScoresThanBases();
    void cutWithLocationsOutsideTheSignal();
    void trims();
    void revert();
    void revertWithoutChannelT();
    void pasteRefusesPiecesThatDoNotFit_data();
    void pasteRefusesPiecesThatDoNotFit();
    void pasteAfterRevertUsesRecordedPositions();
    void randomEditsAgainstModel_data();
    void randomEditsAgainstModel();
};

namespace {

// Every sample carries its channel (millions) and its original index, so a
// sample that lands in the wrong place or channel shows at once.
constexpr int channelStep = 1000000;
const QString letters = QStringLiteral("ACGT");

// A gives 1000000, C 2000000, G 3000000 and T 4000000. Dividing a sample by channelStep therefore
// yields its channel and the remainder its original index, as long as a trace has fewer than a
// million samples.
int channelCode(QChar letter)
{
    return (letters.indexOf(letter) + 1) * channelStep;
}

Channels channels(int samples)
{
    Channels result;
    for (const QChar letter : letters) {
        QVector<int> values(samples);
        for (int i = 0; i < samples; ++i)
            values[i] = channelCode(letter) + i;
        result.insert(letter, values);
    }
    return result;
}

// Ten bases at 5, 15, ..., 95 on 100 samples: the boundaries are 0, 10, ..., 90, 99.
Trace tenBases()
{
    QVector<int> locations, scores;
    // Score 10 + i identifies base i, so a score that moves to another base is noticed.
    for (int i = 0; i < 10; ++i) {
        locations.append(5 + 10 * i);
        scores.append(10 + i);
    }
    Sequence bases("ACGTACGTAC");
    bases.setName(QStringLiteral("read"));
    return Trace(channels(100), locations, scores, bases,
                 {{QStringLiteral("SMPL.1"), QStringLiteral("sample")}});
}

// Stops at the first difference and names it in why, which stays untouched when the traces match.
// The insert position and index are not compared, so a test that cares about them has to check
// them itself.
bool sameTrace(Trace a, Trace b, QString *why)
{
    const auto differ = [why](const char *what) {
        *why = QString::fromLatin1(what);
        return false;
    };
    if (a.datas() != b.datas())
        return differ("channels");
    if (a.baseLocations() != b.baseLocations())
        return differ("base locations");
    if (a.shiftBaseLocations() != b.shiftBaseLocations())
        return differ("boundaries");
    if (a.baseScores() != b.baseScores())
        return differ("scores");
    if (a.sequence().byteArray() != b.sequence().byteArray())
        return differ("bases");
    if (a.sequence().strand() != b.sequence().strand() ||
        a.sequence().type() != b.sequence().type() || a.sequence().name() != b.sequence().name())
        return differ("strand, type or name");
    if (a.metadatas() != b.metadatas())
        return differ("metadata");
    return true;
}

// This is a macro because QVERIFY2 returns from the function it stands in: within a helper
// function a failure would end only the helper and the test would run on. The do-while makes it a
// single statement.
#define COMPARE_TRACES(actual, expected) \
    do { \
        QString why; \
        QVERIFY2(sameTrace(actual, expected, &why), qPrintable(why + QStringLiteral(" differ"))); \
    } while (false)

} // namespace

void TestTraceEditing::cutMiddleAndPasteBack()
{
    const Trace original = tenBases();
    Trace trace = original;
    // The caller owns the piece that cut returns, hence the unique_ptr. paste takes a plain
    // pointer and leaves the piece with its owner.
    const std::unique_ptr<Trace> piece(trace.cut(2, 3));
    QVERIFY(piece);

    // Bases 2 to 4 lie between boundaries 20 and 50, so 30 samples leave. Locations in the piece
    // count from its own start: 25, 35 and 45 become 5, 15 and 25.
    QCOMPARE(piece->insertPos(), 20);
    QCOMPARE(piece->insertIndex(), 2);
    QCOMPARE(piece->sequence().byteArray(), QByteArray("GTA"));
    QVERIFY(piece->sequence().name().isNull());
    QCOMPARE(piece->baseLocations(), QVector<int>({5, 15, 25}));
    QCOMPARE(piece->baseScores(), QVector<int>({12, 13, 14}));
    QCOMPARE(piece->metadatas(), original.metadatas());
    QCOMPARE(piece->length(), 30);
    QCOMPARE(piece->data(QLatin1Char('G')).first(), channelCode(QLatin1Char('G')) + 20);

    QCOMPARE(trace.sequence().byteArray(), QByteArray("ACCGTAC"));
    QCOMPARE(trace.sequence().name(), QStringLiteral("read"));
    QCOMPARE(trace.length(), 70);
    // Bases after the cut move left by the 30 samples removed, so the peak at 55 is now at 25.
    QCOMPARE(trace.baseLocations(), QVector<int>({5, 15, 25, 35, 45, 55, 65}));
    QCOMPARE(trace.baseScores(), QVector<int>({10, 11, 15, 16, 17, 18, 19}));
    QCOMPARE(trace.shiftBaseLocations(), QVector<int>({0, 10, 20, 30, 40, 50, 60, 69}));

    trace.paste(piece.get());
    COMPARE_TRACES(trace, original);
}

void TestTraceEditing::cutRanges_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("cutBases");
    QTest::addColumn<int>("cutSamples");
    QTest::addColumn<int>("insertPos");
    QTest::addColumn<int>("insertIndex");

    // A cut of zero bases still returns a piece, which records where it would go: base 4, whose
    // left boundary is 40.
    QTest::newRow("nothing") << 4 << 0 << QByteArray() << 0 << 40 << 4;
    QTest::newRow("first base") << 0 << 1 << QByteArray("A") << 10 << 0 << 0;
    // The last boundary is the last sample index: the last sample stays.
    QTest::newRow("last base") << 9 << 1 << QByteArray("C") << 9 << 90 << 9;
    // A negative position is moved to 0 without shortening the length, so two bases go and not
    // none.
    QTest::newRow("negative position starts at 0") << -3 << 2 << QByteArray("AC") << 20 << 0 << 0;
    QTest::newRow("range past the end is clamped") << 8 << 5 << QByteArray("AC") << 19 << 80 << 8;
    // Position 12 is clamped to 10, one past the last base, where the final boundary is 99.
    QTest::newRow("position past the end cuts nothing") << 12 << 3 << QByteArray() << 0 << 99 << 10;
    // Adding position and length would overflow an int here; the length has to be limited to the 9
    // bases left, which span 99 - 10 = 89 samples.
    QTest::newRow("huge length") << 1 << std::numeric_limits<int>::max() << QByteArray("CGTACGTAC")
                                 << 89 << 10 << 1;
}

void TestTraceEditing::cutRanges()
{
    QFETCH(int, pos);
    QFETCH(int, length);
    QFETCH(QByteArray, cutBases);
    QFETCH(int, cutSamples);
    QFETCH(int, insertPos);
    QFETCH(int, insertIndex);

    const Trace original = tenBases();
    Trace trace = original;
    const std::unique_ptr<Trace> piece(trace.cut(pos, length));
    QVERIFY(piece);
    QCOMPARE(piece->sequence().byteArray(), cutBases);
    QCOMPARE(piece->baseCount(), piece->baseLocations().size());
    // Even an empty piece keeps the channel letters, with no samples under them.
    QCOMPARE(piece->basesAvaible(), original.basesAvaible());
    QCOMPARE(piece->length(), cutSamples);
    QCOMPARE(piece->insertPos(), insertPos);
    QCOMPARE(piece->insertIndex(), insertIndex);
    QCOMPARE(trace.length(), original.length() - cutSamples);
    QCOMPARE(trace.baseCount(), original.baseCount() - cutBases.size());
    // The final sample belongs to no cut range, so it survives each row, including those that
    // reach the last base.
    QCOMPARE(trace.data(QLatin1Char('A')).last(), original.data(QLatin1Char('A')).last());
    if (trace.isValid())
        QCOMPARE(trace.shiftBaseLocations().size(), trace.baseCount() + 1);

    trace.paste(piece.get());
    COMPARE_TRACES(trace, original);
}

void TestTraceEditing::cutEverythingThenPaste()
{
    const Trace original = tenBases();
    Trace trace = original;
    const std::unique_ptr<Trace> piece(trace.cut(0, trace.baseCount()));
    QVERIFY(piece);
    QVERIFY(!trace.isValid());
    // Boundaries run from 0 to 99, so 99 of the 100 samples leave and one remains. Without bases
    // the trace is invalid, and a further cut returns null.
    QCOMPARE(trace.length(), 1);
    QVERIFY(!trace.cut(0, 1));

    // Reverting a trace without bases changes nothing, not even the strand.
    const Trace before = trace;
    trace.revert();
    COMPARE_TRACES(trace, before);

    // paste must accept a target that isValid() rejects, or a complete cut could not be undone.
    trace.paste(piece.get());
    COMPARE_TRACES(trace, original);
}

void TestTraceEditing::cutRefusesInvalidTrace()
{
    Channels noA = channels(10);
    noA.remove(QLatin1Char('A'));
    Trace invalid(noA, {3}, {1}, Sequence("A"), {});
    QVERIFY(!invalid.cut(0, 1));
    QVERIFY(!invalid.trimLeft(1));
    QVERIFY(!invalid.trimRight(1));
    QCOMPARE(invalid.baseCount(), 1);

    Trace trace = tenBases();
    // A negative length is refused with null, unlike a negative position, which is clamped.
    QVERIFY(!trace.cut(2, -1));
    QVERIFY(!trace.trimRight(-1));
    // Subtracting the smallest int from the base count does not fit an int, so the refusal has to
    // come before such arithmetic.
    QVERIFY(!trace.trimRight(std::numeric_limits<int>::min()));
    COMPARE_TRACES(trace, tenBases());
}

void TestTraceEditing::cutWithFewerScoresThanBases()
{
    // A file can hold fewer scores than bases: cuts across and beyond the end
    // of the scores must neither read past them nor lose any.
    Trace original = tenBases();
    original =
        Trace(original.datas(), original.baseLocations(), {1, 2, 3, 4}, original.sequence(), {});
    // The ranges meet the four scores differently: bases 2 to 6 take scores 3 and 4, bases 6 to 8
    // take none, and the full range takes all four. In each case the piece and the rest together
    // still hold four.
    for (const auto &range : {qMakePair(2, 5), qMakePair(6, 3), qMakePair(0, 10)}) {
        Trace trace = original;
        const std::unique_ptr<Trace> piece(trace.cut(range.first, range.second));
        QVERIFY(piece);
        QCOMPARE(piece->baseScores().size() + trace.baseScores().size(), 4);
        trace.paste(piece.get());
        COMPARE_TRACES(trace, original);
    }
}

void TestTraceEditing::cutWithLocationsOutsideTheSignal()
{
    // Locations past the signal and out of order, as a damaged file may give:
    // the cut stays inside the channels and the paste undoes it.
    const Trace original(channels(20), {3, 50, 8, 400}, {1, 2, 3, 4}, Sequence("ACGT"), {});
    for (int pos = 0; pos < 4; ++pos) {
        // Covers each start with each length that fits, the empty cut included, so each of the odd
        // boundaries serves as both a start and an end.
        for (int length = 0; length <= 4 - pos; ++length) {
            Trace trace = original;
            const std::unique_ptr<Trace> piece(trace.cut(pos, length));
            QVERIFY(piece);
            QCOMPARE(piece->length() + trace.length(), original.length());
            trace.paste(piece.get());
            COMPARE_TRACES(trace, original);
        }
    }
}

void TestTraceEditing::trims()
{
    Trace trace = tenBases();
    const std::unique_ptr<Trace> left(trace.trimLeft(2));
    QCOMPARE(left->sequence().byteArray(), QByteArray("AC"));
    const std::unique_ptr<Trace> right(trace.trimRight(2));
    QCOMPARE(right->sequence().byteArray(), QByteArray("AC"));
    // The index counts in the trace as it is after the left trim: 8 bases less 2 gives 6, not 8 as
    // in the original.
    QCOMPARE(right->insertIndex(), 6);
    QCOMPARE(trace.sequence().byteArray(), QByteArray("GTACGT"));
}

void TestTraceEditing::revert()
{
    const Trace original = tenBases();
    Trace trace = original;
    trace.revert();

    const int n = original.baseCount();
    const int samples = original.length();
    QCOMPARE(trace.sequence().strand(), Sequence::Reverse);
    QCOMPARE(trace.sequence().byteArray(), QByteArray("GTACGTACGT"));
    // Base i takes its values from base n - 1 - i, and its peak is mirrored about the signal: the
    // last peak, 95, becomes the first at 99 - 95 = 4.
    for (int i = 0; i < n; ++i) {
        QCOMPARE(trace.baseScores().at(i), original.baseScores().at(n - 1 - i));
        QCOMPARE(trace.baseLocations().at(i), samples - 1 - original.baseLocations().at(n - 1 - i));
    }
    // The samples recorded under A now read backwards under T, and so on.
    const QVector<int> oldA = original.data(QLatin1Char('A'));
    const QVector<int> newT = trace.data(QLatin1Char('T'));
    QCOMPARE(QVector<int>(newT.crbegin(), newT.crend()), oldA);
    // Channel C now holds the former G channel backwards, so it starts with that channel's last
    // sample, 3000099.
    QCOMPARE(trace.data(QLatin1Char('C')).first(), channelCode(QLatin1Char('G')) + samples - 1);
    QCOMPARE(trace.shiftBaseLocations().size(), n + 1);
    QCOMPARE(trace.metadatas(), original.metadatas());

    trace.revert();
    COMPARE_TRACES(trace, original);
}

// The channels trade places in complement pairs even when one of a pair is absent. With no T to
// move, the key A must vanish altogether and not keep its old samples or an empty vector, while T
// receives the samples of A.
void TestTraceEditing::revertWithoutChannelT()
{
    Channels noT = channels(30);
    noT.remove(QLatin1Char('T'));
    Trace trace(noT, {5, 15, 25}, {1, 2, 3}, Sequence("ACG"), {});
    trace.revert();
    QVERIFY(!trace.datas().contains(QLatin1Char('A')));
    QCOMPARE(trace.data(QLatin1Char('T')).size(), 30);
    QCOMPARE(trace.baseLocations(), QVector<int>({4, 14, 24}));
    QCOMPARE(trace.sequence().byteArray(), QByteArray("CGT"));
    // Midpoints are recomputed from the mirrored peaks, (4 + 14) / 2 = 9, and not mirrored from
    // the old table, which would give 29 - 20 = 9 only where no truncation interferes.
    QCOMPARE(trace.shiftBaseLocations(), QVector<int>({0, 9, 19, 29}));
}

void TestTraceEditing::pasteRefusesPiecesThatDoNotFit_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("protein piece") << 0;
    QTest::newRow("other channel letters") << 1;
    QTest::newRow("missing channel") << 2;
    QTest::newRow("insert index past the bases") << 3;
    QTest::newRow("insert position past the samples") << 4;
    QTest::newRow("negative insert index") << 5;
    QTest::newRow("locations and bases out of step") << 6;
}

// Takes a sound piece of two bases and 20 samples and spoils one property per row. Kinds 0, 1, 2
// and 6 alter what the piece is built from; kinds 3, 4 and 5 have no case in the switch because
// they alter the insert point set afterwards.
void TestTraceEditing::pasteRefusesPiecesThatDoNotFit()
{
    QFETCH(int, kind);
    Trace source = tenBases();
    std::unique_ptr<Trace> cut(source.cut(2, 2));
    Channels pieceChannels = cut->datas();
    Sequence pieceBases = cut->sequence();
    QVector<int> pieceLocations = cut->baseLocations();
    switch (kind) {
    case 0:
        pieceBases.setType(Sequence::Protein);
        break;
    case 1:
        // The added channel is as long as the others, 20 samples, so only its letter is at odds
        // with the trace.
        pieceChannels.insert(QLatin1Char('N'), QVector<int>(20, 0));
        break;
    case 2:
        pieceChannels.remove(QLatin1Char('C'));
        break;
    case 6:
        pieceLocations.append(30);
        break;
    }
    Trace piece(pieceChannels, pieceLocations, cut->baseScores(), pieceBases, {});
    piece.setInsertPos(kind == 4 ? 1000 : cut->insertPos());
    // With ten bases, index 10 would still mean the end, so 11 is the first one too far.
    piece.setInsertIndex(kind == 3 ? 11 : kind == 5 ? -1 : cut->insertIndex());

    const Trace before = tenBases();
    Trace trace = before;
    // Qt Test fails the test if the announced warning does not arrive, so the refusal must be
    // reported as well as leave the trace alone. The text has to match exactly, signature
    // included.
    QTest::ignoreMessage(QtWarningMsg,
                         "void Trace::paste(Trace*) the piece does not fit this trace");
    trace.paste(&piece);
    COMPARE_TRACES(trace, before);

    trace.paste(nullptr);
    COMPARE_TRACES(trace, before);
}

void TestTraceEditing::pasteAfterRevertUsesRecordedPositions()
{
    Trace trace = tenBases();
    // This leaves GTACGTAC, which is its own reverse complement, so the letters look the same
    // after the revert although the samples have been turned.
    const std::unique_ptr<Trace> piece(trace.cut(0, 2));
    trace.revert();
    trace.paste(piece.get());
    // Reverted GTACGTAC, then the piece AC back at base 0.
    QCOMPARE(trace.sequence().byteArray(), QByteArray("ACGTACGTAC"));
    QCOMPARE(trace.length(), 100);
    // The piece goes in at sample 0 as it was cut: it is neither turned nor moved to the far end
    // to follow the revert.
    QCOMPARE(trace.data(QLatin1Char('A')).mid(0, 20), piece->data(QLatin1Char('A')));
    QCOMPARE(trace.baseLocations().mid(0, 2), QVector<int>({5, 15}));
}

void TestTraceEditing::randomEditsAgainstModel_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make each run repeat the same edits, so a failing row can be replayed by its
    // name.
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestTraceEditing::randomEditsAgainstModel()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);

    // A random trace whose peaks lie at least two samples apart: with peaks on
    // neighbouring samples the boundary between them is the earlier peak itself,
    // so a cut starting there takes that peak's sample along (and the paste
    // brings it back), which the sample check below would flag.
    const int bases = random.bounded(1, 40);
    QVector<int> locations, scores;
    QByteArray letterBytes;
    int location = random.bounded(0, 6);
    for (int i = 0; i < bases; ++i) {
        locations.append(location);
        location += random.bounded(2, 13);
        scores.append(random.bounded(0, 64));
        letterBytes.append("ACGT"[random.bounded(4)]);
    }
    // location has already moved at least two samples past the last peak, so no peak sits on the
    // final sample. That matters because a cut through the last base leaves that sample behind.
    const Trace original(channels(location + random.bounded(0, 10)), locations, scores,
                         Sequence(letterBytes), {});

    // The model: for each base its letter, its score and the original index
    // of the sample it sits on, which no edit may change.
    struct Base
    {
        char letter;
        int score;
        int sample;
    };
    struct Model
    {
        QVector<Base> bases;
        bool reverted = false;
    };
    Model model;
    for (int i = 0; i < bases; ++i)
        model.bases.append({letterBytes.at(i), scores.at(i), locations.at(i)});

    // Returns an empty string when trace and model agree, otherwise the first mismatch. A trace
    // without bases is done after the counts, since the remaining checks need bases to look at.
    const auto check = [](const Trace &trace, const Model &m) -> QString {
        if (trace.baseCount() != m.bases.size())
            return QStringLiteral("base count");
        if (trace.baseLocations().size() != m.bases.size())
            return QStringLiteral("location count");
        if (trace.baseCount() == 0)
            return QString();
        if (trace.shiftBaseLocations().size() != m.bases.size() + 1)
            return QStringLiteral("boundary count");
        const QVector<int> a = trace.data(QLatin1Char('A'));
        for (int i = 0; i < m.bases.size(); ++i) {
            const int at = trace.baseLocations().at(i);
            if (trace.sequence().at(i) != m.bases.at(i).letter)
                return QStringLiteral("letter of base %1").arg(i);
            if (trace.baseScores().at(i) != m.bases.at(i).score)
                return QStringLiteral("score of base %1").arg(i);
            if (at < trace.shiftBaseLocations().at(i) || at > trace.shiftBaseLocations().at(i + 1))
                return QStringLiteral("base %1 outside its boundaries").arg(i);
            // The remainder is the original sample index, which travels with the sample, so it
            // shows whether the location still points at the same spot in the signal after any
            // shifts.
            if (at < 0 || at >= a.size() || a.at(at) % channelStep != m.bases.at(i).sample)
                return QStringLiteral("sample under base %1").arg(i);
            const int channel = a.at(at) / channelStep;
            // Channel A holds its own samples, code 1, or those of T, code 4, while the trace is
            // reverted. Undoing in stack order keeps pieces of both orientations from being mixed.
            if (channel != (m.reverted ? channelCode(QLatin1Char('T')) / channelStep : 1))
                return QStringLiteral("channel A holds channel %1").arg(channel);
        }
        return QString();
    };

    Trace trace = original;
    struct Step
    {
        std::unique_ptr<Trace> piece; // null for a revert
        Model before;
    };
    std::vector<Step> undo;
    for (int round = 0; round < 60; ++round) {
        // Of the values 0 to 9, five ask for a cut, two for a revert and three for an undo. When
        // the trace has lost its bases, each value falls through to undo, the only way to get
        // bases back.
        const int action = random.bounded(10);
        if (action < 5 && trace.isValid()) {
            const int pos = random.bounded(-2, trace.baseCount() + 2);
            const int length = random.bounded(0, trace.baseCount() + 3);
            Model before = model;
            std::unique_ptr<Trace> piece(trace.cut(pos, length));
            QVERIFY(piece);
            // Repeats the clamping expected of cut: position -2 with length 3 takes bases 0 to 2,
            // not just base 0.
            const int from = qBound(0, pos, model.bases.size());
            const int count = qMin(length, model.bases.size() - from);
            model.bases.remove(from, count);
            QCOMPARE(piece->baseCount(), count);
            // The snapshot from before the cut is stored with the piece, so undoing restores the
            // model directly and does not rely on a second version of the paste logic.
            undo.push_back({std::move(piece), before});
        } else if (action < 7 && trace.isValid()) {
            undo.push_back({nullptr, model});
            trace.revert();
            std::reverse(model.bases.begin(), model.bases.end());
            for (Base &base : model.bases)
                base.letter = "TGCA"[QByteArray("ACGT").indexOf(base.letter)];
            model.reverted = !model.reverted;
        } else if (!undo.empty()) {
            Step step = std::move(undo.back());
            undo.pop_back();
            if (step.piece)
                trace.paste(step.piece.get());
            else
                trace.revert();
            model = step.before;
        }
        const QString problem = check(trace, model);
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(problem)));
    }
    // Unwinds what the rounds left on the stack, newest first, so each piece meets the trace in
    // the state its cut left behind. The final comparison then also covers samples between peaks,
    // which the model does not follow.
    while (!undo.empty()) {
        Step step = std::move(undo.back());
        undo.pop_back();
        if (step.piece)
            trace.paste(step.piece.get());
        else
            trace.revert();
    }
    COMPARE_TRACES(trace, original);
}

QTEST_GUILESS_MAIN(TestTraceEditing)
#include "tst_traceediting.moc"
