#include "featuretrack.h"
#include "iupaccode.h"
#include "readaligner.h"

#include <QRandomGenerator>
#include <QtTest>

// The feature and translation bands of a read on either strand of an annotated map: the
// shortest feature over each base, its arrow along or against the read, and each amino acid
// over the middle base of its codon.
class TestFeatureTrack : public QObject
{
    Q_OBJECT

private slots:
    void bothStrands_data();
    void bothStrands();
};

void TestFeatureTrack::bothStrands_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::newRow("forward read") << false;
    QTest::newRow("reverse read") << true;
}

void TestFeatureTrack::bothStrands()
{
    QFETCH(bool, reverse);
    QRandomGenerator random(21);
    QByteArray bases(1200, 'A');
    for (char &c : bases)
        c = "ACGT"[random.bounded(4)];
    // A CDS at 401..409: ATG GGC TAA (M G *), inside a gene 301..700 on the same strand.
    bases.replace(400, 9, "ATGGGCTAA");
    QByteArray text = "LOCUS       m   1200 bp    DNA     linear\nFEATURES             "
                      "Location/Qualifiers\n     source          1..1200\n"
                      "     gene            301..700\n                     /gene=\"g\"\n"
                      "     CDS             401..409\n                     /gene=\"g\"\n"
                      "                     /product=\"tiny\"\nORIGIN\n";
    for (int i = 0; i < bases.size(); i += 60)
        text += QByteArray::number(i + 1).rightJustified(9) + ' ' + bases.mid(i, 60) + '\n';
    QString error;
    const Reference reference =
        Reference::fromBytes(text + "//\n", QString(), QStringLiteral("m"), &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));

    // The read: map 201..800, as given on its strand.
    QByteArray read = bases.mid(200, 600);
    if (reverse)
        read = IupacCode::reverseComplement(read);
    ReadAligner::Settings settings;
    settings.trim = false;
    const ReadAlignment alignment =
        ReadAligner(reference, settings).align(read, QVector<int>(read.size(), 40));
    QVERIFY(alignment.aligned);
    const ReferenceTrack track(alignment, reference.bases(), read.size());
    const FeatureTrack features(reference, alignment, track);
    QVERIFY(!features.isEmpty());
    QVERIFY(features.hasTranslation());

    // The read base over map position p.
    const auto at = [&](int p) { return reverse ? 800 - p : p - 201; };
    QCOMPARE(features.feature(at(250)), -1); // only the source, which is left out
    QCOMPARE(features.features().at(features.feature(at(350))).type, QStringLiteral("gene"));
    QCOMPARE(features.features().at(features.feature(at(405))).type, QStringLiteral("CDS"));
    QCOMPARE(features.pointsAlong(at(405)), !reverse);
    QCOMPARE(features.aminoAcid(at(402)), 'M');
    QCOMPARE(features.aminoAcid(at(405)), 'G');
    QCOMPARE(features.aminoAcid(at(408)), '*');
    QCOMPARE(features.aminoAcid(at(401)), '\0');
    QCOMPARE(features.namesAt(at(405)), (QStringList {"g (gene)", "g (CDS)"}));
}

QTEST_GUILESS_MAIN(TestFeatureTrack)
#include "tst_featuretrack.moc"
