// The metadata panel: the summary above the table of every item, and values that are not text
// shown as hexadecimal bytes.

#include "infopanelwidget.h"
#include "mainwindow.h"
#include "metadatasummary.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace WindowTest;

// Drives a real main window with corpus trace files and compares what the metadata panel shows
// with expected literals and with the loaded trace itself. The window tests follow one order:
// settings cleared, window shown and exposed, file loaded, panel opened from the menu, and only
// then its models read. If the corpus file is not found they skip instead of failing. The
// conversion of single values to text is checked apart from these, through a static function that
// needs no window.
class TestMetadataPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void summaryAboveTheTable_data();
    void summaryAboveTheTable();
    void valuesAreReadNotEdited();
    void displayText_data();
    void displayText();

private:
    // A member, so that the directory given to setUp lasts through all test functions;
    // QTemporaryDir removes it on destruction.
    QTemporaryDir mConfig;
};

namespace {

// Joins the cells of each row with " | ", so that whole tables compare as string lists. Every cell
// must hold an item, since item() returns null for one never set.
QStringList rows(const QStandardItemModel *model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->item(row, column)->text());
        result.append(cells.join(QStringLiteral(" | ")));
    }
    return result;
}

} // namespace

void TestMetadataPanel::initTestCase()
{
    QVERIFY(mConfig.isValid());
    setUp(mConfig);
}

void TestMetadataPanel::summaryAboveTheTable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("firstRows");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("3730.ab1") << "3730.ab1"
                              << QStringList {"Sample name | 226032_C-ME-18_pCAGseqF | SMPL.1",
                                              "Instrument | ABI-3730-XL-1404-021 | MCHN.1"}
                              // The qualities' bytes, up to the first zero byte.
                              << "PCON.1"
                              << "14 03 04 04 04 06 04 04";
    QTest::newRow("chad100.scf") << "chad100.scf"
                                 << QStringList {"Sample name | ML4942R | NAME",
                                                 "Instrument | SRC3700 | MACH"}
                                 << "NAME"
                                 << "ML4942R";
}

void TestMetadataPanel::summaryAboveTheTable()
{
    QFETCH(QString, file);
    QFETCH(QStringList, firstRows);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString path = corpusFile(file);
    if (path.isEmpty())
        QSKIP("the trace corpus is not at hand");
    clearSettings();
    MainWindow window;
    window.resize(1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setFilename(path);
    auto *panel = static_cast<InfoPanelWidget *>(window.panels().at(1));
    findAction(window.menuBar(), {"&View", "Metadata"})->trigger();
    QVERIFY(panel->isVisible());

    // Every item of the summary, in its order, with the keys it comes from.
    QStringList summary;
    // The order label, value, source must match the column order of the summary model.
    for (const MetadataSummary::Item &item : MetadataSummary::items(*window.view()->trace()))
        summary.append(item.label + " | " + item.value + " | " + item.source);
    QCOMPARE(rows(panel->summaryModel()), summary);
    // The comparison before this one takes its expectation from MetadataSummary, so a wrong item
    // there would pass it; these literal rows would catch it.
    QCOMPARE(rows(panel->summaryModel()).mid(0, firstRows.size()), firstRows);
    // The raw table keeps every key, below the summary.
    QCOMPARE(panel->model()->rowCount(), window.view()->trace()->keys().size());
    const QRect tableArea = panel->table()->geometry();
    bool summaryAbove = false;
    for (QTableView *view : panel->findChildren<QTableView *>()) {
        // bottom() is top + height - 1, so tables that touch still pass: one at y 0 with height
        // 100 ends at 99, above a table starting at 100.
        if (view != panel->table() && view->isVisible() &&
            view->geometry().bottom() < tableArea.top())
            summaryAbove = true;
    }
    QVERIFY(summaryAbove);
    const QStringList table = rows(panel->model());
    // contains() matches a whole entry, so the row must be exactly "NAME | ML4942R"; on failure
    // the message lists the rows that mention the key.
    QVERIFY2(table.contains(key + " | " + value), qPrintable(table.filter(key).join(", ")));
}

void TestMetadataPanel::valuesAreReadNotEdited()
{
    // The panel shows what the file holds: a value double-clicked (or F2) and typed over would
    // show what neither the file nor a saved read holds.
    const QString path = corpusFile(QStringLiteral("3730.ab1"));
    if (path.isEmpty())
        QSKIP("the trace corpus is not at hand");
    clearSettings();
    MainWindow window;
    window.resize(1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setFilename(path);
    auto *panel = static_cast<InfoPanelWidget *>(window.panels().at(1));
    findAction(window.menuBar(), {"&View", "Metadata"})->trigger();
    QVERIFY(panel->isVisible());
    const QList<QTableView *> views = panel->findChildren<QTableView *>();
    // Both the summary and the raw table must be found, or the loop would leave one untested.
    QCOMPARE(views.size(), 2);
    for (QTableView *view : views) {
        const QModelIndex index = view->model()->index(0, 1);
        const QString before = index.data().toString();
        QVERIFY(!before.isEmpty());
        // visualRect() is in viewport coordinates, which is why the mouse events go to the
        // viewport and not to the view.
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::keyClick(view, Qt::Key_F2);
        // An editor that opens takes the typing, as it would from a user.
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        QWidget *typedInto = editor ? static_cast<QWidget *>(editor) : view;
        QTest::keyClicks(typedInto, QStringLiteral("x"));
        QTest::keyClick(typedInto, Qt::Key_Return);
        // Only tested for null, as Return may already have closed an editor.
        QVERIFY(!editor);
        QCOMPARE(index.data().toString(), before);
    }
}

void TestMetadataPanel::displayText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << QVariant(QStringLiteral("Z-BigDyeV3")) << "Z-BigDyeV3";
    // Line feed, tab and carriage return are control characters too, yet they must not switch the
    // value to hexadecimal.
    QTest::newRow("lines and tabs stay text")
        << QVariant(QStringLiteral("<a>\n\t<b/>\r\n</a>")) << "<a>\n\t<b/>\r\n</a>";
    QTest::newRow("text that lost its encoding stays text")
        << QVariant(QStringLiteral("E8-\uFFFD\uFFFD, x")) << "E8-\uFFFD\uFFFD, x";
    QTest::newRow("control characters") << QVariant(QStringLiteral("\x14\x03\x04")) << "14 03 04";
    // The literal is split because a \x escape takes every hex digit that follows, so an A right
    // after \xff would join it. The explicit length 3 gives the bytes 01, FF and 41.
    QTest::newRow("bytes of an SCF comment") << QVariant(QByteArray("\x01\xff"
                                                                    "A",
                                                                    3))
                                             << "01 FF 41";
    QTest::newRow("number") << QVariant(42) << "42";
    // An invalid QVariant gives an empty string.
    QTest::newRow("undecoded entry") << QVariant() << "";
}

void TestMetadataPanel::displayText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QCOMPARE(InfoPanelWidget::displayText(value), shown);
}

QTEST_MAIN(TestMetadataPanel)
#include "tst_metadatapanel.moc"
