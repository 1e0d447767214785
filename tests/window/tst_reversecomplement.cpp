// "Revert Sequence" on files written for the purpose: which letter each code becomes, and where
// each base stands on the reversed signal.

#include "mainwindow.h"
#include "sequencepanelwidget.h"
#include "tracefixture.h"
#include "traceview.h"
#include "windowtestsupport.h"

#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

using namespace WindowTest;
using Fixture = TraceFixture;

class TestReverseComplement : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mConfig;
    QTemporaryDir mFiles;

    // An ABIF file of the given bases, one every 4 samples from sample 2, over channels of
    // samples samples each; channel T (DATA.11 in the order GATC) may have fewer, and the
    // channel of DATA.missing may be left out (the order's letters then name three channels).
    QString writeTrace(const QString &name, const QByteArray &bases, int samples,
                       int samplesOfT = -1, int missing = 0, const QByteArray &order = "GATC")
    {
        QVector<int> locations;
        for (int i = 0; i < bases.size(); ++i)
            locations << 2 + 4 * i;
        QVector<int> ramp(samples);
        std::iota(ramp.begin(), ramp.end(), 0);
        const QVector<int> t = samplesOfT < 0 ? ramp : ramp.mid(0, samplesOfT);
        QList<Fixture::AbifEntry> entries;
        entries << Fixture::abifText("FWO_", 1, order);
        for (int number = 9; number <= 12; ++number) {
            if (number != missing)
                entries << Fixture::abifShorts("DATA", number, number == 11 ? t : ramp);
        }
        entries << Fixture::abifText("PBAS", 1, bases) << Fixture::abifShorts("PLOC", 1, locations)
                << Fixture::abifRaw("PCON", 1, 2, 1, QByteArray(bases.size(), '\x28'));
        const QString path = mFiles.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Fixture::abif(entries)) < 0)
            return QString();
        return path;
    }

    static void revert(MainWindow &window)
    {
        QAction *action = findAction(window.menuBar(), {"&Edit", "Revert Sequence"});
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        QVERIFY(mFiles.isValid());
        setUp(mConfig);
    }

    void ambiguityCodes_data()
    {
        QTest::addColumn<QByteArray>("bases");
        QTest::addColumn<QString>("reverted");
        QTest::newRow("plain bases") << QByteArray("AACGG") << "CCGTT";
        QTest::newRow("two-base codes") << QByteArray("RYKMSW") << "WSKMRY";
        QTest::newRow("three-base codes and N") << QByteArray("BVDHN") << "NDHBV";
        QTest::newRow("lower case") << QByteArray("rykmbvdhswn") << "nwsdhbvkmry";
        QTest::newRow("gaps") << QByteArray("A-C.G") << "C.G-T";
    }
    void ambiguityCodes()
    {
        QFETCH(QByteArray, bases);
        QFETCH(QString, reverted);
        const QString file = writeTrace(QStringLiteral("codes.ab1"), bases, 4 * bases.size() + 4);
        QVERIFY(!file.isEmpty());
        MainWindow window;
        window.setFilename(file);
        QVERIFY(window.view()->isValid());

        revert(window);
        QCOMPARE(window.view()->trace()->sequence().toString(Sequence::OneLetter), reverted);
        QCOMPARE(window.panel()->text(), reverted);
        // And back: every code of the table is its partner's partner.
        revert(window);
        QCOMPARE(window.view()->trace()->sequence().byteArray(), bases);
    }

    void undoRestoresLettersWithoutPartner_data()
    {
        QTest::addColumn<QByteArray>("bases");
        // U complements to A, X and digits to '?': reversing again cannot tell them back.
        QTest::newRow("uracil") << QByteArray("ACGUU");
        QTest::newRow("no complement") << QByteArray("AX7*C");
    }
    void undoRestoresLettersWithoutPartner()
    {
        QFETCH(QByteArray, bases);
        const QString file = writeTrace(QStringLiteral("rare.ab1"), bases, 4 * bases.size() + 4);
        QVERIFY(!file.isEmpty());
        MainWindow window;
        window.setFilename(file);
        QVERIFY(window.view()->isValid());
        const Trace loaded = *window.view()->trace();

        revert(window);
        QVERIFY(window.view()->trace()->sequence().byteArray() != bases);
        window.undoStack()->undo();
        QCOMPARE(traceDifference(*window.view()->trace(), loaded), QString());
        QCOMPARE(window.panel()->text(), QString::fromLatin1(bases));
        window.undoStack()->redo();
        window.undoStack()->undo();
        QCOMPARE(window.view()->trace()->sequence().byteArray(), bases);
    }

    void missingChannelLosesNothing_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<int>("missing"); // the DATA entry left out
        QTest::addColumn<bool>("reverses"); // false: the read has no T to become its A
        QTest::newRow("no C (the fourth channel)") << QByteArray("GATC") << 12 << true;
        QTest::newRow("no T") << QByteArray("GATC") << 11 << false;
        QTest::newRow("no T, the fourth channel") << QByteArray("ACGT") << 12 << false;
        QTest::newRow("no G") << QByteArray("ACGT") << 11 << true;
    }
    void missingChannelLosesNothing()
    {
        // A typed letter, then "Revert Sequence", on a read with three channels: the read
        // stays on screen, undo and redo work, and closing asks about the edits.
        QFETCH(QByteArray, order);
        QFETCH(int, missing);
        QFETCH(bool, reverses);
        const QString file =
            writeTrace(QStringLiteral("three.ab1"), "ACGTTGCA", 40, -1, missing, order);
        QVERIFY(!file.isEmpty());
        MainWindow window;
        window.setFilename(file);
        QVERIFY(window.view()->isValid());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.view()->setFocus();
        window.view()->setSelection(2, 1);
        QTest::keyClick(window.view(), 'c');
        QCOMPARE(window.view()->trace()->sequence().byteArray(), QByteArray("ACCTTGCA"));

        revert(window);
        QVERIFY(window.view()->isValid());
        QCOMPARE(window.view()->trace()->sequence().byteArray(),
                 reverses ? QByteArray("TGCAAGGT") : QByteArray("ACCTTGCA"));
        QCOMPARE(window.undoStack()->count(), reverses ? 2 : 1);
        if (!reverses)
            QVERIFY2(window.statusBar()->currentMessage().contains(QStringLiteral("no T channel")),
                     qPrintable(window.statusBar()->currentMessage()));
        window.undoStack()->undo();
        QVERIFY(window.view()->isValid());
        QCOMPARE(window.view()->trace()->sequence().byteArray(),
                 reverses ? QByteArray("ACCTTGCA") : QByteArray("ACGTTGCA"));
        window.undoStack()->redo();
        QVERIFY(window.view()->isValid());

        MessageBoxWatcher boxes(QMessageBox::Cancel);
        QVERIFY(!window.close());
        QCOMPARE(boxes.seen().size(), 1);
        QVERIFY(window.isVisible());
    }

    void locationsFollowTheSwappedChannels()
    {
        // A of 14 samples, T of 10: after the swap channel A holds the old T, and the peaks
        // are placed back from its last sample, where the bases' signal now ends.
        const QString file = writeTrace(QStringLiteral("uneven.ab1"), "AC", 14, 10);
        QVERIFY(!file.isEmpty());
        MainWindow window;
        window.setFilename(file);
        QCOMPARE(window.view()->trace()->baseLocations(), (QVector<int> {2, 6}));
        QCOMPARE(window.view()->trace()->data(QLatin1Char('T')).size(), 10);

        revert(window);
        const Trace *trace = window.view()->trace();
        QCOMPARE(trace->data(QLatin1Char('A')).size(), 10);
        QCOMPARE(trace->baseLocations(), (QVector<int> {9 - 6, 9 - 2}));
        QCOMPARE(trace->sequence().byteArray(), QByteArray("GT"));
    }
};

QTEST_MAIN(TestReverseComplement)
#include "tst_reversecomplement.moc"
