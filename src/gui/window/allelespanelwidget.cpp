/*
 * Shows two alleles as text with a copy button each, and switches between a hint and a result.
 * setResult() fills the panel; clear() empties it and disables the buttons. The base class calls
 * load() whenever the view, the trace or the read changes, and load() is just clear(), so a result
 * has to be set after the read it belongs to.
 */
#include "allelespanelwidget.h"

#include "allelewriter.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int visibleLines = 4;

} // namespace

AllelesPanelWidget::AllelesPanelWidget(QWidget *parent)
    : AbstractPanelWidget(parent)
{
    setWindowTitle(tr("Alleles"));
    auto *content = new QWidget(this);
    auto *layout = new QGridLayout(content);
    mSummary = new QLabel(content);
    mSummary->setWordWrap(true);
    mSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(mSummary, 0, 0, 1, 2);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Adds two grid rows from row on: name and button, then the text across both columns. Allele 1
    // takes rows 1 and 2, allele 2 rows 3 and 4.
    const auto addAllele = [&](int row, const QString &name, QPlainTextEdit **text,
                               QPushButton **button) {
        layout->addWidget(new QLabel(name, content), row, 0);
        *button = new QPushButton(tr("Copy"), content);
        (*button)->setToolTip(tr("Copy %1 to the clipboard").arg(name.toLower()));
        layout->addWidget(*button, row, 1, Qt::AlignRight);
        *text = new QPlainTextEdit(content);
        (*text)->setReadOnly(true);
        (*text)->setFont(fixed);
        (*text)->setWordWrapMode(QTextOption::WrapAnywhere);
        // A few lines each: the panel stands under the trace, which must keep its room.
        (*text)->setMaximumHeight(visibleLines * QFontMetrics(fixed).lineSpacing() +
                                  2 * (*text)->frameWidth() + 8);
        layout->addWidget(*text, row + 1, 0, 1, 2);
        // The click handler outlives this constructor, so it copies the widget pointer instead of
        // referring to text, which is gone by then.
        QPlainTextEdit *shown = *text;
        connect(*button, &QPushButton::clicked, this,
                [shown] { QApplication::clipboard()->setText(shown->toPlainText()); });
    };
    addAllele(1, tr("Allele 1"), &mAllele1, &mCopy1);
    addAllele(3, tr("Allele 2"), &mAllele2, &mCopy2);
    setCentralWidget(content);
    // Needs the label, both text fields and both buttons, so it comes after they are made.
    clear();
}

void AllelesPanelWidget::setResult(const AlleleSeparator::Result &result)
{
    mHasResult = true;
    // The letters and copy buttons below are set either way, found or not. The score gets two
    // decimals: 0.456 is shown as 0.46.
    mSummary->setText(result.found ? QString::fromLatin1(AlleleWriter::description(result))
                                   : tr("No heterozygous insertion or deletion found: the mixed "
                                        "bases of this read follow no shift (best score %1)")
                                         .arg(result.score, 0, 'f', 2));
    mAllele1->setPlainText(QString::fromLatin1(result.allele1));
    mAllele2->setPlainText(QString::fromLatin1(result.allele2));
    mCopy1->setEnabled(true);
    mCopy2->setEnabled(true);
}

QString AllelesPanelWidget::summary() const
{
    return mSummary->text();
}

QString AllelesPanelWidget::allele1() const
{
    return mAllele1->toPlainText();
}

QString AllelesPanelWidget::allele2() const
{
    return mAllele2->toPlainText();
}

void AllelesPanelWidget::load()
{
    clear();
}

void AllelesPanelWidget::clear()
{
    mHasResult = false;
    mSummary->setText(tr("\"Separate alleles\" in the View menu looks for a heterozygous "
                         "insertion or deletion in the read shown."));
    mAllele1->clear();
    mAllele2->clear();
    mCopy1->setEnabled(false);
    mCopy2->setEnabled(false);
}
