#ifndef VELUTRA_EXPORTTABLE_H
#define VELUTRA_EXPORTTABLE_H

#include "glyphicons.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>
#include <QVector>

#include <functional>

class QWidget;

/// One form in which a window writes what it shows, the same in every window: its key, the
/// suffix of its files, its name in the save dialog's filter and the glyph of its menu entries.
/// Adding a form is one row of the table in exporttable.cpp.
struct ExportForm
{
    const char *format; ///< "PNG", "SVG", "PDF", "TSV", "FASTA", "FASTQ"
    const char *suffix; ///< without the dot
    const char *filter; ///< untranslated; translated in the context ExportForm
    char16_t glyph; ///< the icon font's code point

    /// The form's name in the save dialog's filter, translated.
    QString filterName() const;
    /// The form of a key; null for an unknown one.
    static const ExportForm *find(const char *format);
};

/// What a window says of one entry of its export menu: the entry's key (its action's "format"
/// property), the form it writes and its menu text, untranslated.
struct ExportOffer
{
    const char *format;
    const char *form;
    const char *text;
};

/// One entry of a window's export menu, made from the window's offer: the menus, the save
/// dialog and the writing go the same way in every window.
struct ExportRow
{
    /// Writes the entry's key to file; false when the file could not be written.
    using Writer = std::function<bool(const QString &format, const QString &file)>;

    QString format; ///< the entry's key ("DNA")
    QString text; ///< the menu text, translated
    const ExportForm *form = nullptr;
    Writer writer;

    /// Writes the row to file through the window's writer.
    bool write(const QString &file) const { return writer && writer(format, file); }
    /// Asks for the file to write the row's form in (SaveDialogs::askSaveFile); empty when
    /// cancelled.
    QString askFile(QWidget *parent, const QString &caption, const QString &folder,
                    const QString &baseName) const;

    /// The rows of a window's offers, their texts translated in the window's context, each
    /// written by writer.
    static QVector<ExportRow> rowsOf(const ExportOffer *offers, int count, const char *context,
                                     const Writer &writer);
    template<int N>
    static QVector<ExportRow> rowsOf(const ExportOffer (&offers)[N], const char *context,
                                     const Writer &writer)
    {
        return rowsOf(offers, N, context, writer);
    }

    /// The row of format in rows; null for an unknown key.
    static const ExportRow *find(const QVector<ExportRow> &rows, const QString &format)
    {
        for (const ExportRow &row : rows) {
            if (row.format == format)
                return &row;
        }
        return nullptr;
    }

    /// Adds one entry for each row to menu, its key in the entry's "format" property, each
    /// triggering slot of receiver (which reads the key from its sender); the entries in order.
    template<typename Receiver>
    static QList<QAction *> addActions(QMenu *menu, const QVector<ExportRow> &rows,
                                       Receiver *receiver, void (Receiver::*slot)())
    {
        QList<QAction *> actions;
        for (const ExportRow &row : rows) {
            QAction *action = menu->addAction(GlyphIcons::icon(QChar(row.form->glyph)), row.text);
            action->setProperty("format", row.format);
            QObject::connect(action, &QAction::triggered, receiver, slot);
            actions << action;
        }
        return actions;
    }
};

#endif
