// The layers of the chromatogram, probed pixel by pixel in drawAll's picture.

#include "hostiletracefiles.h"
#include "tracecolor.h"
#include "tracefactory.h"
#include "viewtesthelpers.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ViewTest;
using Selection = TraceView::Selection;

class TestTraceViewPainting : public QObject
{
    Q_OBJECT

private:
    // A shown view on a synthetic trace, scrolled to the start, the selection on the last base
    // (outside the probed area) unless keepSelection.
    std::unique_ptr<TraceViewProbe> makeView(Trace *trace, bool keepSelection = false)
    {
        auto view = std::make_unique<TraceViewProbe>();
        view->resize(640, 600);
        view->setTrace(trace);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        if (!keepSelection)
            view->setSelection(trace->baseCount() - 1, 1);
        view->jumpTo(0);
        return view;
    }

    static int bottomRow(const QImage &image, qreal height)
    {
        // y counts up from the bottom pixel row; a flat curve at height lies in this row.
        return static_cast<int>(image.height() - 1 - height);
    }

private slots:
    void colorTable_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("A") << QChar('A') << QColor("#009000");
        QTest::newRow("C") << QChar('C') << QColor("#0000ff");
        QTest::newRow("G") << QChar('G') << QColor("#000000");
        QTest::newRow("T") << QChar('T') << QColor("#ff0000");
        QTest::newRow("N, three digits") << QChar('N') << QColor(0x99, 0x99, 0x99);
        QTest::newRow("Y") << QChar('Y') << QColor("#800080");
        QTest::newRow("lower case is absent") << QChar('a') << QColor(Qt::black);
        QTest::newRow("unknown") << QChar('X') << QColor(Qt::black);
    }
    void colorTable()
    {
        QFETCH(QChar, letter);
        QFETCH(QColor, colour);
        QCOMPARE(TraceColor::color(letter), colour);
        QCOMPARE(TraceColor::colorsHash.size(), 15);
    }

    void cellShadesFollowTheBaseIndex()
    {
        auto view = makeView(makeTrace(cycle(60)));
        QVERIFY(view);
        const QColor even("#F5F5F5");
        const QColor odd("#EAEAEA");
        for (int scroll : {0, 15, 37}) {
            view->jumpTo(scroll);
            const QImage image = view->render();
            const int firstBase = scroll / kSpacing + 1;
            for (int i = firstBase; i < firstBase + 20; ++i) {
                const int x = view->traceToView(i * kSpacing) + 2;
                QCOMPARE(image.pixelColor(x, 3), i % 2 == 0 ? even : odd);
            }
        }
    }

    void letterColours_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QColor>("colour");
        // Bases of "ACGTNaY": the letter, not the channel, picks the colour.
        QTest::newRow("A") << 0 << QColor("#009000");
        QTest::newRow("C") << 1 << QColor("#0000ff");
        QTest::newRow("G") << 2 << QColor("#000000");
        QTest::newRow("T") << 3 << QColor("#ff0000");
        QTest::newRow("N") << 4 << QColor(0x99, 0x99, 0x99);
        QTest::newRow("lower-case a is black") << 5 << QColor(Qt::black);
        QTest::newRow("Y") << 6 << QColor("#800080");
    }
    void letterColours()
    {
        QFETCH(int, base);
        QFETCH(QColor, colour);
        auto view = makeView(makeTrace("ACGTNaYACGTNaY"));
        QVERIFY(view);
        const QImage image = view->render();
        const QRect cell(QPoint(view->traceToView(base * kSpacing) + 1, 1),
                         QPoint(view->traceToView((base + 1) * kSpacing) - 1, 23));
        QVERIFY2(countNear(image, cell, colour, 24) >= 3, "the letter is not in its colour");
        // No other strong colour of the table is in the cell (greys are antialiasing blends).
        for (const QColor &other : TraceColor::colorsHash) {
            if (distance(other, colour) > 80 && other.saturation() > 100)
                QCOMPARE(countNear(image, cell, other, 8), 0);
        }
    }

    void bandTextsStandWhereDrawTextPutsThem_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("first"); // first base of the probed cell or box
        QTest::addColumn<int>("bases"); // 1 for a base cell, 3 for a codon box
        // At 2.0 every text fits its cell (20 pixels a base), at 1.0 the codon labels still
        // fit their boxes (30 pixels); narrower cells show none (bandTextsFollowTheCellWidth).
        QTest::newRow("2.0, letter A") << 2.0f << 4 << 1;
        QTest::newRow("2.0, letter T") << 2.0f << 7 << 1;
        QTest::newRow("2.0, codon box") << 2.0f << 6 << 3;
        QTest::newRow("1.0, codon box") << 1.0f << 6 << 3;
    }
    void bandTextsStandWhereDrawTextPutsThem()
    {
        // The reference paints the band cell after cell, each as its fill and then its text
        // with drawText(cell, Qt::AlignCenter, ...), which centres a text on its advance and
        // cuts one wider than the cell to it. The view's texts, laid out ahead of time and
        // drawn after all fills, must end up on the same pixels inside the probed cell.
        QFETCH(float, scale);
        QFETCH(int, first);
        QFETCH(int, bases);
        const QByteArray sequence = "ATGGCACTTAAATGGCCCTGA";
        auto view = makeView(makeTrace(sequence));
        QVERIFY(view);
        view->setScaleFactor(scale);
        view->jumpTo(0);
        const QImage image = view->render();
        const bool codon = bases == 3;
        const int top = codon ? 25 : 0;
        const auto cellOf = [&](int base) {
            return QRect(QPoint(view->traceToView(base * kSpacing), top),
                         QPoint(view->traceToView((base + bases) * kSpacing), top + 24));
        };

        QImage reference(image.size(), image.format());
        reference.fill(Qt::white);
        QImage fills = reference; // the fills alone, to tell where text is
        QPainter fillPainter(&fills);
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font;
        font.setPixelSize(codon ? 12 : 15);
        font.setWeight(codon ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        QLinearGradient gradient(0, 25, 0, 49);
        gradient.setColorAt(0, QColor("#3FA2FC"));
        gradient.setColorAt(1, QColor("#115FBE"));
        for (int base = first - 2 * bases; base <= first + 2 * bases; base += bases) {
            const QRect cell = cellOf(base);
            QString text = QString(QChar::fromLatin1(sequence.at(base)));
            const QBrush fill =
                codon ? QBrush(gradient) : QBrush(QColor(base % 2 == 0 ? "#F5F5F5" : "#EAEAEA"));
            painter.fillRect(cell, fill);
            fillPainter.fillRect(cell, fill);
            if (codon) {
                painter.setPen(Qt::white);
                text = Sequence(sequence.mid(base, 3))
                           .translate(Sequence::FrameOne)
                           .toString(Sequence::ThreeLetter);
            } else {
                painter.setPen(TraceColor::color(text.at(0)));
            }
            painter.drawText(cell, Qt::AlignCenter, text);
        }
        painter.end();
        fillPainter.end();

        // Inside the outline, clear of the grid columns on either side.
        const QRect cell = cellOf(first);
        const QRect inside(QPoint(cell.left() + 1, top + 1), QPoint(cell.right() - 2, top + 23));
        int ink = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor drawn = image.pixelColor(x, y);
                const QColor expected = reference.pixelColor(x, y);
                if (distance(expected, fills.pixelColor(x, y)) > 40)
                    ++ink;
                QVERIFY2(distance(drawn, expected) <= 8,
                         qPrintable(QStringLiteral("(%1, %2): %3 instead of %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(drawn.name(), expected.name())));
            }
        }
        QVERIFY(ink > 0);
    }
    void channelCurves_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("A") << QChar('A') << 100.5 << QColor("#009000");
        QTest::newRow("C") << QChar('C') << 200.5 << QColor("#0000ff");
        QTest::newRow("G") << QChar('G') << 300.5 << QColor("#000000");
        QTest::newRow("T") << QChar('T') << 400.5 << QColor("#ff0000");
        QTest::newRow("letter not in the table") << QChar('X') << 500.5 << QColor(Qt::black);
    }
    void channelCurves()
    {
        QFETCH(QChar, letter);
        QFETCH(qreal, height);
        QFETCH(QColor, colour);
        QHash<QChar, QVector<int>> datas;
        const QString letters = QStringLiteral("ACGTX");
        for (int c = 0; c < letters.size(); ++c)
            datas.insert(letters[c], QVector<int>(400, level(c)));
        QVector<int> locations;
        for (int i = 0; i < 40; ++i)
            locations.append(i * kSpacing + 5);
        auto view = makeView(new Trace(datas, locations, QVector<int>(40, 10), cycle(40), {}));
        QVERIFY(view);
        view->showQuality(false);
        QVERIFY(view->height() >= 560);
        const QImage image = view->render();
        const int row = bottomRow(image, height);
        for (int x : {5, 150, 400, 630})
            QVERIFY2(distance(image.pixelColor(x, row), colour) <= 8,
                     qPrintable(QStringLiteral("column %1").arg(x)));
        Q_UNUSED(letter)
        // A trace shorter than the viewport: 400 samples at 2 px end at 800 px, past the edge;
        // scrolled to the end the curve stops before the right edge.
        view->jumpTo(view->horizontalScrollBar()->maximum());
        QCOMPARE(view->horizontalScrollBar()->maximum(),
                 400 - static_cast<int>(view->viewport()->width() / 2.0f));
    }

    void curveEndsWithItsChannel()
    {
        // 30 samples at 2 px a sample cover 60 columns; past them there is no curve.
        auto view = makeView(makeTrace(cycle(3)));
        QVERIFY(view);
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        const QImage image = view->render();
        const int row = bottomRow(image, 100.5);
        QVERIFY(distance(image.pixelColor(40, row), QColor("#009000")) <= 8);
        QCOMPARE(image.pixelColor(200, row), QColor(Qt::white));
    }

    void selectionRectangleAndCursor_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("bases 5 to 7") << 3;
        QTest::newRow("cursor at base 5") << 0;
    }
    void selectionRectangleAndCursor()
    {
        QFETCH(int, length);
        auto view = makeView(makeTrace(cycle(60)));
        QVERIFY(view);
        view->showQuality(false);
        view->setSelection(5, length);
        view->jumpTo(0);
        const QColor highlight = view->palette().color(QPalette::Highlight);
        const QImage image = view->render();
        const int x1 = view->traceToView(5 * kSpacing);
        const int h = image.height();
        // Away from the curves: a row between two channels.
        const int row = bottomRow(image, 150);
        QCOMPARE(x1, 100);
        QVERIFY(countNear(image, QRect(x1 - 1, 0, 3, h), highlight, 40) > 20);
        if (length > 0) {
            const QColor inside = image.pixelColor(x1 + 30, row);
            QVERIFY2(distance(inside, overWhite(highlight, 0.3)) <= 3, qPrintable(inside.name()));
            QVERIFY(countNear(image, QRect(x1 + 59, 0, 3, h), highlight, 40) > 20);
        } else {
            QCOMPARE(image.pixelColor(x1 + 30, row), QColor(Qt::white));
        }
        QCOMPARE(image.pixelColor(x1 + 100, row), QColor(Qt::white));
    }

    void selectionFrameIsSolid_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("length");
        QTest::newRow("bases 5 to 7") << 0 << 5 << 3;
        QTest::newRow("cursor at base 5") << 0 << 5 << 0;
        QTest::newRow("left edge out of view") << 25 << 2 << 7;
        QTest::newRow("one base") << 0 << 11 << 1;
        QTest::newRow("as set at open, 20 to 29") << 150 << -1 << 10;
    }
    void selectionFrameIsSolid()
    {
        // Every selection is drawn alike, whoever made it: each of its edges in view is a
        // solid line of the highlight two pixels wide from top to bottom (no dots a glance
        // misses), the bases between are tinted, and the outside stays white.
        QFETCH(int, scroll);
        QFETCH(int, first);
        QFETCH(int, length);
        auto view = makeView(makeTrace(cycle(60)), first < 0);
        QVERIFY(view);
        view->showQuality(false);
        if (first >= 0) {
            view->setSelection(first, std::max(length, 1));
            if (length == 0)
                view->clearSelection();
        }
        view->jumpTo(scroll);
        const Selection selection = view->currentSelection();
        QCOMPARE(selection.length, length);
        const QImage image = view->render();
        const QColor highlight = view->palette().color(QPalette::Highlight);
        const int x1 = view->traceToView(selection.pos * kSpacing);
        const int x2 = view->traceToView((selection.pos + selection.length) * kSpacing);
        // Between the labels and the curves, where nothing else is drawn.
        for (int y = 80; y < 180; ++y) {
            for (int x = 0; x < 200; ++x) {
                const bool edge =
                    (x >= x1 - 1 && x <= x1) || (length > 0 && x >= x2 - 1 && x <= x2);
                const bool inside = length > 0 && x > x1 && x < x2 - 1;
                const QColor expected = edge ? highlight
                    : inside                 ? overWhite(highlight, 0.3)
                                             : QColor(Qt::white);
                QVERIFY2(distance(image.pixelColor(x, y), expected) <= 2,
                         qPrintable(QStringLiteral("pixel %1, %2: %3")
                                        .arg(x)
                                        .arg(y)
                                        .arg(image.pixelColor(x, y).name())));
            }
        }
    }

    void openingSelectionWithinTheRead_data()
    {
        QTest::addColumn<int>("before"); // bases of a read shown before, with 50..57 selected
        QTest::addColumn<int>("bases");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("length");
        QTest::newRow("40 bases: 20 to 29 selected") << 0 << 40 << 20 << 10;
        QTest::newRow("25 bases: 20 to the end") << 0 << 25 << 20 << 5;
        QTest::newRow("15 bases: the last one") << 0 << 15 << 14 << 1;
        QTest::newRow("kept from a longer read, cut to this one") << 60 << 54 << 50 << 4;
        QTest::newRow("kept from a longer read, past this one") << 60 << 30 << 29 << 1;
    }
    void openingSelectionWithinTheRead()
    {
        // The selection a read opens with is drawn, and so is what Delete would cut: a
        // selection reaching past the read is kept as far as the read goes.
        QFETCH(int, before);
        QFETCH(int, bases);
        QFETCH(int, pos);
        QFETCH(int, length);
        auto view = makeView(makeTrace(cycle(before > 0 ? before : bases)), true);
        QVERIFY(view);
        if (before > 0) {
            view->setSelection(50, 8);
            view->setTrace(makeTrace(cycle(bases)));
        }
        view->showQuality(false);
        view->jumpTo(0);
        QCOMPARE(view->currentSelection().pos, pos);
        QCOMPARE(view->currentSelection().length, length);
        QVERIFY(!view->selectionChosen());
        if (pos * kSpacing * 2 + 20 > view->viewport()->width())
            view->jumpTo(pos * kSpacing - 10);
        const QImage image = view->render();
        const QColor highlight = view->palette().color(QPalette::Highlight);
        const int x = view->traceToView(pos * kSpacing + kSpacing / 2);
        const QColor probe = image.pixelColor(x, bottomRow(image, 150));
        QVERIFY2(distance(probe, overWhite(highlight, 0.3)) <= 3, qPrintable(probe.name()));
    }

    void codonBandPerFrame_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<QVector<bool>>("boxed"); // bases 0 to 3 under a codon box
        QTest::newRow("frame 1") << 0 << QVector<bool> {true, true, true, true};
        QTest::newRow("frame 2") << 1 << QVector<bool> {false, true, true, true};
        QTest::newRow("frame 3") << 2 << QVector<bool> {false, false, true, true};
    }
    void codonBandPerFrame()
    {
        QFETCH(int, frame);
        QFETCH(QVector<bool>, boxed);
        auto view = makeView(makeTrace(cycle(60)));
        QVERIFY(view);
        view->setFrameShift(static_cast<Sequence::ReadFame>(frame));
        const QImage image = view->render();
        for (int b = 0; b < boxed.size(); ++b) {
            const QColor probe = image.pixelColor(view->traceToView(b * kSpacing) + 3, 30);
            QCOMPARE(probe.blue() > 200 && probe.red() < 120, boxed[b]);
        }
        // The gradient runs from light blue at the top row of the box to dark blue at its
        // bottom row, whatever the frame.
        const int x = view->traceToView((frame + 3) * kSpacing) + 3;
        const QColor top("#3FA2FC");
        const QColor bottom("#115FBE");
        const auto at = [&](int y) {
            const qreal t = (y + 0.5 - 25) / 24.0;
            return QColor(qRound(top.red() + (bottom.red() - top.red()) * t),
                          qRound(top.green() + (bottom.green() - top.green()) * t),
                          qRound(top.blue() + (bottom.blue() - top.blue()) * t));
        };
        for (int y : {26, 37, 47})
            QVERIFY2(distance(image.pixelColor(x, y), at(y)) <= 6,
                     qPrintable(image.pixelColor(x, y).name()));

        view->showAminoAcid(false);
        QCOMPARE(countNear(view->render(), QRect(0, 26, 640, 22), bottom, 20), 0);
    }

    void wideCellReachingInFromTheLeftIsDrawn_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("colour");
        // Base 2 sits at sample 25 and base 3 at 300: the cell of base 2 spans samples 20 to
        // 162, the codon of bases 0 to 2 samples 0 to 162. Scrolled to 100, both start far
        // left of the edge (past any margin) and cover columns 0 to 124.
        QTest::newRow("base cell") << 100 << 3 << QColor("#F5F5F5");
        QTest::newRow("codon box, near its top") << 100 << 26 << QColor("#3FA2FC");
        QTest::newRow("base cell, its left edge just out of view") << 21 << 3 << QColor("#F5F5F5");
    }
    void wideCellReachingInFromTheLeftIsDrawn()
    {
        QFETCH(int, scroll);
        QFETCH(int, row);
        QFETCH(QColor, colour);
        std::unique_ptr<Trace> model(makeTrace(cycle(60)));
        QVector<int> locations = model->baseLocations();
        for (int i = 3; i < locations.size(); ++i)
            locations[i] = 300 + (i - 3) * kSpacing;
        QHash<QChar, QVector<int>> datas;
        for (const QChar &letter : model->basesAvaible())
            datas.insert(letter, QVector<int>(300 + 60 * kSpacing, level(0)));
        auto view =
            makeView(new Trace(datas, locations, model->baseScores(), model->sequence(), {}));
        QVERIFY(view);
        view->jumpTo(scroll);
        QCOMPARE(view->scrollValue(), scroll);
        const QImage image = view->render();
        for (int column : {1, 5, 60}) {
            const QColor drawn = image.pixelColor(column, row);
            // White is 10 away from the even shade: the tolerance must stay well under it.
            QVERIFY2(distance(drawn, colour) <= 6,
                     qPrintable(QStringLiteral("column %1: %2").arg(column).arg(drawn.name())));
        }
    }

    void lastCodonEndingAtTheLastBaseIsNotDrawn()
    {
        // Nine bases in frame 1: codons at 0 and 3; the one of bases 6 to 8 is left out.
        auto view = makeView(makeTrace(cycle(9)));
        QVERIFY(view);
        const QImage image = view->render();
        QVERIFY(image.pixelColor(view->traceToView(4 * kSpacing), 37).blue() > 200);
        QCOMPARE(image.pixelColor(view->traceToView(7 * kSpacing), 37), QColor(Qt::white));
    }

    void positionLabels()
    {
        auto view = makeView(makeTrace(cycle(25)));
        QVERIFY(view);
        const QImage image = view->render();
        const QColor grey(0xa0, 0xa0, 0xa4);
        const auto labelAt = [&](int base) {
            const int x = view->traceToView(base * kSpacing + 5);
            return countNear(image, QRect(x - 10, 62, 21, 14), grey, 40);
        };
        QVERIFY(labelAt(0) > 0);
        QVERIFY(labelAt(10) > 0);
        QVERIFY(labelAt(20) > 0);
        QCOMPARE(labelAt(5), 0);
        QCOMPARE(labelAt(15), 0);
    }

    void bandTextsFollowTheCellWidth_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("texts");
        // 10 samples a base: cells of 20, 5, 3 and 1 pixels against letters of about 9. A
        // letter that does not fit its cell is left out, not cut to a sliver of itself; so is
        // a codon label wider than its box (15 pixels at 0.5).
        QTest::newRow("2.0, letters fit their cells") << 2.0f << true;
        QTest::newRow("0.5, too narrow: left out") << 0.5f << false;
        QTest::newRow("0.3, three pixels a base: left out") << 0.3f << false;
        QTest::newRow("0.1, slivers: left out") << 0.1f << false;
    }
    void bandTextsFollowTheCellWidth()
    {
        QFETCH(float, scale);
        QFETCH(bool, texts);
        auto view = makeView(makeTrace(cycle(700)));
        QVERIFY(view);
        view->setScaleFactor(scale);
        view->jumpTo(0);
        const QImage image = view->render();
        const QRect baseBand(0, 1, image.width(), 23);
        const QRect codonBand(0, 26, image.width(), 22);
        // Letters of A (green) and T (red) in the base band, white codon labels under it.
        QCOMPARE(countNear(image, baseBand, QColor("#ff0000"), 40) > 10, texts);
        QCOMPARE(countNear(image, baseBand, QColor("#009000"), 40) > 10, texts);
        QCOMPARE(countNear(image, codonBand, QColor(Qt::white), 40) > 10, texts);
        // The cells and boxes stay at every scale: 700 bases reach past the right edge.
        QCOMPARE(countNear(image, baseBand, QColor(Qt::white), 2), 0);
        QVERIFY(countNear(image, codonBand, QColor("#115FBE"), 30) > 10);
    }

    void positionLabelsThinOutWhenCrowded()
    {
        // At 0.1 labels every 10 bases would lie 10 pixels apart, closer than a three-digit
        // label is wide (and 20 apart would still touch): every 50th base keeps its label.
        auto view = makeView(makeTrace(cycle(700)));
        QVERIFY(view);
        view->setScaleFactor(0.1f);
        view->jumpTo(0);
        const QImage image = view->render();
        const QColor grey(0xa0, 0xa0, 0xa4);
        const auto inkAt = [&](int base) {
            const int x = view->traceToView(base * kSpacing + 5);
            return countNear(image, QRect(x - 2, 62, 5, 14), grey, 40);
        };
        for (int base : {0, 50, 100, 150, 300, 550})
            QVERIFY2(inkAt(base) > 0, qPrintable(QString::number(base)));
        // Half way between two labels nothing is printed.
        for (int base : {25, 125, 325, 575})
            QVERIFY2(inkAt(base) == 0, qPrintable(QString::number(base)));
    }

    void qualityProfile_data()
    {
        QTest::addColumn<int>("scoreCount");
        QTest::newRow("a score for every base") << -1;
        QTest::newRow("scores for 3 bases only") << 3;
    }
    void qualityProfile()
    {
        QFETCH(int, scoreCount);
        auto view = makeView(makeTrace(cycle(40), 10, scoreCount));
        QVERIFY(view);
        const QColor fill = overWhite(QColor("#ced9eb"), 0.4);
        QImage image = view->render();
        // Score 10 rises 50 pixels; a base without a score stays at 0.
        const int row = bottomRow(image, 20);
        const int scored = view->traceToView(1 * kSpacing + 5);
        const int later = view->traceToView(20 * kSpacing + 5);
        QVERIFY2(distance(image.pixelColor(scored, row), fill) <= 3,
                 qPrintable(image.pixelColor(scored, row).name()));
        QCOMPARE(distance(image.pixelColor(later, row), fill) <= 3, scoreCount < 0);
        QCOMPARE(image.pixelColor(scored, bottomRow(image, 60)), QColor(Qt::white));

        view->showQuality(false);
        image = view->render();
        QCOMPARE(image.pixelColor(scored, row), QColor(Qt::white));
    }

    void extremeTracesPaint_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("atEnd");
        // Base locations of -2^31 and 2^31 - 1 with samples at both ends of the int range
        // (ABIF), and peaks of 0xFFFFFFFF and 0x80000000 (SCF): every pixel computed from them
        // is clamped, painted or left out, never undefined (a sanitizer build stops at the
        // first conversion that overflows).
        for (const char *format : {"ABIF", "SCF"}) {
            for (float scale : {2.0f, 0.5f, 0.1f, 0.02f}) {
                for (bool atEnd : {false, true}) {
                    const QByteArray file = qstrcmp(format, "ABIF") == 0
                        ? HostileTraceFiles::extremeValuesAbif()
                        : HostileTraceFiles::extremePeaksScf();
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1 at %2%3")
                                       .arg(QLatin1String(format))
                                       .arg(scale)
                                       .arg(atEnd ? QStringLiteral(", at the end") : QString())))
                        << file << scale << atEnd;
                }
            }
        }
    }
    void extremeTracesPaint()
    {
        QFETCH(QByteArray, file);
        QFETCH(float, scale);
        QFETCH(bool, atEnd);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("extreme.trace"));
        QVERIFY(HostileTraceFiles::write(path, file));
        Trace *trace = TraceFactory::createTrace(path);
        QVERIFY(trace && trace->isValid());
        auto view = makeView(trace, true);
        QVERIFY(view);
        view->showTrimmed(true);
        view->setScaleFactor(scale);
        view->selectAll();
        view->jumpTo(atEnd ? view->horizontalScrollBar()->maximum() : 0);
        // The window's largest amplitude, a pixel per unit: samples of 2^31 stand that high.
        view->setAmplitudeFactor(1.0f);
        QCOMPARE(view->render().size(), view->viewport()->size());
        view->setAmplitudeFactor(0.1f);
        const QImage image = view->render();
        QCOMPARE(image.size(), view->viewport()->size());
        // Whatever the values, the picture is drawn: the base band's cells are there.
        QVERIFY(countNear(image, QRect(0, 0, image.width(), 25), QColor(Qt::white), 2) <
                image.width() * 25);
        QVERIFY(view->toPng(dir.filePath(QStringLiteral("extreme.png"))));
        QVERIFY(view->toSvg(dir.filePath(QStringLiteral("extreme.svg"))));
        for (int x : {0, image.width() / 2, image.width() - 1}) {
            const int base = view->locationFromView(x);
            QVERIFY(base >= 0 && base < trace->baseCount());
        }
    }

    void withoutTraceThePictureIsWhite()
    {
        TraceViewProbe view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage image = view.render();
        QCOMPARE(countNear(image, image.rect(), Qt::white, 0), image.width() * image.height());
    }

    void corpusTraceShowsEveryLayer()
    {
        const QString file = QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1");
        if (!QFile::exists(file))
            QSKIP("the trace corpus is not at hand");
        TraceViewProbe view;
        view.resize(1200, 500);
        view.setFilename(file);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.isValid());
        view.jumpTo(3000);
        // The quality fill lies over the curves and would tint them.
        view.showQuality(false);
        const QImage image = view.render();
        QVERIFY(countNear(image, QRect(0, 26, 1200, 22), QColor("#115FBE"), 30) > 100);
        for (const char *name : {"#009000", "#0000ff", "#ff0000"})
            QVERIFY2(countNear(image, QRect(0, 80, 1200, 420), QColor(name), 30) > 100, name);
    }
};

QTEST_MAIN(TestTraceViewPainting)
#include "tst_traceviewpainting.moc"
