/*
 * Runs a genome-editing analysis from a form and shows its charts and a summary. The form's button
 * and direct callers both end in analyse, which loads the two reads, runs EditAnalysis and puts
 * the outcome in mData. The chart widgets hold a pointer to mData, so they are told to repaint and
 * are not handed a result. showSummary sets the text and turns the export actions on or off by
 * whether mData is valid. The exports write from that same mData, so a file matches what the
 * window shows.
 */
#include "editingwindow.h"

#include "atomicfile.h"
#include "editwriter.h"
#include "outputbuffer.h"
#include "trace.h"
#include "tracefactory.h"
#include "traceloader.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One entry drives a chart widget as well as its PNG and SVG export actions.
struct ChartExport
{
    EditingCharts::Chart chart;
    // Kept untranslated: tr() is applied when the menu is built, while the widget's object name is
    // this text in lower case, such as "traces".
    const char *name;
};

// The order matters: the constructor places the charts by index, 0 beside the summary in the upper
// row, 1 and 2 in the lower.
const ChartExport chartExports[] = {
    {EditingCharts::Traces, QT_TRANSLATE_NOOP("EditingWindow", "Traces")},
    {EditingCharts::Discordance, QT_TRANSLATE_NOOP("EditingWindow", "Discordance")},
    {EditingCharts::Spectrum, QT_TRANSLATE_NOOP("EditingWindow", "Spectrum")},
};

// Returns the read, or null with the file's name and the reason in error, which must not be null.
std::unique_ptr<Trace> readTrace(const QString &path, QString *error)
{
    TraceLoader::Result loaded = TraceLoader::load(path);
    // A file that loads but holds no valid trace is turned into a Damaged result, so that it takes
    // the same way out as a failed load.
    if (loaded.ok() && !loaded.trace->isValid())
        loaded.status = TraceLoader::Status::Damaged;
    if (!loaded.ok()) {
        *error =
            QFileInfo(path).fileName() + QStringLiteral(": ") + TraceLoader::failureText(loaded);
        return nullptr;
    }
    // The explicit move is needed: a member of a local is not moved by itself on return, and a
    // unique_ptr cannot be copied.
    return std::move(loaded.trace);
}

} // namespace

EditingWindow::EditingWindow(const QString &control, QWidget *parent)
    : QMainWindow(parent)
{
    // Closing the window deletes it, so it has to be created with new, and pointers to it are
    // stale after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Genome editing"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *form = new QFormLayout;
    // Hands the new field back through edit. The button's handler captures a copy of the field's
    // pointer, because edit itself is gone by the time of a click.
    const auto fileRow = [&](const QString &label, QLineEdit **edit) {
        *edit = new QLineEdit(central);
        auto *row = new QHBoxLayout;
        row->addWidget(*edit);
        auto *button = new QPushButton(tr("Browse..."), central);
        row->addWidget(button);
        QLineEdit *target = *edit;
        connect(button, &QPushButton::clicked, this, [this, target] { browse(target); });
        form->addRow(label, row);
    };
    fileRow(tr("Control read:"), &mControlEdit);
    fileRow(tr("Edited read:"), &mEditedEdit);
    mControlEdit->setText(control);
    mGuideEdit = new QLineEdit(central);
    mGuideEdit->setPlaceholderText(tr("20 bases, DNA or RNA letters; several joined by commas"));
    form->addRow(tr("Guide:"), mGuideEdit);
    mDonorEdit = new QLineEdit(central);
    mDonorEdit->setPlaceholderText(tr("optional: the knock-in donor with its homology arms"));
    form->addRow(tr("Donor:"), mDonorEdit);
    auto *analyseButton = new QPushButton(tr("Analyse"), central);
    analyseButton->setDefault(true);
    connect(analyseButton, &QPushButton::clicked, this, &EditingWindow::runFromForm);
    connect(mGuideEdit, &QLineEdit::returnPressed, this, &EditingWindow::runFromForm);
    form->addRow(QString(), analyseButton);
    layout->addLayout(form);

    auto *charts = new QWidget(central);
    auto *chartLayout = new QVBoxLayout(charts);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    mSummary = new QLabel(charts);
    mSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mSummary->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    mSummary->setMinimumWidth(260);
    mSummary->setWordWrap(true);
    for (const ChartExport &item : chartExports) {
        // The address stays good for the widgets because analyse assigns new contents to mData in
        // place.
        auto *chart = new EditingChartWidget(item.chart, &mData, charts);
        chart->setObjectName(QString::fromLatin1(item.name).toLower());
        mCharts.append(chart);
    }
    top->addWidget(mCharts[0], 1);
    top->addWidget(mSummary);
    chartLayout->addLayout(top, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(mCharts[1], 1);
    bottom->addWidget(mCharts[2], 1);
    chartLayout->addLayout(bottom, 2);
    layout->addWidget(charts, 1);
    setCentralWidget(central);

    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    QMenu *exportMenu = fileMenu->addMenu(tr("Export"));
    for (const ChartExport &item : chartExports) {
        for (const char *format : {"PNG", "SVG"}) {
            QAction *action =
                exportMenu->addAction(tr("%1 as %2...").arg(tr(item.name), QLatin1String(format)));
            // Copied into locals so that the handler, which runs long after this loop, holds
            // values of its own.
            const EditingCharts::Chart chart = item.chart;
            const QString name = QLatin1String(format);
            connect(action, &QAction::triggered, this,
                    [this, chart, name] { exportChartAs(chart, name); });
            mExportActions.append(action);
        }
    }
    exportMenu->addSeparator();
    QAction *numbers = exportMenu->addAction(tr("Numbers as TSV..."));
    connect(numbers, &QAction::triggered, this, &EditingWindow::exportNumbersAs);
    // Completes the list of seven actions that showSummary enables and disables together.
    mExportActions.append(numbers);
    fileMenu->addSeparator();
    QAction *close = fileMenu->addAction(tr("Close"));
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    // Has to follow the creation of the label and the actions: with no data yet, it shows the hint
    // and disables the exports.
    showSummary(QString());
    resize(1300, 860);
}

EditingWindow::~EditingWindow() = default;

void EditingWindow::browse(QLineEdit *edit)
{
    // Opens in the folder of the path now in the field. Suffixes a and b would make the filter
    // "*.a *.b".
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Choose a read"), QFileInfo(edit->text()).absolutePath(),
        tr("Trace files (%1);;All files (*)")
            .arg(QStringLiteral("*.") + TraceFactory::suffixes().join(QStringLiteral(" *."))));
    // A cancelled dialog returns an empty name, and the field keeps its path.
    if (!file.isEmpty())
        edit->setText(file);
}

void EditingWindow::runFromForm()
{
    // The paths are trimmed here because analyse uses them as they come; it trims each guide
    // itself.
    analyse(mControlEdit->text().trimmed(), mEditedEdit->text().trimmed(), mGuideEdit->text(),
            mDonorEdit->text());
}

// Runs one analysis and shows its outcome, good or bad. reason collects the first failure; if it
// is still empty at the end, the call has succeeded. It goes to the summary, to error when given,
// and decides the return value.
bool EditingWindow::analyse(const QString &control, const QString &edited, const QString &guides,
                            const QString &donor, QString *error)
{
    // Fills the form as well, so that after a call from code the fields show what was analysed.
    mControlEdit->setText(control);
    mEditedEdit->setText(edited);
    mGuideEdit->setText(guides);
    mDonorEdit->setText(donor);
    QString reason;
    // Cleared before the reads, as it holds bare pointers to the two objects that the next lines
    // free.
    mData = EditingData();
    mControl.reset();
    mEdited.reset();
    if (control.isEmpty() || edited.isEmpty())
        reason = tr("Choose a control read and an edited read.");
    else if (guides.trimmed().isEmpty())
        reason = tr("Type the guide.");
    if (reason.isEmpty())
        mControl = readTrace(control, &reason);
    // Tried after the control has loaded, so the message names the first file that failed.
    if (mControl)
        mEdited = readTrace(edited, &reason);
    if (mControl && mEdited) {
        QVector<QByteArray> list;
        mGuides.clear();
        // "ACGT, TTGA" gives two guides without the space, and a doubled comma adds none. The
        // analysis gets the bytes, while mGuides keeps the text for the export.
        for (const QString &guide : guides.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            list.append(guide.trimmed().toLatin1());
            mGuides.append(guide.trimmed());
        }
        mData.control = mControl.get();
        mData.edited = mEdited.get();
        mData.result = EditAnalysis::analyse(*mControl, *mEdited, list, donor.toLatin1());
        reason = mData.result.error;
        // The discordance needs the offset of a successful result. After a failed one mData is not
        // valid, although both reads are set, and the charts show their message.
        if (mData.result.ok())
            mData.discordance = EditAnalysis::discordance(*mControl, *mEdited, mData.result.offset);
    }
    mControlPath = control;
    mEditedPath = edited;
    mHasDonor = !donor.trimmed().isEmpty();
    showSummary(reason);
    // update() asks for a repaint, in which the widgets read the new mData.
    for (QWidget *chart : qAsConst(mCharts))
        chart->update();
    if (error)
        *error = reason;
    return reason.isEmpty();
}

void EditingWindow::showSummary(const QString &error)
{
    const bool ok = mData.isValid();
    for (QAction *action : qAsConst(mExportActions))
        action->setEnabled(ok);
    // Without a result, an empty error means that nothing has failed yet, and the hint is shown.
    // Otherwise the reason appears in red, escaped because a file name in it may hold characters
    // that mean markup.
    if (!ok) {
        mSummary->setText(error.isEmpty() ? tr("Choose the reads and the guide, then Analyse.")
                                          : QStringLiteral("<span style='color:#b00000'>%1</span>")
                                                .arg(error.toHtmlEscaped()));
        return;
    }
    const EditAnalysis::Result &r = mData.result;
    QStringList cuts;
    for (const GuideSite &site : r.sites)
        cuts << QStringLiteral("%1 (%2 strand)")
                    .arg(site.cut)
                    .arg(site.reverse ? tr("reverse") : tr("forward"));
    QString text = QStringLiteral("<b>%1</b><table>").arg(tr("Summary"));
    // Both values go in with one arg() call, which fills the places in a single pass, so a percent
    // sign in a value cannot be mistaken for a place marker.
    const auto row = [&](const QString &name, const QString &value) {
        text +=
            QStringLiteral("<tr><td>%1</td><td align='right'>&nbsp;%2</td></tr>").arg(name, value);
    };
    row(tr("Cut"), cuts.join(QStringLiteral(", ")));
    row(tr("R²"), QString::number(r.rSquared, 'f', 3));
    row(tr("Wild type"), QString::number(r.wildType, 'f', 1) + QLatin1Char('%'));
    row(tr("Edited"), QString::number(r.edited, 'f', 1) + QLatin1Char('%'));
    row(tr("Knock-out"), QString::number(r.knockout, 'f', 1) + QLatin1Char('%'));
    // A negative share means there is none to show; 0 is a result and gets its row.
    if (r.knockin >= 0)
        row(tr("Knock-in"), QString::number(r.knockin, 'f', 1) + QLatin1Char('%'));
    text += QStringLiteral("</table><p><b>%1</b><br>").arg(tr("Indels"));
    // A line reads like "+1: 12.3% (p 0.0021), inserted A". Just the plus has to be added, as a
    // negative number brings its own sign.
    for (const EditAnalysis::Component &c : r.spectrum()) {
        const QString name = c.kind == EditAnalysis::Component::Knockin ? tr("knock-in")
            : c.shift == 0
            ? tr("unedited")
            : (c.shift > 0 ? QStringLiteral("+") : QString()) + QString::number(c.shift);
        QString line = QStringLiteral("%1: %2%").arg(name, QString::number(c.share, 'f', 1));
        // The unedited share, with shift 0, gets no p-value; the knock-in gets one whatever its
        // shift.
        if (c.shift != 0 || c.kind == EditAnalysis::Component::Knockin)
            line += c.pValue < 1e-4 ? QStringLiteral(" (p < 0.0001)")
                                    : QStringLiteral(" (p %1)").arg(c.pValue, 0, 'g', 2);
        if (c.inserted)
            line += QStringLiteral(", inserted %1").arg(QLatin1Char(c.inserted));
        // The line is escaped as a whole, since the < in "p < 0.0001" would otherwise be read as
        // the start of a tag. The line break is added after that, to stay markup.
        text += line.toHtmlEscaped() + QStringLiteral("<br>");
    }
    text += QStringLiteral("</p><p>%1: %2</p>").arg(tr("Status"), r.status().toHtmlEscaped());
    mSummary->setText(text);
}

// Returns the label's text with its tags and entities, not plain text.
QString EditingWindow::summaryText() const
{
    return mSummary->text();
}

bool EditingWindow::exportChart(EditingCharts::Chart chart, const QString &path) const
{
    return mData.isValid() && EditingCharts::write(chart, mData, path);
}

bool EditingWindow::exportNumbers(const QString &path) const
{
    if (!mData.isValid())
        return false;
    // The whole table is built in memory and then saved in one go. It has three blocks: the
    // summary row, a line for each component, and the discordance by position.
    QByteArray bytes;
    {
        // finish() comes after the last append, and the scope ends the buffer before bytes is
        // saved.
        OutputBuffer out(&bytes);
        EditWriter::writeBegin(EditWriter::Format::Tsv, EditWriter::columns(), out);
        EditWriter::Entry entry;
        entry.file = mEditedPath;
        entry.control = mControlPath;
        entry.guides = mGuides;
        entry.donor = mHasDonor;
        entry.result = &mData.result;
        EditWriter::writeRow(EditWriter::Format::Tsv, entry, out);
        out.append(QByteArrayLiteral("\nallele\tshift\tcut\tpercent\tp_value\treported\n"));
        // Takes in all the components, including those the bar chart leaves out; the last column
        // tells whether each was reported.
        for (const EditAnalysis::Component &c : mData.result.components) {
            const bool knockin = c.kind == EditAnalysis::Component::Knockin;
            out.append(knockin ? QByteArrayLiteral("knockin") : QByteArrayLiteral("indel"));
            out.append('\t');
            out.append(QByteArray::number(c.shift));
            out.append('\t');
            out.appendNumber(c.cut);
            out.append('\t');
            out.appendFixed(c.share, 1);
            out.append('\t');
            out.append(QByteArray::number(c.pValue, 'g', 3));
            out.append('\t');
            out.append(c.reported ? QByteArrayLiteral("yes") : QByteArrayLiteral("no"));
            out.append('\n');
        }
        out.append(QByteArrayLiteral("\nposition\tdiscordance\n"));
        // Bases without a value are skipped, so the positions may have gaps. They count from 1,
        // like the labels on the chart's axis.
        for (int i = 0; i < mData.discordance.size(); ++i) {
            if (mData.discordance[i] < 0)
                continue;
            out.appendNumber(i + 1);
            out.append('\t');
            out.appendFixed(mData.discordance[i], 3);
            out.append('\n');
        }
        out.finish();
    }
    QString error;
    return AtomicFile::save(path, bytes, &error);
}

void EditingWindow::exportChartAs(EditingCharts::Chart chart, const QString &format)
{
    const QString suffix = format.toLower();
    // completeBaseName drops just the last suffix: "run.1.ab1" is offered as "run.1.png".
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export"), QFileInfo(mEditedPath).completeBaseName() + QLatin1Char('.') + suffix,
        QStringLiteral("%1 (*.%2)").arg(format, suffix));
    if (path.isEmpty())
        return;
    // "plot" becomes "plot.svg" for the SVG action. A suffix typed by the user is kept, and
    // EditingCharts::write chooses the format by it.
    const QString target =
        QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
    if (!exportChart(chart, target))
        QMessageBox::warning(this, tr("Export"), tr("%1 could not be written.").arg(target));
}

void EditingWindow::exportNumbersAs()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export"), QFileInfo(mEditedPath).completeBaseName() + QStringLiteral(".tsv"),
        tr("Tab-separated values (*.tsv)"));
    // An empty path means the dialog was cancelled, so nothing is written and no warning appears.
    if (!path.isEmpty() && !exportNumbers(path))
        QMessageBox::warning(this, tr("Export"), tr("%1 could not be written.").arg(path));
}
