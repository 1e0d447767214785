// "Verify clone...": reads written by the test from a clone of a circular map with a CDS, one
// across the origin, checked in the clone window: the verdict, the differences, the map strip
// (a click selects the nearest difference, a double click asks for the covering reads) and its
// export as PNG and SVG.

#include "clonewindow.h"
#include "iupaccode.h"
#include "mainwindow.h"
#include "scfwriter.h"
#include "windowtestsupport.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableWidget>

using namespace WindowTest;

namespace {

constexpr int mapLength = 2400;

Trace traceOf(const QByteArray &bases)
{
    QHash<QChar, QVector<int>> channels;
    for (const char c : QByteArray("ACGT"))
        channels[QLatin1Char(c)] = QVector<int>(bases.size() * 10 + 10, 0);
    QVector<int> locations;
    for (int i = 0; i < bases.size(); ++i) {
        locations.append(i * 10 + 5);
        for (int d = -3; d <= 3; ++d)
            channels[QLatin1Char(bases.at(i))][i * 10 + 5 + d] = 1000 - 250 * std::abs(d);
    }
    return Trace(channels, locations, QVector<int>(bases.size(), 35), Sequence(bases), {});
}

} // namespace

class TestCloneWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checksTheClone();

private:
    QTemporaryDir mDir;
    Reference mReference;
    QStringList mFiles;
};

void TestCloneWindow::initTestCase()
{
    setUp(mDir);
    QRandomGenerator random(5);
    QByteArray bases(mapLength, 'A');
    for (char &c : bases)
        c = "ACGT"[random.bounded(4)];
    // A CDS of 100 codons from 301: GGC at codon 20 (Gly), no stop inside.
    QByteArray cds = "ATG";
    while (cds.size() < 297) {
        QByteArray codon(3, 'A');
        for (char &c : codon)
            c = "ACGT"[random.bounded(4)];
        if (codon != "TAA" && codon != "TAG" && codon != "TGA")
            cds += codon;
    }
    cds += "TAA";
    cds.replace(57, 3, "GGC");
    bases.replace(300, 300, cds);
    QByteArray text = "LOCUS       pTest   2400 bp    DNA     circular\nFEATURES             "
                      "Location/Qualifiers\n     CDS             301..600\n"
                      "                     /gene=\"tst\"\nORIGIN\n";
    for (int i = 0; i < bases.size(); i += 60)
        text += QByteArray::number(i + 1).rightJustified(9) + ' ' + bases.mid(i, 60) + '\n';
    QString error;
    mReference = Reference::fromBytes(text + "//\n", QString(), QStringLiteral("map"), &error);
    QVERIFY2(!mReference.isNull(), qPrintable(error));

    // The clone: G>A at 358 (tst Gly20Ser), T inserted after 1500.
    QByteArray clone = bases;
    clone.insert(1500, 'T');
    QCOMPARE(clone.at(357), 'G');
    clone[357] = 'A';
    const QByteArray twice = clone + clone;
    for (int k = 0; k < 4; ++k) {
        QByteArray read = twice.mid(200 + 600 * k, 900);
        if (k % 2)
            read = IupacCode::reverseComplement(read);
        const QString path = mDir.filePath(QStringLiteral("read%1.scf").arg(k + 1));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ScfWriter::toBytes(traceOf(read)));
        mFiles << path;
    }
}

void TestCloneWindow::checksTheClone()
{
    MainWindow main;
    CloneWindow *window = main.openClone(mReference, mFiles);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->result().alignedReads(), 4);
    QVERIFY2(window->verdict().endsWith(QStringLiteral("2 differences, 1 in CDS tst: p.Gly20Ser")),
             qPrintable(window->verdict()));
    QTableWidget *table = window->table();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 6)->text(), QStringLiteral("tst: missense p.Gly20Ser"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("1,500"));

    // A click near the insertion selects it; a double click asks for the reads there.
    MapStrip *strip = window->strip();
    const auto xOf = [&](int position) {
        for (int x = 0; x < strip->width(); ++x) {
            if (strip->positionAt(x) >= position)
                return x;
        }
        return -1;
    };
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(xOf(1480), strip->height() / 2));
    QCOMPARE(table->currentRow(), 1);
    QSignalSpy requested(window, &CloneWindow::readsRequested);
    QTest::mouseDClick(strip, Qt::LeftButton, {}, QPoint(xOf(358), strip->height() / 2));
    QCOMPARE(requested.count(), 1);
    // 358 lies in the reads from 201 and, across the origin, from 2001 (clone 2001..2500).
    QCOMPARE(requested.first().first().toStringList(), (QStringList {mFiles.at(0), mFiles.at(3)}));

    // The strip as pictures: the red marks of the differences are in the PNG.
    QString error;
    const QString png = mDir.filePath(QStringLiteral("map.png"));
    QVERIFY2(window->exportStrip(png, &error), qPrintable(error));
    const QImage image(png);
    QVERIFY(!image.isNull());
    int red = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, image.height() - 5);
        if (c.red() > 180 && c.green() < 80)
            ++red;
    }
    QVERIFY(red >= 2);
    const QString svg = mDir.filePath(QStringLiteral("map.svg"));
    QVERIFY2(window->exportStrip(svg, &error), qPrintable(error));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<svg"));
}

QTEST_MAIN(TestCloneWindow)
#include "tst_clonewindow.moc"
