/*
 * Checks how CommandLineInterpreter::wantsWindow sorts command lines into those that open a window
 * and those that do not, by calling it in this process on an argv built by hand. Each row gives
 * the arguments after the program name and the expected answer, and the test function runs once
 * per row. In these rows file names and Qt's own GUI options leave the answer true, while one
 * other option before "--", known or not, turns it false.
 */
#include "commandlineinterpreter.h"

#include <QtTest>

#include <vector>

class TestWantsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the rows by the _data suffix, so the two slots must be renamed together or
    // QFETCH has nothing to fetch.
    void wantsWindow_data();
    void wantsWindow();
};

void TestWantsWindow::wantsWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("window");

    QTest::newRow("nothing") << QStringList() << true;
    QTest::newRow("a file") << QStringList {"trace.ab1"} << true;
    QTest::newRow("two files") << QStringList {"a.ab1", "b.scf"} << true;
    QTest::newRow("lone dash is a file") << QStringList {"-"} << true;
    QTest::newRow("fasta") << QStringList {"--fasta", "trace.ab1"} << false;
    QTest::newRow("option after the file") << QStringList {"trace.ab1", "--tsv"} << false;
    QTest::newRow("metadatas, single dash") << QStringList {"-metadatas", "f"} << false;
    QTest::newRow("help") << QStringList {"--help"} << false;
    QTest::newRow("short help") << QStringList {"-h"} << false;
    QTest::newRow("version") << QStringList {"--version"} << false;
    QTest::newRow("unknown option") << QStringList {"--bogus", "f"} << false;
    // If "xcb" were not skipped it would pass as a file, so this row alone does not show that the
    // value is consumed; the "--fasta" row below does.
    QTest::newRow("platform and its value") << QStringList {"-platform", "xcb", "f"} << true;
    QTest::newRow("platform, two dashes") << QStringList {"--platform", "xcb"} << true;
    // Qt takes the next argument as the value, whatever it looks like.
    QTest::newRow("value that looks like an option")
        << QStringList {"-platform", "--fasta", "f"} << true;
    QTest::newRow("style=value") << QStringList {"-style=fusion", "f"} << true;
    QTest::newRow("options without value")
        << QStringList {"-reverse",     "--nograb", "-dograb", "-sync", "-widgetcount",
                        "-testability", "-qdevel",  "-qdebug", "f"}
        << true;
    QTest::newRow("valued options") << QStringList {"-display",
                                                    ":1",
                                                    "-geometry",
                                                    "10x10",
                                                    "-qwindowgeometry",
                                                    "1x1",
                                                    "-qwindowtitle",
                                                    "T",
                                                    "-qwindowicon",
                                                    "i",
                                                    "-icon",
                                                    "i",
                                                    "-session",
                                                    "s",
                                                    "-name",
                                                    "n",
                                                    "-title",
                                                    "t",
                                                    "-plugin",
                                                    "p",
                                                    "-platformpluginpath",
                                                    "d",
                                                    "-platformtheme",
                                                    "x",
                                                    "-visual",
                                                    "1",
                                                    "-stylesheet",
                                                    "s.qss",
                                                    "f"}
                                    << true;
    // With the value missing, the scan has to stop at the end of the list and still answer true.
    QTest::newRow("value last") << QStringList {"-platform"} << true;
    // Skipping a Qt option and its value must not end the scan: "--metadatas" comes third and
    // still decides.
    QTest::newRow("GUI option then ours")
        << QStringList {"-qwindowtitle", "T", "--metadatas", "f"} << false;
    // A flag that takes no value stops being Qt's once one is attached, and counts as an unknown
    // option.
    QTest::newRow("no value for reverse=") << QStringList {"-reverse=1"} << false;
    // Names must match whole: "-plat" is too short and "-platformx" too long for "-platform", so
    // both give false.
    QTest::newRow("prefix of a Qt option") << QStringList {"-plat", "f"} << false;
    QTest::newRow("longer than a Qt option") << QStringList {"-platformx", "f"} << false;
    QTest::newRow("options after -- are files") << QStringList {"--", "--fasta"} << true;
    QTest::newRow("ours before --") << QStringList {"--tsv", "--", "-f"} << false;
}

void TestWantsWindow::wantsWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, window);
    std::vector<QByteArray> storage {QByteArray("velutra")};
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    // Taken by reference because argv keeps pointers into these arrays: data() on a copy would
    // detach it and leave a dangling pointer after each pass.
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    // The closing null matches what main() receives and is not counted: for the empty row argc is
    // 1 and argv holds the program name, then null.
    argv.push_back(nullptr);
    QCOMPARE(CommandLineInterpreter::wantsWindow(int(storage.size()), argv.data()), window);
}

QTEST_GUILESS_MAIN(TestWantsWindow)
#include "tst_wantswindow.moc"
