/*
 * Checks which plate well is read from a file path alone, with null passed as the first argument.
 * The table pairs paths with well names, and an empty name means that no well was found.
 */
#include "platewell.h"

#include <QtTest>

class TestPlateWell : public QObject
{
    Q_OBJECT

private slots:
    void fromFileName_data();
    void fromFileName();
};

void TestPlateWell::fromFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("well");
    QTest::newRow("token") << "run7/Sample_A1_F.ab1"
                           << "A1";
    // The name drops the padding, so B07 and B7 are the same well.
    QTest::newRow("leading zero") << "plate3-B07-rev.ab1"
                                  << "B7";
    QTest::newRow("384 corner") << "P24.ab1"
                                << "P24";
    QTest::newRow("lower case") << "x_h12.scf"
                                << "H12";
    QTest::newRow("last of several") << "A1_run_C3.ab1"
                                     << "C3";
    QTest::newRow("dot separated") << "lib.D05.seq.ab1"
                                   << "D5";
    QTest::newRow("inside a word") << "BA12X.ab1"
                                   << "";
    // Columns run from 1 to 24 and rows from A to P; this row and the next two step just outside.
    QTest::newRow("column 25") << "A25.ab1"
                               << "";
    QTest::newRow("row Q") << "Q1.ab1"
                           << "";
    QTest::newRow("column 0") << "A0.ab1"
                              << "";
    QTest::newRow("none") << "Dmel_BBDCN941-10_1_F.ab1"
                          << "";
    QTest::newRow("folder is not the file") << "A1/sample.ab1"
                                            << "";
}

void TestPlateWell::fromFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, well);
    QCOMPARE(PlateWell::of(nullptr, path).name(), well);
}

// No application object is created, as only strings are handled.
QTEST_APPLESS_MAIN(TestPlateWell)
#include "tst_platewell.moc"
