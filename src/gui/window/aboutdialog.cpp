/*
 * Builds the about dialog and watches the keys released in it. The constructor creates the
 * widgets, fills the tabs from text resources and then paints the header from the application's
 * name, version and organization, which must be set on QCoreApplication before the dialog is made.
 * Page addresses and the key sequence come from QSettings with built-in defaults: the addresses
 * are read again at each use, the sequence once per dialog. event() moves mKeyCount along
 * mKeySequence and opens the hidden page when the last key matches.
 */
#include "aboutdialog.h"

#include "glyphicons.h"
#include "webpage.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QChar githubGlyph(0xf09b);
const QChar twitterGlyph(0xf099);

constexpr int headerWidth = 450; // pixels
constexpr int headerHeight = 90;
constexpr int iconSize = 64;
const QRect iconRect(15, 13, iconSize, iconSize);
// Both corner points belong to the rectangle, so it is 287 - 88 + 1 = 200 pixels wide and 102 - 13
// + 1 = 90 high.
const QRect textRect(QPoint(88, 13), QPoint(287, 102));
constexpr int nameWeight = 75;
constexpr int namePixelSize = 16;
constexpr int versionWeight = 50;
constexpr int versionPixelSize = 12;

const char *const defaultCodeHostingUrl = "https://github.com/fennwick/Velutra";
const char *const defaultSocialUrl = "https://twitter.com/fennwick";
const char *const defaultHiddenUrl = "https://velutra.example.org/hidden";

// Up, up, down, down, left, right, left, right, B, A.
const QVector<int> defaultKeySequence = {Qt::Key_Up,   Qt::Key_Up,    Qt::Key_Down, Qt::Key_Down,
                                         Qt::Key_Left, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right,
                                         Qt::Key_B,    Qt::Key_A};

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    mTabs = new QTabWidget(this);
    mHeader = new QLabel(this);
    mButtons = new QDialogButtonBox(this);

    // Buttons with HelpRole do not trigger accepted(), so a click on one leaves the dialog open;
    // each has its own clicked connection below.
    QPushButton *githubButton =
        mButtons->addButton(QStringLiteral("Github"), QDialogButtonBox::HelpRole);
    QPushButton *twitterButton =
        mButtons->addButton(QStringLiteral("Twitter"), QDialogButtonBox::HelpRole);
    mButtons->addButton(QDialogButtonBox::Ok);
    githubButton->setIcon(GlyphIcons::icon(githubGlyph));
    twitterButton->setIcon(GlyphIcons::icon(twitterGlyph));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mHeader);
    layout->addWidget(mTabs);
    layout->addWidget(mButtons);

    addTab(QStringLiteral(":/text/LICENSE"));
    addTab(QStringLiteral(":/text/AUTHORS"));
    addTab(QStringLiteral(":/text/CREDITS"));
    addTab(QStringLiteral(":/text/CHANGELOG"));

    // drawHeader() paints these two strings, so both must be set before it runs.
    mAppName = QCoreApplication::applicationName();
    mVersionText = tr("Version %1").arg(QCoreApplication::applicationVersion()) +
        QLatin1Char('\n') + tr("MIT License") + QLatin1Char('\n') +
        tr("Made by %1").arg(QCoreApplication::organizationName());
    drawHeader();

    setWindowTitle(tr("About %1").arg(mAppName));

    connect(githubButton, &QPushButton::clicked, this, &AboutDialog::openGithub);
    connect(twitterButton, &QPushButton::clicked, this, &AboutDialog::openTwitter);
    connect(mButtons, &QDialogButtonBox::accepted, this, &AboutDialog::close);

    mKeySequence = keySequenceSetting();
    mKeyCount = 0;
}

void AboutDialog::addTab(const QString &filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    auto *edit = new QPlainTextEdit(this);
    // The text ends at the first zero byte, if the file has one, or else at the end of the bytes
    // read.
    edit->setPlainText(
        QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), bytes.size()))));
    // baseName() stops at the first dot: "notes.en.txt" would be titled "notes".
    mTabs->addTab(edit, QFileInfo(filename).baseName());
    edit->setFrameShape(QFrame::NoFrame);
    edit->setReadOnly(true);
}

void AboutDialog::drawHeader()
{
    mHeader->setMinimumHeight(headerHeight);
    mHeader->setFrameShape(QFrame::StyledPanel);
    mHeader->setContentsMargins(0, 0, 0, 0);

    QPixmap picture(headerWidth, headerHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);

    const QPixmap icon =
        QPixmap(QStringLiteral(":/icons/velutra.png"))
            .scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!icon.isNull())
        painter.drawPixmap(iconRect, icon);

    QRect area = textRect;
    QFont nameFont;
    nameFont.setWeight(nameWeight);
    nameFont.setPixelSize(namePixelSize);
    painter.setFont(nameFont);
    painter.setPen(QColor(QStringLiteral("#555753")));
    painter.drawText(area, Qt::AlignTop | Qt::AlignLeft, mAppName);
    // Moves just the top edge, so the version lines start below the name: with a font height of 19
    // the top goes from 13 to 32 and the bottom stays at 102.
    area.setTop(area.top() + QFontMetrics(nameFont).height());

    painter.setFont(versionFont());
    painter.setPen(QColor(QStringLiteral("#808080")));
    painter.drawText(area, Qt::AlignTop | Qt::AlignLeft, mVersionText);
    painter.end();

    mHeader->setPixmap(picture);
}

QFont AboutDialog::versionFont()
{
    QFont font;
    font.setWeight(versionWeight);
    font.setPixelSize(versionPixelSize);
    return font;
}

QUrl AboutDialog::urlSetting(const QString &key, const QString &fallback)
{
    return QUrl(QSettings().value(key, fallback).toString());
}

QUrl AboutDialog::codeHostingUrl()
{
    return urlSetting(QStringLiteral("about/codeHostingUrl"), QLatin1String(defaultCodeHostingUrl));
}

QUrl AboutDialog::socialUrl()
{
    return urlSetting(QStringLiteral("about/socialUrl"), QLatin1String(defaultSocialUrl));
}

QUrl AboutDialog::hiddenUrl()
{
    return urlSetting(QStringLiteral("about/hiddenUrl"), QLatin1String(defaultHiddenUrl));
}

QVector<int> AboutDialog::keySequenceSetting()
{
    const QVariant stored = QSettings().value(QStringLiteral("about/keySequence"));
    if (!stored.isValid())
        return defaultKeySequence;
    // Anything but ten whole key codes is not a sequence one could type.
    const QStringList items = stored.toStringList();
    if (items.size() != keySequenceLength)
        return defaultKeySequence;
    QVector<int> keys;
    for (const QString &item : items) {
        bool ok = false;
        // Base 0 follows the C prefixes, so "65" and "0x41" both give 65, the code of Qt::Key_A.
        // One bad item drops the whole stored list in favour of the default.
        const int key = item.trimmed().toInt(&ok, 0);
        if (!ok || key <= 0)
            return defaultKeySequence;
        keys.append(key);
    }
    return keys;
}

void AboutDialog::openGithub()
{
    WebPage::open(codeHostingUrl());
}

void AboutDialog::openTwitter()
{
    WebPage::open(socialUrl());
}

// Looks at key releases that reach the dialog itself and then hands every event on to QDialog, so
// its normal handling still happens.
bool AboutDialog::event(QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // mKeyCount is the index of the key expected next, 0 to 9. A wrong key starts over and is
        // not itself tried as a first key: with the default sequence, a third Up in a row sets the
        // count back to 0, not to 1.
        if (key != mKeySequence.value(mKeyCount)) {
            mKeyCount = 0;
        } else if (mKeyCount == keySequenceLength - 1) {
            mKeyCount = 0;
            WebPage::open(hiddenUrl());
        } else {
            ++mKeyCount;
        }
    }
    return QDialog::event(event);
}
