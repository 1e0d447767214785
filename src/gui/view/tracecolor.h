#ifndef VELUTRA_TRACECOLOR_H
#define VELUTRA_TRACECOLOR_H

#include <QChar>
#include <QColor>
#include <QHash>

/// The colours of base letters, shared by the trace view and the sequence panel.
class TraceColor
{
public:
    /// Upper-case base letter (A, C, G, T and the IUPAC codes) to its colour; read-only.
    static const QHash<QChar, QColor> colorsHash;

    /// The colour of a base letter; black for a letter that is not in colorsHash.
    static QColor color(const QChar &letter);
    /// The background of a call edited by hand, in the base band and the sequence panel.
    static QColor editedBackground() { return QColor(0xFF, 0xE0, 0x8A); }
};

#endif
