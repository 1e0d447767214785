/*
 * Loads font files into Qt's font database and makes icons that draw one glyph from them. The
 * family names gather, in the order added, in one shared instance created on first use. icon()
 * reads that list, so a font has to be added before an icon is asked for.
 */
#include "glyphicons.h"

#include "glyphiconengine.h"
#include "logcategories.h"

#include <QDebug>
#include <QFontDatabase>

GlyphIcons *GlyphIcons::mInstance = nullptr;

GlyphIcons *GlyphIcons::instance()
{
    if (!mInstance)
        mInstance = new GlyphIcons(nullptr);
    return mInstance;
}

GlyphIcons::GlyphIcons(QObject *parent)
    : QObject(parent)
{ }

bool GlyphIcons::addFont(const QString &filename)
{
    qCDebug(lcView) << "add font";
    const int id = QFontDatabase::addApplicationFont(filename);
    if (id == -1) {
        qCDebug(lcView) << "Cannot load font";
        return false;
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A font file without a family name cannot be asked for by name: nothing to record.
    if (families.isEmpty()) {
        qCDebug(lcView) << "Cannot load font";
        return false;
    }
    // Only the first family of a file is recorded; loading the same file twice lists its name
    // twice.
    instance()->addFamily(families.first());
    return true;
}

void GlyphIcons::addFamily(const QString &family)
{
    mFamilies.append(family);
}

const QStringList &GlyphIcons::families() const
{
    return mFamilies;
}

QIcon GlyphIcons::icon(const QChar &letter, const QColor &baseColor, const QString &family)
{
    const QStringList &known = instance()->families();
    if (known.isEmpty()) {
        qWarning() << "static QIcon GlyphIcons::icon(const QChar&, const QColor&, const QString&)"
                   << "No font family installed";
        return QIcon();
    }
    auto *engine = new GlyphIconEngine;
    // The family recorded first is the default; a family given by name is not looked up in the
    // list.
    engine->setFontFamily(family.isEmpty() ? known.first() : family);
    engine->setLetter(letter);
    engine->setBaseColor(baseColor);
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(engine);
}
