/*
 * Checks a set of reads against a reference and shows the outcome as a map, a verdict and a table
 * of differences. The CloneWindow constructor loads the files, runs CloneVerifier::verify once and
 * keeps the result in mResult, which the map strip reads through a pointer. MapStrip turns clicks
 * into reference positions; a click selects the nearest table row, a double click asks for the
 * reads covering that position through readsRequested. The same drawStrip paints the widget and
 * the exported picture.
 */
#include "clonewindow.h"

#include "trace.h"
#include "tracefactory.h"
#include "traceloader.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kMargin = 12;
const QColor kDifferenceMark(0xd6, 0x1f, 0x1f);
const QColor kReadColor(0x3f, 0x8f, 0x4f);
const QColor kCoverageColor(0xc8, 0xd8, 0xee);
const QColor kGoodCoverageColor(0x5a, 0x82, 0xbe);

QColor featureColour(const SequenceFeature &f)
{
    if (f.type == QLatin1String("CDS"))
        return QColor(0xf0, 0xc8, 0x40);
    if (f.type == QLatin1String("gene"))
        return QColor(0x9c, 0xd0, 0x8c);
    // Other types get a hue from a hash of their name, at fixed saturation and brightness, so
    // features of one type share a colour.
    return QColor::fromHsv(int(qHash(f.type) % 360), 70, 225);
}

// An arrow from x1 to x2 (pixels, x1 <= x2) pointing right or left, in a lane of height h at y.
void drawArrow(QPainter *p, qreal x1, qreal x2, qreal y, qreal h, bool right, const QColor &c)
{
    // A short arrow is all head: in a lane of height 11 the head is 8.8 pixels, but an arrow 5
    // pixels long gets a head of 5 and a shaft of width 0.
    const qreal head = std::min(h * 0.8, x2 - x1);
    p->setPen(Qt::NoPen);
    p->setBrush(c);
    if (right) {
        p->drawRect(QRectF(x1, y + h * 0.2, std::max(0.0, x2 - x1 - head), h * 0.6));
        p->drawPolygon(
            QPolygonF({QPointF(x2 - head, y), QPointF(x2, y + h / 2), QPointF(x2 - head, y + h)}));
    } else {
        p->drawRect(QRectF(x1 + head, y + h * 0.2, std::max(0.0, x2 - x1 - head), h * 0.6));
        p->drawPolygon(
            QPolygonF({QPointF(x1 + head, y), QPointF(x1, y + h / 2), QPointF(x1 + head, y + h)}));
    }
}

} // namespace

MapStrip::MapStrip(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(150);
}

void MapStrip::setResult(const CloneVerifier::Result *result)
{
    // Only the pointer is kept, so the result must outlive its use here; CloneWindow passes the
    // address of its own member.
    mResult = result;
    update();
}

int MapStrip::positionAt(int x) const
{
    if (!mResult || mResult->reference.length() == 0)
        return 0;
    const int length = mResult->reference.length();
    const double span = std::max(1, width() - 2 * kMargin);
    // The inverse of xOf in drawStrip, for the widget's current width. With width 1024 the span is
    // 1000 pixels; on a reference of 5000 bases x = 512 gives 500 / 1000 * 5000 + 1 = 2501.
    const int position = int((x - kMargin) / span * length) + 1;
    // 0 stands for no position, which the mouse handlers test for; real positions start at 1.
    return position >= 1 && position <= length ? position : 0;
}

// Lays everything out from size, not from the widget, so an export can use other dimensions. From
// the top come features, the reference line, reads and coverage, each placed relative to the one
// above.
void MapStrip::drawStrip(QPainter *p, const QSize &size) const
{
    p->fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (!mResult || mResult->reference.length() == 0)
        return;
    const CloneVerifier::Result &r = *mResult;
    const int length = r.reference.length();
    const double span = size.width() - 2 * kMargin;
    // Gives the left edge of a 1-based position, so the right edge of base n is xOf(n + 1) and
    // xOf(length + 1) falls on the right margin.
    const auto xOf = [&](double position) { return kMargin + (position - 1) / length * span; };
    p->setRenderHint(QPainter::Antialiasing, true);
    QFont font = p->font();
    font.setPixelSize(10);
    p->setFont(font);

    // Features in up to three lanes, each taking the first lane free at its start.
    const int featureTop = 4;
    const int lane = 14;
    QVector<double> laneEnd(3, -1);
    for (const SequenceFeature &f : r.reference.features()) {
        if (f.type == QLatin1String("source") || f.segments.isEmpty())
            continue;
        const bool right = f.strand() != Sequence::Reverse;
        for (const SequenceFeature::Segment &s : f.segments) {
            const double x1 = xOf(s.start);
            const double x2 = std::max(x1 + 1, xOf(s.end + 1));
            int l = 0;
            // Stops at the third lane even when that is taken, so crowded features overlap there.
            while (l < 2 && laneEnd[l] > x1)
                ++l;
            laneEnd[l] = x2;
            const double y = featureTop + l * lane;
            drawArrow(p, x1, x2, y, lane - 3, right, featureColour(f));
            const QString label = f.label();
            if (p->fontMetrics().horizontalAdvance(label) + 8 < x2 - x1) {
                // drawArrow() leaves the painter without a pen, so the label sets its own.
                p->setPen(Qt::black);
                p->drawText(QRectF(x1 + 4, y, x2 - x1 - 8, lane - 3), Qt::AlignCenter, label);
            }
        }
    }

    // The reference line and its ticks.
    const int lineY = featureTop + 3 * lane + 6;
    p->setPen(QPen(Qt::darkGray, 1));
    p->drawLine(QPointF(xOf(1), lineY), QPointF(xOf(length + 1), lineY));
    // Ticks lie 500 bases apart up to a length of 5000, 1000 apart up to 20000 and 5000 apart
    // beyond; a 3000-base reference gets five, at 500 to 2500.
    const int step = length > 20000 ? 5000 : (length > 5000 ? 1000 : 500);
    for (int t = step; t < length; t += step) {
        p->drawLine(QPointF(xOf(t), lineY - 3), QPointF(xOf(t), lineY + 3));
        p->drawText(QPointF(xOf(t) + 2, lineY + 12), QLocale(QLocale::English).toString(t));
    }

    // The reads as arrows, in lanes.
    const int readTop = lineY + 16;
    const int readLane = 9;
    QVector<double> readEnd(6, -1);
    for (const ReadAlignment &a : r.alignments) {
        if (!a.aligned)
            continue;
        QVector<QPair<int, int>> parts;
        // A refEnd before refStart means the read runs over the origin of the reference. With
        // length 5000, 4800 to 300 becomes 4800 to 5000 and 1 to 300, drawn as two arrows in one
        // lane.
        if (a.refEnd >= a.refStart)
            parts.append({a.refStart, a.refEnd});
        else
            parts += {{a.refStart, length}, {1, a.refEnd}};
        const double start = xOf(parts.first().first);
        int l = 0;
        while (l < 5 && readEnd[l] > start)
            ++l;
        for (const auto &part : parts) {
            const double x1 = xOf(part.first);
            const double x2 = std::max(x1 + 2, xOf(part.second + 1));
            drawArrow(p, x1, x2, readTop + l * readLane, readLane - 2,
                      a.strand == Sequence::Forward, kReadColor);
            // A split read reaches the right edge, so 1e9 marks its lane as full for the reads
            // after it; only the last lane still takes more, as the search ends there.
            readEnd[l] = std::max(readEnd[l], parts.size() > 1 ? 1e9 : x2);
        }
    }

    // Coverage: reads, and reads at Q >= 20, scaled to the most.
    const int coverageTop = readTop + 6 * readLane + 4;
    // Coverage takes the height that remains. The parts above end at 126, so a strip 170 high
    // leaves 170 - 126 - 4 = 40 pixels and one 150 high leaves 20.
    const int coverageHeight = std::max(10, size.height() - coverageTop - 4);
    // Starting at 1 keeps the divisions below from dividing by zero when no read covers anything.
    int most = 1;
    for (const CloneVerifier::Coverage &c : r.coverage)
        most = std::max(most, c.reads);
    for (const CloneVerifier::Coverage &c : r.coverage) {
        const double x1 = xOf(c.start);
        const double x2 = std::max(x1 + 0.5, xOf(c.end + 1));
        const double all = double(c.reads) / most * coverageHeight;
        const double good = double(c.goodReads) / most * coverageHeight;
        p->fillRect(QRectF(x1, coverageTop + coverageHeight - all, x2 - x1, all), kCoverageColor);
        p->fillRect(QRectF(x1, coverageTop + coverageHeight - good, x2 - x1, good),
                    kGoodCoverageColor);
    }

    // The differences, over everything.
    p->setPen(QPen(kDifferenceMark, 2));
    for (const CloneVerifier::Difference &d : r.differences) {
        const double x = xOf(d.change.refPos + 0.5);
        p->drawLine(QPointF(x, lineY - 6), QPointF(x, size.height() - 2));
    }
}

void MapStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawStrip(&painter, size());
}

void MapStrip::mousePressEvent(QMouseEvent *event)
{
    if (const int position = positionAt(event->pos().x()))
        emit clicked(position);
}

void MapStrip::mouseDoubleClickEvent(QMouseEvent *event)
{
    // In Qt a double click first delivers an ordinary press, so clicked is emitted before
    // doubleClicked.
    if (const int position = positionAt(event->pos().x()))
        emit doubleClicked(position);
}

CloneWindow::CloneWindow(const Reference &reference, const QStringList &files, QWidget *parent)
    : QMainWindow(parent)
{
    // Closing deletes the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    QVector<CloneVerifier::Read> reads;
    QStringList unreadable;
    for (const QString &file : files) {
        const TraceLoader::Result loaded = TraceLoader::load(file);
        const Trace *trace = loaded.trace.get();
        if (!loaded.ok() || !trace->isValid()) {
            unreadable << QFileInfo(file).fileName();
            continue;
        }
        reads.append({QFileInfo(file).completeBaseName(), trace->sequence().byteArray(),
                      trace->baseScores()});
        // Grows in step with reads and skips the same unreadable files; readsAt() looks files up
        // by index and depends on this.
        mFiles << file;
    }
    mResult = CloneVerifier::verify(reference, reads);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    mStrip = new MapStrip;
    mStrip->setResult(&mResult);
    mVerdict = new QLabel(QStringLiteral("%1: %2").arg(reference.name(), mResult.verdict()));
    mVerdict->setWordWrap(true);
    mVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mTable = new QTableWidget(mResult.differences.size(), 7);
    mTable->setHorizontalHeaderLabels({tr("Ref"), tr("Ref bases"), tr("Consensus"), tr("Kind"),
                                       tr("Supporting"), tr("Contradicting"), tr("Consequence")});
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->verticalHeader()->hide();
    mTable->horizontalHeader()->setStretchLastSection(true);
    const auto names = [&](const QVector<CloneVerifier::Vote> &votes) {
        QStringList list;
        for (const CloneVerifier::Vote &v : votes)
            list << mResult.reads.at(v.read).name;
        return list.join(QStringLiteral(", "));
    };
    // Table rows follow the order of mResult.differences; selectNearest() uses the index of a
    // difference as its row, so sorting the table would break it.
    for (int row = 0; row < mResult.differences.size(); ++row) {
        const CloneVerifier::Difference &d = mResult.differences.at(row);
        const QStringList texts {QLocale(QLocale::English).toString(d.change.refPos),
                                 QString::fromLatin1(d.change.refBases),
                                 QString::fromLatin1(d.change.readBases),
                                 ReadAlignment::kindName(d.change.kind),
                                 names(d.supporting),
                                 names(d.contradicting),
                                 CodingConsequence::describe(d.consequences)};
        for (int column = 0; column < texts.size(); ++column)
            mTable->setItem(row, column, new QTableWidgetItem(texts.at(column)));
    }
    mTable->resizeColumnsToContents();
    auto *exportButton = new QPushButton(tr("Export map..."));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    layout->addWidget(mStrip);
    layout->addWidget(mVerdict);
    layout->addWidget(mTable, 1);
    layout->addLayout(buttons);
    setCentralWidget(central);
    setWindowTitle(tr("Verify clone: %1").arg(reference.name()));
    resize(1000, 560);
    // Added to the label's text, so verdict() returns these names too.
    if (!unreadable.isEmpty())
        mVerdict->setText(mVerdict->text() + QLatin1Char('\n') +
                          tr("Not read: %1").arg(unreadable.join(QStringLiteral(", "))));

    connect(mStrip, &MapStrip::clicked, this, &CloneWindow::selectNearest);
    connect(mStrip, &MapStrip::doubleClicked, this, [this](int position) {
        const QStringList covering = readsAt(position);
        if (!covering.isEmpty())
            emit readsRequested(covering);
    });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, tr("Export map"), QString(),
            tr("PNG pictures (*.png)") + QStringLiteral(";;") + tr("SVG pictures (*.svg)"));
        QString error;
        if (!path.isEmpty() && !exportStrip(path, &error))
            QMessageBox::warning(this, tr("Error"), error);
    });
}

QString CloneWindow::verdict() const
{
    return mVerdict->text();
}

QStringList CloneWindow::readsAt(int position) const
{
    QStringList files;
    const int length = mResult.reference.length();
    for (int r = 0; r < mResult.alignments.size(); ++r) {
        const ReadAlignment &a = mResult.alignments.at(r);
        if (!a.aligned || length == 0)
            continue;
        // A read over the origin covers positions on both sides of it: with 4800 to 300, both 4900
        // and 100 are inside and 2000 is not.
        const bool inside = a.refEnd >= a.refStart ? position >= a.refStart && position <= a.refEnd
                                                   : position >= a.refStart || position <= a.refEnd;
        if (inside)
            files << mFiles.at(r);
    }
    return files;
}

void CloneWindow::selectNearest(int position)
{
    int best = -1;
    for (int row = 0; row < mResult.differences.size(); ++row) {
        const int distance = std::abs(mResult.differences.at(row).change.refPos - position);
        // The strict comparison keeps the earlier row on a tie: with differences at 100 and 200,
        // in that order, a click at 150 selects the one at 100.
        if (best < 0 || distance < std::abs(mResult.differences.at(best).change.refPos - position))
            best = row;
    }
    if (best >= 0)
        mTable->selectRow(best);
}

bool CloneWindow::exportStrip(const QString &path, QString *error) const
{
    const QSize size(std::max(900, mStrip->width()), std::max(170, mStrip->height()));
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter;
        if (!painter.begin(&generator)) {
            *error = tr("cannot write %1").arg(path);
            return false;
        }
        mStrip->drawStrip(&painter, size);
        return painter.end();
    }
    // A new QImage holds undefined pixels; drawStrip() covers them by filling the area with white
    // first.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    mStrip->drawStrip(&painter, size);
    painter.end();
    // A path without the .svg ending gets PNG data, whatever its suffix.
    if (!image.save(path, "PNG")) {
        *error = tr("cannot write %1").arg(path);
        return false;
    }
    return true;
}
