/*
 * Tests the estimate of edits in a mixed read by building mixtures with known shares and asking
 * for those shares back. EditedPool finds a guide in a real control read and mixes shifted alleles
 * into it; EditAnalysis then compares control and mixture, and compareSpectrum() holds the result
 * against what was planted. Base edits are tested the same way through BaseEditAnalysis, on
 * published reads and on peaks altered in place. Nnls and findGuide are also checked alone on
 * small inputs. Tests that load reads from the corpus are skipped when it cannot be read. Planted
 * shares are fractions of 1, while the reported ones are percentages.
 */
#include "baseeditanalysis.h"
#include "editanalysis.h"
#include "editedpool.h"
#include "nnls.h"
#include "trace.h"
#include "tracefactory.h"

#include <QtTest>

#include <memory>

class TestEditAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void nnlsKeepsWeightsNonNegative();
    void guideSites_data();
    void guideSites();
    void plantedSpectrum_data();
    void plantedSpectrum();
    void callerMissedPeaks();
    void deletionBetweenTwoCuts();
    void knockin();
    void failures_data();
    void failures();
    void qualityChecks();
    void publishedBaseEdits_data();
    void publishedBaseEdits();
    void plantedBaseEdits_data();
    void plantedBaseEdits();
    void baseEditsAgainstAControl();
};

namespace {

// The returned pointer owns the trace. VELUTRA_CORPUS_DIR has to be a string literal, since it is
// joined to "/" by the preprocessor's literal concatenation.
std::unique_ptr<Trace> corpusRead(const QString &name)
{
    return std::unique_ptr<Trace>(
        TraceFactory::createTrace(QStringLiteral(VELUTRA_CORPUS_DIR "/") + name));
}

// This has to be a macro: QSKIP returns from the function it stands in, which must be the test
// itself, and the trace is declared in the test's own scope. For that reason the body cannot be
// wrapped in braces, and two uses in one test need two names.
#define REQUIRE_READ(trace, name) \
    const std::unique_ptr<Trace> trace = corpusRead(name); \
    if (!trace || !trace->isValid()) \
        QSKIP("the corpus is not available");

// "-1:40 1:30" as alleles at cut.
QVector<EditedPool::Allele> allelesOf(const QString &text, int cut)
{
    QVector<EditedPool::Allele> alleles;
    // Skipping empty parts makes the empty text a pool without alleles, which is the all wild type
    // row. For "-1:40" the shift is -1 and the share 0.4; whatever the listed shares leave of 100
    // % is wild type.
    for (const QString &item : text.split(' ', Qt::SkipEmptyParts)) {
        EditedPool::Allele allele;
        allele.cut = cut;
        allele.shift = item.section(':', 0, 0).toInt();
        allele.share = item.section(':', 1).toDouble() / 100.0;
        alleles.append(allele);
    }
    return alleles;
}

// The share in percent of the indel with this shift. An indel that was not reported counts as 0,
// so a planted allele that went unnoticed fails the comparison by its full share. Components of
// another kind are passed over even if their shift agrees.
double shareOf(const EditAnalysis::Result &result, int shift)
{
    for (const EditAnalysis::Component &component : result.components) {
        if (component.kind == EditAnalysis::Component::Indel && component.shift == shift)
            return component.share;
    }
    return 0.0;
}

// Every planted share back within 2 points, and nothing else reported above 2 %.
void compareSpectrum(const EditAnalysis::Result &result, const QVector<EditedPool::Allele> &planted)
{
    // Starts at 100 and loses each planted share: "-1:40 1:30" leaves 30 % wild type.
    double wildType = 100.0;
    for (const EditedPool::Allele &allele : planted) {
        const double share = shareOf(result, allele.shift);
        // QVERIFY2 in a helper returns from the helper only. The test is marked as failed, but the
        // caller goes on with its remaining checks.
        QVERIFY2(qAbs(share - 100.0 * allele.share) <= 2.0,
                 qPrintable(QStringLiteral("shift %1: %2 % for %3 %")
                                .arg(allele.shift)
                                .arg(share)
                                .arg(100.0 * allele.share)));
        wildType -= 100.0 * allele.share;
    }
    QVERIFY2(qAbs(result.wildType - wildType) <= 2.0, qPrintable(QString::number(result.wildType)));
    for (const EditAnalysis::Component &component : result.spectrum()) {
        // Shift 0 is the wild type, which belongs in the spectrum without being in the planted
        // list.
        const bool isPlanted = component.shift == 0 ||
            std::any_of(planted.begin(), planted.end(),
                        [&](const EditedPool::Allele &a) { return a.shift == component.shift; });
        QVERIFY2(isPlanted || component.share <= 2.0,
                 qPrintable(QStringLiteral("shift %1 reported at %2 %")
                                .arg(component.shift)
                                .arg(component.share)));
    }
}

} // namespace

void TestEditAnalysis::nnlsKeepsWeightsNonNegative()
{
    // Columns (1,0), (0,1), (1,1) and b = (2, -1): the unconstrained fit wants a negative
    // weight; the constrained one takes only the first column.
    const QVector<double> gram {1, 0, 1, 0, 1, 1, 1, 1, 2};
    // With x = (2, 0, 0) the correlations left over are 2 - 2 = 0, -1 - 0 = -1 and 1 - 2 = -1.
    // None is positive, so giving weight to another column would only worsen the fit.
    const QVector<double> correlation {2, -1, 1};
    const QVector<double> x = Nnls::solve(gram, correlation);
    QCOMPARE(x.size(), 3);
    QVERIFY(qAbs(x[0] - 2.0) < 1e-9);
    // QCOMPARE on doubles is relative, so against 0.0 it accepts nothing but an exact zero.
    // Columns left out must therefore hold 0, not a tiny remainder.
    QCOMPARE(x[1], 0.0);
    QCOMPARE(x[2], 0.0);
    // Two numbers cannot be the square matrix for one correlation; sizes that disagree give an
    // empty result.
    QVERIFY(Nnls::solve({1, 2}, {1}).isEmpty());
}

void TestEditAnalysis::guideSites_data()
{
    QTest::addColumn<QByteArray>("calls");
    QTest::addColumn<QByteArray>("guide");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("cut");
    //                          guide                PAM
    const QByteArray forward = "TTTTACGTACGTTGCAAGCTAGCTCGGTTTT";
    // The guide covers indices 4 to 23 and the PAM CGG 24 to 26. The cut lies three bases before
    // the PAM, and its index names the first base after it: 24 - 3 = 21.
    QTest::newRow("forward") << forward << QByteArray("ACGTACGTTGCAAGCTAGCT") << 4 << false << 21;
    QTest::newRow("rna letters, lower case")
        << forward << QByteArray("acguacguugcaagcuagcu") << 4 << false << 21;
    // The last letter is A where the read has T.
    QTest::newRow("one mismatch") << forward << QByteArray("ACGTACGTTGCAAGCTAGCA") << 4 << false
                                  << 21;
    // The reverse complement of the forward site: the PAM CCG lies before it on this strand.
    const QByteArray reverse = "AAAACCGAGCTAGCTTGCAACGTACGTAAAA";
    // CCG takes 4 to 6 and the guide 7 to 26. The cut is again three bases from the PAM, now
    // counted upwards: 7 + 3 = 10.
    QTest::newRow("reverse strand")
        << reverse << QByteArray("ACGTACGTTGCAAGCTAGCT") << 7 << true << 10;
}

void TestEditAnalysis::guideSites()
{
    QFETCH(QByteArray, calls);
    QFETCH(QByteArray, guide);
    QString error;
    const GuideSite site = findGuide(calls, guide, Nuclease(), 1, true, &error);
    QVERIFY2(site.isValid(), qPrintable(error));
    QTEST(site.start, "start");
    QTEST(site.reverse, "reverse");
    QTEST(site.cut, "cut");
    // Guide position 1 is the guide's 5' base whichever strand it lies on.
    QCOMPARE(site.readIndex(1), site.reverse ? site.start + 19 : site.start);

    // Two mismatches, or no PAM, is no site.
    QByteArray twoOff = site.guide;
    // Swapping A for C and anything else for A changes the letter in every case, so both positions
    // are sure to differ from the guide that was found.
    twoOff[0] = twoOff[0] == 'A' ? 'C' : 'A';
    twoOff[5] = twoOff[5] == 'A' ? 'C' : 'A';
    QVERIFY(
        !findGuide(site.reverse ? calls : calls, twoOff, Nuclease(), 1, true, &error).isValid());
    QVERIFY(error.contains(QLatin1String("not found")));
    Nuclease other;
    // The site is followed by CGG on the guide's strand, which does not fit TTN, so the same guide
    // must now be refused.
    other.pam = "TTN";
    QVERIFY(!findGuide(calls, guide, other, 1, true, &error).isValid());
}

void TestEditAnalysis::plantedSpectrum_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("near");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QString>("alleles");
    QTest::addColumn<double>("noise");
    // Has to reach the longest indel of the row: 20 covers "-20:25", while the -50 of the last row
    // needs 50.
    QTest::addColumn<int>("maxShift");
    // Bases cut from the edited read's start: another run starts elsewhere in the amplicon.
    QTest::addColumn<int>("trimmed");

    QTest::newRow("3730 forward, -1 and +1")
        << "3730.ab1" << 300 << false << "-1:40 1:30" << 0.03 << 20 << 0;
    QTest::newRow("3730 reverse, 5 % and small shares")
        << "3730.ab1" << 520 << true << "-7:5 -2:15 3:20" << 0.03 << 20 << 12;
    QTest::newRow("A6 forward, the largest indels")
        << "A6_1-DB3.ab1" << 250 << false << "-20:25 10:25" << 0.03 << 20 << 0;
    QTest::newRow("A6 reverse, equal halves")
        << "A6_1-DB3.ab1" << 420 << true << "-4:50" << 0.05 << 20 << 37;
    QTest::newRow("plate forward, equal thirds")
        << "plate/Dmel_BBDCN941-10_1_F.ab1" << 200 << false << "-1:33.3 1:33.3" << 0.03 << 20 << 0;
    QTest::newRow("plate reverse, three indels")
        << "plate/Dmel_BBDCN941-10_2_R.ab1" << 300 << true << "-13:10 2:10 -5:8" << 0.04 << 20 << 5;
    // Nothing planted: the analysis must report no edit at all despite the noise.
    QTest::newRow("all wild type") << "3730.ab1" << 400 << false << "" << 0.04 << 20 << 0;
    QTest::newRow("large deletion")
        << "A6_1-DB3.ab1" << 300 << false << "-50:30 -1:20" << 0.03 << 50 << 20;
}

void TestEditAnalysis::plantedSpectrum()
{
    QFETCH(QString, file);
    QFETCH(int, near);
    QFETCH(bool, reverse);
    QFETCH(QString, alleles);
    QFETCH(double, noise);
    QFETCH(int, maxShift);
    REQUIRE_READ(control, file);
    int cut = 0;
    // The guide is taken from the control itself, near the wanted base, so the row needs no
    // sequence. The cut comes back through the pointer and is where the alleles are planted.
    const QByteArray guide = EditedPool::guideNear(*control, near, reverse, &cut);
    QVERIFY(!guide.isEmpty());
    const QVector<EditedPool::Allele> planted = allelesOf(alleles, cut);
    QFETCH(int, trimmed);
    Trace edited = EditedPool::make(*control, planted, noise, unsigned(near));
    // trimLeft hands over an object that the caller has to delete; only the shortened read matters
    // here. It comes after the mixing because cut counts bases of the untrimmed control.
    delete edited.trimLeft(trimmed);

    EditAnalysis::Settings settings;
    settings.maxShift = maxShift;
    const EditAnalysis::Result result =
        EditAnalysis::analyse(*control, edited, {guide}, {}, settings);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Sites are given in the control's coordinates, so trimming the edited read must not move
    // them. It shows up in the offset instead.
    QCOMPARE(result.sites.first().cut, cut);
    QCOMPARE(result.sites.first().reverse, reverse);
    QCOMPARE(result.offset, trimmed);
    QVERIFY2(result.rSquared >= 0.9, qPrintable(QString::number(result.rSquared)));
    compareSpectrum(result, planted);
    if (planted.isEmpty()) {
        QCOMPARE(result.edited, 0.0);
        // The single entry left is the wild type.
        QCOMPARE(result.spectrum().size(), 1);
        QVERIFY(result.status().startsWith(QLatin1String("no edit found")));
    } else {
        QVERIFY(!result.warnings.contains(QStringLiteral("no edit found")));
    }
    // The expected knockout share counts indels that shift the reading frame or are longer than 20
    // bases. For "-7:5 -2:15 3:20" it is 5 + 15 = 20, as the 3 stays in frame. The remainder of a
    // negative shift is negative or 0 in C++, so it may be tested against 0 but not against 1 or
    // 2.
    double knockout = 0.0;
    for (const EditedPool::Allele &allele : planted)
        knockout += allele.shift % 3 != 0 || qAbs(allele.shift) > 20 ? 100.0 * allele.share : 0.0;
    // Each planted share may be off by 2 points, so the tolerance grows with their number; qMax
    // keeps 2 points when nothing is planted.
    QVERIFY2(qAbs(result.knockout - knockout) <= 2.0 * qMax(1, planted.size()),
             qPrintable(QString::number(result.knockout)));
}

void TestEditAnalysis::callerMissedPeaks()
{
    // In a mixture the caller may leave peaks out or call one twice after the cut; the spectrum
    // must not take that for an indel.
    REQUIRE_READ(control, QStringLiteral("3730.ab1"));
    int cut = 0;
    const QByteArray guide = EditedPool::guideNear(*control, 300, false, &cut);
    const QVector<EditedPool::Allele> planted = allelesOf(QStringLiteral("-2:30 1:20"), cut);
    Trace edited = EditedPool::make(*control, planted, 0.03);
    // The order matters, as each change moves the calls behind it. Removing cut + 60 first leaves
    // cut + 40 in place, and removing cut + 40 twice takes two neighbours. The N then goes in at
    // cut + 70 of the shortened list, which was cut + 73 before. All of this lies after the cut,
    // so cut itself stays valid.
    QVERIFY(edited.removeCall(cut + 60));
    QVERIFY(edited.removeCall(cut + 40));
    QVERIFY(edited.removeCall(cut + 40));
    QVERIFY(edited.insertCall(cut + 70, 'N'));
    const EditAnalysis::Result result = EditAnalysis::analyse(*control, edited, {guide});
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY2(result.rSquared >= 0.9, qPrintable(QString::number(result.rSquared)));
    compareSpectrum(result, planted);

    // A damaged table of peaks, one of them far past the signal, is no run of missed peaks.
    QVector<int> locations = edited.baseLocations();
    // 2^30 still fits an int but is far beyond the end of the channels.
    locations[cut + 50] = 1 << 30;
    const Trace damaged(edited.datas(), locations, edited.baseScores(), edited.sequence(),
                        edited.metadatas());
    // If the jump to 2^30 were filled with evenly spaced peaks, at 12 samples a base for example,
    // about 89 million would be added. Staying below twice the number of calls rules that out.
    QVERIFY(EditAnalysis::evenPeaks(locations, cut).size() < 2 * locations.size());
    // Only success is asked for here, as the damaged table may cost some accuracy.
    QVERIFY(EditAnalysis::analyse(*control, damaged, {guide}).ok());
}

void TestEditAnalysis::deletionBetweenTwoCuts()
{
    REQUIRE_READ(control, QStringLiteral("3730.ab1"));
    int first = 0;
    int second = 0;
    const QByteArray one = EditedPool::guideNear(*control, 300, false, &first);
    const QByteArray two = EditedPool::guideNear(*control, first + 25, true, &second);
    // Makes sure that the two guides found are far enough apart for a deletion of more than 20
    // bases.
    QVERIFY(second - first > 20);
    EditedPool::Allele between;
    between.cut = first;
    // Negative because the stretch between the cuts is lost: cuts at 300 and 330 would give -30.
    // With the 15 % planted below, half of the pool stays wild type.
    between.shift = first - second;
    between.share = 0.35;
    QVector<EditedPool::Allele> planted {between};
    planted += allelesOf(QStringLiteral("-2:15"), first);
    const Trace edited = EditedPool::make(*control, planted, 0.03);
    // The guides are handed over with the later cut first, and sites[0] below must still be the
    // earlier one: the result is ordered by cut, not by argument.
    const EditAnalysis::Result result = EditAnalysis::analyse(*control, edited, {two, one});
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.sites.size(), 2);
    QCOMPARE(result.sites[0].cut, first);
    QVERIFY(result.rSquared >= 0.9);
    // The long deletion is looked up like the others, as an indel whose shift is the distance
    // between the cuts.
    compareSpectrum(result, planted);
}

void TestEditAnalysis::knockin()
{
    REQUIRE_READ(control, QStringLiteral("A6_1-DB3.ab1"));
    int cut = 0;
    const QByteArray guide = EditedPool::guideNear(*control, 300, false, &cut);
    // The donor puts 30 bases, taken from elsewhere in the read, into the cut.
    EditedPool::Allele knockin;
    knockin.cut = cut;
    knockin.shift = 30;
    knockin.share = 0.25;
    // One source position for each inserted base, 600 to 629, which makes up the shift of 30.
    for (int k = 0; k < 30; ++k)
        knockin.insertedFrom.append(600 + k);
    // Cut out of the edited allele's letters: 40 bases before the cut, the 30 inserted and 40
    // after it, 110 in all. The outer 40 on each side are the ends that tie the donor to the
    // control.
    const QByteArray donor = EditedPool::letters(*control, knockin).mid(cut - 40, 110);
    QVector<EditedPool::Allele> planted {knockin};
    planted += allelesOf(QStringLiteral("-3:20"), cut);
    const Trace edited = EditedPool::make(*control, planted, 0.03);
    const EditAnalysis::Result result = EditAnalysis::analyse(*control, edited, {guide}, donor);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(result.rSquared >= 0.9);
    // The knock-in has a figure of its own, so the parts are checked one by one: 25 knock-in, 20
    // for -3 and 100 - 25 - 20 = 55 wild type.
    QVERIFY2(qAbs(result.knockin - 25.0) <= 2.0, qPrintable(QString::number(result.knockin)));
    QVERIFY(qAbs(shareOf(result, -3) - 20.0) <= 2.0);
    QVERIFY(qAbs(result.wildType - 55.0) <= 2.0);

    // Without the donor's allele in the pool the knock-in share is 0.
    const Trace noKnockin =
        EditedPool::make(*control, allelesOf(QStringLiteral("-3:20"), cut), 0.03);
    // The donor is still given, so the analysis has to consider it and find next to nothing.
    const EditAnalysis::Result none = EditAnalysis::analyse(*control, noKnockin, {guide}, donor);
    QVERIFY(none.ok());
    QVERIFY2(none.knockin <= 1.0, qPrintable(QString::number(none.knockin)));
}

void TestEditAnalysis::failures_data()
{
    QTest::addColumn<QString>("editedFile");
    QTest::addColumn<QByteArray>("guide");
    QTest::addColumn<QByteArray>("donor");
    QTest::addColumn<QString>("error");
    // A well-formed guide of 20 letters that the control does not hold. The rows compare the whole
    // message, so a change of its wording must be made here too.
    QTest::newRow("guide not in the control")
        << "3730.ab1" << QByteArray("ACGTACGTACGTACGTACGT") << QByteArray()
        << "guide ACGTACGTACGTACGTACGT not found in the control's calls (at most 1 mismatch, PAM "
           "NGG)";
    QTest::newRow("not a guide") << "3730.ab1" << QByteArray("ACGTX") << QByteArray()
                                 << "invalid guide 'ACGTX': 15 to 30 letters of A, C, G, T or U";
    // An empty guide tells failures() to pick one from the control, so that the search for the
    // guide succeeds and the later check is the one that fails.
    QTest::newRow("another amplicon")
        << "A6_1-DB3.ab1" << QByteArray() << QByteArray()
        << "the edited read does not match the control before the cut";
    // The donor of 40 times A is long enough to be looked at, but its ends are not found in the
    // control.
    QTest::newRow("donor elsewhere") << "3730.ab1" << QByteArray() << QByteArray(40, 'A')
                                     << "the donor's ends do not match the control's calls";
}

void TestEditAnalysis::failures()
{
    QFETCH(QString, editedFile);
    QFETCH(QByteArray, guide);
    QFETCH(QByteArray, donor);
    REQUIRE_READ(control, QStringLiteral("3730.ab1"));
    REQUIRE_READ(edited, editedFile);
    int cut = 0;
    // QFETCH made a local copy, so filling in the guide does not touch the row.
    if (guide.isEmpty())
        guide = EditedPool::guideNear(*control, 300, false, &cut);
    const EditAnalysis::Result result = EditAnalysis::analyse(*control, *edited, {guide}, donor);
    QVERIFY(!result.ok());
    QTEST(result.error, "error");
}

void TestEditAnalysis::qualityChecks()
{
    REQUIRE_READ(control, QStringLiteral("3730.ab1"));
    // Near the read's end the window shrinks, then fails; the low qualities of the tail are told.
    int cut = 0;
    const QByteArray late =
        EditedPool::guideNear(*control, control->baseCount() - 130, false, &cut);
    QVERIFY(!late.isEmpty());
    const Trace edited = EditedPool::make(*control, allelesOf(QStringLiteral("-1:30"), cut), 0.03);
    EditAnalysis::Result result = EditAnalysis::analyse(*control, edited, {late});
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Both remarks must appear in one status, while the result itself counts as successful.
    QVERIFY2(result.status().contains(QLatin1String("guide close to the read's end")),
             qPrintable(result.status()));
    QVERIFY2(result.status().contains(QLatin1String("control of poor quality around the cut")),
             qPrintable(result.status()));
    const QByteArray last = EditedPool::guideNear(*control, control->baseCount() - 60, false, &cut);
    // The last bases may hold no usable guide; the check is then left out rather than failed.
    if (!last.isEmpty()) {
        result = EditAnalysis::analyse(*control, *control, {last});
        QVERIFY(result.error.startsWith(QLatin1String("guide too close to the read's end")));
    }

    // Without quality values the peaks' purity decides; a good region passes.
    const QByteArray middle = EditedPool::guideNear(*control, 300, false, &cut);
    const Trace noScores(control->datas(), control->baseLocations(), QVector<int>(),
                         control->sequence(), control->metadatas());
    result = EditAnalysis::analyse(noScores, noScores, {middle});
    QVERIFY(result.ok());
    // Compared in full, not by its beginning: any remark on quality would show up in the text.
    QCOMPARE(result.status(), QStringLiteral("no edit found"));
    // A fit that cannot explain the edited read is marked.
    QVector<EditedPool::Allele> far = allelesOf(QStringLiteral("-45:60"), cut);
    result = EditAnalysis::analyse(*control, EditedPool::make(*control, far, 0.03), {middle});
    QVERIFY(result.ok());
    QVERIFY2(result.status().contains(QLatin1String("fit r_squared")), qPrintable(result.status()));
}

void TestEditAnalysis::publishedBaseEdits_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("guide");
    QTest::addColumn<int>("position");
    QTest::addColumn<char>("reference");
    QTest::addColumn<char>("base");
    QTest::addColumn<double>("share");
    QTest::newRow("PD-1 C to T at 8")
        << "editing/PD-1_2.ab1" << QByteArray("TGCAGATCCCACAGGCGCCC") << 8 << 'C' << 'T' << 40.9;
    // Published as A at position 13 counted on the read, where the guide lies reversed: position 8
    // of the guide as written, C to T on its strand.
    QTest::newRow("4d reverse, C to T at 8")
        << "editing/4d.ab1" << QByteArray("CGTGCATCAGATGCTTCACC") << 8 << 'C' << 'T' << 19.9;
    QTest::newRow("MAFB G to A at 16")
        << "editing/BE_MAFB5.ab1" << QByteArray("AGCCGGCTGGCTGCAGGCGT") << 16 << 'G' << 'A' << 46.2;
}

void TestEditAnalysis::publishedBaseEdits()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, guide);
    QFETCH(int, position);
    QFETCH(char, base);
    QFETCH(double, share);
    REQUIRE_READ(edited, file);
    const BaseEditAnalysis::Result result = BaseEditAnalysis::analyse(*edited, guide);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // One entry for each letter of the guide, in guide order, so position 8 is found at index 7.
    QCOMPARE(result.positions.size(), 20);
    const BaseEditAnalysis::Position &p = result.positions[position - 1];
    QCOMPARE(p.position, position);
    QTEST(p.reference, "reference");
    // Shares are stored in the order A, C, G, T: base T gives index 3.
    const int channel = int(strchr("ACGT", base) - "ACGT");
    QVERIFY2(qAbs(p.shares[channel] - share) <= 2.0,
             qPrintable(QString::number(p.shares[channel])));
    QVERIFY(p.significant);
    // Most positions carry no edit.
    int significant = 0;
    // Adds up booleans. The edited position is among them, so at most two others may be marked.
    for (const BaseEditAnalysis::Position &q : result.positions)
        significant += q.significant;
    QVERIFY2(significant <= 3, qPrintable(QString::number(significant)));
}

void TestEditAnalysis::plantedBaseEdits_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("withControl");
    QTest::newRow("forward, 10 %") << false << 5 << 0.10 << false;
    QTest::newRow("forward, half, against the control") << false << 12 << 0.5 << true;
    QTest::newRow("reverse, 30 %") << true << 7 << 0.3 << false;
    // With a control, plantedBaseEdits() also demands that no other position is marked.
    QTest::newRow("reverse, 20 %, against the control") << true << 16 << 0.2 << true;
}

void TestEditAnalysis::plantedBaseEdits()
{
    // A share of the peak at one guide position moved to the channel of the letter that pairs
    // with it least (A and C to G and T and back), on the read's own peak shape.
    QFETCH(bool, reverse);
    QFETCH(int, position);
    QFETCH(double, fraction);
    QFETCH(bool, withControl);
    REQUIRE_READ(read, QStringLiteral("A6_1-DB3.ab1"));
    int cut = 0;
    const QByteArray guide = EditedPool::guideNear(*read, 350, reverse, &cut);
    // The unaltered read is measured first: it gives the place of the guide position on the read
    // and the background that the expected share starts from.
    const BaseEditAnalysis::Result before = BaseEditAnalysis::analyse(*read, guide);
    QVERIFY(before.ok());
    const int index = before.positions[position - 1].readIndex;
    const char called = read->sequence().at(index);
    // A call such as N would name no channel to take signal from.
    QVERIFY(QByteArray("ACGT").contains(called));
    // Gives A to G, C to T, G to A and T to C; each comparison picks index 0 or 1 of a two-letter
    // string.
    const char target =
        QByteArray("ACGT").indexOf(called) < 2 ? "GT"[called == 'C'] : "AC"[called == 'T'];
    QHash<QChar, QVector<int>> channels = read->datas();
    // Both references stay valid together because the two channels exist already, so the second
    // lookup inserts nothing into the hash.
    QVector<int> &from = channels[QLatin1Char(called)];
    QVector<int> &to = channels[QLatin1Char(target)];
    const QVector<int> &bounds = read->shiftBaseLocations();
    // The samples of one base run from its bound up to, not including, the next. What one channel
    // loses the other gains, so the sum at each sample is unchanged: at 0.3 a value of 1000
    // becomes 700, with 300 added to the target.
    for (int t = bounds[index]; t < bounds[index + 1]; ++t) {
        const int moved = int(std::lround(fraction * from[t]));
        from[t] -= moved;
        to[t] += moved;
    }
    const Trace edited(channels, read->baseLocations(), read->baseScores(), read->sequence(),
                       read->metadatas());
    const BaseEditAnalysis::Result result =
        BaseEditAnalysis::analyse(edited, guide, withControl ? read.get() : nullptr);
    QVERIFY(result.ok());
    // On the guide's strand the letters are complements when it lies reversed.
    const auto channelOnGuide = [&](char letter) {
        // Complements mirror each other in the order ACGT: A (0) and T (3), C (1) and G (2), hence
        // 3 - c.
        const int c = int(QByteArray("ACGT").indexOf(letter));
        return reverse ? 3 - c : c;
    };
    const BaseEditAnalysis::Position &p = result.positions[position - 1];
    const BaseEditAnalysis::Position &original = before.positions[position - 1];
    // The target keeps its background and gains the moved part. With 2 % background, 95 % for the
    // called letter and a fraction of 0.3 this is 2 + 28.5 = 30.5 %.
    const double expected = original.shares[channelOnGuide(target)] +
        fraction * original.shares[channelOnGuide(called)];
    QVERIFY2(qAbs(p.shares[channelOnGuide(target)] - expected) <= 2.0,
             qPrintable(QString::number(p.shares[channelOnGuide(target)])));
    QVERIFY(p.significant);
    for (const BaseEditAnalysis::Position &other : result.positions) {
        // The samples of the other bases are the same in both reads, so against the control
        // nothing there may stand out. Without one, the read's own background could mark a
        // position, and this is not checked.
        if (other.position != position && withControl)
            QVERIFY2(!other.significant, qPrintable(QString::number(other.position)));
    }
}

void TestEditAnalysis::baseEditsAgainstAControl()
{
    // The read against itself: nothing stands above its own background.
    REQUIRE_READ(read, QStringLiteral("editing/BE_MAFB5.ab1"));
    const QByteArray guide("AGCCGGCTGGCTGCAGGCGT");
    const BaseEditAnalysis::Result result = BaseEditAnalysis::analyse(*read, guide, read.get());
    QVERIFY(result.ok());
    for (const BaseEditAnalysis::Position &p : result.positions)
        QVERIFY2(!p.significant, qPrintable(QString::number(p.position)));
    // A guide that is not on the read ends in an error, not in an empty list of positions.
    const BaseEditAnalysis::Result missing =
        BaseEditAnalysis::analyse(*read, "ACGTACGTACGTACGTACGT");
    QVERIFY(missing.error.contains(QLatin1String("not found")));
}

QTEST_GUILESS_MAIN(TestEditAnalysis)
#include "tst_editanalysis.moc"
