// The whole read on paper: "Print..." through the print dialog, "Export As" > "PDF" into a file.

#include "mainwindow.h"
#include "readsheet.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QLineEdit>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace WindowTest;

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void exportPdf();
    void cancelledPdfWritesNothing();
    void printThroughTheDialog();

private:
    QTemporaryDir mConfig;
    QTemporaryDir mFiles;
    QString mRead;
};

namespace {

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    return bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r");
}

// The page of a paged device in the view's pixels, as the sheet lays it out.
QSizeF pageOf(const QPagedPaintDevice &device)
{
    const qreal scale = device.logicalDpiX() / 96.0;
    return QSizeF(device.width() / scale, device.height() / scale);
}

// Closes the print dialog once it shows, accepting or cancelling it.
class PrintDialogAnswer : public QObject
{
public:
    explicit PrintDialogAnswer(bool accept)
    {
        mTimer.setInterval(20);
        connect(&mTimer, &QTimer::timeout, this, [this, accept] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++count;
            // What its "print to file" field offers, where the dialog has one.
            if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                file = field->text();
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        mTimer.start();
    }
    int count = 0;
    QString file;

private:
    QTimer mTimer;
};

} // namespace

void TestPrinting::initTestCase()
{
    QVERIFY(mConfig.isValid());
    QVERIFY(mFiles.isValid());
    setUp(mConfig);
    mRead = corpusFile(QStringLiteral("3730.ab1"));
}

void TestPrinting::init()
{
    clearSettings();
    if (mRead.isEmpty())
        QSKIP("the trace corpus is not at hand");
}

void TestPrinting::exportPdf()
{
    MainWindow window;
    window.setFilename(mRead);
    const QString path = mFiles.filePath(QStringLiteral("read"));
    {
        FileDialogAnswer answer(path);
        findAction(window.menuBar(), {"&File", "Export As", "PDF"})->trigger();
        QCOMPARE(answer.filters, QStringList({"PDF (*.pdf)"}));
        QVERIFY(answer.suggested.endsWith(QStringLiteral("/3730.pdf")));
    }
    const QString written = path + QStringLiteral(".pdf");
    QVERIFY(QFile::exists(written));
    // The pages the sheet lays the read out on: every base, in rows of the page's width.
    QPdfWriter writer(mFiles.filePath(QStringLiteral("layout.pdf")));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    const ReadSheet sheet(*window.view(), QStringLiteral("3730.ab1"));
    QCOMPARE(pdfPages(written), sheet.pageCount(pageOf(writer)));
    QVERIFY(pdfPages(written) > 1);
}

// Cancel in the progress dialog of a PDF of many pages: no file, and the status bar says so.
void TestPrinting::cancelledPdfWritesNothing()
{
    MainWindow window;
    window.show();
    window.setFilename(mRead);
    int cancels = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &window, [&]() {
        for (QProgressDialog *dialog : window.findChildren<QProgressDialog *>()) {
            auto *button = dialog->findChild<QPushButton *>();
            if (button && !dialog->wasCanceled()) {
                button->click();
                ++cancels;
            }
        }
    });
    poll.start(0);
    const QString path = mFiles.filePath(QStringLiteral("cancelled"));
    {
        FileDialogAnswer answer(path);
        MessageBoxWatcher boxes;
        findAction(window.menuBar(), {"&File", "Export As", "PDF"})->trigger();
        QCOMPARE(boxes.seen(), QStringList());
    }
    poll.stop();
    QCOMPARE(cancels, 1);
    QVERIFY(!QFile::exists(path + QStringLiteral(".pdf")));
    QCOMPARE(
        QDir(mFiles.path()).entryList({QStringLiteral("*cancelled*")}, QDir::Files | QDir::Hidden),
        QStringList());
    QVERIFY2(window.statusBar()->currentMessage().contains(QStringLiteral("cancelled")),
             qPrintable(window.statusBar()->currentMessage()));
}

void TestPrinting::printThroughTheDialog()
{
    MainWindow window;
    window.setFilename(mRead);
    QAction *entry = findAction(window.menuBar(), {"&File", "Print..."});
    QVERIFY(entry && entry->isEnabled());
    {
        // Cancelled: nothing printed, nothing said.
        PrintDialogAnswer answer(false);
        MessageBoxWatcher boxes;
        entry->trigger();
        QCOMPARE(answer.count, 1);
        QCOMPARE(boxes.seen(), QStringList());
        // Printing to a file starts beside the read, under its name, as the exports do.
        if (!answer.file.isEmpty())
            QCOMPARE(answer.file, QFileInfo(mRead).absolutePath() + QStringLiteral("/3730.pdf"));
    }
    // What a printer gets: the same sheet, printed here into the printer's own PDF output.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = mFiles.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(path);
    const ReadSheet sheet(*window.view(), QFileInfo(window.view()->filename()).fileName());
    QVERIFY(sheet.print(&printer));
    QCOMPARE(pdfPages(path), sheet.pageCount(pageOf(printer)));
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
