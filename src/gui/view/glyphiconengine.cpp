#include "glyphiconengine.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <cmath>

GlyphIconEngine::GlyphIconEngine() = default;

GlyphIconEngine::~GlyphIconEngine() = default;

void GlyphIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                            QIcon::State state)
{
    Q_UNUSED(state)
    QFont font(mFontFamily);
    // std::lround rounds an exact half away from zero, which for a height is upward.
    const int pixelSize = static_cast<int>(std::lround(rect.height() * 0.8));
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);

    // Asked for at paint time, so the glyph follows a change of style or palette.
    const QPalette palette = QApplication::palette("QWidget");
    QColor color =
        mBaseColor.isValid() ? mBaseColor : palette.color(QPalette::Active, QPalette::ButtonText);
    if (mode == QIcon::Disabled)
        color = palette.color(QPalette::Disabled, QPalette::ButtonText);
    else if (mode == QIcon::Selected)
        color = palette.color(QPalette::Active, QPalette::ButtonText);

    painter->save();
    painter->setPen(QPen(color));
    painter->setFont(font);
    // HighQualityAntialiasing is deprecated (a no-op since Qt 5.14); these are its effect.
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter->drawText(rect, Qt::AlignCenter, QString(mLetter));
    painter->restore();
}

QPixmap GlyphIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine *GlyphIconEngine::clone() const
{
    auto *copy = new GlyphIconEngine;
    copy->setFontFamily(mFontFamily);
    copy->setLetter(mLetter);
    copy->setBaseColor(mBaseColor);
    return copy;
}

void GlyphIconEngine::setFontFamily(const QString &family)
{
    mFontFamily = family;
}

void GlyphIconEngine::setLetter(const QChar &letter)
{
    mLetter = letter;
}

void GlyphIconEngine::setBaseColor(const QColor &color)
{
    mBaseColor = color;
}
