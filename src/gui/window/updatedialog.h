#ifndef VELUTRA_UPDATEDIALOG_H
#define VELUTRA_UPDATEDIALOG_H

#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QNetworkAccessManager;
class QPushButton;

/// Asks the code-hosting service for the project's latest release, compares its version with
/// the running one and offers the release's web page when it is newer. A failed check says so,
/// with the reason.
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    /// Builds the dialog and starts the check at once. The dialog always has no parent.
    explicit UpdateDialog(QWidget *parent = nullptr);
    ~UpdateDialog() override;

    /// Sends the request for the latest release; called once, by the constructor.
    void check();

    /// The release endpoint: "https://" and the "update/apiHost" setting (default
    /// "api.github.com"), path "/repos/" + "update/repository" (default "fennwick/velutra") +
    /// "/releases/latest". The host setting may carry a scheme; plain http is accepted only for
    /// a loopback host. An empty URL when the settings name no usable address.
    static QUrl releaseUrl();

protected slots:
    /// Reads the reply that sent the signal and shows the outcome.
    void parse();
    /// Opens the newer release's page, when it is a web address.
    void openUrl();

private:
    void showFailure(const QString &reason);

    QLabel *mLabel = nullptr;
    QNetworkAccessManager *mManager = nullptr;
    QPushButton *mDownloadButton = nullptr;
    QUrl mUrl;
};

#endif
