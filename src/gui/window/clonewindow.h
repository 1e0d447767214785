#ifndef VELUTRA_CLONEWINDOW_H
#define VELUTRA_CLONEWINDOW_H

#include "cloneverifier.h"

#include <QMainWindow>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTableWidget;

/// The whole reference of a clone check in one strip: the features (bars with their labels
/// and an arrow head on their strand), the reference line, each read as an arrow along the
/// stretch it covers, the coverage (reads and, darker, reads at Q ≥ 20) and the differences
/// as red marks.
class MapStrip : public QWidget
{
    Q_OBJECT

public:
    explicit MapStrip(QWidget *parent = nullptr);

    void setResult(const CloneVerifier::Result *result);
    /// The 1-based reference position under pixel column x; 0 outside the map.
    int positionAt(int x) const;
    /// Draws the strip into a picture of size.
    void drawStrip(QPainter *painter, const QSize &size) const;
    QSize sizeHint() const override { return QSize(900, 170); }

signals:
    /// The map was clicked at a reference position (1-based).
    void clicked(int position);
    /// The map was double-clicked there.
    void doubleClicked(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const CloneVerifier::Result *mResult = nullptr;
};

/// "Verify clone...": reads checked against a map (CloneVerifier), shown as the map strip,
/// the verdict and the differences with their reads and consequences. A click on the strip
/// selects the nearest difference; a double click asks for the reads covering that place to be
/// opened stacked (readsRequested).
class CloneWindow : public QMainWindow
{
    Q_OBJECT

public:
    /// Checks the reads of files (those that can be read) against reference.
    CloneWindow(const Reference &reference, const QStringList &files, QWidget *parent = nullptr);

    const CloneVerifier::Result &result() const { return mResult; }
    MapStrip *strip() const { return mStrip; }
    QTableWidget *table() const { return mTable; }
    QString verdict() const;
    /// Writes the strip as PNG or SVG (by the suffix of path); false after a failure.
    bool exportStrip(const QString &path, QString *error) const;
    /// The files of the reads that cover the 1-based position.
    QStringList readsAt(int position) const;

signals:
    void readsRequested(const QStringList &files);

private:
    void selectNearest(int position);

    CloneVerifier::Result mResult;
    QStringList mFiles; ///< one per read of the result
    MapStrip *mStrip = nullptr;
    QLabel *mVerdict = nullptr;
    QTableWidget *mTable = nullptr;
};

#endif
