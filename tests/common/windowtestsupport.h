#ifndef VELUTRA_WINDOWTESTSUPPORT_H
#define VELUTRA_WINDOWTESTSUPPORT_H

#include "glyphicons.h"
#include "trace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

inline void initWindowResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace WindowTest {

/// The application's identity, the compiled-in resources and the icon font, and a settings
/// store of the test's own (in dir) that no other test and no user setting can touch.
inline void setUp(const QTemporaryDir &dir)
{
    QCoreApplication::setApplicationName(QStringLiteral("Velutra"));
    QCoreApplication::setOrganizationName(QStringLiteral("Fennwick"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("fennwick.org"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.2.3"));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    initWindowResources();
    static bool fontAdded = false;
    if (!fontAdded)
        fontAdded = GlyphIcons::addFont(QStringLiteral(":/font/fontawesome.ttf"));
}

/// Forgets every setting.
inline void clearSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

/// A file of the shared trace corpus; empty when the corpus is not at hand.
inline QString corpusFile(const QString &name)
{
    const QString path = QStringLiteral(VELUTRA_CORPUS_DIR "/") + name;
    return QFile::exists(path) ? path : QString();
}

/// The action reached by a path of menu texts from the menu bar ("&File", "Export As", ...).
inline QAction *findAction(QMenuBar *bar, const QStringList &path)
{
    QList<QAction *> actions = bar->actions();
    QAction *found = nullptr;
    for (const QString &text : path) {
        found = nullptr;
        for (QAction *action : qAsConst(actions)) {
            if (action->text() == text) {
                found = action;
                break;
            }
        }
        if (!found)
            return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction *>();
    }
    return found;
}

/// The texts of a menu's entries in order, a separator as "-".
inline QStringList menuTexts(QMenuBar *bar, const QStringList &path)
{
    QStringList texts;
    QAction *action = findAction(bar, path);
    if (!action || !action->menu())
        return texts;
    const QList<QAction *> actions = action->menu()->actions();
    for (const QAction *entry : actions)
        texts.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
    return texts;
}

/// Closes every message box that opens while it lives, noting its title and text; a box with
/// the answer's button gets that button pressed.
class MessageBoxWatcher : public QObject
{
public:
    explicit MessageBoxWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        mTimer.setInterval(20);
        connect(&mTimer, &QTimer::timeout, this, [this, answer] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                mSeen.append(box->windowTitle() + QStringLiteral(" | ") + box->text());
                if (QAbstractButton *button = box->button(answer))
                    button->click();
                else
                    box->done(QMessageBox::Ok);
            }
        });
        mTimer.start();
    }
    /// "title | text" of each box seen, in order.
    QStringList seen() const { return mSeen; }

private:
    QTimer mTimer;
    QStringList mSeen;
};

/// Answers every file dialog that opens while it lives, as a user would: notes its filters and
/// the file it suggests, then types answer into it and accepts (an empty answer cancels).
class FileDialogAnswer : public QObject
{
public:
    explicit FileDialogAnswer(const QString &answer)
    {
        mTimer.setInterval(20);
        connect(&mTimer, &QTimer::timeout, this, [this, answer] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == mAnswered)
                return;
            mAnswered = dialog;
            filters = dialog->nameFilters();
            suggested = dialog->selectedFiles().value(0);
            ++count;
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (answer.isEmpty() || !edit) {
                dialog->reject();
                return;
            }
            edit->setText(answer);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        mTimer.start();
    }
    QStringList filters;
    QString suggested;
    int count = 0;

private:
    QTimer mTimer;
    QPointer<QFileDialog> mAnswered;
};

/// Takes the web pages the program asks the desktop to open, instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

/// Drags a local file onto target (the view's viewport) and drops it there when the drag is
/// accepted, as the desktop does; returns whether it was.
inline bool dropOnto(QWidget *target, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return true;
}

/// A valid trace of the given bases: flat channels A, C, G, T, base i at sample 10 i + 5.
inline Trace *makeTrace(const QByteArray &bases, const QHash<QString, QVariant> &metadatas = {})
{
    const int n = bases.size();
    QHash<QChar, QVector<int>> datas;
    for (const char letter : {'A', 'C', 'G', 'T'})
        datas.insert(QChar::fromLatin1(letter), QVector<int>(n * 10, 100));
    QVector<int> locations;
    QVector<int> scores;
    for (int i = 0; i < n; ++i) {
        locations.append(10 * i + 5);
        scores.append(20);
    }
    return new Trace(datas, locations, scores, Sequence(bases), metadatas);
}

/// The first difference between two traces in what an edit may change (channels, locations,
/// boundaries, scores, bases and strand), as text; empty when they are equal.
inline QString traceDifference(const Trace &a, const Trace &b)
{
    if (a.datas() != b.datas())
        return QStringLiteral("channels differ");
    if (a.baseLocations() != b.baseLocations())
        return QStringLiteral("base locations differ");
    if (a.shiftBaseLocations() != b.shiftBaseLocations())
        return QStringLiteral("base boundaries differ");
    if (a.baseScores() != b.baseScores())
        return QStringLiteral("scores differ");
    if (a.sequence().byteArray() != b.sequence().byteArray())
        return QStringLiteral("bases differ: %1 against %2")
            .arg(QString::fromLatin1(a.sequence().byteArray().left(40)),
                 QString::fromLatin1(b.sequence().byteArray().left(40)));
    if (a.sequence().strand() != b.sequence().strand())
        return QStringLiteral("strands differ");
    return QString();
}

} // namespace WindowTest

#endif
