#include "paintparameters.h"
#include "tracepicture.h"
#include "viewtesthelpers.h"

#include <QtTest>

#include <memory>

using namespace ViewTest;

// What the picture shows of the work on a read: calls edited by hand stand out in the base
// band, and the position labels count from 1 when asked.
class TestEditingPaint : public QObject
{
    Q_OBJECT

private slots:
    void editedCallsStandOut_data();
    void editedCallsStandOut();
    void positionLabelsCountFromOne();

private:
    static QImage picture(const Trace &trace, float scale,
                          PaintParameters::Layers layers = PaintParameters().layers,
                          int firstBaseNumber = 0)
    {
        PaintParameters parameters =
            PaintParameters::picture(&trace, QSize(600, 200), scale, 0, layers);
        parameters.firstBaseNumber = firstBaseNumber;
        return TracePicture::image(parameters, &trace);
    }
};

namespace {

const QColor amber(0xFF, 0xE0, 0x8A);
const QColor red("#ff0000"); // T

// Base i's cell in the base band at the given scale, one pixel inside its grid lines.
QRect cellOf(int base, float scale)
{
    const int left = qRound(base * kSpacing * scale);
    const int right = qRound((base + 1) * kSpacing * scale);
    if (right - left <= 2)
        return QRect(QPoint(left, 1), QPoint(right, 23));
    return QRect(QPoint(left + 1, 1), QPoint(right - 1, 23));
}

} // namespace

void TestEditingPaint::editedCallsStandOut_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("letters");
    QTest::newRow("letters in their cells") << 3.0f << true;
    // At 0.1 the letters are slivers and left out; the tint still shows where the edits are.
    QTest::newRow("cells too narrow for letters") << 0.1f << false;
}

void TestEditingPaint::editedCallsStandOut()
{
    QFETCH(float, scale);
    QFETCH(bool, letters);
    std::unique_ptr<Trace> trace(makeTrace(cycle(40)));
    // Base 3 is a T from the file; base 5 (a C) becomes a T by hand.
    QVERIFY(trace->replaceCalls(5, "T"));
    const QImage image = picture(*trace, scale);

    QVERIFY(countNear(image, cellOf(5, scale), amber, 8) > 0);
    // Its neighbours stay grey (at 0.1 they share its boundary columns, so farther ones).
    for (int base : letters ? QVector<int> {3, 4, 6} : QVector<int> {2, 8})
        QCOMPARE(countNear(image, cellOf(base, scale), amber, 8), 0);
    if (letters) {
        // The same letter, bold and underlined: clearly more ink than the file's own T.
        const int plain = countNear(image, cellOf(3, scale), red, 60);
        const int edited = countNear(image, cellOf(5, scale), red, 60);
        QVERIFY(plain > 10);
        QVERIFY2(edited > plain * 13 / 10,
                 qPrintable(QStringLiteral("%1 against %2").arg(edited).arg(plain)));
    }

    // Without the layer (and without edits) the band is as it always was.
    const QImage plainBand =
        picture(*trace, scale,
                PaintParameters().layers & ~PaintParameters::Layers(PaintParameters::Edited));
    QCOMPARE(countNear(plainBand, cellOf(5, scale), amber, 8), 0);
    // An edit undone leaves no mark.
    const std::unique_ptr<Trace> file(makeTrace(cycle(40)));
    std::unique_ptr<Trace> undone(makeTrace(cycle(40)));
    QVERIFY(undone->replaceCalls(5, "T"));
    QVERIFY(undone->restoreCalls(5, file->calls(5, 1)));
    QCOMPARE(picture(*undone, scale), picture(*file, scale));
}

void TestEditingPaint::positionLabelsCountFromOne()
{
    std::unique_ptr<Trace> trace(makeTrace(cycle(25)));
    const QColor grey(0xa0, 0xa0, 0xa4);
    const auto labelled = [&](const QImage &image, int base) {
        const int x = qRound((base * kSpacing + 5) * 2.0);
        return countNear(image, QRect(x - 10, 62, 21, 14), grey, 40) > 0;
    };
    const QImage fromZero = picture(*trace, 2.0f);
    const QImage fromOne = picture(*trace, 2.0f, PaintParameters().layers, 1);
    for (int base : {0, 10, 20}) {
        QVERIFY(labelled(fromZero, base));
        QVERIFY(!labelled(fromOne, base));
    }
    // Counting from 1 the tenth base carries 10, the twentieth 20.
    for (int base : {9, 19}) {
        QVERIFY(labelled(fromOne, base));
        QVERIFY(!labelled(fromZero, base));
    }
    // "10" and "20" where the labels of the other numbering read "9" would be narrower: the
    // label over base 9 is two digits wide.
    const int x = qRound((9 * kSpacing + 5) * 2.0);
    QVERIFY(countNear(fromOne, QRect(x - 8, 62, 5, 14), grey, 40) > 0);
    QVERIFY(countNear(fromOne, QRect(x + 3, 62, 5, 14), grey, 40) > 0);
}

QTEST_MAIN(TestEditingPaint)
#include "tst_editingpaint.moc"
