/*
 * Turns typing, buttons and shortcuts into signals and does no searching itself. The constructor
 * builds the pattern field and the actions and connects them; the outcome of a search comes back
 * through setMatchCount(), which only changes the colour of the pattern. The close button, Escape
 * and the search action all close the bar through dismiss(), so listeners hear of each of these in
 * the same way.
 */
#include "searchbar.h"

#include "glyphicons.h"
#include "logcategories.h"

#include <QAction>
#include <QDebug>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

SearchBar::SearchBar(QWidget *parent)
    : QToolBar(parent)
{
    QAction *closeAction =
        addAction(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QString());
    connect(closeAction, &QAction::triggered, this, &SearchBar::dismiss);

    mLineEdit = new QLineEdit;
    mLineEdit->setPlaceholderText(QStringLiteral("Search pattern ..."));
    addWidget(mLineEdit);

    QAction *previousAction =
        addAction(GlyphIcons::icon(QChar(0xf104)), QStringLiteral("previous"));
    previousAction->setShortcut(QKeySequence::FindPrevious);
    // The tip quotes the shortcut, so it is set after setShortcut().
    previousAction->setToolTip(
        tr("Previous (%1)").arg(previousAction->shortcut().toString(QKeySequence::PortableText)));

    QAction *nextAction = addAction(GlyphIcons::icon(QChar(0xf105)), QStringLiteral("next"));
    nextAction->setShortcut(QKeySequence::FindNext);
    nextAction->setToolTip(
        tr("Next (%1)").arg(nextAction->shortcut().toString(QKeySequence::PortableText)));
    // The bar makes the button for the action itself. Laid out from right to left, it shows its
    // icon after the text instead of before it.
    if (QWidget *nextButton = widgetForAction(nextAction))
        nextButton->setLayoutDirection(Qt::RightToLeft);

    // Both off, so that a pattern means what it always meant until the user asks for more.
    mIupacAction = addAction(tr("IUPAC codes"));
    mIupacAction->setCheckable(true);
    mIupacAction->setToolTip(tr("Ambiguity codes match the bases they stand for; N in the read "
                                "matches any base"));
    mBothStrandsAction = addAction(tr("Both strands"));
    mBothStrandsAction->setCheckable(true);
    mBothStrandsAction->setToolTip(tr("Also find the pattern on the reverse complement"));
    connect(mIupacAction, &QAction::toggled, this, &SearchBar::iupacToggled);
    connect(mBothStrandsAction, &QAction::toggled, this, &SearchBar::bothStrandsToggled);

    connect(previousAction, &QAction::triggered, this, [this](bool) { emit previousPressed(); });
    connect(nextAction, &QAction::triggered, this, [this](bool) { emit nextPressed(); });
    // textChanged also fires when code sets the text, not only when the user types.
    connect(mLineEdit, &QLineEdit::textChanged, this, &SearchBar::textChanged);
    // The first match is selected while typing; Return goes on to the next one.
    connect(mLineEdit, &QLineEdit::returnPressed, this, &SearchBar::nextPressed);

    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QAction *SearchBar::createSearchAction(const QString &text)
{
    mSearchAction = new QAction(text, nullptr);
    // The bar is the receiver, so the connection ends with it even if the caller keeps the action
    // longer.
    connect(mSearchAction, &QAction::triggered, this, &SearchBar::activate);
    return mSearchAction;
}

QString SearchBar::text() const
{
    return mLineEdit->text();
}

void SearchBar::activate()
{
    qCDebug(lcView) << "activate";
    // isHidden, not isVisible: the bar's own state, whether or not its window is shown yet.
    if (!isHidden()) {
        dismiss();
        return;
    }
    show();
    // The field still holds the pattern of the last use, since dismiss() does not clear it.
    mLineEdit->setFocus(Qt::OtherFocusReason);
}

void SearchBar::keyPressEvent(QKeyEvent *event)
{
    // The pattern field and the buttons leave Escape to the bar, wherever the focus is in it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dismiss();
        // An accepted key event goes no further, so the bar's parent does not see this Escape.
        // Escape with a modifier takes the normal path below.
        event->accept();
        return;
    }
    QToolBar::keyPressEvent(event);
}

void SearchBar::dismiss()
{
    // Hidden before the signal goes out, so a slot that moves the focus finds the bar already
    // closed.
    hide();
    emit dismissed();
}

void SearchBar::setMatchCount(int count)
{
    QPalette palette = mLineEdit->palette();
    // The normal colour comes from the bar's palette, because the field's own may still hold the
    // red of an earlier call. An empty pattern with a count of 0 is not a failed search and stays
    // normal.
    const QColor textColor = (count == 0 && !mLineEdit->text().isEmpty())
        ? QColor(Qt::red)
        : this->palette().color(QPalette::Text);
    // Set for all colour groups, so the red stays when the window loses the focus.
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(textColor));
    mLineEdit->setPalette(palette);
}
