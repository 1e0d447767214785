/*
 * Checks edits of the base calls in a Trace: replacing, inserting and removing letters, undoing
 * that from saved call records, and what cutting, pasting and reverting do to the edited marks.
 * Tests build small made-up traces, and most keep an untouched copy to compare with after the
 * edit. The samples must survive edits of the calls unchanged, while letters, peak locations,
 * scores, boundaries and marks have to stay in step with each other. The comparison helpers give
 * the first part that differs, so a failure says what went wrong.
 */
#include "trace.h"

#include <QtTest>

#include <memory>

using Channels = QHash<QChar, QVector<int>>;

// No state is shared between the slots; each builds its own traces. Those ending in _data supply
// the rows for the test of the same name.
class TestBaseCallEditing : public QObject
{
    Q_OBJECT

private slots:
    void replaceKeepsEverythingButTheLetters();
    void refusedEdits_data();
    void refusedEdits();
    void insertPlacesThePeakBetweenItsNeighbours_data();
    void insertPlacesThePeakBetweenItsNeighbours();
    void removeKeepsTheSamples();
    void callsWithFewerScoresThanBases();
    void editSequencesUndoToTheFile_data();
    void editSequencesUndoToTheFile();
    void editedMarksFollowCutPasteAndRevert();
};

namespace {

// Fills the four channels with values that don't repeat: for 50 samples A holds 0 to 49, C 1000 to
// 1049, G 2000 to 2049 and T 3000 to 3049. A swapped channel or a shifted sample therefore changes
// the comparison. This holds for up to 1000 samples.
Channels channels(int samples)
{
    Channels result;
    int code = 0;
    for (const QChar letter : QStringLiteral("ACGT")) {
        QVector<int> values(samples);
        for (int i = 0; i < samples; ++i)
            values[i] = code + i;
        result.insert(letter, values);
        code += 1000;
    }
    return result;
}

// Five bases at 5, 15, 25, 35, 45 on 50 samples: boundaries 0, 10, 20, 30, 40, 49.
Trace fiveBases()
{
    // The five scores all differ, so one that ends up on the wrong base is noticed. The inner
    // boundaries lie midway between peaks, such as 10 between 5 and 15, and the last one is the
    // last sample.
    return Trace(channels(50), {5, 15, 25, 35, 45}, {10, 20, 30, 40, 50}, Sequence("ACGTA"),
                 {{QStringLiteral("NAME"), QByteArray("read")}});
}

// Gathers the marks of all bases into one vector, so a test can compare them at once and also
// catch a mark that moved to a neighbour.
QVector<bool> marks(const Trace &trace)
{
    QVector<bool> result;
    for (int i = 0; i < trace.baseCount(); ++i)
        result.append(trace.isEdited(i));
    return result;
}

// Everything an edit or its undo may touch, edited marks included.
QString difference(const Trace &a, const Trace &b)
{
    // Returns at the first part that differs; an empty string means the traces are equal in all
    // that is compared here.
    if (a.datas() != b.datas())
        return QStringLiteral("channels");
    if (a.baseLocations() != b.baseLocations())
        return QStringLiteral("base locations");
    if (a.shiftBaseLocations() != b.shiftBaseLocations())
        return QStringLiteral("boundaries");
    if (a.baseScores() != b.baseScores())
        return QStringLiteral("scores");
    if (a.sequence().byteArray() != b.sequence().byteArray())
        return QStringLiteral("bases %1 and %2")
            .arg(QString::fromLatin1(a.sequence().byteArray()),
                 QString::fromLatin1(b.sequence().byteArray()));
    if (marks(a) != marks(b))
        return QStringLiteral("edited marks");
    if (a.metadatas() != b.metadatas())
        return QStringLiteral("metadata");
    return QString();
}

// A macro and not a function, so that a failure is reported at the line of the test and QVERIFY2
// returns from the test itself. The do-while makes it one statement that takes a semicolon.
#define COMPARE_TRACES(actual, expected) \
    do { \
        const QString why = difference(actual, expected); \
        QVERIFY2(why.isEmpty(), qPrintable(why + QStringLiteral(" differ"))); \
    } while (false)

} // namespace

void TestBaseCallEditing::replaceKeepsEverythingButTheLetters()
{
    const Trace original = fiveBases();
    Trace trace = original;
    QVERIFY(!trace.hasEditedBases());

    // Two letters from index 1 on replace C and G, so ACGTA becomes ATTTA and the marks cover
    // bases 1 and 2.
    QVERIFY(trace.replaceCalls(1, "TT"));
    QCOMPARE(trace.sequence().byteArray(), QByteArray("ATTTA"));
    QCOMPARE(marks(trace), QVector<bool>({false, true, true, false, false}));
    QVERIFY(trace.hasEditedBases());
    QCOMPARE(trace.baseScores(), original.baseScores());
    QCOMPARE(trace.baseLocations(), original.baseLocations());
    QCOMPARE(trace.shiftBaseLocations(), original.shiftBaseLocations());
    QCOMPARE(trace.datas(), original.datas());

    // Setting a letter to what it already is still counts as an edit: the user chose it.
    QVERIFY(trace.replaceCalls(4, "A"));
    QVERIFY(trace.isEdited(4));
}

// With five bases, a replacement must fit inside 0 to 4, so two letters at 4 are one too many. An
// insertion may also go at 5, after the last base, which makes 6 the first index refused.
void TestBaseCallEditing::refusedEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("letters");

    QTest::newRow("replace before the first base") << "replace" << -1 << QByteArray("A");
    QTest::newRow("replace past the last base") << "replace" << 4 << QByteArray("AC");
    QTest::newRow("replace with a lower-case letter") << "replace" << 0 << QByteArray("a");
    QTest::newRow("replace with a gap") << "replace" << 0 << QByteArray("-");
    // The first letter is valid and the second isn't. The edit must be refused as a whole, without
    // writing the C.
    QTest::newRow("replace with a letter that is no code") << "replace" << 2 << QByteArray("CX");
    // Built from a count and a byte, because a string literal holding a zero byte would be taken
    // as empty.
    QTest::newRow("replace with a zero byte") << "replace" << 0 << QByteArray(1, '\0');
    QTest::newRow("insert before the first base") << "insert" << -1 << QByteArray("A");
    QTest::newRow("insert past the end") << "insert" << 6 << QByteArray("A");
    QTest::newRow("insert a letter that is no code") << "insert" << 2 << QByteArray("E");
    QTest::newRow("remove past the last base") << "remove" << 5 << QByteArray();
    QTest::newRow("remove before the first base") << "remove" << -1 << QByteArray();
}

void TestBaseCallEditing::refusedEdits()
{
    QFETCH(QString, edit);
    QFETCH(int, index);
    QFETCH(QByteArray, letters);

    const Trace original = fiveBases();
    Trace trace = original;
    bool done = true;
    if (edit == QLatin1String("replace"))
        done = trace.replaceCalls(index, letters);
    else if (edit == QLatin1String("insert"))
        done = trace.insertCall(index, letters.at(0));
    else
        done = trace.removeCall(index);
    QVERIFY(!done);
    // A refusal has to leave the trace as it was, marks and boundaries included, and not half
    // edited.
    COMPARE_TRACES(trace, original);
}

// The new peak lies midway between its neighbours, rounded down: 14 and 25 give 19. At the ends
// the first or last sample stands in for the lacking neighbour, so 0 and 5 give 2, and 25 and 49
// give 37. Between 5 and 6 the result is 5, so two calls may share a sample.
void TestBaseCallEditing::insertPlacesThePeakBetweenItsNeighbours_data()
{
    QTest::addColumn<QVector<int>>("locations");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");

    QTest::newRow("between two peaks") << QVector<int> {5, 15, 25} << 1 << 10;
    QTest::newRow("odd gap rounds toward the earlier peak") << QVector<int> {5, 14, 25} << 2 << 19;
    QTest::newRow("before the first peak") << QVector<int> {5, 15, 25} << 0 << 2;
    QTest::newRow("after the last peak (last sample 49)") << QVector<int> {5, 15, 25} << 3 << 37;
    QTest::newRow("between neighbouring samples") << QVector<int> {5, 6, 25} << 1 << 5;
}

void TestBaseCallEditing::insertPlacesThePeakBetweenItsNeighbours()
{
    QFETCH(QVector<int>, locations);
    QFETCH(int, index);
    QFETCH(int, expected);

    // No score here is 0, so the 0 expected for the inserted base cannot be taken from a
    // neighbour.
    const Trace original(channels(50), locations, {30, 31, 32}, Sequence("ACG"), {});
    Trace trace = original;
    QVERIFY(trace.insertCall(index, 'T'));

    QCOMPARE(trace.baseCount(), 4);
    QCOMPARE(trace.sequence().at(index), 'T');
    QCOMPARE(trace.baseLocations().at(index), expected);
    QCOMPARE(trace.baseScores().at(index), 0);
    QVERIFY(trace.isEdited(index));
    // Just the new base is marked; those it pushed along are not.
    QCOMPARE(marks(trace).count(true), 1);
    QCOMPARE(trace.datas(), original.datas());
    QVERIFY(trace.isValid());

    // The boundaries are those of the new peaks, as a file holding them would give.
    const Trace fromFile(channels(50), trace.baseLocations(), trace.baseScores(), trace.sequence(),
                         {});
    // The constructor works out the boundaries from the peaks. Building a second trace from the
    // edited calls gives the values the insertion must have arrived at.
    QCOMPARE(trace.shiftBaseLocations(), fromFile.shiftBaseLocations());
}

void TestBaseCallEditing::removeKeepsTheSamples()
{
    const Trace original = fiveBases();
    Trace trace = original;
    // Receives the whole record of the removed call, which is what an undo needs to put it back.
    Trace::Call removed;
    QVERIFY(trace.removeCall(2, &removed));

    QCOMPARE(removed.letter, 'G');
    QCOMPARE(removed.location, 25);
    QCOMPARE(removed.score, 30);
    QVERIFY(!removed.edited);
    QCOMPARE(trace.sequence().byteArray(), QByteArray("ACTA"));
    QCOMPARE(trace.baseLocations(), QVector<int>({5, 15, 35, 45}));
    QCOMPARE(trace.baseScores(), QVector<int>({10, 20, 40, 50}));
    // Without the peak at 25, the boundaries 20 and 30 around it give way to one midway between 15
    // and 35. The others stay.
    QCOMPARE(trace.shiftBaseLocations(), QVector<int>({0, 10, 25, 40, 49}));
    QCOMPARE(trace.datas(), original.datas());
    QCOMPARE(trace.length(), original.length());

    // The only call of a read stays: without calls the trace could not be shown.
    Trace single(channels(10), {4}, {7}, Sequence("C"), {});
    QVERIFY(!single.removeCall(0));
    QCOMPARE(single.baseCount(), 1);
}

void TestBaseCallEditing::callsWithFewerScoresThanBases()
{
    // Files may hold fewer scores than bases: bases past the last score have none, and the
    // scores of the others must not shift onto the wrong base.
    const Trace original(channels(50), {5, 15, 25, 35}, {11, 22}, Sequence("ACGT"), {});
    Trace trace = original;

    // Asks for three calls from base 1 on. The first has the last score, 22; those after it have
    // none, which a record shows as -1 and not as 0, a real score.
    QCOMPARE(trace.calls(1, 3).at(0).score, 22);
    QCOMPARE(trace.calls(1, 3).at(2).score, -1);

    Trace::Call removed;
    QVERIFY(trace.removeCall(3, &removed));
    // The removed base had no score, so the list of two stays whole.
    QCOMPARE(trace.baseScores(), QVector<int>({11, 22}));
    // Inserting a saved record puts back its letter, location and mark. The score of -1 must not
    // be added to the list, or the trace would differ from the original.
    QVERIFY(trace.insertCall(3, removed));
    COMPARE_TRACES(trace, original);

    QVERIFY(trace.insertCall(1, 'N'));
    // Inserted among bases that have scores, the new call does get one, 0, so 22 stays with the
    // base it belongs to.
    QCOMPARE(trace.baseScores(), QVector<int>({11, 0, 22}));
    QVERIFY(trace.removeCall(1));
    COMPARE_TRACES(trace, original);
}

void TestBaseCallEditing::editSequencesUndoToTheFile_data()
{
    // Each step is an edit ("r<index><letters>", "i<index><letter>", "d<index>"), "u" to undo
    // the last edit not yet undone, or "R" to redo it; every sequence ends with all its edits
    // undone.
    QTest::addColumn<QStringList>("steps");
    // The bases just before the first undo of the row, which shows that the edits took effect
    // before they were taken back.
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("replace one") << QStringList {"r2T", "u"} << QByteArray("ACTTA");
    QTest::newRow("replace several, undo, redo, undo")
        << QStringList {"r0NNN", "u", "R", "u"} << QByteArray("NNNTA");
    QTest::newRow("insert") << QStringList {"i3C", "u"} << QByteArray("ACGCTA");
    QTest::newRow("insert at both ends")
        << QStringList {"i0G", "i6G", "u", "u"} << QByteArray("GACGTAG");
    QTest::newRow("remove, undo, redo, undo")
        << QStringList {"d4", "u", "R", "u"} << QByteArray("ACGT");
    QTest::newRow("replace the same base twice")
        << QStringList {"r1G", "r1T", "u", "u"} << QByteArray("ATGTA");
    QTest::newRow("insert then replace the inserted base")
        << QStringList {"i1C", "r1W", "u", "u"} << QByteArray("AWCGTA");
    QTest::newRow("remove an inserted base")
        << QStringList {"i2A", "d2", "u", "u"} << QByteArray("ACGTA");
    QTest::newRow("remove every base but one")
        << QStringList {"d0", "d0", "d0", "d0", "u", "u", "u", "u"} << QByteArray("A");
    // ACGTA becomes CCGTA, then CCGTAT, and removing base 1 leaves CGTAT. The undo and redo of the
    // removal come before the other undos, so the later steps work on a trace that was already
    // restored once.
    QTest::newRow("mixed") << QStringList {"r0C", "i5T", "d1", "u", "R", "u", "u", "u"}
                           << QByteArray("CGTAT");
}

void TestBaseCallEditing::editSequencesUndoToTheFile()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, before);

    // What each undo command keeps: the records it replaced or removed.
    struct Done
    {
        QString step;
        QVector<Trace::Call> records;
    };
    const Trace original = fiveBases();
    Trace trace = original;
    // Two stacks, as in an undo history: an undo moves the last edit from done to undone, and a
    // redo moves it back.
    QVector<Done> done;
    QVector<Done> undone;
    QByteArray lastBeforeUndo;

    // Carries out a step and saves in it the records its undo will need. A redo goes through here
    // too and takes the records afresh.
    const auto apply = [&trace](Done &edit) {
        const QChar kind = edit.step.at(0);
        const QString rest = edit.step.mid(1);
        // Splits the number from the letters: in r0NNN the index is 0 and the letters are NNN.
        int digits = 0;
        while (digits < rest.size() && rest.at(digits).isDigit())
            ++digits;
        const int index = rest.left(digits).toInt();
        const QByteArray letters = rest.mid(digits).toLatin1();
        if (kind == QLatin1Char('r')) {
            // Has to come before the replacement, since afterwards the old letters and marks are
            // gone.
            edit.records = trace.calls(index, letters.size());
            return trace.replaceCalls(index, letters);
        }
        if (kind == QLatin1Char('i'))
            return trace.insertCall(index, letters.at(0));
        Trace::Call removed;
        const bool ok = trace.removeCall(index, &removed);
        edit.records = {removed};
        return ok;
    };
    // Takes a step back by its opposite: a replacement by restoring the saved records, an
    // insertion by a removal, a removal by inserting the saved record. This works because edits
    // are undone in reverse order, so the index again means the same base.
    const auto revoke = [&trace](const Done &edit) {
        const QChar kind = edit.step.at(0);
        // Keeps the digits up to the first other character, so 0NNN gives 0 and a plain 4 gives 4.
        const int index = edit.step.mid(1).section(QRegularExpression("[^0-9]"), 0, 0).toInt();
        if (kind == QLatin1Char('r'))
            return trace.restoreCalls(index, edit.records);
        if (kind == QLatin1Char('i'))
            return trace.removeCall(index);
        return trace.insertCall(index, edit.records.constFirst());
    };

    for (const QString &step : steps) {
        if (step == QLatin1String("u")) {
            QVERIFY(!done.isEmpty());
            // Filled at the first undo alone; from then on the text isn't empty and later undos
            // leave it as it is.
            if (undone.isEmpty() && lastBeforeUndo.isEmpty())
                lastBeforeUndo = trace.sequence().byteArray();
            const Done edit = done.takeLast();
            QVERIFY2(revoke(edit), qPrintable(edit.step));
            undone.append(edit);
        } else if (step == QLatin1String("R")) {
            QVERIFY(!undone.isEmpty());
            Done edit = undone.takeLast();
            QVERIFY2(apply(edit), qPrintable(edit.step));
            done.append(edit);
        } else {
            // A new edit makes the undone ones invalid, as their indexes refer to bases that may
            // have moved.
            undone.clear();
            Done edit {step, {}};
            QVERIFY2(apply(edit), qPrintable(step));
            done.append(edit);
        }
        // Checked after each step, so a broken state in between is found even if later undos would
        // repair it.
        QVERIFY(trace.isValid());
    }
    QCOMPARE(lastBeforeUndo, before);
    QVERIFY(done.isEmpty());
    // Includes the edited marks: a base whose edit was undone must not count as edited any more.
    COMPARE_TRACES(trace, original);
}

void TestBaseCallEditing::editedMarksFollowCutPasteAndRevert()
{
    Trace trace = fiveBases();
    QVERIFY(trace.replaceCalls(1, "N"));
    QVERIFY(trace.replaceCalls(3, "N"));
    const Trace edited = trace;

    // The cut piece belongs to the caller, so it is held in a smart pointer. It takes bases 0 and
    // 1 with their marks, and the three left in the trace keep theirs under new indexes.
    const std::unique_ptr<Trace> piece(trace.cut(0, 2));
    QVERIFY(piece);
    QCOMPARE(marks(*piece), QVector<bool>({false, true}));
    QCOMPARE(marks(trace), QVector<bool>({false, true, false}));
    trace.paste(piece.get());
    // Pasting the piece must give back the trace as it was before the cut, marks and boundaries
    // included.
    COMPARE_TRACES(trace, edited);

    trace.revert();
    QCOMPARE(marks(trace), QVector<bool>({false, true, false, true, false}));
    // Reverting gives the reverse complement: ANGNA read backwards is ANGNA again, and its
    // complement is TNCNT. N stays N, and the marks stay on the two N.
    QCOMPARE(trace.sequence().byteArray(), QByteArray("TNCNT"));
}

QTEST_GUILESS_MAIN(TestBaseCallEditing)
#include "tst_basecallediting.moc"
