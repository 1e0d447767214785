// The window mode started where no display can be reached: one line and status 1, the way a
// command-line tool refuses, not the toolkit's abort.

#include "executablerun.h"

#include <QtTest>

class TestNoDisplay : public QObject
{
    Q_OBJECT

private slots:
    void refusedInOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::newRow("no display") << QStringList() << QStringList();
        QTest::newRow("a file, no display")
            << QStringList({QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1")}) << QStringList();
        QTest::newRow("a display nobody serves")
            << QStringList() << QStringList({QStringLiteral("DISPLAY=:1999")});
    }
    void refusedInOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        ExecutableRun::Options options;
        options.environment = environment;
        const ExecutableRun::Result result = ExecutableRun::run(arguments, options);
        QCOMPARE(result.err,
                 QByteArray("cannot open a window: no display; the batch options "
                            "need none, see --help\n"));
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
