#ifndef VELUTRA_ALLELESPANELWIDGET_H
#define VELUTRA_ALLELESPANELWIDGET_H

#include "abstractpanelwidget.h"
#include "alleleseparator.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

/// The "Alleles" panel: the two alleles of a heterozygous insertion or deletion that "Separate
/// alleles" found in the read shown, the indel in words and the score, each allele with a
/// button that copies its letters.
class AllelesPanelWidget : public AbstractPanelWidget
{
    Q_OBJECT
public:
    explicit AllelesPanelWidget(QWidget *parent = nullptr);

    /// Shows result, found in the read shown.
    void setResult(const AlleleSeparator::Result &result);
    /// Whether a result is shown (none after a new or changed read).
    bool hasResult() const { return mHasResult; }
    /// The line above the alleles: the indel and the score, what was not found, or what to do.
    QString summary() const;
    /// The letters shown for allele 1 and allele 2; empty without a result.
    QString allele1() const;
    QString allele2() const;
    /// The buttons that copy allele 1 and allele 2 to the clipboard.
    QPushButton *copy1Button() const { return mCopy1; }
    QPushButton *copy2Button() const { return mCopy2; }

    /// A new read: the result shown belongs to the one before and goes.
    void load() override;

public slots:
    /// Forgets the result (the read changed) and says how to get one.
    void clear();

private:
    QLabel *mSummary = nullptr;
    QPlainTextEdit *mAllele1 = nullptr;
    QPlainTextEdit *mAllele2 = nullptr;
    QPushButton *mCopy1 = nullptr;
    QPushButton *mCopy2 = nullptr;
    bool mHasResult = false;
};

#endif
