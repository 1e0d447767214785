// Icons drawn from the icon font: registration, sizes and colours.

#include "glyphiconengine.h"
#include "glyphicons.h"
#include "viewtesthelpers.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QtTest>

#include <memory>

using namespace ViewTest;

// Draws icon glyphs and compares them pixel by pixel or by counting coloured pixels. The tests
// share two things that belong to the whole process: the fonts registered with GlyphIcons and the
// application palette. QtTest runs the slots in the order they are declared, so registration() has
// to stay ahead of the tests that draw, and running one of those alone finds no font.
class TestGlyphIcons : public QObject
{
    Q_OBJECT

private:
    static constexpr ushort kCopy = 0xf0c5;
    // The palette from before the first test, put back after each one so that colours do not leak
    // into the next.
    QPalette mPalette;

    // Brings the pixmap to one fixed format, because QImage compares formats as well as pixels.
    static QImage paintEngine(GlyphIconEngine &engine, const QSize &size,
                              QIcon::Mode mode = QIcon::Normal)
    {
        return engine.pixmap(size, mode, QIcon::Off)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }

    // Counts fully opaque pixels only. The smoothed edge of a glyph is partly transparent and
    // would blur the count.
    static int pixelsNear(const QImage &image, const QColor &colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255 && distance(pixel, colour) <= 10)
                    ++count;
            }
        return count;
    }

    // Active and Inactive get the same colour, so the outcome does not depend on whether a window
    // has the focus.
    static void setButtonText(const QColor &active, const QColor &disabled)
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, active);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, active);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
        QApplication::setPalette(palette);
    }

private slots:
    void initTestCase()
    {
        // Registers the resources by hand, which Qt needs when they are linked in from a static
        // library; the :/font paths below depend on it.
        Q_INIT_RESOURCE(resources);
        mPalette = QApplication::palette();
    }
    void cleanup() { QApplication::setPalette(mPalette); }

    // Runs first: nothing is registered yet.
    void withoutFontIconsAreNull()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("No font family installed")));
        QVERIFY(GlyphIcons::icon(QChar(kCopy)).isNull());
    }

    void registration()
    {
        // A font that cannot be loaded returns false and leaves the list of families as it was.
        QVERIFY(!GlyphIcons::addFont(QStringLiteral(":/font/missing.ttf")));
        QVERIFY(GlyphIcons::instance()->families().isEmpty());
        QVERIFY(GlyphIcons::addFont(QStringLiteral(":/font/fontawesome.ttf")));
        QCOMPARE(GlyphIcons::instance()->families(), QStringList {"FontAwesome"});
        QVERIFY(GlyphIcons::addFont(QStringLiteral(":/font/fontawesome.ttf")));
        // Adding the same font again succeeds and appends its family once more; the list is not
        // freed of duplicates.
        QCOMPARE(GlyphIcons::instance()->families(), (QStringList {"FontAwesome", "FontAwesome"}));
        QCOMPARE(GlyphIcons::instance(), GlyphIcons::instance());
        QVERIFY(!GlyphIcons::icon(QChar(kCopy)).isNull());
    }

    void pixelSizeIsFourFifthsOfTheHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("20 px gives 16") << 20 << 16;
        QTest::newRow("15 px gives 12") << 15 << 12;
        QTest::newRow("an exact product: 25 px gives 20") << 25 << 20;
        // 32 * 4 / 5 = 25.6 becomes 26; cutting off the fraction would give 25.
        QTest::newRow("25.6 rounds up: 32 px gives 26") << 32 << 26;
    }
    void pixelSizeIsFourFifthsOfTheHeight()
    {
        QFETCH(int, height);
        QFETCH(int, pixelSize);
        GlyphIconEngine engine;
        engine.setFontFamily(QStringLiteral("FontAwesome"));
        engine.setLetter(QChar(kCopy));
        engine.setBaseColor(Qt::black);
        // Wider than high, so the size must come from the height: for 30 by 20 the answer is 16,
        // where the width would give 24.
        const QSize size(height + 10, height);
        const QImage drawn = paintEngine(engine, size);

        // Draws the same glyph by hand. Font, pen, render hints and alignment must all match the
        // engine's, since the images are compared exactly.
        QImage expected(size, QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        QFont font(QStringLiteral("FontAwesome"));
        font.setPixelSize(pixelSize);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QString(QChar(kCopy)));
        painter.end();
        QImage empty(size, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        // Without this, two blank images would pass the comparison below.
        QVERIFY(drawn != empty);
        QCOMPARE(drawn, expected);
        // One pixel size more or less draws differently, so the comparison pins the size.
        QImage bigger(size, QImage::Format_ARGB32);
        bigger.fill(Qt::transparent);
        QPainter other(&bigger);
        font.setPixelSize(pixelSize + 1);
        other.setFont(font);
        other.setPen(Qt::black);
        other.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        other.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QString(QChar(kCopy)));
        other.end();
        QVERIFY(drawn != bigger);
    }

    // One icon is kept through both palette changes: the colour has to be looked up when drawing,
    // not when the icon is made.
    void colourFollowsThePalette()
    {
        const QIcon icon = GlyphIcons::icon(QChar(kCopy));
        setButtonText(QColor(200, 0, 0), QColor(0, 0, 200));
        QImage image = icon.pixmap(QSize(32, 32)).toImage();
        QVERIFY(pixelsNear(image, QColor(200, 0, 0)) > 20);
        QCOMPARE(pixelsNear(image, QColor(0, 0, 200)), 0);
        image = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
        QVERIFY(pixelsNear(image, QColor(0, 0, 200)) > 20);

        setButtonText(QColor(0, 150, 0), QColor(0, 0, 200));
        // A pixmap cached under the old palette would still be red here.
        image = icon.pixmap(QSize(32, 32)).toImage();
        QVERIFY(pixelsNear(image, QColor(0, 150, 0)) > 20);
    }

    // The colour given to icon() holds for Normal and Active. Selected takes the palette's active
    // button text and Disabled the disabled one.
    void fixedColourGivesWayToSelectedAndDisabled()
    {
        setButtonText(QColor(200, 0, 0), QColor(0, 0, 200));
        const QIcon icon = GlyphIcons::icon(QChar(kCopy), QColor(0, 150, 0));
        QVERIFY(pixelsNear(icon.pixmap(QSize(32, 32)).toImage(), QColor(0, 150, 0)) > 20);
        QVERIFY(pixelsNear(icon.pixmap(QSize(32, 32), QIcon::Active).toImage(), QColor(0, 150, 0)) >
                20);
        QVERIFY(pixelsNear(icon.pixmap(QSize(32, 32), QIcon::Selected).toImage(),
                           QColor(200, 0, 0)) > 20);
        QVERIFY(pixelsNear(icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage(),
                           QColor(0, 0, 200)) > 20);
    }

    void cloneDrawsTheSameGlyph()
    {
        GlyphIconEngine engine;
        engine.setFontFamily(QStringLiteral("FontAwesome"));
        engine.setLetter(QChar(0xf0c4));
        engine.setBaseColor(QColor(10, 20, 30));
        std::unique_ptr<QIconEngine> copy(engine.clone());
        // clone() returns the base type; the cast gives null if the copy is some other engine.
        auto *glyph = dynamic_cast<GlyphIconEngine *>(copy.get());
        QVERIFY(glyph);
        QCOMPARE(glyph->fontFamily(), engine.fontFamily());
        QCOMPARE(glyph->letter(), engine.letter());
        QCOMPARE(glyph->baseColor(), engine.baseColor());
        QCOMPARE(paintEngine(*glyph, QSize(24, 24)), paintEngine(engine, QSize(24, 24)));
        // A detached icon still draws.
        QIcon icon = GlyphIcons::icon(QChar(0xf0c4));
        // Both icons share one engine until one of them is changed.
        QIcon other = icon;
        other.addPixmap(QPixmap(4, 4)); // detaches, cloning the engine
        QVERIFY(!other.pixmap(QSize(24, 24)).isNull());
    }
};

// Fonts, pixmaps and the palette need a full QApplication.
QTEST_MAIN(TestGlyphIcons)
#include "tst_glyphicons.moc"
