#ifndef VELUTRA_GLYPHICONENGINE_H
#define VELUTRA_GLYPHICONENGINE_H

#include <QChar>
#include <QColor>
#include <QIconEngine>
#include <QString>

/// Paints one glyph of an icon font, in a fixed colour or in the palette's.
class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine();
    ~GlyphIconEngine() override;

    /// Draws the glyph centred in rect with a pixel size of 0.8 x the rect's height.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    /// The glyph rendered into a new transparent pixmap of size (in pixels).
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    /// A new engine drawing the same glyph in the same family and colour; owned by the caller.
    QIconEngine *clone() const override;

    /// The family the glyph is drawn with.
    void setFontFamily(const QString &family);
    /// The glyph's code point.
    void setLetter(const QChar &letter);
    /// The glyph's colour; an invalid colour lets the palette decide.
    void setBaseColor(const QColor &color);

    QString fontFamily() const { return mFontFamily; }
    QChar letter() const { return mLetter; }
    QColor baseColor() const { return mBaseColor; }

private:
    QString mFontFamily;
    QChar mLetter;
    QColor mBaseColor;
};

#endif
