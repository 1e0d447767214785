#ifndef VELUTRA_ABOUTDIALOG_H
#define VELUTRA_ABOUTDIALOG_H

#include <QDialog>
#include <QFont>
#include <QString>
#include <QUrl>
#include <QVector>

class QDialogButtonBox;
class QEvent;
class QLabel;
class QTabWidget;

/// The about dialog: a drawn header with icon, name and version, one tab per text resource
/// (licence, authors, credits, change log) and buttons to the project's web pages. Releasing
/// the ten keys of keySequence() in a row opens a hidden page.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    /// Number of keys in the hidden page's access sequence.
    static constexpr int keySequenceLength = 10;

    explicit AboutDialog(QWidget *parent = nullptr);

    /// Adds a read-only tab with the text of a file, titled with its base name; nothing when the
    /// file cannot be opened.
    void addTab(const QString &filename);
    /// Paints the header picture (icon, name, version lines) into the header label.
    void drawHeader();

    /// The three lines under the name in the header: version, licence, organization.
    QString versionText() const { return mVersionText; }
    /// The font of those lines; the header's text area is 200 pixels wide.
    static QFont versionFont();

    /// The Qt key codes that open the hidden page ("about/keySequence", ten codes).
    QVector<int> keySequence() const { return mKeySequence; }
    /// How many keys of the sequence have been released in a row so far.
    int keyCount() const { return mKeyCount; }

    /// The project's page on its code-hosting service ("about/codeHostingUrl").
    static QUrl codeHostingUrl();
    /// The organization's page on a social-media service ("about/socialUrl").
    static QUrl socialUrl();
    /// The hidden page ("about/hiddenUrl").
    static QUrl hiddenUrl();

protected slots:
    void openGithub();
    void openTwitter();

protected:
    bool event(QEvent *event) override;

private:
    static QUrl urlSetting(const QString &key, const QString &fallback);
    static QVector<int> keySequenceSetting();

    QTabWidget *mTabs = nullptr;
    QLabel *mHeader = nullptr;
    QString mAppName;
    QString mVersionText;
    QDialogButtonBox *mButtons = nullptr;
    QVector<int> mKeySequence;
    int mKeyCount = 0;
};

#endif
