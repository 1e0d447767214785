// The picture and data exports, and the dispatch of the window's export entries.

#include "viewexport.h"
#include "viewtesthelpers.h"

#include <QCryptographicHash>
#include <QFontInfo>
#include <QImageReader>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ViewTest;

// Exports the contents of a trace view to files in a temporary directory, then reads them back and
// compares them with the view, with known text or with stored checksums. Qt Test calls init()
// before and cleanup() after every test, and for each data row, so each starts with a fresh view
// on the same synthetic trace and an empty directory. Some tests call the view's own export
// methods, others go through exportView(), which picks the export by a format key. Failed exports
// are checked too: they must return false and leave existing files as they were.
class TestTraceViewExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TraceViewProbe> mView;
    std::unique_ptr<QTemporaryDir> mDir;

    QString path(const QString &name) const { return mDir->filePath(name); }

    // A file that cannot be opened gives a marker text instead of empty bytes, so that a missing
    // file cannot pass for an empty one.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // QVERIFY returns from the function it stands in, which therefore has to be void. On failure
    // the running test is marked as failed, but the caller goes on. The bytes reach the disk when
    // f is destroyed at the end.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // An existing file whose name leaves no room for the temporary file beside it, so every
    // write through a save file fails while the target is there.
    QString unwritableTarget(const QString &suffix) const
    {
        // The whole name is 255 characters, the usual limit for one file name: 251 times x and
        // ".png", for instance. The file itself can be created, but a longer name beside it
        // cannot.
        const QString name = QString(255 - suffix.size(), QLatin1Char('x')) + suffix;
        return path(name);
    }

private slots:
    void init()
    {
        mDir = std::make_unique<QTemporaryDir>();
        QVERIFY(mDir->isValid());
        mView = std::make_unique<TraceViewProbe>();
        mView->resize(800, 400);
        mView->setTrace(makeTrace(cycle(300)));
        mView->show();
        // Waiting lets the first show and resize events through, so that the viewport has its real
        // size before the tests scroll or compare against it.
        QVERIFY(QTest::qWaitForWindowExposed(mView.get()));
        mView->jumpTo(400);
    }
    void cleanup()
    {
        mView.reset();
        mDir.reset();
    }

    void pngIsTheViewport_data()
    {
        // Qt Test turns a plain string literal into a QString, so this column takes literals
        // directly. The QByteArray columns need the type spelled out.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "view.png" << QByteArray("png");
        QTest::newRow("upper-case suffix") << "view.PNG" << QByteArray("png");
        QTest::newRow("another image suffix") << "view.bmp" << QByteArray("bmp");
    }
    void pngIsTheViewport()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QVERIFY(mView->toPng(path(name)));
        QImageReader reader(path(name));
        QCOMPARE(reader.format(), format);
        // QImage's comparison also looks at the pixel format, so the decoded file is brought to
        // the same format as the pictures below.
        const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), mView->viewport()->size());
        QCOMPARE(image, mView->render());
        // The exported file must match both a fresh rendering and what the widget shows on screen.
        QCOMPARE(image, mView->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void picturesStayTheSame_data()
    {
        QTest::addColumn<QString>("file"); // of the corpus; empty for the synthetic trace
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<QByteArray>("png"); // MD5 of the picture's RGB pixels, row after row
        QTest::addColumn<QByteArray>("svg"); // MD5 of the SVG file
        // Every layer on, a selection and the trimmed ends in view, frame 2. The sums were taken
        // from the drawing this program does (last changed: the selection drawn as a solid
        // frame over a stronger tint, and letters left out where they do not fit their cell); a
        // change to them is a change of every picture the window
        // exports, which must be meant.
        QTest::newRow("synthetic, 2.0")
            << QString() << 2.0f << 400 << QByteArray("f0794923b47ab02b9342d03e112b0050")
            << QByteArray("9bb039c1c36f75320b86b9204f68118e");
        QTest::newRow("synthetic, 0.5")
            << QString() << 0.5f << 100 << QByteArray("8f3a7ec599ff932ba56d464c818c2ff8")
            << QByteArray("e24cb17094d34ac91767d74aa7b1e485");
        QTest::newRow("3730.ab1, 2.0")
            << "3730.ab1" << 2.0f << 3000 << QByteArray("6f2010f5ca9458fc358d67792d0e458d")
            << QByteArray("6b01a85c7978a49c54bdb8beccbf8d73");
        QTest::newRow("3730.ab1, 0.5")
            << "3730.ab1" << 0.5f << 0 << QByteArray("b94e9b6759538b86995d020508fc4a26")
            << QByteArray("f575db6e1473bdac5d14a834a24226b9");
        QTest::newRow("13-pilE-F.scf, 2.0")
            << "13-pilE-F.scf" << 2.0f << 200 << QByteArray("e2743d1f7964148431533ff73fd2a6cf")
            << QByteArray("ab88c5e7829d3ea49eff36ab3562c747");
    }
    void picturesStayTheSame()
    {
        QFETCH(QString, file);
        QFETCH(float, scale);
        QFETCH(int, scroll);
        QFETCH(QByteArray, png);
        QFETCH(QByteArray, svg);
        // Glyphs come from the fonts installed; the sums hold for the fonts they were taken with.
        if (QFontInfo(QFont()).family() != QLatin1String("DejaVu Sans"))
            QSKIP("the sums were taken with DejaVu Sans as the default font");
        if (!file.isEmpty()) {
            const QString corpus = QStringLiteral(VELUTRA_CORPUS_DIR "/") + file;
            if (!QFile::exists(corpus))
                QSKIP("the trace corpus is not at hand");
            // The read replaces the synthetic trace. Its validity is checked at once, because a
            // view without a valid trace can still be exported and would only show up as a wrong
            // sum.
            mView->setFilename(corpus);
            QVERIFY(mView->isValid());
        }
        mView->setFrameShift(Sequence::FrameTwo);
        mView->showTrimmed(true);
        mView->setScaleFactor(scale);
        // Column 300 is turned into a sample with the scale just set and the scroll position from
        // before jumpTo(). The stored sums depend on this order of calls.
        mView->setSelection(mView->locationFromView(300), 4);
        mView->jumpTo(scroll);
        // Both pictures come from the same state of the view, so nothing may change it between the
        // two exports.
        QVERIFY(exportView(mView.get(), QStringLiteral("PNG"), path("view.png")));
        QVERIFY(exportView(mView.get(), QStringLiteral("SVG"), path("view.svg")));
        // The sum is taken over decoded pixels, not over the PNG file, so a different compression
        // of the same picture does not change it.
        const QImage image = QImage(path("view.png")).convertToFormat(QImage::Format_RGB32);
        QCryptographicHash pixels(QCryptographicHash::Md5);
        // An RGB32 row is exactly width * 4 bytes, without padding, so every byte hashed belongs
        // to a pixel.
        for (int y = 0; y < image.height(); ++y)
            pixels.addData(reinterpret_cast<const char *>(image.constScanLine(y)),
                           image.width() * 4);
        const QByteArray svgSum =
            QCryptographicHash::hash(read(path("view.svg")), QCryptographicHash::Md5).toHex();
        // The SVG sum covers the whole file, so even a changed title or number format shows here.
        QCOMPARE(pixels.result().toHex(), png);
        QCOMPARE(svgSum, svg);
    }

    // The suffix chooses the image format. With none, or one that is no image format, the export
    // must fail without leaving an empty file behind.
    void pngNeedsAnImageSuffix()
    {
        QVERIFY(!mView->toPng(path("view")));
        QVERIFY(!mView->toPng(path("view.fasta")));
        QVERIFY(!QFile::exists(path("view")));
        QVERIFY(!QFile::exists(path("view.fasta")));
    }

    void svgDeclaresTheViewportSize()
    {
        QVERIFY(mView->toSvg(path("view.svg")));
        const QByteArray svg = read(path("view.svg"));
        const QSize size = mView->viewport()->size();
        QVERIFY(svg.contains(
            QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(size.width()).arg(size.height()).toUtf8()));
        QVERIFY(svg.contains("<title>Sanger trace file</title>"));
        QVERIFY(svg.contains("<desc>An SVG rendering from velutra</desc>"));
        QSvgRenderer renderer(path("view.svg"));
        QVERIFY(renderer.isValid());
        // The view box is in pixels and starts at 0, 0, so a viewer maps the drawing one to one
        // onto the viewport's area.
        QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), size));
        // Width and height are written in millimetres of the generator's resolution.
        QRegularExpression width(QStringLiteral("width=\"([0-9.]+)mm\""));
        const QRegularExpressionMatch match = width.match(QString::fromUtf8(svg));
        QVERIFY(match.hasMatch());
        // At 72 dots per inch, 720 pixels are written as 254 mm, and 254 / 25.4 * 72 is 720 again.
        // Rounding takes up the digits lost in the text.
        QCOMPARE(qRound(match.captured(1).toDouble() / 25.4 * 72), size.width());
    }

    void tsvHoldsEverySample()
    {
        QVERIFY(mView->toCsv(path("data.csv")));
        const QList<QByteArray> lines = read(path("data.csv")).split('\n');
        // 3000 rows, the header, and the empty rest after the last line feed.
        QCOMPARE(lines.size(), 3000 + 2);
        QCOMPARE(lines.first(), QByteArray("#A\tC\tG\tT"));
        QCOMPARE(lines.at(1), QByteArray("1005\t2005\t3005\t4005"));
        QCOMPARE(lines.at(3000), lines.at(1));
        QCOMPARE(lines.last(), QByteArray());
    }

    void tsvLeavesAShorterChannelEmpty()
    {
        // A QHash has no fixed order, yet the file must list the channels by letter. N shows that
        // channels other than the four bases are written too.
        QHash<QChar, QVector<int>> datas;
        datas.insert('A', {1, 2, 3});
        datas.insert('C', {4, 5});
        datas.insert('N', {7, 8, 9});
        mView->setTrace(new Trace(datas, {1}, {10}, Sequence("A"), {}));
        QVERIFY(mView->toCsv(path("short.tsv")));
        // C has no third sample. Its field stays empty but keeps its tab, so that 9 remains in the
        // column of N.
        QCOMPARE(read(path("short.tsv")), QByteArray("#A\tC\tN\n1\t4\t7\n2\t5\t8\n3\t\t9\n"));
    }

    void fasta_data()
    {
        QTest::addColumn<QString>("name");
        // The enum values travel through the table as plain ints and are cast back in the test.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("record");
        // The record is named after the file name up to its first dot: run1.seq.fa gives run1, not
        // run1.seq.
        QTest::newRow("dna") << "run1.seq.fa" << int(Sequence::Dna) << 0 << "run1";
        QTest::newRow("protein, frame 1") << "p.fa" << int(Sequence::Protein) << 0 << "p";
        QTest::newRow("protein, frame 3") << "p3.fa" << int(Sequence::Protein) << 2 << "p3";
    }
    void fasta()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, frame);
        QFETCH(QString, record);
        const QByteArray bases = "ATGGCCTTTAAACCCGGGTAA";
        mView->setTrace(makeTrace(bases));
        mView->setFrameShift(static_cast<Sequence::ReadFame>(frame));
        QVERIFY(mView->toFasta(path(name), static_cast<Sequence::Type>(type)));
        const QByteArray text = read(path(name));
        // Checking the header line first makes a wrong record name fail with the file's text as
        // the message.
        QVERIFY2(text.startsWith('>' + record.toUtf8() + '\n'), text.constData());
        Sequence expected(bases);
        if (type == Sequence::Protein)
            expected = expected.translate(static_cast<Sequence::ReadFame>(frame));
        QCOMPARE(QString::fromUtf8(text), expected.toFasta(record));
        // The expected text comes from the same Sequence class, so an error in its frames would go
        // unseen. This branch ties the third frame to a literal: its first three letters must be
        // the translation of the nine bases from the third on.
        if (type == Sequence::Protein && frame == 2) {
            // From the third base on: GGC CTT TAA ACC CGG GTA.
            QCOMPARE(expected.byteArray().left(3), Sequence("GGCCTTTAA").translate().byteArray());
        }
    }

    void failedWritesKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("format");
        // Each format gets a suffix that suits it. With a wrong one the PNG export would already
        // fail over the suffix and never get as far as writing.
        QTest::addColumn<QString>("suffix");
        QTest::newRow("PNG") << "PNG"
                             << ".png";
        QTest::newRow("SVG") << "SVG"
                             << ".svg";
        QTest::newRow("CSV") << "CSV"
                             << ".csv";
        QTest::newRow("DNA") << "DNA"
                             << ".fa";
        QTest::newRow("PROTEIN") << "PROTEIN"
                                 << ".fa";
    }
    void failedWritesKeepTheOldFile()
    {
        QFETCH(QString, format);
        QFETCH(QString, suffix);
        const QString target = unwritableTarget(suffix);
        write(target, "precious");
        QVERIFY(!exportView(mView.get(), format, target));
        QCOMPARE(read(target), QByteArray("precious"));

        // The second way to fail is a directory that does not exist. The export must report it and
        // not create the file.
        const QString missingDirectory = path("absent/view") + suffix;
        QVERIFY(!exportView(mView.get(), format, missingDirectory));
        QVERIFY(!QFile::exists(missingDirectory));
    }

    void dataExportsNeedAValidTrace()
    {
        // Files with known contents stand at the targets, so an export that opens its file before
        // checking the trace would be caught by the comparison below.
        write(path("old.csv"), "old");
        write(path("old.fa"), "old");
        // This trace has no channels, bases or scores.
        mView->setTrace(new Trace({}, {}, {}, Sequence(), {}));
        QVERIFY(!mView->toCsv(path("old.csv")));
        QVERIFY(!mView->toFasta(path("old.fa"), Sequence::Dna));
        QVERIFY(!mView->toFasta(path("old.fa"), Sequence::Protein));
        QCOMPARE(read(path("old.csv")), QByteArray("old"));
        QCOMPARE(read(path("old.fa")), QByteArray("old"));
        // The picture of an empty view is plain white, without the on-screen text.
        QVERIFY(mView->toPng(path("empty.png")));
        const QImage image(path("empty.png"));
        QCOMPARE(image.size(), mView->viewport()->size());
        // The count must equal the area of the picture, so a single pixel of another colour fails
        // the test.
        QCOMPARE(countNear(image, image.rect(), Qt::white, 0), image.width() * image.height());
    }

    void dispatch_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        // The escape \x89 ends before P, which is no hexadecimal digit. These four bytes open
        // every PNG file.
        QTest::newRow("PNG") << "PNG"
                             << "a.png" << QByteArray("\x89PNG");
        QTest::newRow("SVG") << "SVG"
                             << "a.svg" << QByteArray("<?xml");
        QTest::newRow("CSV") << "CSV"
                             << "a.csv" << QByteArray("#A\tC\tG\tT\n");
        QTest::newRow("DNA") << "DNA"
                             << "a.fa" << QByteArray(">a\nACGTACGT");
        // The synthetic bases repeat ACGT, so the codons are ACG, TAC, GTA and CGT, or T, Y, V and
        // R, and start over after 12 bases.
        QTest::newRow("PROTEIN") << "PROTEIN"
                                 << "b.fa" << QByteArray(">b\nTYVRTYVR");
    }
    void dispatch()
    {
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QVERIFY(exportView(mView.get(), format, path(name)));
        QVERIFY2(read(path(name)).startsWith(start), read(path(name)).left(20).constData());
    }

    // Format keys are case-sensitive, so "png" is refused although "PNG" is known. A null view
    // must give false rather than be used.
    void dispatchRefusesUnknownKeys()
    {
        QVERIFY(!exportView(mView.get(), QStringLiteral("png"), path("lower.png")));
        QVERIFY(!exportView(mView.get(), QString(), path("none.png")));
        QVERIFY(!exportView(nullptr, QStringLiteral("PNG"), path("null.png")));
        QVERIFY(!QFile::exists(path("lower.png")));
    }
};

QTEST_MAIN(TestTraceViewExport)
#include "tst_traceviewexport.moc"
