#ifndef VELUTRA_READSHEET_H
#define VELUTRA_READSHEET_H

#include "paintparameters.h"

#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class Trace;
class TraceView;

/// The whole read laid out on pages for printing and PDF: rows as wide as the page, one under
/// the other, as many as fit a page, each row drawn as the view draws the read (bands, curves,
/// quality, the view's scale and switches), each page headed by the read's name and its number.
///
/// Lengths are in the view's pixels (1/96 inch): a page of A4 with its margins is about 718 by
/// 1047 of them.
class ReadSheet
{
public:
    /// One row: the bases it holds and the samples under them.
    struct Row
    {
        int firstBase = 0;
        int bases = 0;
        int firstSample = 0; ///< the first base's left boundary
        int samples = 0; ///< up to the last base's right boundary
    };

    /// Height of a row and the space under it.
    static constexpr int rowHeight = 230;
    static constexpr int rowGap = 14;
    /// Height of the heading line at the top of each page.
    static constexpr int headingHeight = 24;

    /// Takes the view's read and how it draws it (scale, amplitude, switches, numbering, the
    /// reference band); the read and the view's reference track must outlive the sheet. title
    /// heads every page.
    ReadSheet(const TraceView &view, const QString &title);

    /// The read in rows of at most samplesPerRow samples, each ending at a base boundary, every
    /// base in exactly one row and in order (a base wider than a row gets a row of its own).
    /// Empty without bases or boundaries.
    static QVector<Row> rows(const Trace &trace, double samplesPerRow);

    /// The rows for a page pageWidth wide.
    QVector<Row> rows(double pageWidth) const;
    /// How many rows a page page.height() high holds; at least 1.
    static int rowsPerPage(double pageHeight);
    /// The number of pages of size page (view pixels); 0 without a valid read.
    int pageCount(const QSizeF &page) const;
    /// Paints page index (from 0) of size page into painter, whose user space is view pixels
    /// with the page's top left corner at the origin.
    void paintPage(QPainter *painter, const QSizeF &page, int index) const;
    /// Paints every page into device, a new page for each after the first; false when the
    /// device cannot be painted on or there is no valid read.
    bool print(QPagedPaintDevice *device) const;
    /// Called before each page is painted with the page's index and the number of pages;
    /// returns false to stop.
    using PageProgress = std::function<bool(int page, int pages)>;
    /// print() that tells progress before each page; false also when progress stopped it.
    bool print(QPagedPaintDevice *device, const PageProgress &progress) const;

private:
    /// Paints row (the last of the read when lastRow) at the painter's origin, a page
    /// pageWidth wide.
    void paintRow(QPainter *painter, const Row &row, double pageWidth, bool lastRow) const;
    /// The highest signal of any channel under row's samples.
    int tallestSignal(const Row &row) const;

    const Trace *mTrace = nullptr;
    QString mTitle;
    PaintParameters mParameters; // everything but the rectangle and the scroll of a row
    bool mFit = false;
    float mViewYFactor = 0.1f;
    int mViewCurveHeight = 0;
};

#endif
