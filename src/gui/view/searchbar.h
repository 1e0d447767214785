#ifndef VELUTRA_SEARCHBAR_H
#define VELUTRA_SEARCHBAR_H

#include <QString>
#include <QToolBar>

class QAction;
class QLineEdit;

/// The tool bar in which the user types a search pattern and steps through its matches.
/// It only forwards the text and the commands; the trace view does the searching.
class SearchBar : public QToolBar
{
    Q_OBJECT
public:
    explicit SearchBar(QWidget *parent = nullptr);

    /// A new parentless action (owned by the caller) whose trigger toggles the bar.
    QAction *createSearchAction(const QString &text);
    /// The line edit's current text.
    QString text() const;
    /// The line edit holding the pattern.
    QLineEdit *lineEdit() const { return mLineEdit; }
    /// The checkable switch "IUPAC codes", off at start.
    QAction *iupacAction() const { return mIupacAction; }
    /// The checkable switch "Both strands", off at start.
    QAction *bothStrandsAction() const { return mBothStrandsAction; }

public slots:
    /// Shows the bar and focuses the pattern when hidden, dismisses it when shown.
    void activate();
    /// Colours the pattern red when count is 0 and the pattern is not empty, normal otherwise.
    void setMatchCount(int count);
    /// Hides the bar (keeping its pattern) and emits dismissed; Escape and the close button.
    void dismiss();

signals:
    void nextPressed();
    void previousPressed();
    void textChanged(const QString &text);
    /// The user closed the bar (Escape, the close button or the search action); the keyboard
    /// focus should go back to what was searched.
    void dismissed();
    /// The "IUPAC codes" switch was turned on or off.
    void iupacToggled(bool on);
    /// The "Both strands" switch was turned on or off.
    void bothStrandsToggled(bool on);

protected:
    /// Escape dismisses the bar.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *mLineEdit = nullptr;
    QAction *mSearchAction = nullptr;
    QAction *mIupacAction = nullptr;
    QAction *mBothStrandsAction = nullptr;
};

#endif
