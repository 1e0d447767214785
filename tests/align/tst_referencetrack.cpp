#include "readaligner.h"
#include "referencetrack.h"
#include "testfiles.h"

#include <QtTest>

// The band's view of an alignment: per read base the reference letter and mark, the gaps
// between bases, and the order to step through the differences, on both strands.
class TestReferenceTrack : public QObject
{
    Q_OBJECT

private slots:
    void track_data();
    void track();
    void emptyWithoutAlignment();
};

namespace {

const QByteArray core = "ATGGCTAGCAGTCCATGACTGAGCTTACGATCGTTAGCCAGTTCAGAGGTACCTTGACAC";

using TestFiles::reverseComplement;

} // namespace

void TestReferenceTrack::track_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::newRow("forward") << false;
    QTest::newRow("reverse") << true;
}

void TestReferenceTrack::track()
{
    QFETCH(bool, reverse);

    // Four poor bases in front (trimmed away), then the core with C for the G at 10, TT
    // inserted before 21, GTT deleted at 40 and R for the T at 49.
    QByteArray body = core;
    body[49] = 'R';
    body.remove(40, 3);
    body.insert(21, "TT");
    body[10] = 'C';
    const QByteArray read = "GGGG" + body;
    QVector<int> scores = QVector<int>(4, 2) + QVector<int>(body.size(), 40);
    const QByteArray forward = QByteArray("CCTTAGGACTAGTTAGCAAC") + core + "TTGCACAGTCGATGCAGTCA";
    const QByteArray ref = reverse ? reverseComplement(forward) : forward;
    const ReadAlignment alignment =
        ReadAligner(Reference(QStringLiteral("r"), ref)).align(read, scores);
    QVERIFY2(alignment.aligned, qPrintable(alignment.failure));
    QCOMPARE(alignment.differences.size(), 4);

    const ReferenceTrack track(alignment, ref, read.size());
    QCOMPARE(track.baseCount(), read.size());

    // In the read's orientation the band is the same whichever strand the reference is on.
    QByteArray letters;
    QByteArray marks;
    for (int i = 0; i < read.size(); ++i) {
        letters.append(track.letter(i));
        marks.append("OMDI"[track.mark(i)]);
    }
    QByteArray expectedLetters = "    " + core.left(21) + "--" + core.mid(21, 19) + core.mid(43);
    QByteArray expectedMarks = QByteArray(4, 'O') + QByteArray(read.size() - 4, 'M');
    expectedMarks[4 + 10] = 'D';
    expectedMarks[4 + 21] = 'I';
    expectedMarks[4 + 22] = 'I';
    expectedMarks[4 + 49 + 2 - 3] = 'D';
    QCOMPARE(letters, expectedLetters);
    QCOMPARE(marks, expectedMarks);
    QCOMPARE(track.letter(-1), ' ');
    QCOMPARE(track.letter(read.size()), ' ');
    QCOMPARE(track.mark(read.size()), ReferenceTrack::Outside);

    QCOMPARE(track.gaps().size(), 1);
    QCOMPARE(track.gaps().first().index, 4 + 42);
    QCOMPARE(track.gaps().first().letters, QByteArray("GTT"));

    // Reference positions: base 4 is the first core base, at 21 on the forward reference.
    const int n = ref.size();
    QCOMPARE(track.refPos(4), reverse ? n - 20 : 21);
    QCOMPARE(track.refPos(3), 0);
    QCOMPARE(track.refPos(4 + 21), 0); // inserted

    // Stepping through the differences in the order of the bases: 14, 25 (two bases), the gap
    // before 46, 52.
    QVector<int> starts;
    for (const int d : track.order())
        starts.append(track.differenceStart(d));
    QCOMPARE(starts, (QVector<int> {14, 25, 46, 52}));
    const QVector<int> order = track.order();
    QCOMPARE(track.differenceLength(order.at(1)), 2);
    QCOMPARE(track.differenceLength(order.at(2)), 0);
    QCOMPARE(track.nextDifference(-1), order.at(0));
    QCOMPARE(track.nextDifference(14), order.at(1));
    QCOMPARE(track.nextDifference(52), -1);
    QCOMPARE(track.previousDifference(14), -1);
    QCOMPARE(track.previousDifference(47), order.at(2));
    QCOMPARE(track.differenceAt(26), order.at(1));
    QCOMPARE(track.differenceAt(15), -1);
    QCOMPARE(alignment.differences.at(order.at(3)).kind, ReadAlignment::Ambiguity);
}

void TestReferenceTrack::emptyWithoutAlignment()
{
    ReadAlignment unaligned;
    const ReferenceTrack track(unaligned, "ACGT", 10);
    QVERIFY(track.isEmpty());
    QCOMPARE(track.letter(0), ' ');
    QCOMPARE(track.nextDifference(-1), -1);
    QVERIFY(ReferenceTrack().isEmpty());
}

QTEST_GUILESS_MAIN(TestReferenceTrack)
#include "tst_referencetrack.moc"
