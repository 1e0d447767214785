#include "basecaller.h"
#include "qualitytrimmer.h"
#include "readaligner.h"
#include "testfiles.h"
#include "trace.h"
#include "tracefactory.h"

#include <QtTest>

#include <QDir>
#include <QRandomGenerator>

#include <memory>

Q_DECLARE_METATYPE(Sequence::Strand)

// The aligner on real reads, against references made from the reads themselves with known
// differences planted in them: exactly those differences must come back, at their places.
class TestReadAligner : public QObject
{
    Q_OBJECT

private slots:
    void plantedDifferences_data();
    void plantedDifferences();
    void reverseReadAgainstForwardPartner_data();
    void reverseReadAgainstForwardPartner();
    void readRunsPastReferenceEnds_data();
    void readRunsPastReferenceEnds();
    void foreignEndsAreClipped_data();
    void foreignEndsAreClipped();
    void unrelatedReadDoesNotAlign();
    void trimming();
    void codes_data();
    void codes();
    void indelsInRepeatsGoLeft_data();
    void indelsInRepeatsGoLeft();
};

namespace {

QString corpusDir()
{
    return QStringLiteral(VELUTRA_CORPUS_DIR);
}

using TestFiles::complementOf;
using TestFiles::reverseComplement;

QByteArray randomBases(QRandomGenerator &random, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append("ACGT"[random.bounded(4)]);
    return out;
}

bool isPlain(char c)
{
    return c == 'A' || c == 'C' || c == 'G' || c == 'T';
}

std::unique_ptr<Trace> loadTrace(const QString &path)
{
    return std::unique_ptr<Trace>(TraceFactory::createTrace(path));
}

int qualityAt(const Trace &trace, int index)
{
    return index < trace.baseScores().size() ? trace.baseScores().at(index) : -1;
}

// What a planted difference must come back as.
struct Expected
{
    ReadAlignment::Kind kind;
    int refPos;
    QByteArray refBases;
    QByteArray readBases;
    int readIndex;
    QVector<int> qualities;
};

QString describe(const ReadAlignment::Difference &d)
{
    QStringList q;
    for (int v : d.qualities)
        q << QString::number(v);
    return QStringLiteral("%1 %2 %3>%4 read %5 q %6")
        .arg(ReadAlignment::kindName(d.kind))
        .arg(d.refPos)
        .arg(QString::fromLatin1(d.refBases), QString::fromLatin1(d.readBases))
        .arg(d.readIndex)
        .arg(q.join(QLatin1Char(',')));
}

QString describe(const Expected &e)
{
    return describe(ReadAlignment::Difference {e.kind, e.refPos, e.refBases, e.readBases,
                                               e.readIndex, e.qualities});
}

// A reference made from the read's bases first..first+length-1 between random flanks, with
// substitutions, insertions (read bases the reference lacks) and deletions (reference bases
// the read lacks) planted at places where no other alignment scores the same: the letters
// around each indel differ from the ones that could trade places with it.
struct Planted
{
    QByteArray reference;
    QVector<Expected> expected;
    int coreStart = 0; // 0-based index of the read's first base in the reference
    int coreLength = 0;
};

Planted plant(const Trace &trace, int first, int length, QRandomGenerator &random)
{
    const QByteArray read = trace.sequence().byteArray().toUpper();
    const auto core = [&](int i) { return read.at(first + i); };
    const auto plainAround = [&](int i, int k) {
        for (int j = i - 2; j < i + k + 2; ++j) {
            if (j < 0 || j >= length || !isPlain(core(j)))
                return false;
        }
        return true;
    };
    // Kind and length of each plant at a fraction of the read: 0 for a substitution, +k for
    // k inserted read bases, -k for k deleted reference bases.
    const QVector<QPair<double, int>> layout = {{0.12, 0},  {0.22, +1}, {0.32, -1}, {0.42, 0},
                                                {0.52, +3}, {0.62, -2}, {0.72, 0},  {0.82, +1}};
    QMap<int, int> plants;
    int next = 8;
    for (const auto &[fraction, size] : layout) {
        const int k = qAbs(size);
        int i = std::max(next, int(fraction * length));
        for (; i + k + 8 < length; ++i) {
            if (!plainAround(i, k))
                continue;
            if (size > 0 && (core(i - 1) == core(i + k - 1) || core(i + k) == core(i)))
                continue;
            break;
        }
        if (i + k + 8 >= length)
            continue;
        plants.insert(i, size);
        next = i + k + 6;
    }

    Planted p;
    p.reference = randomBases(random, 1500);
    p.coreStart = p.reference.size();
    for (int i = 0; i < length; ++i) {
        const int index = first + i;
        if (!plants.contains(i)) {
            p.reference.append(core(i));
            continue;
        }
        const int size = plants.value(i);
        if (size == 0) {
            const char other =
                "ACGT"[(QByteArray("ACGT").indexOf(core(i)) + 1 + random.bounded(3)) % 4];
            p.reference.append(other);
            p.expected.append({ReadAlignment::Substitution,
                               int(p.reference.size()),
                               QByteArray(1, other),
                               QByteArray(1, core(i)),
                               index,
                               {qualityAt(trace, index)}});
        } else if (size > 0) {
            QVector<int> qualities;
            for (int j = 0; j < size; ++j)
                qualities.append(qualityAt(trace, index + j));
            p.expected.append({ReadAlignment::Insertion, int(p.reference.size()), "-",
                               read.mid(index, size), index, qualities});
            i += size - 1;
        } else {
            // Extra reference bases before core(i): the last differs from the base before the
            // gap and the first from the base after it, so the gap cannot slide.
            QByteArray extra;
            for (int j = 0; j < -size; ++j) {
                char c;
                do
                    c = "ACGT"[random.bounded(4)];
                while ((j == -size - 1 && c == core(i - 1)) || (j == 0 && c == core(i)));
                extra.append(c);
            }
            p.expected.append({ReadAlignment::Deletion,
                               int(p.reference.size()) + 1,
                               extra,
                               "-",
                               index,
                               {std::min(qualityAt(trace, index - 1), qualityAt(trace, index))}});
            p.reference.append(extra);
            p.reference.append(core(i));
        }
    }
    p.coreLength = p.reference.size() - p.coreStart;
    p.reference.append(randomBases(random, 1500));
    return p;
}

// The same plants seen on the other strand of the reference.
Planted reversed(const Planted &p)
{
    const int n = p.reference.size();
    Planted r;
    r.reference = reverseComplement(p.reference);
    r.coreStart = ((n - p.coreStart - p.coreLength) % n + n) % n;
    r.coreLength = p.coreLength;
    for (const Expected &e : p.expected) {
        Expected f = e;
        switch (e.kind) {
        case ReadAlignment::Insertion:
            // Between refPos and refPos + 1 becomes between n - refPos and n - refPos + 1.
            f.refPos = (n - e.refPos + n - 1) % n + 1;
            f.readBases = reverseComplement(e.readBases);
            std::reverse(f.qualities.begin(), f.qualities.end());
            break;
        case ReadAlignment::Deletion:
            f.refPos = n - (e.refPos + e.refBases.size() - 1) + 1;
            f.refBases = reverseComplement(e.refBases);
            break;
        default:
            f.refPos = n - e.refPos + 1;
            f.refBases = reverseComplement(e.refBases);
            f.readBases = reverseComplement(e.readBases);
            break;
        }
        r.expected.append(f);
    }
    return r;
}

// The reference turned so that it starts at 0-based index origin: a circle cut elsewhere.
Planted rotated(const Planted &p, int origin)
{
    const int n = p.reference.size();
    Planted r = p;
    r.reference = p.reference.mid(origin) + p.reference.left(origin);
    r.coreStart = (p.coreStart - origin + n) % n;
    for (Expected &e : r.expected)
        e.refPos = (e.refPos - 1 - origin + n) % n + 1;
    return r;
}

// A read of foreign head + core + foreign tail, and a reference of random flanks around the
// core with differences planted in it: substitutions and indels of 1 to 50 bases. The bases
// around each indel cannot trade places with it, and the foreign bases next to the core differ
// from the flank bases beside it, so that where the read stops belonging is plain.
struct ForeignRead
{
    QByteArray read;
    Planted planted;
};

ForeignRead foreignRead(QRandomGenerator &random, int headLength, int tailLength)
{
    const int coreLength = 700;
    const QByteArray core = randomBases(random, coreLength);
    // Offset in the core and size: 0 a substitution, +k inserted read bases, -k deleted
    // reference bases.
    const QVector<QPair<int, int>> layout = {{40, 0},   {90, +1},   {150, -1},  {210, 0},
                                             {260, +3}, {330, -10}, {420, +50}, {520, -50},
                                             {610, 0},  {650, +2}};
    const auto otherThan = [&](char a, char b) {
        char c;
        do
            c = "ACGT"[random.bounded(4)];
        while (c == a || c == b);
        return c;
    };
    ForeignRead f;
    QByteArray flank = randomBases(random, 800);
    f.planted.reference = flank;
    f.planted.coreStart = flank.size();
    QByteArray head = randomBases(random, headLength);
    if (headLength > 0)
        head[headLength - 1] = otherThan(flank.at(flank.size() - 1), core.at(0));
    f.read = head;
    int next = 0;
    for (const auto &[at, size] : layout) {
        f.planted.reference.append(core.mid(next, at - next));
        f.read.append(core.mid(next, at - next));
        const int readIndex = f.read.size();
        if (size == 0) {
            const char other = otherThan(core.at(at), core.at(at));
            f.planted.reference.append(other);
            f.read.append(core.at(at));
            f.planted.expected.append({ReadAlignment::Substitution,
                                       int(f.planted.reference.size()),
                                       QByteArray(1, other),
                                       QByteArray(1, core.at(at)),
                                       readIndex,
                                       {-1}});
            next = at + 1;
        } else if (size > 0) {
            QByteArray extra = randomBases(random, size);
            extra[size - 1] = otherThan(core.at(at - 1), core.at(at - 1));
            extra[0] = otherThan(core.at(at), size == 1 ? core.at(at - 1) : core.at(at));
            f.read.append(extra);
            f.planted.expected.append({ReadAlignment::Insertion, int(f.planted.reference.size()),
                                       "-", extra, readIndex, QVector<int>(size, -1)});
            next = at;
        } else {
            QByteArray extra = randomBases(random, -size);
            extra[-size - 1] = otherThan(core.at(at - 1), core.at(at - 1));
            extra[0] = otherThan(core.at(at), -size == 1 ? core.at(at - 1) : core.at(at));
            f.planted.expected.append({ReadAlignment::Deletion,
                                       int(f.planted.reference.size()) + 1,
                                       extra,
                                       "-",
                                       readIndex,
                                       {-1}});
            f.planted.reference.append(extra);
            next = at;
        }
    }
    f.planted.reference.append(core.mid(next));
    f.read.append(core.mid(next));
    f.planted.coreLength = f.planted.reference.size() - f.planted.coreStart;
    QByteArray after = randomBases(random, 800);
    QByteArray tail = randomBases(random, tailLength);
    if (tailLength > 0)
        tail[0] = otherThan(after.at(0), core.at(coreLength - 1));
    f.planted.reference.append(after);
    f.read.append(tail);
    return f;
}

QStringList corpusReads()
{
    QStringList files;
    for (const QString &folder : {corpusDir(), corpusDir() + QStringLiteral("/plate")}) {
        const QDir dir(folder);
        for (const QString &name :
             dir.entryList({QStringLiteral("*.ab1"), QStringLiteral("*.scf")}, QDir::Files))
            files << dir.filePath(name);
    }
    return files;
}

} // namespace

void TestReadAligner::plantedDifferences_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Sequence::Strand>("strand");
    QTest::addColumn<bool>("circular");
    const QStringList files = corpusReads();
    if (files.isEmpty())
        QSKIP("the trace corpus is not at hand");
    for (const QString &path : files) {
        // Not a trace, or five N: nothing to plant in.
        std::unique_ptr<Trace> trace = loadTrace(path);
        if (!trace || !trace->isValid() || trace->baseCount() < 100)
            continue;
        const QString name = QFileInfo(path).fileName();
        QTest::addRow("%s forward", qPrintable(name)) << path << Sequence::Forward << false;
        QTest::addRow("%s reverse", qPrintable(name)) << path << Sequence::Reverse << false;
        QTest::addRow("%s circular forward", qPrintable(name)) << path << Sequence::Forward << true;
        QTest::addRow("%s circular reverse", qPrintable(name)) << path << Sequence::Reverse << true;
    }
}

void TestReadAligner::plantedDifferences()
{
    QFETCH(QString, path);
    QFETCH(Sequence::Strand, strand);
    QFETCH(bool, circular);

    std::unique_ptr<Trace> trace = loadTrace(path);
    QVERIFY(trace && trace->isValid());
    QRandomGenerator random(qHash(path));

    // The stretch the trimmer keeps is what the aligner looks at; a read without quality
    // values, as one corpus file is, is trimmed by the ones called from its signal, which the
    // differences then carry. A read of which the trimmer keeps too little to plant in is
    // aligned whole with trimming turned off.
    BaseCaller::supplyQualities(*trace);
    ReadAligner::Settings settings;
    QualityTrimmer::Range kept = QualityTrimmer::keptRange(trace->baseScores(), trace->baseCount());
    if (kept.length < 100) {
        settings.trim = false;
        kept = {0, trace->baseCount()};
    }
    // An ambiguity code at an end of the kept part explains no base of the reference: the
    // alignment is clipped to the plain bases within it.
    const QByteArray calls = trace->sequence().byteArray().toUpper();
    QualityTrimmer::Range core = kept;
    while (core.length > 0 && !isPlain(calls.at(core.start))) {
        ++core.start;
        --core.length;
    }
    while (core.length > 0 && !isPlain(calls.at(core.start + core.length - 1)))
        --core.length;
    Planted planted = plant(*trace, core.start, core.length, random);
    QVERIFY2(planted.expected.size() >= 6, "too few places to plant differences");
    if (circular) {
        // Cut the circle inside the read, away from every plant.
        int origin = planted.coreStart + planted.coreLength / 2;
        for (bool clear = false; !clear; ++origin) {
            clear = true;
            for (const Expected &e : planted.expected)
                clear = clear && qAbs(e.refPos - 1 - origin) > 10;
        }
        planted = rotated(planted, origin - 1);
    }
    if (strand == Sequence::Reverse)
        planted = reversed(planted);
    // Differences come in the order of the alignment, which starts at the read's first base.
    const int n = planted.reference.size();
    const auto alignmentOrder = [&](const Expected &e) {
        return (e.refPos - 1 - planted.coreStart + n) % n;
    };
    std::sort(planted.expected.begin(), planted.expected.end(),
              [&](const Expected &a, const Expected &b) {
                  return alignmentOrder(a) < alignmentOrder(b);
              });

    Reference reference(QStringLiteral("planted"), planted.reference);
    reference.setCircular(circular);
    const ReadAlignment result = ReadAligner(reference, settings).align(*trace);

    QVERIFY2(result.aligned, qPrintable(result.failure));
    QCOMPARE(result.strand, strand);
    QCOMPARE(result.trimStart, kept.start);
    QCOMPARE(result.trimLength, kept.length);
    QCOMPARE(result.readStart, core.start);
    QCOMPARE(result.readEnd, core.start + core.length - 1);
    QCOMPARE(result.refStart, planted.coreStart + 1);
    QCOMPARE(result.refEnd, (planted.coreStart + planted.coreLength - 1) % n + 1);
    if (circular)
        QVERIFY(result.refEnd < result.refStart); // across the origin

    QStringList got;
    for (const ReadAlignment::Difference &d : result.differences)
        got << describe(d);
    QStringList want;
    for (const Expected &e : planted.expected)
        want << describe(e);
    QCOMPARE(got, want);

    int substitutions = 0, insertions = 0, deletions = 0, inserted = 0, deleted = 0;
    for (const Expected &e : planted.expected) {
        substitutions += e.kind == ReadAlignment::Substitution;
        insertions += e.kind == ReadAlignment::Insertion;
        deletions += e.kind == ReadAlignment::Deletion;
        inserted += e.kind == ReadAlignment::Insertion ? e.readBases.size() : 0;
        deleted += e.kind == ReadAlignment::Deletion ? e.refBases.size() : 0;
    }
    QCOMPARE(result.substitutions, substitutions);
    QCOMPARE(result.insertions, insertions);
    QCOMPARE(result.deletions, deletions);
    QCOMPARE(result.ambiguities, 0);
    // Every read base and every deleted reference base is a column; the matches are the read
    // bases over reference bases less the substituted ones.
    const int columns = core.length + deleted;
    QCOMPARE(result.columns.size(), columns);
    // The read's N were copied into the reference, where they tell nothing: they are left out.
    const int unknown =
        trace->sequence().byteArray().mid(core.start, core.length).toUpper().count('N');
    QCOMPARE(result.identity,
             double(core.length - inserted - substitutions - unknown) / (columns - unknown));
}

void TestReadAligner::reverseReadAgainstForwardPartner_data()
{
    QTest::addColumn<QString>("forward");
    QTest::addColumn<QString>("reverse");
    const QDir plate(corpusDir() + QStringLiteral("/plate"));
    const QStringList forwards = plate.entryList({QStringLiteral("*_1_F.ab1")}, QDir::Files);
    if (forwards.isEmpty())
        QSKIP("the plate corpus is not at hand");
    for (const QString &f : forwards) {
        const QString r = QString(f).replace(QStringLiteral("_1_F"), QStringLiteral("_2_R"));
        QTest::newRow(qPrintable(f.chopped(9))) << plate.filePath(f) << plate.filePath(r);
    }
}

void TestReadAligner::reverseReadAgainstForwardPartner()
{
    QFETCH(QString, forward);
    QFETCH(QString, reverse);
    std::unique_ptr<Trace> f = loadTrace(forward);
    std::unique_ptr<Trace> r = loadTrace(reverse);
    QVERIFY(f && f->isValid() && r && r->isValid());

    const QualityTrimmer::Range kept = QualityTrimmer::keptRange(f->baseScores(), f->baseCount());
    const Reference reference(QStringLiteral("forward"),
                              f->sequence().byteArray().mid(kept.start, kept.length));
    const ReadAlignment result = ReadAligner(reference).align(*r);
    QVERIFY2(result.aligned, qPrintable(result.failure));
    QCOMPARE(result.strand, Sequence::Reverse);
    QVERIFY2(result.identity >= 0.97, qPrintable(QString::number(result.identity)));
    // The two reads of one amplicon overlap over most of their lengths.
    QVERIFY(result.refEnd - result.refStart + 1 >= reference.length() * 3 / 4);
    // And the forward read on its own reference is the identity.
    const ReadAlignment self = ReadAligner(reference).align(*f);
    QVERIFY(self.aligned);
    QCOMPARE(self.strand, Sequence::Forward);
    QCOMPARE(self.identity, 1.0);
    QVERIFY(self.differences.isEmpty());
}

void TestReadAligner::readRunsPastReferenceEnds_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("cutStart"); // read bases before the reference begins
    QTest::addColumn<int>("cutEnd"); // read bases after it ends
    QTest::addColumn<int>("flank"); // random bases on the side the read does not pass
    // A long reference puts one end of the stretch searched for the traceback inside the
    // reference while the other is the reference's own end.
    for (const bool reverse : {false, true}) {
        const char *strand = reverse ? "reverse" : "forward";
        QTest::addRow("short reference inside the read, %s", strand) << reverse << 100 << 100 << 0;
        QTest::addRow("read past the start of a long reference, %s", strand)
            << reverse << 100 << 0 << 20000;
        QTest::addRow("read past the end of a long reference, %s", strand)
            << reverse << 0 << 100 << 20000;
    }
}

void TestReadAligner::readRunsPastReferenceEnds()
{
    QFETCH(bool, reverse);
    QFETCH(int, cutStart);
    QFETCH(int, cutEnd);
    QFETCH(int, flank);

    // A reference that begins or ends inside the read (a gene inside an amplicon): the read's
    // overhangs stay outside the alignment, nothing is invented for them.
    const QString path = corpusDir() + QStringLiteral("/3730.ab1");
    std::unique_ptr<Trace> trace = loadTrace(path);
    if (!trace)
        QSKIP("the trace corpus is not at hand");
    const QualityTrimmer::Range kept =
        QualityTrimmer::keptRange(trace->baseScores(), trace->baseCount());
    QVERIFY(kept.length > 400);
    QRandomGenerator random(9);
    const QByteArray part =
        trace->sequence().byteArray().mid(kept.start + cutStart, kept.length - cutStart - cutEnd);
    const QByteArray head = cutStart == 0 ? randomBases(random, flank) : QByteArray();
    const QByteArray tail = cutEnd == 0 ? randomBases(random, flank) : QByteArray();
    const QByteArray forward = head + part + tail;
    const QByteArray bases = reverse ? reverseComplement(forward) : forward;
    const ReadAlignment result =
        ReadAligner(Reference(QStringLiteral("part"), bases)).align(*trace);
    QVERIFY2(result.aligned, qPrintable(result.failure));
    QCOMPARE(result.strand, reverse ? Sequence::Reverse : Sequence::Forward);
    const int start = reverse ? tail.size() : head.size();
    QCOMPARE(result.refStart, start + 1);
    QCOMPARE(result.refEnd, start + part.size());
    QCOMPARE(result.readStart, kept.start + cutStart);
    QCOMPARE(result.readEnd, kept.start + kept.length - 1 - cutEnd);
    QCOMPARE(result.identity, 1.0);
    QVERIFY(result.differences.isEmpty());
}

void TestReadAligner::foreignEndsAreClipped_data()
{
    QTest::addColumn<int>("head"); // foreign read bases before the core
    QTest::addColumn<int>("tail"); // and after it
    QTest::addColumn<Sequence::Strand>("strand");
    QTest::addColumn<bool>("circular");
    QTest::addColumn<bool>("scored"); // the read has quality values (poor in the foreign ends)
    QTest::newRow("no foreign end") << 0 << 0 << Sequence::Forward << false << true;
    QTest::newRow("short head, long junk tail") << 12 << 700 << Sequence::Forward << false << false;
    QTest::newRow("long head, short tail, reverse")
        << 300 << 20 << Sequence::Reverse << false << true;
    QTest::newRow("both ends, circular") << 150 << 150 << Sequence::Forward << true << false;
    QTest::newRow("both ends, circular reverse") << 60 << 900 << Sequence::Reverse << true << true;
    QTest::newRow("one foreign base each side") << 1 << 1 << Sequence::Reverse << false << false;
}

void TestReadAligner::foreignEndsAreClipped()
{
    QFETCH(int, head);
    QFETCH(int, tail);
    QFETCH(Sequence::Strand, strand);
    QFETCH(bool, circular);
    QFETCH(bool, scored);

    QRandomGenerator random(head * 1000 + tail);
    const ForeignRead f = foreignRead(random, head, tail);
    Planted planted = f.planted;
    QVector<int> scores;
    if (scored) {
        // Poor foreign ends, as a junk tail has; good bases where the read belongs.
        scores = QVector<int>(f.read.size(), 40);
        for (int i = 0; i < head; ++i)
            scores[i] = 8;
        for (int i = f.read.size() - tail; i < f.read.size(); ++i)
            scores[i] = 8;
        for (Expected &e : planted.expected)
            e.qualities.fill(40);
    }
    if (circular)
        planted = rotated(planted, planted.coreStart + 300);
    if (strand == Sequence::Reverse)
        planted = reversed(planted);
    const int n = planted.reference.size();
    const auto alignmentOrder = [&](const Expected &e) {
        return (e.refPos - 1 - planted.coreStart + n) % n;
    };
    std::sort(planted.expected.begin(), planted.expected.end(),
              [&](const Expected &a, const Expected &b) {
                  return alignmentOrder(a) < alignmentOrder(b);
              });

    Reference reference(QStringLiteral("middle"), planted.reference);
    reference.setCircular(circular);
    // The aligner trims nothing here: the clipping alone must find where the read belongs.
    ReadAligner::Settings settings;
    settings.trim = false;
    const ReadAlignment result = ReadAligner(reference, settings).align(f.read, scores);
    QVERIFY2(result.aligned, qPrintable(result.failure));
    QCOMPARE(result.strand, strand);
    QCOMPARE(result.readStart, head);
    QCOMPARE(result.readEnd, f.read.size() - tail - 1);
    QCOMPARE(result.refStart, planted.coreStart + 1);
    QCOMPARE(result.refEnd, (planted.coreStart + planted.coreLength - 1) % n + 1);
    QStringList got;
    for (const ReadAlignment::Difference &d : result.differences)
        got << describe(d);
    QStringList want;
    for (const Expected &e : planted.expected)
        want << describe(e);
    QCOMPARE(got, want);
    // No column and no difference reaches into a foreign end.
    for (const ReadAlignment::Column &c : result.columns)
        QVERIFY(c.readIndex < 0 || (c.readIndex >= head && c.readIndex < f.read.size() - tail));
}

void TestReadAligner::unrelatedReadDoesNotAlign()
{
    QRandomGenerator random(12);
    const Reference reference(QStringLiteral("random"), randomBases(random, 20000));
    const QByteArray read = randomBases(random, 600);
    const ReadAlignment result = ReadAligner(reference).align(read, QVector<int>(600, 40));
    // Only a chance stretch of a few bases aligns locally.
    QVERIFY(!result.aligned);
    QVERIFY2(result.failure.contains(QStringLiteral("at least 50 are needed")),
             qPrintable(result.failure));
    QVERIFY(result.differences.isEmpty());
    QVERIFY(result.columns.isEmpty());

    // A read that only touches an end of the reference with a few matching bases.
    const QByteArray dovetail = read.left(590) + reference.bases().left(10);
    const ReadAlignment touch = ReadAligner(reference).align(dovetail, QVector<int>(600, 40));
    QVERIFY(!touch.aligned);
    QVERIFY(touch.differences.isEmpty());
}

void TestReadAligner::trimming()
{
    QRandomGenerator random(7);
    const QByteArray core = randomBases(random, 400);
    const Reference reference(QStringLiteral("r"),
                              randomBases(random, 200) + core + randomBases(random, 200));
    // Forty poor bases of noise on each side of a good read.
    const QByteArray read = randomBases(random, 40) + core + randomBases(random, 40);
    QVector<int> scores = QVector<int>(40, 5) + QVector<int>(400, 40) + QVector<int>(40, 5);

    const ReadAlignment trimmed = ReadAligner(reference).align(read, scores);
    QVERIFY2(trimmed.aligned, qPrintable(trimmed.failure));
    QCOMPARE(trimmed.trimStart, 40);
    QCOMPARE(trimmed.trimLength, 400);
    QVERIFY(trimmed.differences.isEmpty());

    // Trimming off: the whole read goes to the aligner, and the noise, which belongs nowhere
    // in the reference, is clipped; poor as its bases are, it shows no differences.
    ReadAligner::Settings whole;
    whole.trim = false;
    const ReadAlignment untrimmed = ReadAligner(reference, whole).align(read, scores);
    QVERIFY2(untrimmed.aligned, qPrintable(untrimmed.failure));
    QCOMPARE(untrimmed.trimLength, read.size());
    QCOMPARE(untrimmed.readStart, 40);
    QCOMPARE(untrimmed.readEnd, 439);
    QVERIFY(untrimmed.differences.isEmpty());

    // No scores: nothing to trim by, the whole read is aligned; its qualities are unknown.
    const ReadAlignment unscored = ReadAligner(reference).align(read, {});
    QCOMPARE(unscored.trimLength, read.size());
    QVERIFY(unscored.aligned);
    for (const ReadAlignment::Difference &d : unscored.differences)
        QCOMPARE(d.qualities.first(), -1);

    // Scores so poor that nothing is kept: no alignment, and a reason.
    const ReadAlignment nothing = ReadAligner(reference).align(read, QVector<int>(480, 2));
    QVERIFY(!nothing.aligned);
    QVERIFY(nothing.failure.contains(QStringLiteral("quality trimming")));
}

void TestReadAligner::codes_data()
{
    QTest::addColumn<char>("refCode");
    QTest::addColumn<char>("readCode");
    QTest::addColumn<int>("kind"); // -1: no difference

    QTest::newRow("reference R covers A") << 'R' << 'A' << -1;
    QTest::newRow("reference N covers C") << 'N' << 'C' << -1;
    QTest::newRow("same ambiguity code") << 'R' << 'R' << -1;
    QTest::newRow("reference Y does not cover A") << 'Y' << 'A' << int(ReadAlignment::Substitution);
    QTest::newRow("plain mismatch") << 'A' << 'C' << int(ReadAlignment::Substitution);
    QTest::newRow("read R over A: both") << 'A' << 'R' << int(ReadAlignment::Ambiguity);
    QTest::newRow("read Y over A: neither") << 'A' << 'Y' << int(ReadAlignment::Ambiguity);
    QTest::newRow("read N over G") << 'G' << 'N' << int(ReadAlignment::Ambiguity);
    QTest::newRow("read R over reference M") << 'M' << 'R' << int(ReadAlignment::Ambiguity);
}

void TestReadAligner::codes()
{
    QFETCH(char, refCode);
    QFETCH(char, readCode);
    QFETCH(int, kind);

    QRandomGenerator random(3);
    const QByteArray core = randomBases(random, 300);
    for (const bool reverse : {false, true}) {
        QByteArray read = core;
        QByteArray ref = core;
        read[150] = readCode;
        ref[150] = refCode;
        ref = randomBases(random, 100) + ref + randomBases(random, 100);
        // On the reverse strand the reference holds the complement code: the comparison must
        // be of the bases the codes stand for.
        const Reference reference(QStringLiteral("r"), reverse ? reverseComplement(ref) : ref);
        const ReadAlignment result = ReadAligner(reference).align(read, QVector<int>(300, 40));
        QVERIFY2(result.aligned, qPrintable(result.failure));
        if (kind < 0) {
            QVERIFY(result.differences.isEmpty());
            QCOMPARE(result.identity, 1.0);
            continue;
        }
        QCOMPARE(result.differences.size(), 1);
        const ReadAlignment::Difference &d = result.differences.first();
        QCOMPARE(int(d.kind), kind);
        QCOMPARE(d.readIndex, 150);
        QCOMPARE(d.refPos, reverse ? 250 : 251);
        QCOMPARE(d.readBases, QByteArray(1, reverse ? complementOf(readCode) : readCode));
        QCOMPARE(d.refBases, QByteArray(1, reverse ? complementOf(refCode) : refCode));
    }
}

void TestReadAligner::indelsInRepeatsGoLeft_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("ref");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("refPos"); // within ref
    QTest::addColumn<QByteArray>("letters");
    QTest::addColumn<int>("readIndex");

    QTest::newRow("deletion in a homopolymer")
        << QByteArray("GCTAAAAC") << QByteArray("GCTAAAAAC") << int(ReadAlignment::Deletion) << 4
        << QByteArray("A") << 3;
    QTest::newRow("insertion in a homopolymer")
        << QByteArray("GCTAAAAAC") << QByteArray("GCTAAAAC") << int(ReadAlignment::Insertion) << 3
        << QByteArray("A") << 3;
    QTest::newRow("deletion of a repeat unit")
        << QByteArray("GCTCACACAG") << QByteArray("GCTCACACACAG") << int(ReadAlignment::Deletion)
        << 4 << QByteArray("CA") << 3;
    QTest::newRow("insertion of a repeat unit")
        << QByteArray("GCTCACACACAG") << QByteArray("GCTCACACAG") << int(ReadAlignment::Insertion)
        << 3 << QByteArray("CA") << 3;
}

void TestReadAligner::indelsInRepeatsGoLeft()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, ref);
    QFETCH(int, kind);
    QFETCH(int, refPos);
    QFETCH(QByteArray, letters);
    QFETCH(int, readIndex);

    QRandomGenerator random(5);
    const QByteArray left = randomBases(random, 120);
    const QByteArray right = randomBases(random, 120);
    const QByteArray flank = randomBases(random, 80);
    const QByteArray fullRead = left + read + right;
    const Reference reference(QStringLiteral("r"), flank + left + ref + right + flank);
    const ReadAlignment result =
        ReadAligner(reference).align(fullRead, QVector<int>(fullRead.size(), 40));
    QVERIFY2(result.aligned, qPrintable(result.failure));
    QCOMPARE(result.differences.size(), 1);
    const ReadAlignment::Difference &d = result.differences.first();
    QCOMPARE(int(d.kind), kind);
    QCOMPARE(d.refPos, flank.size() + left.size() + refPos);
    QCOMPARE(kind == ReadAlignment::Deletion ? d.refBases : d.readBases, letters);
    QCOMPARE(d.readIndex, left.size() + readIndex);
}

QTEST_GUILESS_MAIN(TestReadAligner)
#include "tst_readaligner.moc"
