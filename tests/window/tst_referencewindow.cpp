// The window's reference: loading it (menu, drop), the band and the Differences panel, stepping
// through the differences, and the band following loads, edits and undo. A forward read of the
// plate against a reference made from it with three differences planted.

#include "differencespanelwidget.h"
#include "differencewriter.h"
#include "featuretrack.h"
#include "mainwindow.h"
#include "qualitytrimmer.h"
#include "readaligner.h"
#include "referencecontroller.h"
#include "tracefactory.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QUndoStack>

#include <memory>

using namespace WindowTest;

class TestReferenceWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { clearSettings(); }
    void loadStepAndList();
    void panelRowSelectsBases();
    void referenceStaysForTheNextRead();
    void openDialogKeepsTheReference();
    void differencesDockLeavesTheCurves();
    void editsAndUndoKeepTheBandRight();
    void dropAndOpenTakeFastaAsReference();
    void badReferenceIsReported();
    void circularSwitch();
    void exports();
    void printedSheetShowsTheBand();
    void reverseReadLettersAgree();
    void statusFollowsEachReference();
    void rowChosenThenTypedLetterEditsTheRead();
    void genBankMapShowsFeaturesAndConsequences();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    // Loads the forward read and the planted reference into window through the menu entry.
    void loadBoth(MainWindow &window);

    QTemporaryDir mDir;
    QString mForward;
    QString mReverse;
    QString mReference;
    QByteArray mReferenceBases;
    // The planted differences as the status bar must give them, in the read's order.
    QStringList mWords;
    QVector<int> mStarts; // their first read bases
    QVector<int> mLengths; // and their lengths (0 for the deletion)
};

namespace {

// The one main window shown besides window; null when there is none or more than one.
MainWindow *otherWindow(const MainWindow *window)
{
    MainWindow *found = nullptr;
    int count = 0;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        auto *other = qobject_cast<MainWindow *>(widget);
        if (other && other != window && other->isVisible()) {
            found = other;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

QByteArray randomBases(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bases;
    for (int i = 0; i < count; ++i)
        bases.append("ACGT"[random.bounded(4)]);
    return bases;
}

QByteArray fasta(const QByteArray &name, const QByteArray &bases)
{
    QByteArray text = ">" + name + "\n";
    for (int i = 0; i < bases.size(); i += 60)
        text += bases.mid(i, 60) + '\n';
    return text;
}

// A cell of the band's red (also under the selection's tint) in the top rows: a solid block of
// it, which no letter's thin strokes (T is red too) make.
bool hasDifferenceColour(const QImage &image, int rows)
{
    constexpr int block = 5;
    const auto red = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 150 && c.green() < 100 && c.blue() < 110;
    };
    for (int y = 0; y + block <= rows; ++y) {
        for (int x = 0; x + block <= image.width(); ++x) {
            bool solid = true;
            for (int k = 0; k < block * block && solid; ++k)
                solid = red(x + k % block, y + k / block);
            if (solid)
                return true;
        }
    }
    return false;
}

} // namespace

QString TestReferenceWindow::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = mDir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestReferenceWindow::initTestCase()
{
    setUp(mDir);
    mForward = corpusFile(QStringLiteral("plate/Dmel_BBDCN941-10_1_F.ab1"));
    mReverse = corpusFile(QStringLiteral("plate/Dmel_BBDCN941-10_2_R.ab1"));
    if (mForward.isEmpty() || mReverse.isEmpty())
        QSKIP("the plate corpus is not at hand");
    const std::unique_ptr<Trace> trace(TraceFactory::createTrace(mForward));
    const QByteArray read = trace->sequence().byteArray();
    const QVector<int> &q = trace->baseScores();
    const QualityTrimmer::Range kept = QualityTrimmer::keptRange(q, trace->baseCount());

    // 1,000 random bases in front, so that positions run past a thousand; then the kept bases
    // with C or A for the base at kept + 100, one base more before kept + 250 and the base at
    // kept + 400 left out (each where it cannot slide along a repeat).
    const QByteArray flank = randomBases(1000, 5);
    QByteArray ref = flank;
    const int sub = kept.start + 100;
    const int del = kept.start + 250;
    int ins = kept.start + 400;
    while (read.at(ins - 1) == read.at(ins) || read.at(ins + 1) == read.at(ins))
        ++ins;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int i = kept.start; i < kept.start + kept.length; ++i) {
        if (i == sub) {
            const char other = read.at(i) == 'A' ? 'C' : 'A';
            ref += other;
            mWords << QStringLiteral("ref %1 %2 \u2192 %3, Q %4")
                          .arg(english.toString(ref.size()), QChar::fromLatin1(other),
                               QChar::fromLatin1(read.at(i)), QString::number(q.at(i)));
            mStarts << i;
            mLengths << 1;
        } else if (i == del) {
            char extra = 'A';
            while (extra == read.at(i - 1) || extra == read.at(i))
                extra = "ACGT"[QByteArray("ACGT").indexOf(extra) + 1];
            ref += extra;
            mWords << QStringLiteral("ref %1 %2 deleted, Q %3")
                          .arg(english.toString(ref.size()), QChar::fromLatin1(extra),
                               QString::number(std::min(q.at(i - 1), q.at(i))));
            mStarts << i;
            mLengths << 0;
            ref += read.at(i);
        } else if (i == ins) {
            mWords << QStringLiteral("ref %1^%2 + %3, Q %4")
                          .arg(english.toString(ref.size()), english.toString(ref.size() + 1),
                               QChar::fromLatin1(read.at(i)), QString::number(q.at(i)));
            mStarts << i;
            mLengths << 1;
        } else {
            ref += read.at(i);
        }
    }
    mReferenceBases = ref + randomBases(300, 6);
    mReference = writeFile(QStringLiteral("coi.fasta"), fasta("coi", mReferenceBases));
}

void TestReferenceWindow::loadBoth(MainWindow &window)
{
    window.setFilename(mForward);
    FileDialogAnswer answer(mReference);
    findAction(window.menuBar(), {"&File", "Load reference..."})->trigger();
    QCOMPARE(answer.count, 1);
    QVERIFY(window.referenceController()->hasReference());
}

void TestReferenceWindow::loadStepAndList()
{
    MainWindow window;
    loadBoth(window);
    ReferenceController *controller = window.referenceController();
    QVERIFY(controller->alignment().aligned);
    QCOMPARE(controller->alignment().strand, Sequence::Forward);
    QVERIFY(!window.view()->referenceTrack().isEmpty());
    QVERIFY(findAction(window.menuBar(), {"&File", "Clear reference"})->isEnabled());

    // The panel: one row per difference and the alignment in a line.
    DifferencesPanelWidget *panel = window.differencesPanel();
    QCOMPARE(panel->table()->rowCount(), 3);
    QVERIFY2(panel->summary().startsWith(QStringLiteral("coi (")), qPrintable(panel->summary()));
    QVERIFY(panel->summary().contains(QStringLiteral("forward strand")));
    QVERIFY(panel->summary().contains(QStringLiteral("3 differences")));

    // A base outside the aligned range (its poor start, trimmed) is told as not aligned.
    window.view()->setSelection(0, 1);
    QVERIFY2(window.statusBar()->currentMessage().endsWith(QStringLiteral(" not aligned")),
             qPrintable(window.statusBar()->currentMessage()));
    window.view()->setSelection(controller->alignment().readStart + 20, 1);
    QVERIFY(!window.statusBar()->currentMessage().contains(QStringLiteral("not aligned")));

    // Next and previous through the menu: the bases selected, the difference in words.
    QAction *next = findAction(window.menuBar(), {"&Edit", "Next difference"});
    QAction *previous = findAction(window.menuBar(), {"&Edit", "Previous difference"});
    QVERIFY(next->isEnabled() && previous->isEnabled());
    window.view()->setSelection(0, 1);
    for (int k = 0; k < 3; ++k) {
        next->trigger();
        QCOMPARE(window.view()->currentSelection().pos, mStarts.at(k));
        QCOMPARE(window.view()->currentSelection().length, mLengths.at(k));
        QCOMPARE(window.statusBar()->currentMessage(), mWords.at(k));
        QCOMPARE(panel->table()->currentRow(), controller->currentDifference());
    }
    next->trigger(); // stays on the last, and says so
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("No further difference"));
    QCOMPARE(window.view()->currentSelection().pos, mStarts.at(2));
    previous->trigger();
    QCOMPARE(window.statusBar()->currentMessage(), mWords.at(1));
    QCOMPARE(window.view()->currentSelection().pos, mStarts.at(1));
    // From a base clicked past the first difference, Previous goes back to it.
    window.view()->setSelection(mStarts.at(1) - 3, 1);
    previous->trigger();
    QCOMPARE(window.view()->currentSelection().pos, mStarts.at(0));
}

void TestReferenceWindow::panelRowSelectsBases()
{
    MainWindow window;
    loadBoth(window);
    QTableWidget *table = window.differencesPanel()->table();
    for (int row = 0; row < table->rowCount(); ++row) {
        table->selectRow(row);
        const ReadAlignment::Difference &d =
            window.referenceController()->alignment().differences.at(row);
        QCOMPARE(window.view()->currentSelection().pos, d.readIndex);
        QCOMPARE(table->item(row, 3)->text(), QString::number(d.readIndex));
        QCOMPARE(table->item(row, 5)->text(), ReadAlignment::kindName(d.kind));
    }
    // Counting bases from 1 numbers the panel's bases as the view does.
    findAction(window.menuBar(), {"&View", "Count bases from 1"})->trigger();
    const int first = window.referenceController()->alignment().differences.first().readIndex;
    QCOMPARE(table->item(0, 3)->text(), QString::number(first + 1));
    findAction(window.menuBar(), {"&View", "Count bases from 1"})->trigger();
    QCOMPARE(table->item(0, 3)->text(), QString::number(first));
}

void TestReferenceWindow::referenceStaysForTheNextRead()
{
    MainWindow window;
    loadBoth(window);
    // The reverse read of the amplicon: the same reference, the other strand.
    window.setFilename(mReverse);
    ReferenceController *controller = window.referenceController();
    QVERIFY(controller->alignment().aligned);
    QCOMPARE(controller->alignment().strand, Sequence::Reverse);
    QVERIFY(!window.view()->referenceTrack().isEmpty());
    QVERIFY(window.differencesPanel()->summary().contains(QStringLiteral("reverse strand")));

    findAction(window.menuBar(), {"&File", "Clear reference"})->trigger();
    QVERIFY(!controller->hasReference());
    QVERIFY(window.view()->referenceTrack().isEmpty());
    QCOMPARE(window.differencesPanel()->table()->rowCount(), 0);
    QVERIFY(!findAction(window.menuBar(), {"&Edit", "Next difference"})->isEnabled());
    QVERIFY(!findAction(window.menuBar(), {"&File", "Clear reference"})->isEnabled());
    window.setFilename(mForward);
    QVERIFY(window.view()->referenceTrack().isEmpty());
}

void TestReferenceWindow::openDialogKeepsTheReference()
{
    // Through "&Open", as a user opens the next read: it takes the place of the one shown and
    // is checked against the same reference; a second one chosen with it gets a window of its
    // own, which checks it against the reference too.
    MainWindow window;
    loadBoth(window);
    QAction *open = findAction(window.menuBar(), {"&File", "&Open"});
    // Of another amplicon than the first, so that the two are not offered as one.
    const QString another = corpusFile(QStringLiteral("3730.ab1"));
    QVERIFY(!another.isEmpty());
    {
        FileDialogAnswer answer(QStringLiteral("\"%1\" \"%2\"").arg(mReverse, another));
        open->trigger();
        QCOMPARE(answer.count, 1);
    }
    QCOMPARE(QFileInfo(window.view()->filename()), QFileInfo(mReverse));
    QVERIFY(window.referenceController()->hasReference());
    QVERIFY(window.referenceController()->alignment().aligned);
    QCOMPARE(window.referenceController()->alignment().strand, Sequence::Reverse);
    QVERIFY(!window.view()->referenceTrack().isEmpty());
    QVERIFY(window.differencesPanel()->table()->rowCount() > 0);
    MainWindow *other = otherWindow(&window);
    QVERIFY(other);
    QCOMPARE(QFileInfo(other->view()->filename()), QFileInfo(another));
    QVERIFY(other->referenceController()->hasReference());
    other->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A FASTA file chosen there is this window's reference; no window opens for it.
    findAction(window.menuBar(), {"&File", "Clear reference"})->trigger();
    const QString renamed = writeFile(QStringLiteral("other.fa"), fasta("other", mReferenceBases));
    MessageBoxWatcher boxes;
    {
        FileDialogAnswer answer(renamed);
        open->trigger();
        QCOMPARE(answer.count, 1);
    }
    QVERIFY(boxes.seen().isEmpty());
    QVERIFY(!otherWindow(&window));
    QCOMPARE(window.referenceController()->reference().name(), QStringLiteral("other"));
    QVERIFY(!window.view()->referenceTrack().isEmpty());
    QCOMPARE(window.windowTitle(), QFileInfo(mReverse).fileName() + "[*]");
}

void TestReferenceWindow::differencesDockLeavesTheCurves()
{
    // At the window's first size the Differences dock, under the trace, leaves the view room
    // for its curves, not only for its bands.
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    loadBoth(window);
    findAction(window.menuBar(), {"&View", "Differences"})->trigger();
    QTRY_VERIFY(window.differencesPanel()->isVisible());
    QCoreApplication::processEvents();
    const int height = window.view()->viewport()->height();
    QVERIFY2(height >= 150, qPrintable(QString::number(height)));
    QVERIFY(window.differencesPanel()->table()->isVisible());
}

void TestReferenceWindow::editsAndUndoKeepTheBandRight()
{
    MainWindow window;
    loadBoth(window);
    ReferenceController *controller = window.referenceController();
    const QVector<ReadAlignment::Difference> before = controller->alignment().differences;
    const auto positions = [&] {
        QVector<int> p;
        for (const ReadAlignment::Difference &d : controller->alignment().differences)
            p << d.refPos;
        return p;
    };
    const QVector<int> planted = positions();

    // Reverse complement: the read is now on the other strand, the same places differ.
    findAction(window.menuBar(), {"&Edit", "Revert Sequence"})->trigger();
    QCOMPARE(controller->alignment().strand, Sequence::Reverse);
    QCOMPARE(positions(), planted);
    QVERIFY(!window.view()->referenceTrack().isEmpty());
    window.undoStack()->undo();
    QCOMPARE(controller->alignment().strand, Sequence::Forward);
    QCOMPARE(positions(), planted);

    // Cutting five bases between the first two differences: a deletion of five there.
    const int from = before.at(0).readIndex + 40;
    window.view()->setSelection(from, 5);
    findAction(window.menuBar(), {"&Edit", "Remove selection"})->trigger();
    const QVector<ReadAlignment::Difference> &cut = controller->alignment().differences;
    QCOMPARE(cut.size(), 4);
    QCOMPARE(cut.at(1).kind, ReadAlignment::Deletion);
    QCOMPARE(cut.at(1).refBases.size(), 5);
    QCOMPARE(cut.at(1).readIndex, from);
    // The read indexes after the cut moved; the reference positions did not.
    QCOMPARE(cut.at(2).refPos, before.at(1).refPos);
    QCOMPARE(cut.at(2).readIndex, before.at(1).readIndex - 5);
    QCOMPARE(window.view()->referenceTrack().baseCount(), window.view()->trace()->baseCount());
    window.undoStack()->undo();
    QCOMPARE(positions(), planted);
    QCOMPARE(controller->alignment().differences.at(1).readIndex, before.at(1).readIndex);
}

void TestReferenceWindow::dropAndOpenTakeFastaAsReference()
{
    MainWindow window;
    window.setFilename(mForward);
    QVERIFY(dropOnto(window.view()->viewport(), mReference));
    QTRY_VERIFY(window.referenceController()->hasReference());
    QVERIFY(!window.view()->referenceTrack().isEmpty());
    // The read on screen stays; the title names it, not the reference, and the status bar says
    // what the file became.
    QCOMPARE(window.windowTitle(), QFileInfo(mForward).fileName() + "[*]");
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Reference coi loaded: %1 bases")
                 .arg(QLocale(QLocale::English).toString(mReferenceBases.size())));

    // A FASTA file through "&Open" is the reference too, whatever its name.
    findAction(window.menuBar(), {"&File", "Clear reference"})->trigger();
    const QString renamed =
        writeFile(QStringLiteral("reference.txt"), fasta("other", mReferenceBases));
    window.setFilename(renamed);
    QVERIFY(window.referenceController()->hasReference());
    QCOMPARE(window.referenceController()->reference().name(), QStringLiteral("other"));
}

void TestReferenceWindow::badReferenceIsReported()
{
    MainWindow window;
    loadBoth(window);
    const QString empty = writeFile(QStringLiteral("empty.fa"), QByteArray());
    MessageBoxWatcher boxes;
    FileDialogAnswer answer(empty);
    findAction(window.menuBar(), {"&File", "Load reference..."})->trigger();
    QCOMPARE(boxes.seen(),
             QStringList({"Error reading | reference file '" + empty + "' is empty"}));
    // The reference loaded before stays, and so does its band.
    QCOMPARE(window.referenceController()->reference().name(), QStringLiteral("coi"));
    QVERIFY(!window.view()->referenceTrack().isEmpty());
}

void TestReferenceWindow::circularSwitch()
{
    // The reference turned so that its origin falls inside the read: only a circular
    // reference takes the read in one piece.
    const int cut = 1000 + 300;
    const QString turned =
        writeFile(QStringLiteral("turned.fa"),
                  fasta("turned", mReferenceBases.mid(cut) + mReferenceBases.left(cut)));
    MainWindow window;
    window.setFilename(mForward);
    QVERIFY(window.referenceController()->loadReference(turned));
    const ReadAlignment linear = window.referenceController()->alignment();
    QAction *circular = findAction(window.menuBar(), {"&File", "Circular reference"});
    circular->trigger();
    QVERIFY(circular->isChecked());
    const ReadAlignment &across = window.referenceController()->alignment();
    QVERIFY(across.aligned);
    QVERIFY(across.refEnd < across.refStart);
    QCOMPARE(across.differences.size(), 3);
    QVERIFY(!linear.aligned || linear.differences.size() != 3);
    QVERIFY(window.differencesPanel()->summary().contains(QStringLiteral("circular")));
}

void TestReferenceWindow::exports()
{
    MainWindow window;
    window.resize(1000, 600);
    loadBoth(window);

    // The panel's table as TSV.
    const QString tsv = mDir.filePath(QStringLiteral("differences.tsv"));
    {
        FileDialogAnswer answer(tsv);
        window.differencesPanel()->saveButton()->click();
        QCOMPARE(answer.count, 1);
        QVERIFY(answer.suggested.endsWith(QStringLiteral("Dmel_BBDCN941-10_1_F-differences.tsv")));
    }
    QFile file(tsv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             DifferenceWriter::table(QFileInfo(mForward).fileName(),
                                     window.referenceController()->alignment()));

    // A PNG picture of the view shows the band: the first difference, scrolled to, has the
    // difference colour in the top row.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.referenceController()->nextDifference();
    QTest::qWait(700); // the view slides to the selection over half a second
    const QString png = mDir.filePath(QStringLiteral("view.png"));
    {
        FileDialogAnswer answer(png);
        findAction(window.menuBar(), {"&File", "Export As", "PNG Image"})->trigger();
    }
    const QImage image(png);
    QVERIFY(!image.isNull());
    QVERIFY(hasDifferenceColour(image, 25));
    // Without a reference the same place has no such cell.
    findAction(window.menuBar(), {"&File", "Clear reference"})->trigger();
    const QString plain = mDir.filePath(QStringLiteral("plain.png"));
    {
        FileDialogAnswer answer(plain);
        findAction(window.menuBar(), {"&File", "Export As", "PNG Image"})->trigger();
    }
    QVERIFY(!hasDifferenceColour(QImage(plain), 25));
}

void TestReferenceWindow::printedSheetShowsTheBand()
{
    // Printed (here as the PDF of the same sheet), the read shows its bands as the view does:
    // the reference band with its differences too.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("no PDF reader (pdftoppm) at hand");
    MainWindow window;
    loadBoth(window);
    const auto differencesOnPaper = [&](const QString &name) {
        const QString pdf = mDir.filePath(name + QStringLiteral(".pdf"));
        {
            FileDialogAnswer answer(pdf);
            findAction(window.menuBar(), {"&File", "Export As", "PDF"})->trigger();
        }
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {"-png", "-r", "72", pdf, mDir.filePath(name + QStringLiteral("-page"))});
        if (!render.waitForFinished(60000) || render.exitCode() != 0)
            return -1;
        int pages = 0;
        const QStringList images =
            QDir(mDir.path()).entryList({name + QStringLiteral("-page*.png")});
        for (const QString &image : images) {
            const QImage page(mDir.filePath(image));
            pages += hasDifferenceColour(page, page.height());
        }
        return pages;
    };
    QVERIFY(differencesOnPaper(QStringLiteral("checked")) > 0);
    findAction(window.menuBar(), {"&File", "Clear reference"})->trigger();
    QCOMPARE(differencesOnPaper(QStringLiteral("plain")), 0);
}

void TestReferenceWindow::reverseReadLettersAgree()
{
    // The forward read against the planted reference turned over: the read lies on its
    // reverse strand. The status bar, the panel's rows and its saved table give the letters the
    // band shows over the read (the differences as on the forward reference), and say which
    // strand; only the positions are those of the turned reference.
    QByteArray turned;
    for (int i = mReferenceBases.size() - 1; i >= 0; --i)
        turned.append("TGCA"[QByteArray("ACGT").indexOf(mReferenceBases.at(i))]);
    const QString path = writeFile(QStringLiteral("turned-coi.fa"), fasta("coi", turned));
    MainWindow window;
    window.setFilename(mForward);
    QVERIFY(window.referenceController()->loadReference(path));
    const ReferenceController *controller = window.referenceController();
    QCOMPARE(controller->alignment().strand, Sequence::Reverse);
    QCOMPARE(controller->alignment().differences.size(), 3);
    QVERIFY(window.differencesPanel()->summary().contains(QStringLiteral("reverse strand")));

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const int length = mReferenceBases.size();
    const QRegularExpression position(QStringLiteral("^ref ([0-9,]+)(\\^[0-9,]+)? "));
    QAction *next = findAction(window.menuBar(), {"&Edit", "Next difference"});
    const ReferenceTrack &track = window.view()->referenceTrack();
    const Trace *trace = window.view()->trace();
    for (int k = 0; k < 3; ++k) {
        next->trigger();
        QCOMPARE(window.view()->currentSelection().pos, mStarts.at(k));
        // The forward words with the position on the turned reference, and the strand.
        const QRegularExpressionMatch forward = position.match(mWords.at(k));
        QVERIFY(forward.hasMatch());
        const int at = english.toInt(forward.captured(1));
        const QString place = forward.captured(2).isEmpty()
            ? english.toString(length - at + 1)
            : english.toString(length - at) + QLatin1Char('^') + english.toString(length - at + 1);
        QString words = QStringLiteral("ref ") + place + QLatin1Char(' ') +
            mWords.at(k).mid(forward.capturedLength(0));
        words.replace(QStringLiteral(", Q "), QStringLiteral(" (reverse strand), Q "));
        QCOMPARE(window.statusBar()->currentMessage(), words);
    }
    // The substitution: the band's letter over the base and the base's call are the row's.
    const int sub = mStarts.at(0);
    const int row = controller->alignment().differenceAt(sub);
    QTableWidget *table = window.differencesPanel()->table();
    QCOMPARE(table->item(row, 1)->text(), QString(QChar::fromLatin1(track.letter(sub))));
    QCOMPARE(table->item(row, 2)->text(), QString(QChar::fromLatin1(trace->sequence().at(sub))));

    const QString tsv = mDir.filePath(QStringLiteral("turned.tsv"));
    {
        FileDialogAnswer answer(tsv);
        window.differencesPanel()->saveButton()->click();
        QCOMPARE(answer.count, 1);
    }
    QFile file(tsv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QList<QByteArray> header = lines.at(0).split('\t');
    const QList<QByteArray> fields = lines.at(1 + row).split('\t');
    QCOMPARE(fields.at(header.indexOf("strand")), QByteArray("reverse"));
    QCOMPARE(fields.at(header.indexOf("ref")), QByteArray(1, track.letter(sub)));
    QCOMPARE(fields.at(header.indexOf("read")), QByteArray(1, trace->sequence().at(sub)));
}

void TestReferenceWindow::statusFollowsEachReference()
{
    // A reference the read does not align to, then one it aligns to: the status bar drops
    // the failure. The same when only a new read aligns again.
    const QString stranger =
        writeFile(QStringLiteral("stranger.fa"), fasta("stranger", randomBases(2000, 9)));
    MainWindow window;
    window.setFilename(mForward);
    QVERIFY(window.referenceController()->loadReference(stranger));
    QVERIFY(!window.referenceController()->alignment().aligned);
    const QString failed = window.statusBar()->currentMessage();
    QVERIFY2(failed.startsWith(QStringLiteral("Reference stranger loaded: 2,000 bases. The read "
                                              "does not align to stranger: ")),
             qPrintable(failed));
    QVERIFY(window.referenceController()->loadReference(mReference));
    QVERIFY(window.referenceController()->alignment().aligned);
    QVERIFY2(!window.statusBar()->currentMessage().contains(QStringLiteral("does not align")),
             qPrintable(window.statusBar()->currentMessage()));

    // Not aligning read, then one that aligns: a read of random letters is none of coi's.
    const QString random = mDir.filePath(QStringLiteral("random.scf"));
    {
        std::unique_ptr<Trace> read(TraceFactory::createTrace(mForward));
        QVERIFY(read && read->isValid());
        std::unique_ptr<Trace> other(new Trace(read->datas(), read->baseLocations(),
                                               read->baseScores(),
                                               Sequence(randomBases(read->baseCount(), 3)), {}));
        QVERIFY(other->isValid());
        MainWindow scratch;
        scratch.view()->setTrace(other.release());
        QVERIFY(scratch.view()->toScf(random));
    }
    window.setFilename(random);
    QVERIFY(!window.referenceController()->alignment().aligned);
    QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("does not align")));
    window.setFilename(mForward);
    QVERIFY(window.referenceController()->alignment().aligned);
    QVERIFY2(!window.statusBar()->currentMessage().contains(QStringLiteral("does not align")),
             qPrintable(window.statusBar()->currentMessage()));
}

void TestReferenceWindow::rowChosenThenTypedLetterEditsTheRead()
{
    // A row of the Differences panel clicked selects its bases; the letter typed next
    // corrects the read (the panel would have taken it for a search of its rows).
    MainWindow window;
    window.show();
    loadBoth(window);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    findAction(window.menuBar(), {"&View", "Differences"})->trigger();
    QTableWidget *table = window.differencesPanel()->table();
    QTRY_VERIFY(table->isVisible());
    const int sub = mStarts.at(0);
    const int row = window.referenceController()->alignment().differenceAt(sub);
    const QRect cell = table->visualItemRect(table->item(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(window.view()->currentSelection().pos, sub);
    QCOMPARE(window.view()->currentSelection().length, 1);
    QVERIFY(window.view()->hasFocus());
    const char reference = window.view()->referenceTrack().letter(sub);
    QTest::keyClick(QApplication::focusWidget(), QChar::fromLatin1(reference).toLower().toLatin1());
    QCOMPARE(window.undoStack()->count(), 1);
    QCOMPARE(window.view()->trace()->sequence().at(sub), reference);
    // The read now matches there: one difference fewer.
    QCOMPARE(window.referenceController()->alignment().differences.size(), 2);
}

// The same reference as an annotated circular map with a CDS over the read: the switch follows
// the map, the feature and translation bands stand under the reference band, and each
// difference names its consequence in the status bar and the panel.
void TestReferenceWindow::genBankMapShowsFeaturesAndConsequences()
{
    QByteArray text = "LOCUS       coimap   " + QByteArray::number(mReferenceBases.size()) +
        " bp    DNA     circular\nFEATURES             Location/Qualifiers\n"
        "     CDS             1001.." +
        QByteArray::number(mReferenceBases.size() - 300) +
        "\n                     /gene=\"COI\"\n     misc_feature    complement(1..900)\n"
        "                     /label=flank\nORIGIN\n";
    for (int i = 0; i < mReferenceBases.size(); i += 60)
        text +=
            QByteArray::number(i + 1).rightJustified(9) + ' ' + mReferenceBases.mid(i, 60) + '\n';
    const QString map = writeFile(QStringLiteral("coi.gb"), text + "//\n");

    MainWindow window;
    window.setFilename(mForward);
    QVERIFY(window.referenceController()->openIfReference(map));
    QVERIFY(window.referenceController()->reference().isCircular());
    QVERIFY(findAction(window.menuBar(), {"&File", "Circular reference"})->isChecked());
    const FeatureTrack &track = window.view()->featureTrack();
    QVERIFY(!track.isEmpty());
    QVERIFY(track.hasTranslation());
    QCOMPARE(track.features().at(track.feature(mStarts.at(0))).label(), QStringLiteral("COI"));

    QAction *next = findAction(window.menuBar(), {"&Edit", "Next difference"});
    window.view()->setSelection(0, 1);
    const QStringList kinds {QStringLiteral("COI: "), QStringLiteral("COI: frameshift p."),
                             QStringLiteral("COI: frameshift p.")};
    DifferencesPanelWidget *panel = window.differencesPanel();
    for (int k = 0; k < 3; ++k) {
        next->trigger();
        const QString message = window.statusBar()->currentMessage();
        QVERIFY2(message.startsWith(mWords.at(k) + QStringLiteral("; ") + kinds.at(k)),
                 qPrintable(message));
        QCOMPARE(panel->table()->item(k, panel->table()->columnCount() - 1)->text(),
                 message.mid(mWords.at(k).size() + 2));
    }
}

QTEST_MAIN(TestReferenceWindow)
#include "tst_referencewindow.moc"
