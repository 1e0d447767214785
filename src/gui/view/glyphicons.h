#ifndef VELUTRA_GLYPHICONS_H
#define VELUTRA_GLYPHICONS_H

#include <QChar>
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

/// Process-wide registry of icon-font families that turns glyph code points into icons.
class GlyphIcons : public QObject
{
    Q_OBJECT
public:
    /// The single instance, created on the first call and never destroyed.
    static GlyphIcons *instance();

    explicit GlyphIcons(QObject *parent = nullptr);

    /// Registers a font file and records its first family; false when it cannot be registered.
    static bool addFont(const QString &filename);
    /// Appends a family name; a family added twice is listed twice.
    void addFamily(const QString &family);
    /// Registered family names, in order of registration.
    const QStringList &families() const;

    /// An icon drawing letter in family (the first registered one when empty) and in baseColor
    /// (the palette's button-text colour when invalid); a null icon when no family is registered.
    static QIcon icon(const QChar &letter, const QColor &baseColor = QColor(),
                      const QString &family = QString());

private:
    QStringList mFamilies;
    static GlyphIcons *mInstance;
};

#endif
