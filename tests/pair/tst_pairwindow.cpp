// The reads of one amplicon in a window of their own: opened from the main window's menu and
// Open dialog, stepped through conflict by conflict, a consensus letter typed over a column
// and undone, gaps left empty in a read's band, and the exports.

#include "conflictwriter.h"
#include "consensusbuilder.h"
#include "fastawriter.h"
#include "fastqwriter.h"
#include "glyphicons.h"
#include "mainwindow.h"
#include "pairbands.h"
#include "pairview.h"
#include "pairwindow.h"
#include "scfwriter.h"
#include "testfiles.h"
#include "tracefactory.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace WindowTest;

namespace {

QString platePath(const char *stem, char direction)
{
    return corpusFile(QStringLiteral("plate/%1_%2_%3.ab1")
                          .arg(QLatin1String(stem), direction == 'F' ? "1" : "2",
                               QString(QLatin1Char(direction))));
}

std::unique_ptr<Trace> load(const QString &path)
{
    return std::unique_ptr<Trace>(TraceFactory::createTrace(path));
}

// The consensus the window must show for these files, made here from the files themselves.
Consensus consensusOf(const QStringList &files)
{
    QVector<ConsensusBuilder::Read> reads;
    for (const QString &file : files) {
        std::unique_ptr<Trace> trace = load(file);
        if (trace)
            reads.append(ConsensusBuilder::readOf(QFileInfo(file).fileName(), *trace));
    }
    return ConsensusBuilder::build(reads);
}

QString quoted(const QStringList &files)
{
    QStringList parts;
    for (const QString &file : files)
        parts << QLatin1Char('"') + file + QLatin1Char('"');
    return parts.join(QLatin1Char(' '));
}

// Closes (and so frees) the main windows other than window; how many there were.
int closeOtherWindows(const MainWindow *window)
{
    int closed = 0;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        auto *other = qobject_cast<MainWindow *>(widget);
        if (other && other != window && other->isVisible()) {
            other->close();
            ++closed;
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
}

PairWindow *pairWindowOf(const MainWindow &window)
{
    const QList<PairWindow *> found = window.findChildren<PairWindow *>();
    return found.size() == 1 ? found.first() : nullptr;
}

QByteArray contents(const QString &path)
{
    return TestFiles::readAll(path);
}

// Presses the button of the first message box that opens with this text, noting the box's
// text; an empty text presses nothing and closes the box.
class ButtonPresser : public QObject
{
public:
    explicit ButtonPresser(const QString &button)
    {
        mTimer.setInterval(20);
        connect(&mTimer, &QTimer::timeout, this, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            const QList<QAbstractButton *> buttons = box->buttons();
            for (QAbstractButton *b : buttons) {
                if (b->text() == button) {
                    b->click();
                    return;
                }
            }
            box->reject();
        });
        mTimer.start();
    }
    QString text;

private:
    QTimer mTimer;
};

const char *const stem = "Dmel_BBDEE689-10";

} // namespace

class TestPairWindow : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mDir;
    QString mForward;
    QString mReverse;

private slots:
    void initTestCase()
    {
        setUp(mDir);
        mForward = platePath(stem, 'F');
        mReverse = platePath(stem, 'R');
        if (mForward.isEmpty() || mReverse.isEmpty())
            QSKIP("the plate corpus is not at hand");
    }

    // "File" > "Open pair..." with the reverse read chosen first: the forward read still comes
    // first, the reverse one lies on the reverse strand, and the consensus is the core's.
    void openPairFromTheMenu()
    {
        MainWindow window;
        QAction *open = findAction(window.menuBar(), {"&File", "Open pair..."});
        QVERIFY(open);
        {
            FileDialogAnswer answer(quoted({mReverse, mForward}));
            open->trigger();
            QCOMPARE(answer.count, 1);
        }
        PairWindow *pair = pairWindowOf(window);
        QVERIFY(pair);
        QCOMPARE(pair->windowTitle(), QStringLiteral("%1 (consensus of 2 reads)").arg(stem));
        const Consensus expected = consensusOf({mForward, mReverse});
        QCOMPARE(pair->consensus().bases, expected.bases);
        QCOMPARE(pair->consensus().reads.at(0).name, QFileInfo(mForward).fileName());
        QCOMPARE(pair->consensus().reads.at(1).strand, Sequence::Reverse);
        QCOMPARE(pair->view()->consensus(), &pair->consensus());
        QVERIFY(pair->statusBar()->currentMessage().contains(QStringLiteral("2 of 2 reads used")));

        // One read only is not an amplicon.
        ButtonPresser ok(QStringLiteral("&OK"));
        FileDialogAnswer single(quoted({mForward}));
        open->trigger();
        QVERIFY(ok.text.contains(QStringLiteral("two reads or more")));
        QCOMPARE(window.findChildren<PairWindow *>().size(), 1);
    }

    void openDialogChoice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("pair");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("as one amplicon") << "As one amplicon" << true << false;
        QTest::newRow("separately") << "Separately" << false << true;
        QTest::newRow("cancel") << "&Cancel" << false << false;
    }

    // Two reads of one stem chosen in the Open dialog: the window asks whether they are one
    // amplicon; separately, each gets a window of its own as other files do.
    void openDialogChoice()
    {
        QFETCH(QString, button);
        QFETCH(bool, pair);
        QFETCH(bool, loaded);
        MainWindow window;
        ButtonPresser presser(button);
        FileDialogAnswer answer(quoted({mForward, mReverse}));
        findAction(window.menuBar(), {"&File", "&Open"})->trigger();
        QVERIFY(presser.text.contains(QString::fromLatin1(stem)));
        QCOMPARE(pairWindowOf(window) != nullptr, pair);
        QCOMPARE(QFileInfo(window.view()->filename()) == QFileInfo(mForward), loaded);
        QCOMPARE(closeOtherWindows(&window), loaded ? 1 : 0);
    }

    // Reads of different stems chosen together are no amplicon: nothing is asked, each read
    // opens in a window of its own.
    void openDialogWithReadsOfTwoStems()
    {
        MainWindow window;
        const QString other = platePath("Dmel_PHDIP946-11", 'R');
        MessageBoxWatcher boxes;
        FileDialogAnswer answer(quoted({mForward, other}));
        findAction(window.menuBar(), {"&File", "&Open"})->trigger();
        QVERIFY(boxes.seen().isEmpty());
        QVERIFY(!pairWindowOf(window));
        QCOMPARE(QFileInfo(window.view()->filename()), QFileInfo(mForward));
        QCOMPARE(closeOtherWindows(&window), 1);
    }

    void readsNumberedAsTheirLabels_data()
    {
        QTest::addColumn<bool>("countFromOne");
        QTest::newRow("from 0") << false;
        QTest::newRow("from 1") << true;
    }

    // A read's base has one number in the window: its label in the band, its number in the
    // status bar and the ends of the range in the header agree, for the reverse read (shown
    // reverse-complemented) as for the forward one, and they count as the main window counts.
    void readsNumberedAsTheirLabels()
    {
        QFETCH(bool, countFromOne);
        clearSettings();
        MainWindow window;
        QAction *count = findAction(window.menuBar(), {"&View", "Count bases from 1"});
        QVERIFY(count);
        count->setChecked(countFromOne);
        PairWindow *pair = window.openAmplicon({mForward, mReverse});
        QVERIFY(pair);
        const int first = countFromOne ? 1 : 0;
        const Consensus &consensus = pair->consensus();
        const std::unique_ptr<Trace> traces[] = {load(mForward), load(mReverse)};
        // A column in the middle, where both reads have a base.
        int column = consensus.columns.size() / 2;
        while (consensus.columns.at(column).cells.at(0).index < 0 ||
               consensus.columns.at(column).cells.at(1).index < 0)
            ++column;
        // Brought into view next to it, then clicked as a user does.
        pair->view()->selectColumn(column - 1);
        QTest::mouseClick(pair->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pair->view()->columnRect(column).center());
        QCOMPARE(pair->view()->selectedColumn(), column);
        const QString status = pair->statusBar()->currentMessage();
        for (int r = 0; r < 2; ++r) {
            const PairBands::Band band = PairBands::readBand(consensus, r, *traces[r]);
            // The painter labels the band's k-th base with its first number plus k.
            const auto label = [&](int k) { return band.firstBaseNumber + first + k; };
            const QString name = consensus.reads.at(r).name;
            const int k = int(band.baseColumns.indexOf(column));
            QVERIFY(status.contains(
                QRegularExpression(QRegularExpression::escape(name) +
                                   QStringLiteral(" [A-Z] Q \\d+ \\(base %1\\)").arg(label(k)))));
            QVERIFY2(
                pair->view()->readHeader(r).endsWith(QStringLiteral("bases %1 to %2")
                                                         .arg(label(0))
                                                         .arg(label(band.baseColumns.size() - 1))),
                qPrintable(pair->view()->readHeader(r)));
        }
    }

    // Each band fills its curve area with its own peaks in view, the reverse read's faint end at
    // the consensus's start as much as the forward read's; and a read's identity counts its
    // N calls against the other read's bases, the first read's too.
    void bandsFittedAndIdentityOverTheOverlap()
    {
        const QString forward = platePath("Dmel_BBDCN941-10", 'F');
        const QString reverse = platePath("Dmel_BBDCN941-10", 'R');
        MainWindow window;
        PairWindow *pair = window.openAmplicon({forward, reverse});
        QVERIFY(pair);
        pair->resize(1200, 720);
        PairView *view = pair->view();
        const int readHeight = (view->viewport()->height() - PairView::consensusHeight) / 2;
        const int curveHeight = readHeight - PairView::headerHeight - 25 - 16;
        const QColor curves[] = {QColor("#009000"), QColor("#0000ff"), QColor("#000000"),
                                 QColor("#ff0000")};
        // How high the curves of band r reach: the share of its curve area up to their top.
        const auto reach = [&](const QImage &picture, int r) {
            const int bottom = PairView::consensusHeight + (r + 1) * readHeight - 1;
            for (int y = bottom - curveHeight; y < bottom; ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    for (const QColor &curve : curves) {
                        if (std::abs(pixel.red() - curve.red()) +
                                std::abs(pixel.green() - curve.green()) +
                                std::abs(pixel.blue() - curve.blue()) <
                            60)
                            return double(bottom - y) / curveHeight;
                    }
                }
            }
            return 0.0;
        };
        const int columns = pair->consensus().columns.size();
        for (const int column : {0, columns / 2, columns - 1}) {
            view->selectColumn(column);
            view->selectColumn(-1);
            const QImage picture = view->picture();
            for (int r = 0; r < 2; ++r)
                QVERIFY2(reach(picture, r) > 0.7,
                         qPrintable(QStringLiteral("read %1 at column %2: %3")
                                        .arg(r)
                                        .arg(column)
                                        .arg(reach(picture, r))));
        }

        // The forward read calls N where the reverse one has bases: not 100 %, and the same
        // figure for both reads, which are compared over the same columns.
        const QRegularExpression identity(
            QStringLiteral("identity ([0-9.]+)% over (\\d+) columns"));
        const QRegularExpressionMatch first = identity.match(view->readHeader(0));
        const QRegularExpressionMatch second = identity.match(view->readHeader(1));
        QVERIFY2(first.hasMatch() && second.hasMatch(), qPrintable(view->readHeader(0)));
        QCOMPARE(first.captured(0), second.captured(0));
        const double percent = first.captured(1).toDouble();
        QVERIFY2(percent < 100.0 && percent > 95.0, qPrintable(view->readHeader(0)));
    }

    // The column's words stay while a menu of the window is open.
    void menusLeaveTheStatusText()
    {
        MainWindow window;
        PairWindow *pair = window.openAmplicon({mForward, mReverse});
        QVERIFY(pair);
        QVERIFY(QTest::qWaitForWindowExposed(pair));
        findAction(pair->menuBar(), {"&Go", "Next conflict"})->trigger();
        const QString text = pair->statusBar()->currentMessage();
        QVERIFY(text.startsWith(QStringLiteral("Position ")));
        QAction *go = findAction(pair->menuBar(), {"&Go"});
        pair->menuBar()->setActiveAction(go);
        QTRY_VERIFY(go->menu()->isVisible());
        go->menu()->setActiveAction(findAction(pair->menuBar(), {"&Go", "Previous conflict"}));
        QCOMPARE(pair->statusBar()->currentMessage(), text);
        go->menu()->hide();
    }

    // "Next conflict" and "Previous conflict" visit the conflicts in order; typing a letter over
    // a column sets the consensus letter as one undoable step, Delete drops the column and
    // Backspace gives it back to the reads.
    void conflictsAndOverrides()
    {
        MainWindow window;
        PairWindow *pair = window.openAmplicon({mForward, mReverse});
        QVERIFY(pair);
        const Consensus original = pair->consensus();
        QVERIFY(original.conflicts.size() >= 2);
        QAction *next = findAction(pair->menuBar(), {"&Go", "Next conflict"});
        QAction *previous = findAction(pair->menuBar(), {"&Go", "Previous conflict"});
        QVERIFY(next && previous);
        QCOMPARE(next->shortcut(), QKeySequence(Qt::Key_F8));
        for (const Consensus::Conflict &conflict : original.conflicts) {
            next->trigger();
            QCOMPARE(pair->view()->selectedColumn(), conflict.column);
            QVERIFY(pair->statusBar()->currentMessage().startsWith(
                QStringLiteral("Position %1: ").arg(conflict.position)));
        }
        next->trigger();
        QCOMPARE(pair->view()->selectedColumn(), original.conflicts.last().column);
        QCOMPARE(pair->statusBar()->currentMessage(),
                 QStringLiteral("No conflict after this column"));
        previous->trigger();
        QCOMPARE(pair->view()->selectedColumn(),
                 original.conflicts.at(original.conflicts.size() - 2).column);

        // A column where the reads agree: typed over, it takes the letter.
        int column = original.conflicts.first().column + 5;
        while (original.columns.at(column).conflict || original.columns.at(column).position == 0)
            ++column;
        const int position = original.columns.at(column).position;
        const char agreed = original.columns.at(column).letter;
        const char typed = agreed == 'G' ? 'C' : 'G';
        pair->view()->selectColumn(column);
        QTest::keyClick(pair->view(), typed + 'a' - 'A');
        QCOMPARE(pair->consensus().bases.at(position - 1), typed);
        QCOMPARE(pair->consensus().conflicts.size(), original.conflicts.size() + 1);
        QCOMPARE(
            pair->consensus().conflicts.at(pair->consensus().conflictOfColumn(column)).decision,
            Consensus::Override);
        QCOMPARE(pair->undoStack()->count(), 1);

        // The entry's text names the step ("Undo Position 12: G").
        QAction *edit = findAction(pair->menuBar(), {"&Edit"});
        QVERIFY(edit && edit->menu());
        QAction *undo = edit->menu()->actions().value(0);
        QVERIFY(undo && undo->text().startsWith(QStringLiteral("Undo Position")));
        undo->trigger();
        QCOMPARE(pair->consensus().bases, original.bases);
        QCOMPARE(pair->consensus().conflicts.size(), original.conflicts.size());
        pair->undoStack()->redo();
        QCOMPARE(pair->consensus().bases.at(position - 1), typed);

        QTest::keyClick(pair->view(), Qt::Key_Delete);
        QCOMPARE(pair->consensus().bases.size(), original.bases.size() - 1);
        QTest::keyClick(pair->view(), Qt::Key_Backspace);
        QCOMPARE(pair->consensus().bases, original.bases);
        QCOMPARE(pair->undoStack()->count(), 3);
        // A key that is no nucleotide code changes nothing.
        QTest::keyClick(pair->view(), 'x');
        QCOMPARE(pair->undoStack()->count(), 3);
        undo->trigger();
        undo->trigger();
        QCOMPARE(pair->consensus().bases.at(position - 1), typed);
    }

    // The first and the last base of each read's band show their letters in their own
    // columns, as the bases inside do, wherever the band starts and ends.
    void endsOfABandShowTheirLetters()
    {
        MainWindow window;
        PairWindow *pair = window.openAmplicon({mForward, mReverse});
        QVERIFY(pair);
        PairView *view = pair->view();
        const Consensus &consensus = pair->consensus();
        const std::unique_ptr<Trace> traces[] = {load(mForward), load(mReverse)};
        const int readHeight = (view->viewport()->height() - PairView::consensusHeight) / 2;
        // A letter is drawn in its own colour over the cell's light shade: some pixels of the
        // letter row of the column are dark.
        const auto hasLetter = [&](int r, int column) {
            // Brought into view by selecting a neighbour, so that the selection's tint is
            // elsewhere.
            view->selectColumn(column + (column > 0 ? -1 : 1));
            const QImage picture = view->picture();
            const QRect cell = view->columnRect(column);
            const int top = PairView::consensusHeight + r * readHeight + PairView::headerHeight;
            for (int y = top + 2; y < top + 22; ++y) {
                for (int x = std::max(cell.left(), 0); x <= cell.right() && x < picture.width();
                     ++x) {
                    if (qGray(picture.pixel(x, y)) < 170)
                        return true;
                }
            }
            return false;
        };
        for (int r = 0; r < 2; ++r) {
            const PairBands::Band band = PairBands::readBand(consensus, r, *traces[r]);
            QVERIFY(band.baseColumns.size() > 2);
            const int first = band.baseColumns.first();
            const int last = band.baseColumns.last();
            QVERIFY2(hasLetter(r, first),
                     qPrintable(QStringLiteral("read %1 column %2").arg(r).arg(first)));
            QVERIFY2(hasLetter(r, last),
                     qPrintable(QStringLiteral("read %1 column %2").arg(r).arg(last)));
            QVERIFY(hasLetter(r, band.baseColumns.at(1)));
        }
    }

    // A base cut out of the forward read (with its signal) is a gap in its band: nothing of
    // the read is drawn over that column, while its neighbours show the curves.
    void gapIsEmptyInTheBand()
    {
        // Both forward files as SCF: SCF keeps no quality for N calls, which moves the trimmed
        // ends, so the read without the cut is compared in the same form.
        std::unique_ptr<Trace> forward = load(mForward);
        QVERIFY(forward);
        const auto write = [&](const QString &name, const Trace &trace) {
            QFile file(mDir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(ScfWriter::toBytes(trace)) > 0);
        };
        write(QStringLiteral("plain_F.scf"), *forward);
        const Consensus before =
            consensusOf({mDir.filePath(QStringLiteral("plain_F.scf")), mReverse});
        // A base in the middle where both reads agree well, its neighbours other letters.
        int column = before.columns.size() / 2;
        for (;; ++column) {
            const auto &cells = before.columns.at(column).cells;
            const auto &previousCells = before.columns.at(column - 1).cells;
            const auto &nextCells = before.columns.at(column + 1).cells;
            if (cells.at(0).index >= 0 && cells.at(1).quality >= 30 &&
                cells.at(0).base == cells.at(1).base &&
                previousCells.at(0).base != cells.at(0).base &&
                nextCells.at(0).base != cells.at(0).base)
                break;
        }
        std::unique_ptr<Trace> piece(forward->cut(before.columns.at(column).cells.at(0).index, 1));
        QVERIFY(piece);
        write(QStringLiteral("cut_F.scf"), *forward);
        const QString cutFile = mDir.filePath(QStringLiteral("cut_F.scf"));

        MainWindow window;
        PairWindow *pair = window.openAmplicon({cutFile, mReverse});
        QVERIFY(pair);
        pair->resize(1000, 600);
        const Consensus &consensus = pair->consensus();
        int gap = -1;
        for (int c = 0; c < consensus.columns.size(); ++c) {
            if (consensus.columns.at(c).cells.at(0).index == Consensus::gap &&
                consensus.columns.at(c).cells.at(1).quality >= 30) {
                QCOMPARE(gap, -1);
                gap = c;
            }
        }
        QVERIFY(gap >= 0);
        QCOMPARE(consensus.columns.at(gap).decision, Consensus::BaseOverGap);
        QCOMPARE(consensus.bases.toUpper(), before.bases.toUpper());

        PairView *view = pair->view();
        view->selectColumn(gap);
        view->selectColumn(-1);
        const QImage picture = view->picture();
        // The curve area of the forward read's band: from under its rows to its bottom.
        const int bandTop = PairView::consensusHeight + PairView::headerHeight;
        const int bandHeight =
            (picture.height() - PairView::consensusHeight) / 2 - PairView::headerHeight;
        const auto distinctColours = [&](int c) {
            const QRect rect = view->columnRect(c);
            QSet<QRgb> colours;
            for (int y = bandTop + 45; y < bandTop + bandHeight - 1; ++y) {
                for (int x = rect.left() + 1; x < rect.right(); ++x)
                    colours.insert(picture.pixel(x, y));
            }
            return colours.size();
        };
        QCOMPARE(distinctColours(gap), 1);
        QVERIFY(distinctColours(gap - 1) > 3);
        QVERIFY(distinctColours(gap + 1) > 3);
    }

    // The exports through the File menu's entries and their dialogs: the consensus as FASTA
    // and FASTQ named after the amplicon, the conflicts table, and the picture.
    void exports()
    {
        MainWindow window;
        PairWindow *pair = window.openAmplicon({mForward, mReverse});
        QVERIFY(pair);
        pair->resize(900, 500);
        // The entries in their order, each with its key, icon and (the consensus) shortcut.
        const QList<QAction *> entries =
            findAction(pair->menuBar(), {"&File", "Export"})->menu()->actions();
        const QStringList texts = {"Consensus as FASTA...", "Consensus as FASTQ...",
                                   "Conflicts as TSV...", "Picture as PNG...", "Picture as SVG..."};
        const QStringList keys = {"FASTA", "FASTQ", "CONFLICTS", "PNG", "SVG"};
        QCOMPARE(entries.size(), texts.size());
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries.at(i)->text(), texts.at(i));
            QCOMPARE(entries.at(i)->property("format").toString(), keys.at(i));
            const QChar glyph(
                keys.at(i) == QLatin1String("PNG") || keys.at(i) == QLatin1String("SVG") ? 0xf1c5
                                                                                         : 0xf0f6);
            QCOMPARE(entries.at(i)->icon().pixmap(QSize(16, 16)).toImage(),
                     GlyphIcons::icon(glyph).pixmap(QSize(16, 16)).toImage());
            QCOMPARE(entries.at(i)->shortcut(),
                     i == 0 ? QKeySequence(Qt::CTRL | Qt::Key_E) : QKeySequence());
        }
        const Consensus &consensus = pair->consensus();
        const Sequence sequence = consensus.sequence(QString::fromLatin1(stem));
        const struct
        {
            const char *entry;
            const char *file;
            QByteArray expected;
            const char *filter; // the export form's, the same in the main window
        } forms[] = {
            {"Consensus as FASTA...", "c.fasta",
             FastaWriter::record(QString::fromLatin1(stem), sequence) + '\n', "FASTA (*.fasta)"},
            {"Consensus as FASTQ...", "c.fastq",
             FastqWriter::record(QString::fromLatin1(stem), sequence, consensus.qualities),
             "FASTQ (*.fastq)"},
            {"Conflicts as TSV...", "c.tsv",
             ConflictWriter::table(QString::fromLatin1(stem), consensus),
             "Tab-separated values (*.tsv)"},
        };
        for (const auto &form : forms) {
            QAction *action = findAction(pair->menuBar(), {"&File", "Export", form.entry});
            QVERIFY2(action, form.entry);
            const QString path = mDir.filePath(QLatin1String(form.file));
            FileDialogAnswer answer(path);
            action->trigger();
            QCOMPARE(answer.count, 1);
            QCOMPARE(answer.filters, QStringList {QLatin1String(form.filter)});
            QCOMPARE(QFileInfo(answer.suggested).fileName(),
                     QString::fromLatin1(stem) + QLatin1Char('.') + QFileInfo(path).suffix());
            QCOMPARE(contents(path), form.expected);
        }
        QVERIFY(contents(mDir.filePath(QStringLiteral("c.tsv")))
                    .startsWith("pair\tposition\tread\tbase\tquality\tdecision\tconsensus\n"));

        const QString png = mDir.filePath(QStringLiteral("c.png"));
        {
            FileDialogAnswer answer(png);
            findAction(pair->menuBar(), {"&File", "Export", "Picture as PNG..."})->trigger();
            QCOMPARE(answer.filters, QStringList {QStringLiteral("PNG image (*.png)")});
        }
        const QImage image(png);
        QCOMPARE(image.size(), pair->view()->viewport()->size());
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
                 pair->view()->picture().convertToFormat(QImage::Format_RGB32));
        const QString svg = mDir.filePath(QStringLiteral("c.svg"));
        {
            FileDialogAnswer answer(svg);
            findAction(pair->menuBar(), {"&File", "Export", "Picture as SVG..."})->trigger();
            QCOMPARE(answer.filters, QStringList {QStringLiteral("SVG image (*.svg)")});
        }
        QVERIFY(contents(svg).contains("<svg"));
    }

    // Letters typed over the consensus are the user's work: closing asks first, Cancel keeps
    // the window, Save writes the consensus, and once written closing asks nothing.
    void typedLettersAskBeforeClosing()
    {
        MainWindow window;
        QPointer<PairWindow> pair = window.openAmplicon({mForward, mReverse});
        QVERIFY(pair);
        pair->show();
        QVERIFY(pair->close());
        QVERIFY(QTest::qWaitFor([&] { return pair.isNull(); }));

        pair = window.openAmplicon({mForward, mReverse});
        QVERIFY(pair);
        pair->show();
        pair->requestOverride(pair->consensus().conflicts.first().column, 'G');
        {
            MessageBoxWatcher cancel(QMessageBox::Cancel);
            QVERIFY(!pair->close());
            QCOMPARE(cancel.seen().size(), 1);
            QVERIFY(cancel.seen().first().startsWith(QStringLiteral("Unsaved consensus | ")));
        }
        const QString path = mDir.filePath(QStringLiteral("typed.fasta"));
        {
            MessageBoxWatcher save(QMessageBox::Save);
            FileDialogAnswer answer(path);
            QVERIFY(pair->close());
            QCOMPARE(answer.count, 1);
        }
        QVERIFY(contents(path).startsWith('>' + QByteArray(stem) + '\n'));
        QVERIFY(QTest::qWaitFor([&] { return pair.isNull(); }));

        pair = window.openAmplicon({mForward, mReverse});
        QVERIFY(pair);
        pair->show();
        pair->requestOverride(pair->consensus().conflicts.first().column, 'G');
        MessageBoxWatcher discard(QMessageBox::Discard);
        QVERIFY(pair->close());
        QCOMPARE(discard.seen().size(), 1);
    }

    // A read that does not belong to the amplicon is left out: the window says so and shows
    // the other read alone.
    void readLeftOut()
    {
        const QString other = corpusFile(QStringLiteral("3730.ab1"));
        if (other.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        PairWindow *pair = window.openAmplicon({mForward, other});
        QVERIFY(pair);
        QCOMPARE(pair->consensus().readsUsed(), 1);
        QVERIFY(pair->statusBar()->currentMessage().contains(QStringLiteral("1 of 2 reads used")));
        QVERIFY(!pair->view()->picture().isNull());
        QCOMPARE(pair->consensus().conflicts.size(), 0);
        QVERIFY(!pair->view()->nextConflict());
    }

    // A read left out of an amplicon with conflicts takes no part in them: their stripes run
    // down the bands of the reads used, not over the line that says why this one was left out.
    void leftOutReadCarriesNoConflictMark()
    {
        const QString other = corpusFile(QStringLiteral("3730.ab1"));
        if (other.isEmpty())
            QSKIP("the trace corpus is not at hand");
        MainWindow window;
        PairWindow *pair = window.openAmplicon({mForward, mReverse, other});
        QVERIFY(pair);
        QCOMPARE(pair->consensus().readsUsed(), 2);
        QVERIFY(!pair->consensus().conflicts.isEmpty());
        PairView *view = pair->view();
        const int column = pair->consensus().conflicts.first().column;
        view->selectColumn(column + 3); // in view, its tint elsewhere
        const QImage picture = view->picture();
        const int height = view->viewport()->height();
        const int each = (height - PairView::consensusHeight - PairView::leftOutHeight) / 2;
        const int strip = PairView::consensusHeight + 2 * each;
        const QRect cell = view->columnRect(column);
        QVERIFY(cell.left() >= 0 && cell.right() < picture.width());
        // The strip's shade at the conflict's column, as at the right end of the strip.
        const int y = strip + 3;
        QCOMPARE(picture.pixelColor(cell.center().x(), y),
                 picture.pixelColor(picture.width() - 3, y));
        // The stripe is there, in the band of a read used.
        const int inBand = PairView::consensusHeight + each - 4;
        QVERIFY(picture.pixelColor(cell.center().x(), inBand) !=
                picture.pixelColor(view->columnRect(column + 6).center().x(), inBand));
    }

    // A file that cannot be read is named in a box, and no window opens.
    void unreadableRead()
    {
        MainWindow window;
        MessageBoxWatcher boxes;
        QVERIFY(!window.openAmplicon({mForward, mDir.filePath(QStringLiteral("missing.ab1"))}));
        QCOMPARE(boxes.seen().size(), 1);
        QVERIFY(boxes.seen().first().contains(QStringLiteral("missing.ab1")));
        QVERIFY(!pairWindowOf(window));
    }
};

QTEST_MAIN(TestPairWindow)
#include "tst_pairwindow.moc"
