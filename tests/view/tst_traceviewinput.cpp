// Keys, wheel and dropped files.

#include "viewtesthelpers.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace ViewTest;

// Drives the view with key, wheel, drag and drop events and checks what it handles itself and what
// it passes on. The view sits in a parent window, as the wheel and drop tests are about leaving
// work to others. Drags are judged by the event's accepted flag, drops by the fileDropped signal,
// keys by the scroll value. The last test covers the file name, which has to stay in step with the
// trace on screen.
class TestTraceViewInput : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> mWindow;
    // Owned by mWindow, whose layout makes it a child; it dangles between cleanup and the next
    // init.
    TraceViewProbe *mView = nullptr;

    // The caller owns the result.
    static QMimeData *urls(const QList<QUrl> &list)
    {
        auto *data = new QMimeData;
        data->setUrls(list);
        return data;
    }

    bool dragAccepted(const QList<QUrl> &list)
    {
        // The event only points to the data, so the data is declared first and outlives it.
        std::unique_ptr<QMimeData> data(urls(list));
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        // Sent to the viewport because a scroll area gets its drag events through that widget.
        QCoreApplication::sendEvent(mView->viewport(), &event);
        return event.isAccepted();
    }

    void drop(const QList<QUrl> &list)
    {
        std::unique_ptr<QMimeData> data(urls(list));
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton,
                         Qt::NoModifier);
        mView->dropEvent(&event);
    }

private slots:
    void init()
    {
        mWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(mWindow.get());
        mView = new TraceViewProbe;
        layout->addWidget(mView);
        mWindow->resize(400, 300);
        mView->setTrace(makeTrace(cycle(200)));
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    }
    void cleanup() { mWindow.reset(); }

    void pageKeysSlideToTheEnds()
    {
        mView->setFocus();
        mView->jumpTo(500);
        QTest::keyClick(mView, Qt::Key_PageDown);
        // The view slides there over time, so the value is polled. From 500 a single page would
        // end near 700, well short of the maximum, so an ordinary page step fails here.
        QTRY_COMPARE(mView->scrollValue(), mView->horizontalScrollBar()->maximum());
        QTest::keyClick(mView, Qt::Key_PageUp);
        QTRY_COMPARE(mView->scrollValue(), 0);
    }

    void arrowKeysStepTheScrollBar()
    {
        // Plain arrows move the selection now; with Control they still step the scroll bar.
        mView->setFocus();
        mView->jumpTo(500);
        QTest::keyClick(mView, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(mView->scrollValue(), 500 + mView->horizontalScrollBar()->singleStep());
    }

    void wheelIsLeftToTheParent()
    {
        const QPoint centre = mView->viewport()->rect().center();
        QWheelEvent event(centre, mView->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        // Set to accepted beforehand, so that only an ignore() by the handler can clear it. Qt
        // offers an ignored wheel event to the parent widget.
        event.accept();
        mView->wheelEvent(&event);
        QVERIFY(!event.isAccepted());
        QCOMPARE(mView->scrollValue(), 0);
    }

    void dragAcceptsTraceSuffixes_data()
    {
        QTest::addColumn<QList<QUrl>>("dragged");
        QTest::addColumn<bool>("accepted");
        const auto local = [](const char *name) {
            return QUrl::fromLocalFile(QStringLiteral("/data/runs/") + name);
        };
        QTest::newRow("upper-case AB1") << QList<QUrl> {local("sample.AB1")} << true;
        QTest::newRow("scf") << QList<QUrl> {local("read.scf")} << true;
        QTest::newRow("abi") << QList<QUrl> {local("abiview.abi")} << true;
        QTest::newRow("abif") << QList<QUrl> {local("run.ABIF")} << true;
        // A reference: the window loads it as such.
        QTest::newRow("fasta") << QList<QUrl> {local("sample.fasta")} << true;
        QTest::newRow("fa") << QList<QUrl> {local("clone.FA")} << true;
        QTest::newRow("text") << QList<QUrl> {local("notes.txt")} << false;
        // The whole name is "ab1", with no dot before it, so there is no suffix to match.
        QTest::newRow("no suffix") << QList<QUrl> {local("ab1")} << false;
        QTest::newRow("only the first counts")
            << QList<QUrl> {local("notes.txt"), local("sample.ab1")} << false;
        QTest::newRow("first of several") << QList<QUrl> {local("a.ab1"), local("b.txt")} << true;
        QTest::newRow("encoded name") << QList<QUrl> {QUrl("file:///data/my%20run.ab1")} << true;
        // The suffix would do, but the URL has no local path to open.
        QTest::newRow("not a local file")
            << QList<QUrl> {QUrl("https://example.org/sample.ab1")} << false;
        QTest::newRow("no URLs") << QList<QUrl>() << false;
    }
    void dragAcceptsTraceSuffixes()
    {
        QFETCH(QList<QUrl>, dragged);
        QFETCH(bool, accepted);
        QCOMPARE(dragAccepted(dragged), accepted);
    }

    void dropHandsTheLocalFileOn()
    {
        // The view names the dropped file and leaves loading it to the window, which reports
        // what fails; the trace on screen stays until then.
        QSignalSpy spy(mView, &TraceView::fileDropped);
        drop({QUrl("https://example.org/elsewhere.ab1")});
        QCOMPARE(spy.count(), 0);

        // The space and the # must come through unchanged: a path pasted into a URL as plain text
        // would lose everything from the # on, as a fragment. Of the two files dropped, just the
        // first is announced.
        const QString target = QStringLiteral("/data/runs/my run #1.ab1");
        drop({QUrl::fromLocalFile(target), QUrl::fromLocalFile(QStringLiteral("/data/b.ab1"))});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toString(), target);
        QVERIFY(mView->isValid());
        QCOMPARE(mView->trace()->baseCount(), 200);
    }

    void filenameNamesTheFileShown()
    {
        const QString source = QStringLiteral(VELUTRA_CORPUS_DIR "/3100.ab1");
        if (!QFile::exists(source))
            QSKIP("the trace corpus is not at hand");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The suffix is one the view accepts for drags, but the content is plain text, so the
        // suffix alone must not get the file loaded.
        const QString foreign = dir.filePath(QStringLiteral("notes.ab1"));
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a trace\n");
        // Closed first, so the text is on disk before the view reads it.
        file.close();

        mView->setFilename(source);
        QCOMPARE(mView->filename(), source);
        QCOMPARE(mView->trace()->baseCount(), 795);
        // A file of no known type leaves the trace on screen, and the name with it.
        mView->setFilename(foreign);
        QCOMPARE(mView->filename(), source);
        QCOMPARE(mView->trace()->baseCount(), 795);
        // A trace handed over directly comes from no file, so the old name must not stay with it.
        mView->setTrace(makeTrace(cycle(20)));
        QCOMPARE(mView->filename(), QString());
    }
};

QTEST_MAIN(TestTraceViewInput)
#include "tst_traceviewinput.moc"
