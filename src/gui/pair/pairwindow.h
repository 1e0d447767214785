#ifndef VELUTRA_PAIRWINDOW_H
#define VELUTRA_PAIRWINDOW_H

#include "consensus.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

struct ExportRow;
class PairView;
class QUndoStack;
class Trace;

/// A window of its own for the reads of one amplicon: their consensus over the reads stacked
/// column by column (PairView), the conflicts to step through, the user's letters with undo,
/// and the exports of the consensus, its conflicts and the picture.
class PairWindow : public QMainWindow
{
    Q_OBJECT
public:
    /// The amplicon called name, of the reads of files (their traces in the same order, which is
    /// the order in which they are laid together: the first read gives the consensus its
    /// strand). The window owns the traces.
    PairWindow(const QString &name, const QStringList &files,
               std::vector<std::unique_ptr<Trace>> traces, QWidget *parent = nullptr);
    ~PairWindow() override;

    PairView *view() const { return mView; }
    const Consensus &consensus() const { return mConsensus; }
    QUndoStack *undoStack() const { return mUndoStack; }
    QString name() const { return mName; }

    /// Writes the form named by format to file: "FASTA" or "FASTQ" (the consensus, named after
    /// the amplicon), "CONFLICTS" (the conflicts as TSV), "PNG" or "SVG" (the view as shown).
    /// False for an unknown form or a file that cannot be written, which is then left as it
    /// was.
    bool exportTo(const QString &format, const QString &file) const;
    /// Numbers the reads' bases from 0 or 1 in the view and the status bar (see PairView).
    void setFirstBaseNumber(int number);
    /// Sets the user's letter of a column and shows it (the undo stack's commands call it).
    void applyOverride(int column, char letter);

public slots:
    /// Pushes the user's letter for a column as an undoable step (nothing when it changes
    /// nothing).
    void requestOverride(int column, char letter);
    /// Asks for a file and exports the form named by the sending action's "format" property.
    void exportFile();
    /// Select the next (previous) conflict, or say in the status bar that there is none.
    void nextConflict();
    void previousConflict();

protected:
    bool event(QEvent *event) override;
    /// Asks before letters typed over the consensus are lost: Save (as FASTA), Discard or
    /// Cancel.
    void closeEvent(QCloseEvent *event) override;

private:
    void setupMenus();
    /// Asks for a file and exports the form named format ("FASTA", ...); false when the dialog
    /// was cancelled or the file could not be written.
    bool exportForm(const QString &format);
    /// The entries of the "Export" menu: the window's offers of the shared export forms.
    QVector<ExportRow> exportRows() const;
    /// The status bar's words for a column, or the amplicon's summary for none.
    void showColumn(int column);
    QString summary() const;

    QString mName;
    QStringList mFiles;
    std::vector<std::unique_ptr<Trace>> mTraces;
    Consensus mConsensus;
    PairView *mView = nullptr;
    QUndoStack *mUndoStack = nullptr;
};

#endif
