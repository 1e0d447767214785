/*
 * Checks Sequence as a value: its defaults and constructors, cutting, inserting and removing, the
 * G/C share, and its text and FASTA output. A sequence carries bytes, strand, type and name, and
 * much of the file fixes which of these each operation keeps. Several rows pass numbers outside
 * the enums on purpose, to fix the fallback for unknown values. Each slot works on its own
 * objects, so order does not matter.
 */
#include "sequence.h"

#include <QtTest>

#include <cmath>

class TestSequence : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void constructors();
    void typeName_data();
    void typeName();
    void midKeepsStrandAndTypeButNotName();
    void insertAndRemoveKeepIdentity();
    void insertRefusesAnotherType();
    void gcPercent_data();
    void gcPercent();
    void gcPercentOfEmptyIsNan();
    void oneLetterText_data();
    void oneLetterText();
    void fastaLines_data();
    void fastaLines();
    void fastaUsesArgumentName();
};

void TestSequence::defaults()
{
    const Sequence s;
    QCOMPARE(s.length(), 0);
    QCOMPARE(s.strand(), Sequence::Forward);
    QCOMPARE(s.type(), Sequence::Dna);
    QVERIFY(s.name().isNull());
    QCOMPARE(s.typeName(), QStringLiteral("dna"));
    QVERIFY(s.toString(Sequence::OneLetter).isEmpty());
    // An empty sequence still gets its header, and here the text ends with a line break. With
    // residues present it does not, as fastaLines() checks.
    QCOMPARE(s.toFasta(QStringLiteral("x")), QStringLiteral(">x\n"));
}

void TestSequence::constructors()
{
    // A C string ends at its first NUL, so only "AC" is taken over. Bytes that may contain NUL
    // have to come in as a QByteArray with a length.
    const Sequence fromC("AC\0GT");
    QCOMPARE(fromC.byteArray(), QByteArray("AC"));

    const QByteArray bytes("ACGT");
    const Sequence shared(bytes);
    QCOMPARE(shared.byteArray(), bytes);
    QCOMPARE(shared.strand(), Sequence::Forward);
    QCOMPARE(shared.type(), Sequence::Dna);

    const Sequence full(bytes, Sequence::Reverse, Sequence::Rna);
    QCOMPARE(full.strand(), Sequence::Reverse);
    QCOMPARE(full.type(), Sequence::Rna);
    QVERIFY(full.name().isNull());

    // A copy is independent of its source.
    Sequence copy = full;
    copy.append('A');
    copy.setName(QStringLiteral("copy"));
    QCOMPARE(full.length(), 4);
    QVERIFY(full.name().isNull());
}

void TestSequence::typeName_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("dna") << int(Sequence::Dna) << "dna";
    QTest::newRow("rna") << int(Sequence::Rna) << "rna";
    QTest::newRow("protein") << int(Sequence::Protein) << "protein";
    // A type number without a name of its own is accepted by setType() and reported as "unknown".
    QTest::newRow("other number") << 7 << "unknown";
}

void TestSequence::typeName()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    Sequence s;
    s.setType(Sequence::Type(type));
    QCOMPARE(s.typeName(), name);
}

void TestSequence::midKeepsStrandAndTypeButNotName()
{
    Sequence s(QByteArray("ACGTAC"), Sequence::Reverse, Sequence::Rna);
    s.setName(QStringLiteral("read"));
    // Three bases from index 2 of ACGTAC are GTA. A piece is no longer the named read, so the
    // caller has to set a name if it needs one.
    const Sequence piece = s.mid(2, 3);
    QCOMPARE(piece.byteArray(), QByteArray("GTA"));
    QCOMPARE(piece.strand(), Sequence::Reverse);
    QCOMPARE(piece.type(), Sequence::Rna);
    QVERIFY(piece.name().isNull());
    // QByteArray::mid rules: a range past the end is cut to what exists.
    QCOMPARE(s.mid(4, 10).byteArray(), QByteArray("AC"));
    // A start past the end gives an empty sequence and no error.
    QCOMPARE(s.mid(10, 2).length(), 0);
}

void TestSequence::insertAndRemoveKeepIdentity()
{
    Sequence s(QByteArray("AAAA"), Sequence::Reverse, Sequence::Dna);
    s.setName(QStringLiteral("n"));
    // The strands differ here, Reverse against Forward, and that does not stop the insert. The
    // target keeps its own strand.
    s.insert(2, Sequence(QByteArray("CG"), Sequence::Forward, Sequence::Dna));
    QCOMPARE(s.byteArray(), QByteArray("AACGAA"));
    // Removes two bases from index 1, one original A and the inserted C, so AACGAA becomes AGAA.
    s.remove(1, 2);
    QCOMPARE(s.byteArray(), QByteArray("AGAA"));
    QCOMPARE(s.strand(), Sequence::Reverse);
    QCOMPARE(s.type(), Sequence::Dna);
    QCOMPARE(s.name(), QStringLiteral("n"));
}

void TestSequence::insertRefusesAnotherType()
{
    Sequence s("ACGT");
    const Sequence protein(QByteArray("MA"), Sequence::Forward, Sequence::Protein);
    // The whole text is matched, signature included, so renaming insert() or changing its
    // parameters can mean changing this string as well.
    QTest::ignoreMessage(QtWarningMsg,
                         "void Sequence::insert(int, const Sequence&) "
                         "cannot insert sequence from a different type");
    s.insert(1, protein);
    // A refused insert leaves the target as it was. The warning is the only sign of it, since
    // nothing is returned or thrown here.
    QCOMPARE(s.byteArray(), QByteArray("ACGT"));
    QCOMPARE(s.type(), Sequence::Dna);
}

// Despite its name, gcPercent() gives a fraction between 0 and 1, so GGCA with three of four gives
// 0.75. A caller that shows a percentage has to multiply by 100.
void TestSequence::gcPercent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<float>("fraction");
    QTest::newRow("GGCA") << QByteArray("GGCA") << 0.75f;
    QTest::newRow("lower case") << QByteArray("gcat") << 0.5f;
    // Only the G counts, but S, the gap and N stay in the length that it is divided by: 1 / 4 =
    // 0.25.
    QTest::newRow("ambiguity and gaps are not GC") << QByteArray("SG-N") << 0.25f;
    QTest::newRow("no GC") << QByteArray("ATTA") << 0.0f;
}

void TestSequence::gcPercent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(float, fraction);
    QCOMPARE(Sequence(bytes).gcPercent(), fraction);
}

void TestSequence::gcPercentOfEmptyIsNan()
{
    // An empty sequence has no share to give, and the result is NaN, not 0. NaN is unequal even to
    // itself, hence std::isnan. Callers should check the length before comparing or showing the
    // value.
    QVERIFY(std::isnan(Sequence().gcPercent()));
}

void TestSequence::oneLetterText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    // Bytes "AC" then a NUL: the text stops at the NUL.
    QTest::newRow("dna one letter") << int(Sequence::Dna) << int(Sequence::OneLetter) << "AC";
    QTest::newRow("protein one letter")
        << int(Sequence::Protein) << int(Sequence::OneLetter) << "AC";
    // A format number that is not known falls back to the one-letter form.
    QTest::newRow("protein other format") << int(Sequence::Protein) << 9 << "AC";
    // With an unknown type there is no table of names to use, so even ThreeLetter gives the plain
    // letters.
    QTest::newRow("unknown type, any format") << 9 << int(Sequence::ThreeLetter) << "AC";
}

void TestSequence::oneLetterText()
{
    QFETCH(int, type);
    QFETCH(int, format);
    QFETCH(QString, text);
    // The explicit length 5 keeps the NUL and the two bytes after it in the array. Without it the
    // array would end at "AC" and the test would not show where toString() stops.
    const Sequence s(QByteArray("AC\0GT", 5), Sequence::Forward, Sequence::Type(type));
    QCOMPARE(s.toString(Sequence::Format(format)), text);
}

// The first residue line holds up to 70 letters and each later one up to 71, so 142 splits into 70
// + 71 + 1. The rows sit on both sides of each limit; 70 and 141 fill their last line exactly and
// must not start an empty one.
void TestSequence::fastaLines_data()
{
    QTest::addColumn<int>("residues");
    QTest::addColumn<QList<int>>("lineLengths");
    QTest::newRow("4") << 4 << QList<int> {4};
    QTest::newRow("70") << 70 << QList<int> {70};
    QTest::newRow("71") << 71 << QList<int> {70, 1};
    QTest::newRow("141") << 141 << QList<int> {70, 71};
    QTest::newRow("142") << 142 << QList<int> {70, 71, 1};
    QTest::newRow("213") << 213 << QList<int> {70, 71, 71, 1};
}

void TestSequence::fastaLines()
{
    QFETCH(int, residues);
    QFETCH(QList<int>, lineLengths);
    QByteArray bytes;
    // The repeating ACGT makes a lost, doubled or swapped letter at a line break visible when the
    // lines are joined again.
    for (int i = 0; i < residues; ++i)
        bytes.append("ACGT"[i % 4]);
    const QString fasta = Sequence(bytes).toFasta(QStringLiteral("s1"));

    // Checked before the split, because a final line break would add an empty string to the list
    // and show up only as a wrong line count.
    QVERIFY(!fasta.endsWith(QLatin1Char('\n')));
    QStringList lines = fasta.split(QLatin1Char('\n'));
    // takeFirst() also removes the header, so the lengths below are those of residue lines alone.
    QCOMPARE(lines.takeFirst(), QStringLiteral(">s1"));
    QList<int> lengths;
    for (const QString &line : lines)
        lengths.append(line.size());
    QCOMPARE(lengths, lineLengths);
    // Matching lengths alone would not show wrong content, so the joined lines must also give back
    // the input.
    QCOMPARE(lines.join(QString()), QString::fromLatin1(bytes));
}

// The header uses the name passed in, even if the sequence has one of its own. A caller who wants
// the stored name must pass it.
void TestSequence::fastaUsesArgumentName()
{
    Sequence s("ACGT");
    s.setName(QStringLiteral("own"));
    QCOMPARE(s.toFasta(QStringLiteral("given")), QStringLiteral(">given\nACGT"));
}

QTEST_GUILESS_MAIN(TestSequence)
#include "tst_sequence.moc"
