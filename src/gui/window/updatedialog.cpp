/*
 * Fetches a release description over the network and turns it into one line of text, plus a
 * download button when there is a page to open. The constructor builds the widgets and starts the
 * request; the reply's finished signal later brings control to parse(), which checks status,
 * transport, JSON and version in turn. Failures from either stage end in showFailure(). The label,
 * the button and mUrl are the shared state: the button shows only after mUrl has received a web
 * address.
 */
#include "updatedialog.h"

#include "logcategories.h"
#include "webpage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace {

const char *const defaultApiHost = "api.github.com";
const char *const defaultRepository = "fennwick/velutra";
constexpr int transferTimeout = 30000; // milliseconds

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

UpdateDialog::UpdateDialog(QWidget *parent)
    : QDialog(nullptr)
{
    Q_UNUSED(parent)
    mLabel = new QLabel(this);
    mManager = new QNetworkAccessManager(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);

    // ActionRole does not trigger the box's accepted signal, so a click on this button leaves the
    // dialog open, whereas Ok closes it.
    mDownloadButton = buttons->addButton(tr("Download"), QDialogButtonBox::ActionRole);
    mDownloadButton->hide();

    connect(mDownloadButton, &QPushButton::clicked, this, &UpdateDialog::openUrl);
    connect(buttons, &QDialogButtonBox::accepted, this, &UpdateDialog::close);

    mLabel->setAlignment(Qt::AlignCenter);
    mLabel->setText(tr("check updated ..."));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mLabel);
    layout->addWidget(buttons);
    setWindowTitle(tr("Updater"));

    // Must stay last: a refused address makes check() call showFailure() at once, which needs the
    // label and the button, and a request needs the manager.
    check();
}

UpdateDialog::~UpdateDialog() = default;

QUrl UpdateDialog::releaseUrl()
{
    const QSettings settings;
    const QString host =
        settings.value(QStringLiteral("update/apiHost"), QLatin1String(defaultApiHost))
            .toString()
            .trimmed();
    QString repository =
        settings.value(QStringLiteral("update/repository"), QLatin1String(defaultRepository))
            .toString()
            .trimmed();
    // The repository becomes part of the path: owner/name and nothing that could leave it.
    static const QRegularExpression repositoryPattern(
        QStringLiteral("^[A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+$"));
    // The pattern allows dots, so "../name" would match it; the separate test for ".." keeps such
    // a step out of the path.
    if (!repositoryPattern.match(repository).hasMatch() || repository.contains(QLatin1String("..")))
        return QUrl();

    QUrl base(host.contains(QLatin1String("://")) ? host : QStringLiteral("https://") + host);
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty() ||
        (!base.path().isEmpty() && base.path() != QLatin1String("/")) || base.hasQuery() ||
        base.hasFragment())
        return QUrl();
    // The answer decides what the user is offered to open: only TLS, except for a server on
    // this machine (a local mirror, or a test).
    if (base.scheme() != QLatin1String("https") &&
        !(base.scheme() == QLatin1String("http") && isLoopbackHost(base.host())))
        return QUrl();
    base.setPath(QStringLiteral("/repos/") + repository + QStringLiteral("/releases/latest"));
    return base;
}

void UpdateDialog::check()
{
    const QUrl url = releaseUrl();
    if (url.isEmpty()) {
        showFailure(tr("the update server address in the settings is not a secure web address"));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeout);
    // An https request may be redirected only to https, so the TLS rule of releaseUrl() also holds
    // for the redirects.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = mManager->get(request);
    connect(reply, &QNetworkReply::finished, this, &UpdateDialog::parse);
}

void UpdateDialog::showFailure(const QString &reason)
{
    mLabel->setText(tr("The update check failed: %1").arg(reason));
    mDownloadButton->hide();
    mUrl.clear();
}

void UpdateDialog::parse()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // The reply is still emitting its signal here, so deletion waits for the event loop; it stays
    // readable for the rest of this method, whichever return is taken.
    reply->deleteLater();

    // A failure must never read as "up to date": every way the answer can fall short says so.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Tested before error(), since a 404 sets both and the status makes the clearer message.
    // Without any HTTP answer, such as for an unknown host, the status is invalid and the
    // transport error below reports the reason.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        showFailure(tr("the server answered with status %1").arg(status.toInt()));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        showFailure(reply->errorString());
        return;
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        showFailure(tr("the answer is not a release description"));
        return;
    }
    const QJsonObject object = document.object();
    const QJsonValue tag = object.value(QStringLiteral("tag_name"));
    if (!tag.isString()) {
        showFailure(tr("the answer names no release version"));
        return;
    }
    // Tags are often written "v0.3": the letter is no part of the version.
    QString version = tag.toString();
    if (version.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        version.remove(0, 1);
    // Parsing stops at the first part that is not numeric: "0.3-beta" gives 0.3, and "latest"
    // gives a null version, which is reported as a failure.
    const QVersionNumber release = QVersionNumber::fromString(version);
    if (release.isNull()) {
        showFailure(tr("the release tag \"%1\" is not a version number").arg(tag.toString()));
        return;
    }
    const QVersionNumber current =
        QVersionNumber::fromString(QCoreApplication::applicationVersion());
    qCDebug(lcWindow) << "last version " << release;
    qCDebug(lcWindow) << "current version " << current;

    // Segments compare as numbers, so 0.10 is newer than 0.9. An equal or older release offers
    // nothing.
    if (QVersionNumber::compare(release, current) <= 0) {
        mLabel->setText(tr("You already have the latest update"));
        mDownloadButton->hide();
        return;
    }
    mLabel->setText(tr("A new version %1 is avaible").arg(release.toString()));
    const QUrl page(object.value(QStringLiteral("html_url")).toString());
    // The page address comes from the server's answer. If it is missing or not a web address, the
    // new version is still announced, but without a button.
    if (WebPage::isWebAddress(page)) {
        mUrl = page;
        mDownloadButton->show();
    } else {
        mUrl.clear();
        mDownloadButton->hide();
    }
}

void UpdateDialog::openUrl()
{
    WebPage::open(mUrl);
}
