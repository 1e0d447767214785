/*
 * Turns the editing options into settings, builds one sample per edited read and prints its
 * analysis as table rows. runCommandLine() checks the options and hands the settings to run(),
 * which takes its samples either from the file names or from the rows of a sheet. Each sample then
 * goes through a job that loads its traces, analyses them and fills a result of its own in memory.
 * A consumer alone writes those results to standard output and standard error, between the begin
 * and end text of the chosen format. A failed sample makes run() return false but does not stop
 * the others.
 */
#include "editrunner.h"

#include "batchloader.h"
#include "batchrunner.h"
#include "optionrules.h"
#include "orderedpool.h"
#include "outputbuffer.h"
#include "trace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Unsigned like the core count it is compared with in run(): std::min needs both arguments of one
// type.
constexpr unsigned maxThreads = 8;
constexpr int resultsAheadPerThread = 4;
// Control and edited reads are loaded with the same contents, in both modes.
const TraceFactory::Contents traceContents =
    TraceFactory::Bases | TraceFactory::Scores | TraceFactory::Locations | TraceFactory::Channels;

// The options that only mean something with an analysis.
const char *const companionOptions[] = {"guide",    "donor",      "max-shift",  "pam",
                                        "pam-side", "cut-offset", "edit-window"};

// One unit of work. run() fills the whole list before the first job starts and the jobs only read
// it, so they need no lock.
struct Sample
{
    QString file; ///< as the user named it
    QString path; ///< where it is read
    bool standardInput = false;
    QString control; ///< as named; empty without a control
    // The same text as control for a control named on the command line; for a sheet, the absolute
    // path made from it.
    QString controlPath;
    QStringList guides;
    QByteArray donor;
    // The job starts from this text as its failure, so it loads nothing for such a sample.
    QString error; ///< set when the sample cannot be analysed at all
};

// What one job hands to the consumer. Jobs write here and not to the streams, so the text of
// samples analysed in parallel cannot mix.
struct Result
{
    QByteArray rows;
    QByteArray errors;
    bool failed = false;
};

// Splits at commas and trims each piece: "ACGT, TTGA," gives ACGT and TTGA, the empty piece after
// the last comma being dropped. An empty text gives an empty list, by which runCommandLine()
// notices that no guide was given.
QStringList guidesOf(const QString &text)
{
    QStringList guides;
    for (const QString &guide : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        guides << guide.trimmed();
    return guides;
}

// The samples of a sheet: tab-separated rows of control, edited, guide and an optional donor
// (or the columns a header names), paths relative to the sheet; lines starting with # and
// empty lines are skipped. False with error set for a sheet that cannot be used.
bool readSheet(const QString &sheet, QVector<Sample> *samples, QString *error)
{
    QFile file(sheet);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = sheet + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // Relative paths start at the sheet's folder, not at the working directory: in /data/run/s.tsv
    // the entry ctl/a.ab1 means /data/run/ctl/a.ab1. An absolute path in a row stays as it is.
    const QDir base = QFileInfo(sheet).absoluteDir();
    // Field indexes in the order of the names; these defaults hold for a sheet without a header.
    int columns[4] = {0, 1, 2, 3}; // control, edited, guide, donor
    // Stays true over skipped lines, so a header may follow leading comments.
    bool first = true;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QString line =
            QString::fromUtf8(file.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // Counted before the skip below, so that the number in an error matches the line in the
        // user's editor.
        ++lineNumber;
        // A line of only tabs or spaces counts as empty; a # counts only as the very first
        // character.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Empty fields are kept, so an empty cell does not shift the ones after it.
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A first line that names a column anywhere (control, edited, guide or donor) is the
        // header, whatever the order of its columns.
        const bool header =
            first && std::any_of(fields.begin(), fields.end(), [](const QString &f) {
                // The whole field has to match, whatever its case and outer spaces: "Control"
                // makes a header, "control.ab1" is data.
                for (const char *name : {"control", "edited", "guide", "donor"}) {
                    if (f.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                        return true;
                }
                return false;
            });
        if (header) {
            const char *names[] = {"control", "edited", "guide", "donor"};
            for (int k = 0; k < 4; ++k) {
                // Forgets the default first, or a column missing from the header would be read
                // from its usual place. The header "guide, edited, control" gives 2, 1, 0 and -1
                // for the donor; of a name given twice the last column counts.
                columns[k] = -1;
                for (int i = 0; i < fields.size(); ++i) {
                    if (fields[i].trimmed().compare(QLatin1String(names[k]), Qt::CaseInsensitive) ==
                        0)
                        columns[k] = i;
                }
                // The donor, index 3, is the one column a header may lack.
                if (k < 3 && columns[k] < 0) {
                    *error = QStringLiteral("%1:%2: the header has no column %3")
                                 .arg(sheet)
                                 .arg(lineNumber)
                                 .arg(QLatin1String(names[k]));
                    return false;
                }
            }
            first = false;
            continue;
        }
        first = false;
        // Both a column the header lacks and a row that ends early read as empty, so a row of
        // three fields is a sample without a donor.
        const auto field = [&](int k) {
            return columns[k] >= 0 ? fields.value(columns[k]).trimmed() : QString();
        };
        if (field(0).isEmpty() || field(1).isEmpty() || field(2).isEmpty()) {
            *error = QStringLiteral("%1:%2: a row needs a control, an edited read and a guide")
                         .arg(sheet)
                         .arg(lineNumber);
            return false;
        }
        Sample sample;
        // The name stays as the sheet has it, for the output and the messages; only the path is
        // resolved.
        sample.file = field(1);
        sample.path = QDir::cleanPath(base.absoluteFilePath(sample.file));
        sample.control = field(0);
        sample.controlPath = QDir::cleanPath(base.absoluteFilePath(sample.control));
        sample.guides = guidesOf(field(2));
        sample.donor = field(3).toUtf8();
        samples->append(sample);
    }
    // A sheet of nothing but comments or a header is an error, not an empty table.
    if (samples->isEmpty()) {
        *error = sheet + QStringLiteral(": no sample");
        return false;
    }
    return true;
}

// Reads an optional whole number, both limits included. Without the option it returns true and
// leaves *value alone, so the default already in the settings stays; after an error, *value is
// untouched too.
bool readNumber(const QCommandLineParser &parser, const char *option, int minimum, int maximum,
                int *value)
{
    const QString name = QLatin1String(option);
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int number = parser.value(name).toInt(&ok);
    if (!ok || number < minimum || number > maximum) {
        std::fprintf(stderr, "invalid --%s '%s': a whole number from %d to %d\n", option,
                     parser.value(name).toLocal8Bit().constData(), minimum, maximum);
        return false;
    }
    *value = number;
    return true;
}

} // namespace

EditRunner::EditRunner(const Settings &settings)
    : mSettings(settings)
{ }

void EditRunner::addOptions(QCommandLineParser &parser)
{
    // The texts are looked up under the context CommandLineInterpreter, not this class's name. Qt
    // finds a translation by context and source text, so changing either loses the existing one.
    const auto text = [](const char *source) {
        return QCoreApplication::translate("CommandLineInterpreter", source);
    };
    parser.addOption(QCommandLineOption(
        QStringLiteral("edit"),
        text("print the indel spectrum of each edited read against this control read"),
        QStringLiteral("CONTROL")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("base-edits"),
        text("print the base shares at each guide position of each edited read (with --edit, "
             "against the control's background)")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("edit-sheet"),
        text("run --edit on every row of a tab-separated sheet: control, edited, guide, donor"),
        QStringLiteral("SHEET")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("guide"), text("guide of --edit or --base-edits; several joined by commas"),
        QStringLiteral("SEQ")));
    parser.addOption(QCommandLineOption(QStringLiteral("donor"),
                                        text("with --edit, the donor of a knock-in, arms included"),
                                        QStringLiteral("SEQ")));
    parser.addOption(QCommandLineOption(QStringLiteral("max-shift"),
                                        text("with --edit, the longest indel fitted (default 20)"),
                                        QStringLiteral("N")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("pam"),
                           text("with --edit, the nuclease's PAM in IUPAC letters (default NGG)"),
                           QStringLiteral("PAM")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("pam-side"),
        text("with --edit, 3 when the PAM follows the guide (default), 5 when it precedes it"),
        QStringLiteral("3|5")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("cut-offset"),
                           text("with --edit, guide bases between the PAM and the cut (default 3)"),
                           QStringLiteral("N")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("edit-window"),
        text("with --base-edits, the guide positions where an edit is called (default 1-20)"),
        QStringLiteral("FROM-TO")));
}

// A companion option alone counts as well, so that the checks of runCommandLine() get to answer
// it: --donor without a guide, for example, has no analysis to go with.
bool EditRunner::requested(const QCommandLineParser &parser)
{
    for (const char *option : {"edit", "base-edits", "edit-sheet"}) {
        if (parser.isSet(QLatin1String(option)))
            return true;
    }
    return std::any_of(std::begin(companionOptions), std::end(companionOptions),
                       [&](const char *option) { return parser.isSet(QLatin1String(option)); });
}

// The checks run in order and the first that fails ends the call, before run() opens a sheet or a
// trace.
bool EditRunner::runCommandLine(const QCommandLineParser &parser)
{
    const bool bases = parser.isSet(QStringLiteral("base-edits"));
    const bool sheet = parser.isSet(QStringLiteral("edit-sheet"));
    // The analyses print their own tables: no other option goes with them.
    if (!OptionRule::check(parser, OptionRule::Outputs))
        return false;
    Settings settings;
    // With both --edit and --base-edits the mode is BaseEdits, and the value of --edit only
    // supplies the control.
    settings.mode = bases ? Mode::BaseEdits : Mode::Indels;
    if (parser.isSet(QStringLiteral("report-format"))) {
        const QString format = parser.value(QStringLiteral("report-format"));
        if (!OptionRule::checkValue(parser, "report-format"))
            return false;
        settings.format =
            format == QLatin1String("json") ? EditWriter::Format::Json : EditWriter::Format::Tsv;
    }
    settings.control = parser.value(QStringLiteral("edit"));
    settings.guides = guidesOf(parser.value(QStringLiteral("guide")));
    settings.donor = parser.value(QStringLiteral("donor")).toUtf8();
    settings.sheet = parser.value(QStringLiteral("edit-sheet"));
    // With a sheet each row brings its own guides.
    if (!sheet && settings.guides.isEmpty()) {
        std::fprintf(stderr, "--%s needs --guide\n", bases ? "base-edits" : "edit");
        return false;
    }
    if (!OptionRule::check(parser, OptionRule::EditSheet))
        return false;
    if (bases) {
        // The job analyses only the first guide in this mode and takes it without a test, so the
        // list must hold exactly one.
        if (settings.guides.size() != 1) {
            std::fprintf(stderr, "--base-edits takes one guide\n");
            return false;
        }
        if (!OptionRule::check(parser, OptionRule::BaseEdits))
            return false;
    }
    if (parser.isSet(QStringLiteral("edit-window"))) {
        const QString text = parser.value(QStringLiteral("edit-window"));
        // "4-8" gives two ends, 4 and 8. "4" gives one and "-3-8" three, and both are refused by
        // the count below.
        const QStringList ends = text.split(QLatin1Char('-'));
        bool okFrom = false;
        bool okTo = false;
        const int from = ends.value(0).toInt(&okFrom);
        const int to = ends.value(1).toInt(&okTo);
        // The upper limit is the length of the guide: with 20 bases, 4-8 passes and 18-25 does
        // not. Without a guide it is 0, which refuses every window.
        const int length = settings.guides.isEmpty() ? 0 : int(settings.guides.first().size());
        if (!OptionRule::check(parser, OptionRule::EditWindow))
            return false;
        if (ends.size() != 2 || !okFrom || !okTo || from < 1 || to < from || to > length) {
            std::fprintf(stderr,
                         "invalid --edit-window '%s': positions FROM-TO of the guide, 1 to %d\n",
                         text.toLocal8Bit().constData(), length);
            return false;
        }
        settings.baseEditing.windowFrom = from;
        settings.baseEditing.windowTo = to;
    }
    if (!OptionRule::checkValue(parser, "edit"))
        return false;
    // A reference, so that the values read below land in the settings given to run().
    EditAnalysis::Settings &analysis = settings.analysis;
    if (!readNumber(parser, "max-shift", 1, 100, &analysis.maxShift) ||
        !readNumber(parser, "cut-offset", 0, 30, &analysis.nuclease.cutFromPam))
        return false;
    if (parser.isSet(QStringLiteral("pam"))) {
        // Upper-cased before the check, so "ngg" is accepted and stored as NGG.
        const QByteArray pam = parser.value(QStringLiteral("pam")).toUpper().toLatin1();
        if (pam.isEmpty() || pam.size() > 8 || std::any_of(pam.begin(), pam.end(), [](char c) {
                return !std::strchr("ACGTRYSWKMBDHVN", c);
            })) {
            std::fprintf(stderr, "invalid --pam '%s': 1 to 8 IUPAC letters\n",
                         parser.value(QStringLiteral("pam")).toLocal8Bit().constData());
            return false;
        }
        analysis.nuclease.pam = pam;
    }
    if (parser.isSet(QStringLiteral("pam-side"))) {
        const QString side = parser.value(QStringLiteral("pam-side"));
        if (side != QLatin1String("3") && side != QLatin1String("5")) {
            std::fprintf(stderr, "invalid --pam-side '%s': 3 or 5\n",
                         side.toLocal8Bit().constData());
            return false;
        }
        analysis.nuclease.pamAfterGuide = side == QLatin1String("3");
    }
    // Samples come from file names or from a sheet, not from both: run() chooses its source by
    // whether the sheet's name is empty and would not look at the names beside a sheet.
    if (!sheet && parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "filename not provided\n");
        return false;
    }
    if (sheet && !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "--edit-sheet takes no file names: the sheet names them\n");
        return false;
    }
    return EditRunner(settings).run(parser.positionalArguments());
}

// A sheet or a command-line control that cannot be used ends the call before anything is printed.
// Later failures belong to single samples: the rest still run, and the result is false if one of
// them failed.
bool EditRunner::run(const QStringList &names)
{
    QVector<Sample> samples;
    // The jobs read this by reference, so it has to outlive the pool's run.
    QByteArray standardInput;
    if (!mSettings.sheet.isEmpty()) {
        QString error;
        if (!readSheet(mSettings.sheet, &samples, &error)) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return false;
        }
    } else {
        for (const BatchRunner::Input &input : BatchRunner::expand(names, false, &standardInput)) {
            Sample sample;
            sample.file = input.standardInput ? QStringLiteral("-") : input.path;
            sample.path = input.path;
            sample.standardInput = input.standardInput;
            // An input with an error stays in the list, so it is reported in its turn among the
            // other samples.
            sample.error = input.error;
            sample.control = mSettings.control;
            sample.controlPath = mSettings.control;
            sample.guides = mSettings.guides;
            sample.donor = mSettings.donor;
            samples.append(sample);
        }
    }

    // A control named on the command line is read once for every read.
    std::unique_ptr<Trace> sharedControl;
    if (mSettings.sheet.isEmpty() && !mSettings.control.isEmpty()) {
        BatchLoader::Result loaded = BatchLoader::load(mSettings.control, traceContents);
        if (!loaded.trace) {
            std::fprintf(stderr, "%s: %s\n", mSettings.control.toLocal8Bit().constData(),
                         loaded.failure().constData());
            return false;
        }
        sharedControl = std::move(loaded.trace);
    }

    const bool indels = mSettings.mode == Mode::Indels;
    const EditWriter::Format format = mSettings.format;
    // May run on several threads at once: it reads the samples, the settings and the shared
    // control, and changes only its own locals and result.
    const auto job = [&](int i) {
        const Sample &sample = samples.at(i);
        Result result;
        // The first failure is kept, and each later step runs only while this is empty.
        QString failure = sample.error;
        std::unique_ptr<Trace> ownControl;
        const Trace *control = sharedControl.get();
        // True only for a sheet, as a control from the command line is already loaded. Rows that
        // name the same control each load it again.
        if (failure.isEmpty() && !control && !sample.controlPath.isEmpty()) {
            BatchLoader::Result loaded = BatchLoader::load(sample.controlPath, traceContents);
            if (loaded.trace)
                ownControl = std::move(loaded.trace);
            else
                failure = QStringLiteral("control: ") + QString::fromUtf8(loaded.failure());
            // Null after a failed load, but failure is set then and no analysis follows. A null
            // control without a failure means that none was named, which the base edits accept.
            control = ownControl.get();
        }
        std::unique_ptr<Trace> edited;
        if (failure.isEmpty()) {
            BatchLoader::Result loaded = sample.standardInput
                ? BatchLoader::load(standardInput, traceContents)
                : BatchLoader::load(sample.path, traceContents);
            if (loaded.trace)
                edited = std::move(loaded.trace);
            else
                failure = QString::fromUtf8(loaded.failure());
        }
        OutputBuffer out(&result.rows);
        // The indel table gets a row for a failed sample too, with the failure in it; the base
        // edits write no rows for one.
        if (indels) {
            EditWriter::Entry entry;
            entry.file = sample.file;
            entry.control = sample.control;
            entry.guides = sample.guides;
            entry.donor = !sample.donor.trimmed().isEmpty();
            // Declared outside the block below because entry points to it until the row is
            // written.
            EditAnalysis::Result analysis;
            if (failure.isEmpty()) {
                QVector<QByteArray> guides;
                for (const QString &guide : sample.guides)
                    guides << guide.toUtf8();
                analysis = EditAnalysis::analyse(*control, *edited, guides, sample.donor,
                                                 mSettings.analysis);
                entry.result = &analysis;
                failure = analysis.error;
            }
            entry.failure = failure;
            EditWriter::writeRow(format, entry, out);
        } else if (failure.isEmpty()) {
            const BaseEditAnalysis::Result analysis = BaseEditAnalysis::analyse(
                *edited, sample.guides.first().toUtf8(), control, mSettings.baseEditing);
            failure = analysis.error;
            if (failure.isEmpty())
                EditWriter::writeBaseRows(format, sample.file, analysis, out);
        }
        out.finish();
        // The failure also goes to standard error under the sample's name, whether or not a row
        // carries it.
        if (!failure.isEmpty()) {
            result.failed = true;
            result.errors = sample.file.toUtf8() + ": " + failure.toUtf8() + '\n';
        }
        return result;
    };

    OutputBuffer out(stdout);
    // Written before the first result, and writeEnd() after the last, so even a run without a
    // single row prints a complete frame.
    EditWriter::writeBegin(format, indels ? EditWriter::columns() : EditWriter::baseColumns(), out);
    int written = 0;
    bool failed = false;
    // Changes written, failed and out without a lock, so calls must come one at a time, and in
    // sample order for the rows to follow the input. The separator goes before each result with
    // rows but the first: if the second of three base-edit samples fails, written ends at 2 and
    // one separator is printed.
    const auto consume = [&](int, Result &result) {
        if (!result.rows.isEmpty()) {
            if (written > 0)
                EditWriter::writeBetween(format, out);
            out.append(result.rows);
            ++written;
        }
        if (!result.errors.isEmpty())
            std::fwrite(result.errors.constData(), 1, std::size_t(result.errors.size()), stderr);
        failed = failed || result.failed;
    };
    // hardware_concurrency() may return 0 when the count is unknown, hence at least 1. With 16
    // cores, 8 threads are used and the pool's second argument is 32.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = int(std::min(cores, maxThreads));
    // One sample is worked on here: a worker would only add its start and a wait for it.
    if (samples.size() == 1) {
        // The same two steps as in the pool, so the output does not depend on the number of
        // samples.
        Result result = job(0);
        consume(0, result);
    } else {
        OrderedPool<Result>(threads, threads * resultsAheadPerThread)
            .run(samples.size(), job, consume);
    }
    EditWriter::writeEnd(format, written, out);
    // A failed write makes the whole run fail even when every sample was analysed; errno is read
    // at once, before another call can change it.
    if (!out.finish()) {
        std::fprintf(stderr, "cannot write to standard output: %s\n", std::strerror(errno));
        failed = true;
    }
    return !failed;
}
