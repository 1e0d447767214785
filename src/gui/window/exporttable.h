#ifndef VELUTRA_EXPORTTABLE_H
#define VELUTRA_EXPORTTABLE_H

#include "glyphicons.h"

#include <QAction>
#include <QChar>
#include <QList>
#include <QMenu>
#include <QString>
#include <QVector>

/// One row of a window's table of exports: the forms its "Export" menu offers. The main
/// window's rows come from the view's exports (ViewExport), the pair window's from its own
/// forms; both menus and their save dialogs are made from the rows alike.
struct ExportRow
{
    QString format; ///< the key the form is chosen by ("PNG", "FASTA", ...)
    QString text; ///< the menu text, translated
    QChar glyph; ///< the icon font's glyph beside the text
    QString suffix; ///< the suffix of a file of the form, without the dot
    QString form; ///< the form's name in the save dialog's filter, translated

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
            QAction *action = menu->addAction(GlyphIcons::icon(row.glyph), row.text);
            action->setProperty("format", row.format);
            QObject::connect(action, &QAction::triggered, receiver, slot);
            actions << action;
        }
        return actions;
    }
};

#endif
