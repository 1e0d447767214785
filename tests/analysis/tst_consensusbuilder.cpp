#include "consensusbuilder.h"
#include "qualitytrimmer.h"
#include "trace.h"
#include "tracefactory.h"

#include <QtTest>

#include <QDir>
#include <QRandomGenerator>

#include <memory>

// The consensus of real forward and reverse reads of the plate corpus, and of reads made from
// them with known changes planted: the columns must hold exactly the reads' bases, and every
// planted change must be decided by the rules.
class TestConsensusBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void platePair_data();
    void platePair();
    void plantedChange_data();
    void plantedChange();
    void oneRead();
    void readWithoutQualities();
    void shortOverlap_data();
    void shortOverlap();
    void readsThatDoNotOverlap_data();
    void readsThatDoNotOverlap();
    void threeReads();
    void readsWithJunkTails_data();
    void readsWithJunkTails();
};

namespace {

QString plateDir()
{
    return QStringLiteral(VELUTRA_CORPUS_DIR "/plate");
}

const char *const stems[] = {"Dmel_BBDCN941-10", "Dmel_BBDEE689-10", "Dmel_PHDIP946-11",
                             "Dmel_TDWGB557-10", "Dmel_TDWGB669-10"};

// Complements written out here, apart from the code under test.
char complementOf(char c)
{
    static const QByteArray from = "ACGTRYSWKMBDHVN";
    static const QByteArray to = "TGCAYRSWMKVHDBN";
    const int i = from.indexOf(c);
    return i < 0 ? 'N' : to.at(i);
}

// The IUPAC code of two different bases, written out here.
char codeOf(char a, char b)
{
    const QByteArray pair = QByteArray(1, std::min(a, b)) + std::max(a, b);
    static const QHash<QByteArray, char> codes = {{"AC", 'M'}, {"AG", 'R'}, {"AT", 'W'},
                                                  {"CG", 'S'}, {"CT", 'Y'}, {"GT", 'K'}};
    return codes.value(pair, '?');
}

struct Loaded
{
    std::unique_ptr<Trace> trace;
    ConsensusBuilder::Read read;
};

Loaded load(const QString &path, const QString &name)
{
    Loaded out;
    out.trace.reset(TraceFactory::createTrace(path));
    if (out.trace && out.trace->isValid())
        out.read = ConsensusBuilder::readOf(name, *out.trace);
    return out;
}

Loaded loadPlate(const char *stem, char direction, const QString &name)
{
    return load(QStringLiteral("%1/%2_%3_%4.ab1")
                    .arg(plateDir(), QLatin1String(stem), direction == 'F' ? "1" : "2",
                         QString(QLatin1Char(direction))),
                name);
}

QualityTrimmer::Range keptOf(const ConsensusBuilder::Read &read)
{
    return QualityTrimmer::keptRange(read.scores, read.bases.size());
}

// The column where each kept base of read r sits, in the order of the read's bases: every
// kept base exactly once, in order along the consensus (reversed for a reverse read), and each
// cell holding the read's own letter (complemented for a reverse read) and quality.
QVector<int> checkedPlacement(const Consensus &consensus, int r, const ConsensusBuilder::Read &read,
                              bool reverse)
{
    const QualityTrimmer::Range kept = keptOf(read);
    QVector<int> columnOf(read.bases.size(), -1);
    int previous = -1;
    for (int c = 0; c < consensus.columns.size(); ++c) {
        const Consensus::Cell &cell = consensus.columns.at(c).cells.at(r);
        if (cell.index < 0)
            continue;
        const char letter = read.bases.at(cell.index);
        if (cell.base != (reverse ? complementOf(letter) : letter) ||
            cell.quality != read.scores.at(cell.index) || columnOf[cell.index] != -1) {
            qWarning("column %d: read %d base %d", c, r, cell.index);
            return {};
        }
        if (previous >= 0 && cell.index != (reverse ? previous - 1 : previous + 1)) {
            qWarning("column %d: read %d base %d after %d", c, r, cell.index, previous);
            return {};
        }
        columnOf[cell.index] = c;
        previous = cell.index;
    }
    for (int i = 0; i < read.bases.size(); ++i) {
        const bool inside = i >= kept.start && i < kept.start + kept.length;
        if (inside != (columnOf.at(i) >= 0)) {
            qWarning("read %d base %d inside the kept bases %d, placed %d", r, i, inside,
                     columnOf.at(i));
            return {};
        }
    }
    return columnOf;
}

// A column where both reads have a base of quality 30 or more and agree, away from the ends
// of the overlap and from gaps: where a planted change cannot slide.
int quietColumn(const Consensus &consensus, int from)
{
    const auto good = [&](int c) {
        const QVector<Consensus::Cell> &cells = consensus.columns.at(c).cells;
        return cells.at(0).index >= 0 && cells.at(1).index >= 0 && cells.at(0).quality >= 30 &&
            cells.at(1).quality >= 30 && cells.at(0).base == cells.at(1).base;
    };
    for (int c = from; c + 6 < consensus.columns.size(); ++c) {
        bool clear = true;
        for (int d = c - 6; d <= c + 6 && clear; ++d)
            clear = d >= 0 && good(d);
        // Different neighbours on both sides, so that an inserted or removed base has one
        // place only.
        const QVector<Consensus::Cell> &cells = consensus.columns.at(c).cells;
        if (clear && consensus.columns.at(c - 1).cells.at(0).base != cells.at(0).base &&
            consensus.columns.at(c + 1).cells.at(0).base != cells.at(0).base)
            return c;
    }
    return -1;
}

} // namespace

void TestConsensusBuilder::initTestCase()
{
    if (!QFileInfo::exists(plateDir()))
        QSKIP("the plate corpus is not at hand");
}

void TestConsensusBuilder::platePair_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("reverseFirst");
    for (const char *stem : stems) {
        QTest::addRow("%s F R", stem) << QString::fromLatin1(stem) << false;
        QTest::addRow("%s R F", stem) << QString::fromLatin1(stem) << true;
    }
}

// Orientation comes from the alignment (the names say nothing here), the consensus holds every
// kept base of both reads in order, is at least as long as either and spans both, and keeps
// every column where both reads agree at quality 30 or more.
void TestConsensusBuilder::platePair()
{
    QFETCH(QString, stem);
    QFETCH(bool, reverseFirst);
    const QByteArray stemBytes = stem.toLatin1();
    Loaded forward = loadPlate(stemBytes.constData(), 'F', QStringLiteral("one"));
    Loaded reverse = loadPlate(stemBytes.constData(), 'R', QStringLiteral("two"));
    QVERIFY(forward.trace && reverse.trace);
    const ConsensusBuilder::Read &first = reverseFirst ? reverse.read : forward.read;
    const ConsensusBuilder::Read &second = reverseFirst ? forward.read : reverse.read;

    const Consensus consensus = ConsensusBuilder::build({first, second});
    QCOMPARE(consensus.reads.size(), 2);
    QVERIFY2(consensus.reads.at(1).used, qPrintable(consensus.reads.at(1).failure));
    QCOMPARE(consensus.reads.at(0).strand, Sequence::Forward);
    QCOMPARE(consensus.reads.at(1).strand, Sequence::Reverse);
    QVERIFY(consensus.reads.at(1).identity >= 0.95);

    const QVector<int> columnsOfFirst = checkedPlacement(consensus, 0, first, false);
    const QVector<int> columnsOfSecond = checkedPlacement(consensus, 1, second, true);
    QVERIFY(!columnsOfFirst.isEmpty() && !columnsOfSecond.isEmpty());

    const int length = consensus.bases.size();
    QCOMPARE(consensus.qualities.size(), length);
    QVERIFY(length >= keptOf(first).length);
    QVERIFY(length >= keptOf(second).length);
    QVERIFY(length < keptOf(first).length + keptOf(second).length);
    // The two reads reach the two ends: the union of both, nothing more.
    QCOMPARE(std::min(consensus.reads.at(0).first, consensus.reads.at(1).first), 1);
    QCOMPARE(std::max(consensus.reads.at(0).last, consensus.reads.at(1).last), length);
    QVERIFY(consensus.multiplyCovered() > 500);

    int agreeing = 0;
    for (const Consensus::Column &column : consensus.columns) {
        const Consensus::Cell &a = column.cells.at(0);
        const Consensus::Cell &b = column.cells.at(1);
        if (a.index < 0 || b.index < 0 || a.quality < 30 || b.quality < 30 || a.base != b.base)
            continue;
        ++agreeing;
        QVERIFY(column.position > 0);
        QCOMPARE(consensus.bases.at(column.position - 1), a.base);
        QCOMPARE(consensus.qualities.at(column.position - 1), std::min(93, a.quality + b.quality));
        QCOMPARE(column.decision, Consensus::Agreement);
    }
    QVERIFY(agreeing > 400);
    for (const Consensus::Conflict &conflict : consensus.conflicts)
        QCOMPARE(conflict.entries.size(), 2);
}

void TestConsensusBuilder::plantedChange_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("plantedRead");
    QTest::addColumn<QString>("change");
    for (const char *stem : stems) {
        for (int read = 0; read < 2; ++read) {
            const char *direction = read == 0 ? "F" : "R";
            for (const char *change : {"weak call", "close call", "lost base", "weak extra base"})
                QTest::addRow("%s %s %s", stem, direction, change)
                    << QString::fromLatin1(stem) << read << QString::fromLatin1(change);
        }
    }
}

// One base of one read is changed where both reads agree well: a call changed to another
// letter at a low quality loses to the other read, one at a close quality gives the IUPAC
// code, a removed base is kept from the other read, and an extra base of low quality is
// dropped. Every other column stays as it was.
void TestConsensusBuilder::plantedChange()
{
    QFETCH(QString, stem);
    QFETCH(int, plantedRead);
    QFETCH(QString, change);
    const QByteArray stemBytes = stem.toLatin1();
    Loaded forward = loadPlate(stemBytes.constData(), 'F', QStringLiteral("F"));
    Loaded reverse = loadPlate(stemBytes.constData(), 'R', QStringLiteral("R"));
    QVERIFY(forward.trace && reverse.trace);
    const Consensus original = ConsensusBuilder::build({forward.read, reverse.read});
    const int column = quietColumn(original, original.columns.size() / 3);
    QVERIFY(column > 0);
    const Consensus::Column &before = original.columns.at(column);
    const int position = before.position;
    const char agreed = before.cells.at(0).base;
    const Consensus::Cell &other = before.cells.at(1 - plantedRead);

    ConsensusBuilder::Read planted = plantedRead == 0 ? forward.read : reverse.read;
    const int index = before.cells.at(plantedRead).index;
    // The new base on the consensus strand differs from its neighbours too, so that an extra
    // base has one place only; then the letter on the read's own strand.
    const char next = original.columns.at(column + 1).cells.at(0).base;
    char changedTo = 'A';
    for (char c : QByteArray("ACGT")) {
        if (c != agreed && c != next) {
            changedTo = c;
            break;
        }
    }
    const char readLetter = plantedRead == 0 ? changedTo : complementOf(changedTo);
    QByteArray expected = original.bases;
    int expectedConflicts = original.conflicts.size() + 1;
    Consensus::Decision decision = Consensus::HigherQuality;
    char letter = agreed;
    if (change == QLatin1String("weak call")) {
        planted.bases[index] = readLetter;
        planted.scores[index] = 5;
    } else if (change == QLatin1String("close call")) {
        planted.bases[index] = readLetter;
        planted.scores[index] = other.quality - 3;
        decision = Consensus::Ambiguity;
        letter = codeOf(agreed, changedTo);
        expected[position - 1] = letter;
    } else if (change == QLatin1String("lost base")) {
        planted.bases.remove(index, 1);
        planted.scores.remove(index);
        decision = Consensus::BaseOverGap;
    } else {
        // After the base on the consensus strand: before it on a reverse read's own strand.
        const int at = plantedRead == 0 ? index + 1 : index;
        planted.bases.insert(at, readLetter);
        planted.scores.insert(at, 8);
        decision = Consensus::GapOverBase;
        letter = '-';
    }

    const Consensus consensus = ConsensusBuilder::build(
        plantedRead == 0 ? QVector<ConsensusBuilder::Read> {planted, reverse.read}
                         : QVector<ConsensusBuilder::Read> {forward.read, planted});
    QVERIFY(consensus.reads.at(1).used);
    QCOMPARE(consensus.bases, expected);
    QCOMPARE(consensus.conflicts.size(), expectedConflicts);

    // A dropped base lies after the planted column: it is placed by the base before it.
    int found = -1;
    for (int i = 0; i < consensus.conflicts.size(); ++i) {
        if (consensus.conflicts.at(i).decision == decision &&
            consensus.conflicts.at(i).position == position)
            found = i;
    }
    QVERIFY2(found >= 0, "no conflict at the planted place");
    const Consensus::Conflict &conflict = consensus.conflicts.at(found);
    QCOMPARE(conflict.letter, letter);
    QCOMPARE(conflict.entries.size(), 2);
    const Consensus::Entry &mine = conflict.entries.at(plantedRead);
    const Consensus::Entry &theirs = conflict.entries.at(1 - plantedRead);
    if (decision == Consensus::BaseOverGap) {
        QCOMPARE(mine.base, '-');
        QCOMPARE(theirs.base, agreed);
        QCOMPARE(consensus.qualities.at(position - 1), other.quality);
    } else if (decision == Consensus::GapOverBase) {
        QCOMPARE(mine.base, changedTo);
        QCOMPARE(mine.quality, 8);
        QCOMPARE(theirs.base, '-');
    } else {
        QCOMPARE(mine.base, changedTo);
        QCOMPARE(theirs.base, agreed);
        QCOMPARE(theirs.quality, other.quality);
        QCOMPARE(consensus.qualities.at(position - 1),
                 decision == Consensus::HigherQuality ? other.quality - 5 : other.quality - 3);
    }
}

// A forward-only amplicon: the consensus is the trimmed read, its bases marked low where their
// quality is below 20.
void TestConsensusBuilder::oneRead()
{
    Loaded forward = loadPlate(stems[0], 'F', QStringLiteral("alone"));
    QVERIFY(forward.trace);
    const Consensus consensus = ConsensusBuilder::build({forward.read});
    const QualityTrimmer::Range kept = keptOf(forward.read);
    QCOMPARE(consensus.readsUsed(), 1);
    QCOMPARE(consensus.bases.size(), kept.length);
    QVERIFY(consensus.conflicts.isEmpty());
    QCOMPARE(consensus.multiplyCovered(), 0);
    int low = 0;
    for (int i = 0; i < kept.length; ++i) {
        const char base = forward.read.bases.at(kept.start + i);
        const int quality = forward.read.scores.at(kept.start + i);
        QCOMPARE(consensus.qualities.at(i), quality);
        const char expected = quality < 20 ? char(base - 'A' + 'a') : base;
        QCOMPARE(consensus.bases.at(i), expected);
        low += quality < 20;
    }
    QVERIFY(low > 0);
    QCOMPARE(consensus.reads.at(0).first, 1);
    QCOMPARE(consensus.reads.at(0).last, kept.length);

    // Trimming off: the whole read.
    ConsensusBuilder::Settings untrimmed;
    untrimmed.trim = false;
    QCOMPARE(ConsensusBuilder::build({forward.read}, untrimmed).bases.size(),
             forward.read.bases.size());
}

// A read without quality values is not trimmed, and its bases count as quality 0: the other
// read's bases win wherever they differ.
void TestConsensusBuilder::readWithoutQualities()
{
    Loaded forward = loadPlate(stems[1], 'F', QStringLiteral("F"));
    Loaded reverse = loadPlate(stems[1], 'R', QStringLiteral("R"));
    QVERIFY(forward.trace && reverse.trace);
    ConsensusBuilder::Read unscored = reverse.read;
    unscored.scores.fill(0);
    const Consensus consensus = ConsensusBuilder::build({forward.read, unscored});
    QVERIFY(consensus.reads.at(1).used);
    QCOMPARE(consensus.reads.at(1).trimLength, unscored.bases.size());
    QCOMPARE(consensus.reads.at(1).strand, Sequence::Reverse);
    for (const Consensus::Column &column : consensus.columns) {
        const Consensus::Cell &cell = column.cells.at(1);
        if (cell.index >= 0)
            QCOMPARE(cell.quality, -1);
        if (column.cells.at(0).index < 0 && cell.index >= 0)
            QCOMPARE(column.quality, 0);
        if (column.cells.at(0).index >= 0 && column.cells.at(0).quality >= 10 && cell.index >= 0) {
            QCOMPARE(column.letter, column.cells.at(0).base);
        }
    }
}

void TestConsensusBuilder::shortOverlap_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("overlap");
    const QString plateRead = plateDir() + QStringLiteral("/Dmel_BBDCN941-10_1_F.ab1");
    const QString longRead = QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1");
    for (int overlap : {ConsensusBuilder::minimumOverlap, 60, 100}) {
        QTest::addRow("plate read, %d bases", overlap) << plateRead << overlap;
        QTest::addRow("long read, %d bases", overlap) << longRead << overlap;
    }
}

// Two pieces of one read that share only a few dozen bases: the overlap is found (not a longer
// alignment of unrelated bases) and the consensus is the read again.
void TestConsensusBuilder::shortOverlap()
{
    QFETCH(QString, path);
    QFETCH(int, overlap);
    Loaded whole = load(path, QStringLiteral("whole"));
    QVERIFY(whole.trace);
    const QualityTrimmer::Range kept = keptOf(whole.read);
    const int middle = kept.start + kept.length / 2;
    const ConsensusBuilder::Read first {QStringLiteral("left"), whole.read.bases.left(middle),
                                        whole.read.scores.mid(0, middle)};
    const ConsensusBuilder::Read second {QStringLiteral("right"),
                                         whole.read.bases.mid(middle - overlap),
                                         whole.read.scores.mid(middle - overlap)};

    const Consensus consensus = ConsensusBuilder::build({first, second});
    QVERIFY2(consensus.reads.at(1).used, qPrintable(consensus.reads.at(1).failure));
    QCOMPARE(consensus.reads.at(1).strand, Sequence::Forward);
    QCOMPARE(consensus.multiplyCovered(), overlap);
    const int start = keptOf(first).start;
    const QualityTrimmer::Range secondKept = keptOf(second);
    const int end = middle - overlap + secondKept.start + secondKept.length;
    QCOMPARE(consensus.bases.toUpper(), whole.read.bases.mid(start, end - start).toUpper());
    QVERIFY(consensus.conflicts.isEmpty());
}

void TestConsensusBuilder::readsThatDoNotOverlap_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("halves of one read") << "halves";
    QTest::newRow("a read of another organism") << "other";
    QTest::newRow("overlap below the floor") << "short overlap";
    QTest::newRow("nothing kept by the trimmer") << "trimmed away";
}

// The second read is left out with a reason and the consensus is the first read alone.
void TestConsensusBuilder::readsThatDoNotOverlap()
{
    QFETCH(QString, what);
    Loaded forward = loadPlate(stems[2], 'F', QStringLiteral("F"));
    QVERIFY(forward.trace);
    const QualityTrimmer::Range kept = keptOf(forward.read);
    ConsensusBuilder::Read first = forward.read;
    ConsensusBuilder::Read second;
    second.name = QStringLiteral("second");
    const int middle = kept.start + kept.length / 2;
    if (what == QLatin1String("halves")) {
        first.bases = forward.read.bases.left(middle);
        first.scores = forward.read.scores.mid(0, middle);
        second.bases = forward.read.bases.mid(middle);
        second.scores = forward.read.scores.mid(middle);
    } else if (what == QLatin1String("other")) {
        Loaded other = load(QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1"), QStringLiteral("x"));
        QVERIFY(other.trace);
        second = other.read;
    } else if (what == QLatin1String("short overlap")) {
        const int overlap = ConsensusBuilder::minimumOverlap - 5;
        first.bases = forward.read.bases.left(middle);
        first.scores = forward.read.scores.mid(0, middle);
        second.bases = forward.read.bases.mid(middle - overlap);
        second.scores = forward.read.scores.mid(middle - overlap);
    } else {
        second.bases = forward.read.bases;
        second.scores = QVector<int>(second.bases.size(), 3);
    }

    const Consensus consensus = ConsensusBuilder::build({first, second});
    QCOMPARE(consensus.readsUsed(), 1);
    QVERIFY(!consensus.reads.at(1).used);
    QVERIFY(!consensus.reads.at(1).failure.isEmpty());
    qInfo("%s: %s", qPrintable(what), qPrintable(consensus.reads.at(1).failure));
    QCOMPARE(consensus.bases.size(), keptOf(first).length);
    for (const Consensus::Column &column : consensus.columns)
        QCOMPARE(column.cells.at(1).index, Consensus::outside);
}

// Three reads of one amplicon: a second forward read that covers the middle and lacks one
// base joins the pair; it is placed on the forward strand, adds its quality where all three
// agree and changes no letter.
void TestConsensusBuilder::threeReads()
{
    Loaded forward = loadPlate(stems[3], 'F', QStringLiteral("F"));
    Loaded reverse = loadPlate(stems[3], 'R', QStringLiteral("R"));
    QVERIFY(forward.trace && reverse.trace);
    const Consensus pair = ConsensusBuilder::build({forward.read, reverse.read});
    const int column = quietColumn(pair, pair.columns.size() / 2);
    QVERIFY(column > 0);
    const int index = pair.columns.at(column).cells.at(0).index;

    // The third read: bases 150..499 of the forward read, with the base at index removed.
    ConsensusBuilder::Read third;
    third.name = QStringLiteral("F again");
    third.bases = forward.read.bases.mid(150, 350);
    third.scores = forward.read.scores.mid(150, 350);
    QVERIFY(index > 200 && index < 450);
    third.bases.remove(index - 150, 1);
    third.scores.remove(index - 150);

    const Consensus consensus = ConsensusBuilder::build({forward.read, reverse.read, third});
    QCOMPARE(consensus.readsUsed(), 3);
    QCOMPARE(consensus.reads.at(2).strand, Sequence::Forward);
    QCOMPARE(consensus.columns.size(), pair.columns.size());
    QCOMPARE(consensus.bases.toUpper(), pair.bases.toUpper());
    int agreeing = 0;
    for (int c = 0; c < consensus.columns.size(); ++c) {
        const Consensus::Column &now = consensus.columns.at(c);
        const Consensus::Column &then = pair.columns.at(c);
        QCOMPARE(now.cells.at(0).index, then.cells.at(0).index);
        QCOMPARE(now.cells.at(1).index, then.cells.at(1).index);
        const Consensus::Cell &added = now.cells.at(2);
        if (c == column) {
            QCOMPARE(added.index, Consensus::gap);
            QCOMPARE(now.decision, Consensus::BaseOverGap);
            QCOMPARE(now.letter, then.letter);
        } else if (added.index >= 0) {
            const int k = added.index;
            QCOMPARE(150 + k + (k >= index - 150 ? 1 : 0), now.cells.at(0).index);
            if (then.decision == Consensus::Agreement && then.cells.at(1).index >= 0) {
                QCOMPARE(
                    now.quality,
                    std::min(93,
                             now.cells.at(0).quality + now.cells.at(1).quality + added.quality));
                ++agreeing;
            }
        }
    }
    QVERIFY(agreeing > 300);
    // Its kept bases and the column of the missing one.
    QCOMPARE(consensus.reads.at(2).last - consensus.reads.at(2).first + 1,
             keptOf(third).length + 1);
}

void TestConsensusBuilder::readsWithJunkTails_data()
{
    QTest::addColumn<int>("junk"); // random calls after each read's real sequence
    QTest::newRow("short junk tails") << 40;
    QTest::newRow("junk tails as long as the reads") << 700;
}

// The two reads of a plate pair cut to their good bases, each followed by a junk tail and
// without quality values (nothing to trim the junk by), as some instruments' reads are: the
// reverse read still joins the forward one over the part that belongs.
void TestConsensusBuilder::readsWithJunkTails()
{
    QFETCH(int, junk);
    Loaded forward = loadPlate(stems[0], 'F', QStringLiteral("one"));
    Loaded reverse = loadPlate(stems[0], 'R', QStringLiteral("two"));
    QVERIFY(forward.trace && reverse.trace);
    QRandomGenerator random {quint32(junk)};
    for (ConsensusBuilder::Read *read : {&forward.read, &reverse.read}) {
        const QualityTrimmer::Range kept = keptOf(*read);
        read->bases = read->bases.mid(kept.start, kept.length);
        for (int i = 0; i < junk; ++i)
            read->bases.append("ACGT"[random.bounded(4)]);
        read->scores.clear();
    }
    const Consensus consensus = ConsensusBuilder::build({forward.read, reverse.read});
    QVERIFY2(consensus.reads.at(1).used, qPrintable(consensus.reads.at(1).failure));
    QCOMPARE(consensus.reads.at(1).strand, Sequence::Reverse);
    QVERIFY2(consensus.reads.at(1).identity >= 0.97,
             qPrintable(QString::number(consensus.reads.at(1).identity)));
}

QTEST_MAIN(TestConsensusBuilder)
#include "tst_consensusbuilder.moc"
