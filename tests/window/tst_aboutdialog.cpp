// The about dialog: its tabs, header and buttons, and the key sequence of the hidden page.

#include "aboutdialog.h"
#include "windowtestsupport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace WindowTest;

// Each test creates its own dialog, drives it with simulated clicks or key releases and reads the
// links it opened from a UrlCatcher. The settings are shared between dialogs, which is why they
// are cleared before each test.
class TestAboutDialog : public QObject
{
    Q_OBJECT
private:
    // A member, because QTemporaryDir deletes its directory when it is destroyed and the settings
    // are needed until the last test.
    QTemporaryDir mConfig;

    // Compares the full label, in which text() would include a mnemonic &. Returns null if no
    // button has that label.
    static QPushButton *button(AboutDialog &dialog, const QString &text)
    {
        for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // Sends releases without presses, as the dialog counts a key when it is released.
    static void release(AboutDialog &dialog, const QVector<int> &keys)
    {
        for (const int key : keys)
            QTest::keyRelease(&dialog, Qt::Key(key));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        setUp(mConfig);
    }
    // QtTest runs this before every test function and every data row, so values written by
    // buttons() or keySequenceSetting() do not reach the next one.
    void init() { clearSettings(); }

    void layout()
    {
        AboutDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About Velutra"));
        auto *tabs = dialog.findChild<QTabWidget *>();
        QVERIFY(tabs);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            titles.append(tabs->tabText(i));
            auto *edit = qobject_cast<QPlainTextEdit *>(tabs->widget(i));
            QVERIFY(edit);
            QVERIFY(edit->isReadOnly());
            QCOMPARE(edit->frameShape(), QFrame::NoFrame);
            QVERIFY(!edit->toPlainText().trimmed().isEmpty());
        }
        QCOMPARE(titles, QStringList({"LICENSE", "AUTHORS", "CREDITS", "CHANGELOG"}));
        QVERIFY(qobject_cast<QPlainTextEdit *>(tabs->widget(0))
                    ->toPlainText()
                    .contains(QStringLiteral("MIT License")));

        // The header is a picture of its fixed size, with the icon drawn in it.
        QLabel *header = nullptr;
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            // A label without a picture returns a null pixmap here, which leaves the one label
            // that shows the header.
            if (!label->pixmap(Qt::ReturnByValue).isNull())
                header = label;
        }
        QVERIFY(header);
        const QImage picture = header->pixmap(Qt::ReturnByValue).toImage();
        QCOMPARE(picture.size(), QSize(450, 90));
        QCOMPARE(header->minimumHeight(), 90);
        // This point lies 32 pixels in from (15, 13), within the icon. The point below, near the
        // top right corner, has to stay transparent.
        QVERIFY(qAlpha(picture.pixel(15 + 32, 13 + 32)) > 0);
        QCOMPARE(qAlpha(picture.pixel(440, 5)), 0);

        // Each line under the name fits the header's text area, 200 pixels wide.
        const QStringList lines = dialog.versionText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        // The exact version is compared, so this line has to change together with the version
        // number.
        QCOMPARE(lines.at(0), QStringLiteral("Version 0.2.3"));
        QVERIFY(lines.at(1).contains(QStringLiteral("MIT License")));
        const QFontMetrics metrics(AboutDialog::versionFont());
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= 200, qPrintable(line));

        // The next check dereferences the button, so a missing one has to fail here first.
        QVERIFY(button(dialog, QStringLiteral("Github")));
        QVERIFY(!button(dialog, QStringLiteral("Github"))->icon().isNull());
        QVERIFY(!button(dialog, QStringLiteral("Twitter"))->icon().isNull());
        auto *box = dialog.findChild<QDialogButtonBox *>();
        QCOMPARE(box->buttonRole(button(dialog, QStringLiteral("Github"))),
                 QDialogButtonBox::HelpRole);
        QVERIFY(box->button(QDialogButtonBox::Ok));
    }

    void buttons()
    {
        // Has to exist before the clicks, so that the links are collected and can be compared in
        // order.
        UrlCatcher catcher;
        // Written before the dialog is created, so it holds whether the dialog reads it on
        // creation or on the click.
        QSettings().setValue(QStringLiteral("about/socialUrl"),
                             QStringLiteral("https://example.org/social"));
        AboutDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(button(dialog, QStringLiteral("Github")), Qt::LeftButton);
        QTest::mouseClick(button(dialog, QStringLiteral("Twitter")), Qt::LeftButton);
        QCOMPARE(catcher.urls,
                 QList<QUrl>({AboutDialog::codeHostingUrl(),
                              QUrl(QStringLiteral("https://example.org/social"))}));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    void keySequence_data()
    {
        // Data functions run before init() clears the settings, so this dialog sees what the
        // previous test left. A test that writes about/keySequence must therefore not come
        // directly before this one.
        const QVector<int> seq = AboutDialog().keySequence();
        QTest::addColumn<QVector<int>>("keys");
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("countAfter");
        QTest::newRow("the sequence") << seq << 1 << 0;
        // Completing the sequence sets the count back to 0, so a second run opens the page again.
        QTest::newRow("twice") << seq + seq << 2 << 0;
        QTest::newRow("part of it") << seq.mid(0, 4) << 0 << 4;
        // Five right keys bring the count to 5, Z sets it back to 0, and the whole sequence then
        // opens the page once. This relies on Z not being the sixth key.
        QTest::newRow("broken then whole")
            << seq.mid(0, 5) + QVector<int> {Qt::Key_Z} + seq << 1 << 0;
        // The key that breaks the run is not counted as a new start, even when it is the first
        // key of the sequence: the rest alone does not open the page.
        QTest::newRow("breaking key not counted")
            << seq.mid(0, 2) + QVector<int> {seq.at(0)} + seq.mid(1) << 0 << 0;
        QTest::newRow("last key wrong") << seq.mid(0, 9) + QVector<int> {Qt::Key_Z} << 0 << 0;
    }
    void keySequence()
    {
        QFETCH(QVector<int>, keys);
        QFETCH(int, opened);
        QFETCH(int, countAfter);
        UrlCatcher catcher;
        AboutDialog dialog;
        QCOMPARE(dialog.keySequence().size(), AboutDialog::keySequenceLength);
        QCOMPARE(dialog.keyCount(), 0);
        release(dialog, keys);
        // The number of opened pages and the remaining count are both needed: a partial and a
        // broken run open nothing, but leave 4 and 0.
        QCOMPARE(catcher.urls.size(), opened);
        for (const QUrl &url : catcher.urls)
            QCOMPARE(url, AboutDialog::hiddenUrl());
        QCOMPARE(dialog.keyCount(), countAfter);
    }

    void keySequenceSetting_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("used");
        // Key codes stored as decimal text, "65" for A up to "74" for J.
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten.append(QString::number(Qt::Key_A + i));
        QTest::newRow("ten keys") << QVariant(ten) << true;
        QTest::newRow("nine keys") << QVariant(ten.mid(0, 9)) << false;
        // Ten entries, so the length is right and only the failed conversion to numbers can reject
        // the list.
        QTest::newRow("words") << QVariant(QStringList(
                                      QVector<QString>(10, QStringLiteral("up")).toList()))
                               << false;
        QTest::newRow("one number") << QVariant(65) << false;
    }
    void keySequenceSetting()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, used);
        // Read while the settings are still cleared; after the next line it could already be the
        // stored sequence.
        const QVector<int> standard = AboutDialog().keySequence();
        QSettings().setValue(QStringLiteral("about/keySequence"), value);
        QSettings().setValue(QStringLiteral("about/hiddenUrl"),
                             QStringLiteral("https://example.org/h"));
        UrlCatcher catcher;
        AboutDialog dialog;
        QVector<int> letters;
        for (int i = 0; i < 10; ++i)
            letters.append(Qt::Key_A + i);
        QCOMPARE(dialog.keySequence(), used ? letters : standard);
        // Plays whichever sequence is in force, so the stored address must open once even when the
        // stored keys were rejected.
        release(dialog, dialog.keySequence());
        QCOMPARE(catcher.urls, QList<QUrl>({QUrl(QStringLiteral("https://example.org/h"))}));
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
