/*
 * Plants edits of known size and share into a real read, runs the executable on the result and
 * checks that the printed tables and JSON give the planted shares back within 2 percentage points.
 * initTestCase loads the control read, chooses a guide with its cut and writes the control file;
 * the tests that build pools depend on all three. Such a test describes its alleles, lets
 * EditedPool::make mix them into a trace, saves that as SCF and passes the path on. The base
 * editing test uses a read from the corpus instead, and the refusals need only their arguments.
 */
#include "editedpool.h"
#include "executablerun.h"
#include "scfwriter.h"
#include "trace.h"
#include "tracefactory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// --edit, --base-edits and --edit-sheet through the real executable, on reads of edited pools
// planted into a real read and written as SCF files.
class TestEditOption : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void spectrumTable();
    void json();
    void knockinColumn();
    void sheet();
    void baseEdits();
    void refusals_data();
    void refusals();

private:
    // Returns an empty string on failure. A name may contain subfolders, but they must exist
    // already.
    QString write(const QString &name, const Trace &trace);
    // The table's rows after the header, split into fields.
    static QList<QStringList> rows(const QByteArray &out);

    QTemporaryDir mDir;
    std::unique_ptr<Trace> mControl;
    QString mControlPath;
    QByteArray mGuide;
    // The cut that belongs to mGuide, set by guideNear. Pools are edited at this position while
    // the executable gets only the guide, so the cut it prints can be checked against this value.
    int mCut = 0;
};

namespace {

// Has no newline, since it is compared with the output up to the first one. The tests address
// fields by their index in this order: 4 is r_squared, 5 wild_type, 6 edited, 7 knockout, 8
// knockin, 9 spectrum, 10 p_values and 11 status.
const QByteArray header = "file\tcontrol\tguide\tcut\tr_squared\twild_"
                          "type\tedited\tknockout\tknockin\tspectrum\tp_values\t"
                          "status";

// Turns pairs of shift and share into alleles at one cut. A negative shift is a deletion and a
// positive one an insertion, while shares are fractions of 1. What they leave over is unedited:
// {-1, 0.4} and {2, 0.2} leave 0.4.
QVector<EditedPool::Allele> alleles(int cut, std::initializer_list<std::pair<int, double>> items)
{
    QVector<EditedPool::Allele> result;
    for (const auto &item : items) {
        EditedPool::Allele allele;
        allele.cut = cut;
        allele.shift = item.first;
        allele.share = item.second;
        result.append(allele);
    }
    return result;
}

// The shares of a spectrum field "-1:37.2;0:21.0" by shift, in their order.
QList<QPair<QString, double>> spectrumOf(const QString &field)
{
    // The shift stays text because a spectrum can also hold an entry labelled "knockin", which is
    // no number.
    QList<QPair<QString, double>> items;
    for (const QString &item : field.split(';', Qt::SkipEmptyParts))
        items.append({item.section(':', 0, 0), item.section(':', 1).toDouble()});
    return items;
}

} // namespace

QString TestEditOption::write(const QString &name, const Trace &trace)
{
    const QString path = mDir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ScfWriter::toBytes(trace)) < 0)
        return QString();
    return path;
}

QList<QStringList> TestEditOption::rows(const QByteArray &out)
{
    QList<QStringList> result;
    const QList<QByteArray> lines = out.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            result.append(QString::fromUtf8(lines[i]).split('\t'));
    }
    return result;
}

void TestEditOption::initTestCase()
{
    QVERIFY(mDir.isValid());
    mControl.reset(TraceFactory::createTrace(QStringLiteral(VELUTRA_CORPUS_DIR "/A6_1-DB3.ab1")));
    if (!mControl || !mControl->isValid())
        QSKIP("the corpus is not available");
    mGuide = EditedPool::guideNear(*mControl, 300, true, &mCut);
    QVERIFY(!mGuide.isEmpty());
    // The control is written by the same SCF writer as the pools, so that control and edited read
    // differ in the planted edits and not in their file format.
    mControlPath = write(QStringLiteral("control.scf"), *mControl);
    QVERIFY(!mControlPath.isEmpty());
}

// Three reads in one call: two shifts that break the reading frame, one that keeps it, and the
// control itself as a read without edits.
void TestEditOption::spectrumTable()
{
    const QString a =
        write("a.scf", EditedPool::make(*mControl, alleles(mCut, {{-1, 0.4}, {2, 0.2}}), 0.03));
    const QString b =
        write("b.scf", EditedPool::make(*mControl, alleles(mCut, {{-9, 0.1}}), 0.03, 7));
    const ExecutableRun::Result run = ExecutableRun::run(
        {"--edit", mControlPath, "--guide", QString::fromLatin1(mGuide), a, b, mControlPath});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out.left(run.out.indexOf('\n')), header);
    const QList<QStringList> table = rows(run.out);
    QCOMPARE(table.size(), 3);
    QCOMPARE(table[0][0], a);
    QCOMPARE(table[0][1], mControlPath);
    QCOMPARE(table[0][3], QString::number(mCut));
    QVERIFY(table[0][4].toDouble() >= 0.9);
    // Largest share first: -1 (40 %), 0 (40 %) and 2 (20 %), each within 2 points.
    const auto spectrum = spectrumOf(table[0][9]);
    QCOMPARE(spectrum.size(), 3);
    for (const auto &item : spectrum) {
        // The -1 and the unedited allele are both planted at 40 %, so either may come first. Only
        // the place of the smallest, 2, is certain, and it alone is checked for order.
        const double planted = item.first == "2" ? 20.0 : 40.0;
        QVERIFY2(qAbs(item.second - planted) <= 2.0, qPrintable(table[0][9]));
    }
    QCOMPARE(spectrum.last().first, QStringLiteral("2"));
    // The p-values in the spectrum's order, none for the unedited allele.
    const QStringList pValues = table[0][10].split(';');
    QCOMPARE(pValues.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pValues[i].section(':', 0, 0), spectrum[i].first);
        if (spectrum[i].first == "0")
            QCOMPARE(pValues[i].section(':', 1), QString());
        else
            QVERIFY(pValues[i].section(':', 1).toDouble() < 0.001);
    }
    // Wild type is the 40 % left over, and edited is 40 + 20. Knock-out is 60 as well, because
    // neither -1 nor 2 is a multiple of three; in the second read -9 is one, so its 10 % counts as
    // edited only.
    QVERIFY(qAbs(table[0][5].toDouble() - 40.0) <= 2.0);
    QVERIFY(qAbs(table[0][6].toDouble() - 60.0) <= 2.0);
    QVERIFY(qAbs(table[0][7].toDouble() - 60.0) <= 2.0);
    // Without --donor the knock-in field is empty and not 0.0, which would claim that it had been
    // looked for.
    QCOMPARE(table[0][8], QString());
    QCOMPARE(table[0][11], QStringLiteral("ok"));
    // An in-frame deletion is edited but no knock-out.
    QVERIFY(qAbs(table[1][6].toDouble() - 10.0) <= 2.0);
    QCOMPARE(table[1][7], QStringLiteral("0.0"));
    // The control against itself.
    QCOMPARE(table[2][6], QStringLiteral("0.0"));
    QCOMPARE(table[2][9], QStringLiteral("0:100.0"));
    QCOMPARE(table[2][11], QStringLiteral("no edit found"));
}

void TestEditOption::json()
{
    const QString a = write("j.scf", EditedPool::make(*mControl, alleles(mCut, {{1, 0.3}}), 0.03));
    const ExecutableRun::Result run =
        ExecutableRun::run({"--edit", mControlPath, "--guide", QString::fromLatin1(mGuide),
                            "--report-format", "json", a, mDir.filePath("missing.ab1")});
    // One unreadable file makes the exit status 1 but does not stop the run: the array still has
    // an entry for each read, and the second carries the reason as its status.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, mDir.filePath("missing.ab1").toUtf8() + ": no such file\n");
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson(run.out, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(array.size(), 2);
    const QJsonObject first = array[0].toObject();
    QCOMPARE(first.keys().size(), 12);
    QVERIFY(qAbs(first["edited"].toDouble() - 30.0) <= 2.0);
    // A value that was not determined is null in JSON, where the table has an empty field. The
    // spectrum begins with 0 because the unedited 70 % is the largest share.
    QVERIFY(first["knockin"].isNull());
    QVERIFY(first["spectrum"].toString().startsWith("0:"));
    const QJsonObject second = array[1].toObject();
    QVERIFY(second["r_squared"].isNull());
    QCOMPARE(second["status"].toString(), QStringLiteral("no such file"));
}

void TestEditOption::knockinColumn()
{
    EditedPool::Allele knockin;
    knockin.cut = mCut;
    knockin.shift = 24;
    knockin.share = 0.3;
    // One entry for each of the 24 inserted bases, matching the shift; they run from 550 to 573.
    for (int k = 0; k < 24; ++k)
        knockin.insertedFrom.append(550 + k);
    // The donor is cut out of the edited sequence itself, so it agrees with the pool letter for
    // letter. Its 104 letters are the 24 inserted ones with 40 on either side.
    const QByteArray donor = EditedPool::letters(*mControl, knockin).mid(mCut - 40, 104);
    const QString a = write("ki.scf", EditedPool::make(*mControl, {knockin}, 0.03));
    const ExecutableRun::Result run =
        ExecutableRun::run({"--edit", mControlPath, "--guide", QString::fromLatin1(mGuide),
                            "--donor", QString::fromLatin1(donor), a});
    QCOMPARE(run.status, 0);
    const QList<QStringList> table = rows(run.out);
    QCOMPARE(table.size(), 1);
    QVERIFY2(qAbs(table[0][8].toDouble() - 30.0) <= 2.0, qPrintable(table[0].join(' ')));
    // The allele is listed under the name knockin and not as a plain shift of 24, which sets it
    // apart from an insertion that merely has the same length.
    QVERIFY(table[0][9].contains(QLatin1String("knockin:")));
}

void TestEditOption::sheet()
{
    // Paths relative to the sheet, which lies in another folder than the working one.
    QVERIFY(QDir(mDir.path()).mkpath("plate/reads"));
    const QString a =
        write("plate/reads/s1.scf", EditedPool::make(*mControl, alleles(mCut, {{-2, 0.5}}), 0.03));
    const QString b = write("plate/reads/s2.scf",
                            EditedPool::make(*mControl, alleles(mCut, {{-1, 0.25}}), 0.03, 3));
    QVERIFY(QFile::copy(mControlPath, mDir.filePath("plate/ctrl.scf")));
    int otherCut = 0;
    const QByteArray other = EditedPool::guideNear(*mControl, 250, false, &otherCut);
    // The sheet opens with a comment line and a line of column names. The first row has an empty
    // donor field while the other two leave it out altogether. The second gives two guides
    // separated by a comma, one in small letters, and the third names a read that does not exist.
    const QByteArray sheet = "# plate 1\ncontrol\tedited\tguide\tdonor\n"
                             "ctrl.scf\treads/s1.scf\t" +
        mGuide +
        "\t\n"
        "ctrl.scf\treads/s2.scf\t" +
        mGuide.toLower() + "," + other +
        "\n"
        "ctrl.scf\treads/none.scf\t" +
        mGuide + "\n";
    QFile file(mDir.filePath("plate/sheet.tsv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sheet);
    file.close();
    ExecutableRun::Options options;
    // The working directory is deliberately not the sheet's folder: the relative paths lead to
    // files only if they are resolved from where the sheet lies.
    options.workingDirectory = QDir::tempPath();
    const ExecutableRun::Result run =
        ExecutableRun::run({"--edit-sheet", file.fileName()}, options);
    QCOMPARE(run.status, 1);
    // Messages and table show the paths as the sheet spells them, not the resolved ones.
    QCOMPARE(run.err, QByteArray("reads/none.scf: no such file\n"));
    const QList<QStringList> table = rows(run.out);
    QCOMPARE(table.size(), 3);
    QCOMPARE(table[0][0], QStringLiteral("reads/s1.scf"));
    QCOMPARE(table[0][1], QStringLiteral("ctrl.scf"));
    QVERIFY(qAbs(table[0][6].toDouble() - 50.0) <= 2.0);
    // With two guides the field lists both cuts, smaller first, whatever their order in the sheet.
    // The pool is edited at mCut alone, so the second guide must not change the 25 % expected
    // below.
    QCOMPARE(table[1][3],
             QStringLiteral("%1,%2").arg(qMin(mCut, otherCut)).arg(qMax(mCut, otherCut)));
    QVERIFY(qAbs(table[1][6].toDouble() - 25.0) <= 2.0);
    QCOMPARE(table[2][11], QStringLiteral("no such file"));
}

void TestEditOption::baseEdits()
{
    const QString read = QStringLiteral(VELUTRA_CORPUS_DIR "/editing/4d.ab1");
    const ExecutableRun::Result run =
        ExecutableRun::run({"--base-edits", "--guide", "CGTGCATCAGATGCTTCACC", read});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.left(run.out.indexOf('\n')),
             QByteArray("file\tposition\treference\tA\tC\tG\tT\tsignificant"));
    const QList<QStringList> table = rows(run.out);
    QCOMPARE(table.size(), 20);
    for (int p = 0; p < 20; ++p) {
        // Positions count from 1 along the guide as it was typed, so row p must show the guide's
        // letter at index p.
        QCOMPARE(table[p][1], QString::number(p + 1));
        QCOMPARE(table[p][2], QString(QLatin1Char("CGTGCATCAGATGCTTCACC"[p])));
    }
    // Published: 19.9 % at this position (counted on the read, where the guide lies reversed).
    QVERIFY(qAbs(table[7][6].toDouble() - 19.9) <= 2.0);
    // Row 7 is guide position 8, a C, and column 6 is the share of T: the edit is C to T.
    QCOMPARE(table[7][7], QStringLiteral("yes"));
    QCOMPARE(table[0][7], QStringLiteral("no"));

    // An editing window: the same shares everywhere, an edit called only inside it.
    for (const QString &window : {QStringLiteral("4-8"), QStringLiteral("9-20")}) {
        const ExecutableRun::Result windowed = ExecutableRun::run(
            {"--base-edits", "--guide", "CGTGCATCAGATGCTTCACC", "--edit-window", window, read});
        QCOMPARE(windowed.status, 0);
        const QList<QStringList> inWindow = rows(windowed.out);
        QCOMPARE(inWindow.size(), 20);
        const int from = window.section('-', 0, 0).toInt();
        const int to = window.section('-', 1, 1).toInt();
        for (int p = 0; p < 20; ++p) {
            // The first seven fields, up to the share of T, must be identical; the window may
            // change only the last one. Both limits are inclusive, so position 8 keeps its yes in
            // 4-8 and turns to no in 9-20.
            QCOMPARE(inWindow[p].mid(0, 7), table[p].mid(0, 7));
            const bool inside = p + 1 >= from && p + 1 <= to;
            QCOMPARE(inWindow[p][7], inside ? table[p][7] : QStringLiteral("no"));
        }
    }
}

// C, E and G merely stand in the places of control, read and guide. No such files are created, so
// a message about the options also shows that these were checked before any file was opened.
void TestEditOption::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("no guide") << QStringList {"--edit", "C", "E"}
                              << QByteArray("--edit needs --guide\n");
    QTest::newRow("guide alone") << QStringList {"--guide", "ACGT", "E"}
                                 << QByteArray(
                                        "--guide needs --edit, --base-edits or --edit-sheet\n");
    QTest::newRow("with another output")
        << QStringList {"--edit", "C", "--guide", "G", "--fasta", "E"}
        << QByteArray("--edit cannot go with --fasta\n");
    QTest::newRow("no edited read")
        << QStringList {"--edit", "C", "--guide", "G"} << QByteArray("filename not provided\n");
    QTest::newRow("two guides for base edits")
        << QStringList {"--base-edits", "--guide", "A,C", "E"}
        << QByteArray("--base-edits takes one guide\n");
    // The upper limit in the message follows the guide: this one has 10 letters, so a window up to
    // 12 is refused.
    QTest::newRow("window past the guide")
        << QStringList {"--base-edits", "--guide", "ACGTACGTAC", "--edit-window", "4-12", "E"}
        << QByteArray("invalid --edit-window '4-12': positions FROM-TO of the guide, 1 to 10\n");
    QTest::newRow("window without base edits")
        << QStringList {"--edit", "C", "--guide", "ACGTACGTAC", "--edit-window", "4-8", "E"}
        << QByteArray("--edit-window needs --base-edits\n");
    // Zero is the value just below the permitted range of 1 to 100.
    QTest::newRow("max shift") << QStringList {"--edit",      "C", "--guide", "G",
                                               "--max-shift", "0", "E"}
                               << QByteArray(
                                      "invalid --max-shift '0': a whole number from 1 to 100\n");
    QTest::newRow("pam") << QStringList {"--edit", "C", "--guide", "G", "--pam", "NXG", "E"}
                         << QByteArray("invalid --pam 'NXG': 1 to 8 IUPAC letters\n");
    // Control and read are both absent, yet only the control is reported: without it no read can
    // be compared, and the run ends there.
    QTest::newRow("missing control") << QStringList {"--edit", "none.ab1", "--guide", "G", "E"}
                                     << QByteArray("none.ab1: no such file\n");
    QTest::newRow("sheet missing") << QStringList {"--edit-sheet", "none.tsv"}
                                   << QByteArray("none.tsv: No such file or directory\n");
}

void TestEditOption::refusals()
{
    QFETCH(QStringList, arguments);
    ExecutableRun::Options options;
    // The relative names resolve in the temporary folder, where none of them exists, so the
    // outcome does not depend on the folder the test was started from.
    options.workingDirectory = mDir.path();
    const ExecutableRun::Result run = ExecutableRun::run(arguments, options);
    QCOMPARE(run.status, 1);
    // QTEST compares with the data column of that name directly, which is why error is not fetched
    // above.
    QTEST(run.err, "error");
    QCOMPARE(run.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestEditOption)
#include "tst_editoption.moc"
