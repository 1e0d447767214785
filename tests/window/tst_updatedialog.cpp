// The release check against a real HTTP server on the loopback interface.

#include "updatedialog.h"
#include "windowtestsupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace WindowTest;

/// Answers every request with one canned response and notes the request lines.
class CannedServer : public QTcpServer
{
public:
    // Sent as is to every request, so it has to be set before the first client connects.
    QByteArray response;
    QList<QByteArray> requests;

    CannedServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the loop runs
            // until nextPendingConnection() returns null.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // The socket is the context object, so this handler goes away with it.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces. They are gathered per socket until the blank
                    // line that ends the header; a GET has no body to wait for.
                    mPending[socket] += socket->readAll();
                    if (!mPending[socket].contains("\r\n\r\n"))
                        return;
                    // take() also removes the entry, so no key is left pointing at a socket that
                    // deletes itself later. The cut at the first '\r' keeps the request line
                    // without its line end.
                    requests.append(mPending.take(socket).split('\r').first());
                    socket->write(response);
                    // Closes only after the bytes just written have gone out, and matches the
                    // "Connection: close" that answer() announces.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // Builds a whole response around body, with Content-Length counted from its bytes. The reason
    // phrase is the same for every status, so only the number can tell a client what happened.
    static QByteArray answer(int status, const QByteArray &body)
    {
        return "HTTP/1.1 " + QByteArray::number(status) +
            " Whatever\r\n"
            "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

private:
    // Bytes received so far from sockets whose request header is not complete yet.
    QHash<QTcpSocket *, QByteArray> mPending;
};

class TestUpdateDialog : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mConfig;

    static QLabel *label(UpdateDialog &dialog) { return dialog.findChild<QLabel *>(); }
    // Finds the button by its visible text, so a changed caption makes this return null.
    static QPushButton *download(UpdateDialog &dialog)
    {
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Download"))
                return button;
        }
        return nullptr;
    }
    // Has to run before the dialog is built: the address is already judged in the constructor, as
    // refusedAddress() shows. Plain http passes here because the host is loopback.
    static void pointAt(quint16 port)
    {
        QSettings().setValue(QStringLiteral("update/apiHost"),
                             QStringLiteral("http://127.0.0.1:%1").arg(port));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        // Sets the application version to 0.2.3, which the tags in check_data() are compared with.
        setUp(mConfig);
    }
    // Keeps the host or repository stored by one row from reaching the next; the "defaults" row
    // depends on that.
    void init() { clearSettings(); }

    void releaseUrl_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("repository");
        QTest::addColumn<QString>("url"); // empty: refused
        const QString path = QStringLiteral("/repos/fennwick/velutra/releases/latest");
        QTest::newRow("defaults") << QString() << QString() << "https://api.github.com" + path;
        // A host given without a scheme gets https, and its port is kept.
        QTest::newRow("host and port")
            << "git.example.org:8443" << QString() << "https://git.example.org:8443" + path;
        QTest::newRow("loopback http")
            << "http://127.0.0.1:8080" << QString() << "http://127.0.0.1:8080" + path;
        QTest::newRow("localhost http") << "http://localhost"
                                        << "a/b"
                                        << "http://localhost/repos/a/b/releases/latest";
        // Plain http is accepted for loopback hosts only, unlike the two rows above.
        QTest::newRow("remote http") << "http://api.example.org" << QString() << QString();
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << QString() << QString();
        QTest::newRow("with a path") << "https://api.example.org/x" << QString() << QString();
        QTest::newRow("repository leaving the path") << QString() << "../../etc" << QString();
        QTest::newRow("repository with query") << QString() << "a/b?c=d" << QString();
    }
    void releaseUrl()
    {
        QFETCH(QString, host);
        QFETCH(QString, repository);
        QFETCH(QString, url);
        // An empty column leaves the setting unwritten, so the built-in default is what gets
        // tested.
        if (!host.isEmpty())
            QSettings().setValue(QStringLiteral("update/apiHost"), host);
        if (!repository.isEmpty())
            QSettings().setValue(QStringLiteral("update/repository"), repository);
        QCOMPARE(UpdateDialog::releaseUrl().toString(), url);
    }

    void check_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        const QByteArray page = "\"html_url\": \"https://example.org/releases/tag/";
        const auto release = [&](const QByteArray &tag) {
            return CannedServer::answer(200,
                                        "{\"tag_name\": \"" + tag + "\", " + page + tag + "\"}");
        };
        QTest::newRow("same") << release("0.2.3") << "You already have the latest update" << false;
        QTest::newRow("newer") << release("0.3") << "A new version 0.3 is avaible" << true;
        QTest::newRow("patch newer")
            << release("0.2.3.1") << "A new version 0.2.3.1 is avaible" << true;
        QTest::newRow("older") << release("0.2") << "You already have the latest update" << false;
        // The body names a version that would be newer, so this row shows that the status decides
        // before the tag is looked at.
        QTest::newRow("error status")
            << CannedServer::answer(500, "{\"tag_name\": \"9.9\"}")
            << "The update check failed: the server answered with status 500" << false;
        QTest::newRow("not found")
            << CannedServer::answer(404, "{\"message\": \"Not Found\"}")
            << "The update check failed: the server answered with status 404" << false;
        QTest::newRow("not json") << CannedServer::answer(200, "<html>busy</html>")
                                  << "The update check failed: the answer is not a release "
                                     "description"
                                  << false;
        QTest::newRow("no tag") << CannedServer::answer(200, "{\"name\": \"0.3\"}")
                                << "The update check failed: the answer names no release version"
                                << false;
        // A leading v or V is dropped before comparing, and the message shows the bare number.
        QTest::newRow("tag with a v") << release("v0.3") << "A new version 0.3 is avaible" << true;
        QTest::newRow("tag with a V, older")
            << release("V0.2.3") << "You already have the latest update" << false;
        QTest::newRow("tag with a word")
            << release("release-0.3")
            << "The update check failed: the release tag \"release-0.3\" is not a version number"
            << false;
        QTest::newRow("tag that is only a v")
            << release("v")
            << "The update check failed: the release tag \"v\" is not a version number" << false;
        // The newer version is still announced, but a page address that is not a web one leaves
        // the download button hidden.
        QTest::newRow("page not on the web")
            << CannedServer::answer(200,
                                    "{\"tag_name\": \"1.0\", \"html_url\": \"file:///etc/passwd\"}")
            << "A new version 1.0 is avaible" << false;
    }
    void check()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, text);
        QFETCH(bool, offered);
        CannedServer server;
        server.response = response;
        // Without a port argument the system picks a free one, so serverPort() is meaningful only
        // after this call.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        pointAt(server.serverPort());
        // Must exist before the click below, or the page would go to the desktop's real browser.
        UrlCatcher catcher;

        UpdateDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Updater"));
        // No event loop has run since the constructor, so the reply cannot have replaced the first
        // text yet.
        QCOMPARE(label(dialog)->text(), QStringLiteral("check updated ..."));
        QCOMPARE(label(dialog)->alignment(), Qt::AlignCenter);
        QVERIFY(!dialog.parent());
        // A child of a hidden dialog never counts as visible, so the button check below needs the
        // dialog shown.
        dialog.show();
        // Server and dialog share this thread; the retrying compare runs the event loop that lets
        // them talk.
        QTRY_COMPARE(label(dialog)->text(), text);
        // Comparing the whole list also proves that a single request was made.
        QCOMPARE(server.requests,
                 QList<QByteArray>({"GET /repos/fennwick/velutra/releases/latest HTTP/1.1"}));
        QCOMPARE(download(dialog)->isVisible(), offered);
        if (offered) {
            QTest::mouseClick(download(dialog), Qt::LeftButton);
            QCOMPARE(catcher.urls.size(), 1);
            QVERIFY(catcher.urls.first().toString().startsWith(
                QLatin1String("https://example.org/releases/tag/")));
        }
    }

    void closedPort()
    {
        quint16 port = 0;
        {
            // Borrows a free port and gives it up at the end of the scope, so that nothing listens
            // there when the dialog connects.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        pointAt(port);
        UpdateDialog dialog;
        QTRY_VERIFY(label(dialog)->text().startsWith(QLatin1String("The update check failed: ")));
        // The reason comes from the network layer and may vary by platform, so the test asks only
        // that some text follows the prefix.
        QVERIFY(label(dialog)->text().size() > QStringLiteral("The update check failed: ").size());
        QVERIFY(!download(dialog)->isVisible());
    }

    void refusedAddress()
    {
        QSettings().setValue(QStringLiteral("update/apiHost"),
                             QStringLiteral("http://example.org"));
        UpdateDialog dialog;
        // Checked without waiting: a refused address fails inside the constructor, before any
        // network traffic.
        QVERIFY(label(dialog)->text().startsWith(QLatin1String("The update check failed: ")));
    }
};

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
