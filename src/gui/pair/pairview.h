#ifndef VELUTRA_PAIRVIEW_H
#define VELUTRA_PAIRVIEW_H

#include "pairbands.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QVector>

#include <vector>

struct Consensus;
class QPainter;
class Trace;

/// The reads of one amplicon stacked under their consensus, column by column of their
/// alignment: the consensus band on top (its letters, positions and quality), then one band per
/// read (its letters, base numbers, curves and quality profile, a reverse read
/// reverse-complemented). Where a read has a gap its band is empty: the curves stop and resume.
/// Conflicts are marked over their columns, a user's letter in another colour; one column can
/// be selected.
///
/// Each band is drawn by the trace painter's own layer routines, over traces laid out on the
/// columns (PairBands). Keys: Left, Right, Home, End move the selection; a letter (an IUPAC
/// code) asks to set the consensus letter of the selected column, '-' or Delete to drop it,
/// Backspace to give it back to the reads. Control with the wheel zooms.
class PairView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr float defaultXFactor = 1.6f; ///< pixels per sample: 16 per column
    static constexpr float minXFactor = 0.2f;
    static constexpr float maxXFactor = 4.0f;
    /// Heights in pixels: the consensus band, and the header line of each read's band.
    static constexpr int consensusHeight = 96;
    static constexpr int headerHeight = 18;
    /// A read left out of the consensus gets a band of this height, telling why.
    static constexpr int leftOutHeight = 24;

    explicit PairView(QWidget *parent = nullptr);
    ~PairView() override;

    /// Shows consensus with the traces of its reads as read from their files (in the order of
    /// its reads); neither is owned, both must outlive the view or be replaced. Null clears.
    void setAmplicon(const Consensus *consensus, const QVector<const Trace *> &traces);
    /// Builds the consensus band again after the consensus's letters changed.
    void consensusChanged();
    const Consensus *consensus() const { return mConsensus; }

    /// The selected column; -1 for none.
    int selectedColumn() const { return mSelected; }
    /// Selects a column (clamped to the columns; -1 clears) and scrolls it into view.
    void selectColumn(int column);
    /// Selects the next (previous) conflict after (before) the selected column; false when there
    /// is none, the selection then unchanged.
    bool nextConflict();
    bool previousConflict();

    /// What the reads' base numbers count from, 0 or 1 (the main window's "Count bases from 1");
    /// their labels, the headers' ranges and the status bar follow it. The consensus counts
    /// from 1 whatever it is.
    int firstBaseNumber() const { return mFirstBaseNumber; }
    void setFirstBaseNumber(int number);
    /// The header line of read's band: its name, strand, identity and the range of bases kept,
    /// numbered as its labels number them.
    QString readHeader(int read) const;

    float xFactor() const { return mXFactor; }
    /// Pixels per sample, clamped to minXFactor..maxXFactor; keeps the selected column (or the
    /// middle) in place.
    void setXFactor(float factor);
    /// The sample at the left edge.
    int scrollX() const;
    /// The column under viewport x; -1 outside the columns.
    int columnAt(int x) const;
    /// The viewport's x range of a column: left edge and width.
    QRect columnRect(int column) const;

    /// Paints the view of size pixels with scrollX at the left edge into painter (the viewport,
    /// an image or an SVG file).
    void paint(QPainter *painter, const QSize &size, int scrollX) const;
    /// The picture of the viewport as it is shown.
    QImage picture() const;

signals:
    void columnSelected(int column);
    /// The user typed a letter over the selected column: an IUPAC code (upper case), '-' to drop
    /// the column, 0 to give it back to the reads.
    void overrideRequested(int column, char letter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Layout
    {
        QRect consensus;
        QVector<QRect> reads; ///< one per read, in the order of reads
    };
    Layout layoutOf(const QSize &size) const;
    void paintBand(QPainter *painter, const PairBands::Band &band, const QRect &rect,
                   const QSize &size, int scrollX, bool isConsensus) const;
    void paintHeader(QPainter *painter, int read, const QRect &rect) const;
    void paintMarks(QPainter *painter, const Layout &layout, const QSize &size, int scrollX) const;
    void updateScrollBar();
    int columnCount() const;

    const Consensus *mConsensus = nullptr;
    QVector<const Trace *> mTraces;
    PairBands::Band mConsensusBand;
    std::vector<PairBands::Band> mReadBands;
    float mXFactor = defaultXFactor;
    int mSelected = -1;
    int mFirstBaseNumber = 0;
};

#endif
