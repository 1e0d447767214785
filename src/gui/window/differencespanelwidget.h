#ifndef VELUTRA_DIFFERENCESPANELWIDGET_H
#define VELUTRA_DIFFERENCESPANELWIDGET_H

#include "abstractpanelwidget.h"

class QLabel;
class QPushButton;
class QTableWidget;
class ReferenceController;

/// The "Differences" panel: how the read shown differs from the window's reference, one row per
/// difference (reference position, reference and read letters, read base numbered as the view
/// numbers bases, quality, kind), with
/// a line on the alignment above and a button that saves the rows as a tab-separated table.
/// Selecting a row selects its bases in the view.
class DifferencesPanelWidget : public AbstractPanelWidget
{
    Q_OBJECT
public:
    /// A panel showing the alignments of controller.
    explicit DifferencesPanelWidget(ReferenceController *controller, QWidget *parent = nullptr);

    /// The table: one row per difference, in the order of the reference.
    QTableWidget *table() const { return mTable; }
    /// The line above the table: the reference, the strand, the stretch and the identity, or
    /// why there is nothing to show.
    QString summary() const;
    /// The "Save as TSV..." button.
    QPushButton *saveButton() const { return mSave; }

    /// Asks for a file name and writes the differences there (whole or not at all); false when
    /// cancelled or when the file cannot be written (said in a message box).
    bool saveDifferences();

    /// Nothing to do on a new trace: the controller's next alignment refills the panel.
    void load() override;

public slots:
    /// Fills the panel from the controller's alignment, read bases numbered as the view
    /// numbers them (from 0 or from 1).
    void refill();

private slots:
    void showDifference(int index);

private:
    ReferenceController *mController;
    QLabel *mSummary = nullptr;
    QTableWidget *mTable = nullptr;
    QPushButton *mSave = nullptr;
    bool mFilling = false;
};

#endif
