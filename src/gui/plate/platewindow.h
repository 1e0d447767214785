#ifndef VELUTRA_PLATEWINDOW_H
#define VELUTRA_PLATEWINDOW_H

#include "platewell.h"

#include <QJsonObject>
#include <QMainWindow>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <thread>

class PlateMapWidget;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

/// A plate at a glance: the map of its wells coloured by a measure, the report's figures of
/// every read in a table beside it, and each read opened in a window of its own by a double
/// click. The reads are read on a thread of their own, the map and the table filling as they
/// come, with a progress bar and a Cancel button in the status bar.
class PlateWindow : public QMainWindow
{
    Q_OBJECT
public:
    /// Reads the trace files named, folders standing for the trace files directly inside them
    /// (sorted by name, chosen by their first bytes).
    explicit PlateWindow(const QStringList &names, QWidget *parent = nullptr);
    ~PlateWindow() override;

    PlateMapWidget *map() const { return mMap; }
    QTableWidget *table() const { return mTable; }
    /// The reads that have come so far.
    int readCount() const { return mFiles.size(); }
    QString fileOf(int index) const { return mFiles.value(index); }
    bool isLoading() const { return mLoading; }

public slots:
    /// Stops reading; the reads that came stay.
    void cancel();
    /// Opens read index in a window of its own.
    void openRead(int index);

signals:
    /// Every read was read, or reading was cancelled.
    void loadingFinished();

private:
    void addRead(const QString &file, const PlateWell &well, const QJsonObject &row);
    void setProgress(int done, int total);
    void finishLoading();

    PlateMapWidget *mMap = nullptr;
    QTableWidget *mTable = nullptr;
    QComboBox *mMeasure = nullptr;
    QProgressBar *mProgress = nullptr;
    QPushButton *mCancel = nullptr;
    QLabel *mStatus = nullptr;
    QStringList mFiles;
    bool mLoading = true;
    std::atomic<bool> mCancelled {false};
    std::thread mLoader;
};

#endif
