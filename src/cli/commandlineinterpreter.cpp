/*
 * Turns the command line into one run of the batch mode. The constructor declares the options,
 * drops Qt's own GUI options and parses the rest, which may end the process; process() then checks
 * the options and hands the work to one runner, or loads the trace of a picture for the window
 * module to draw. The checks pass their findings on through members: mTrimCutoff and mSettings are
 * filled first, and the consensus and reference requests are built from them. mGenome and mAligner
 * own what the settings merely point to, so they must live as long as the run. Most refusals are a
 * single line on standard error and a false result, given before any trace is read.
 */
#include "commandlineinterpreter.h"

#include "atomicfile.h"
#include "batchloader.h"
#include "batchprinter.h"
#include "batchrunner.h"
#include "callletters.h"
#include "clonerunner.h"
#include "editrunner.h"
#include "genomerunner.h"
#include "htmlreportrunner.h"
#include "optionrules.h"
#include "outputguard.h"
#include "qualitytrimmer.h"
#include "readaligner.h"
#include "reference.h"
#include "trace.h"
#include "tracefactory.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// These texts are shared by several refusals below, so the same mistake reads the same whichever
// output was asked for.
const char *const notProvidedText = "filename not provided";
const char *const notExistingText = "filename doesn't exist";
const char *const notSupportedText = "this trace file is not supported";

// Pictures stay within what QImage holds: sides of at most 32767 pixels, and at most 256 MiB
// of 32-bit pixels.
constexpr int maxPictureSide = 32767;
// That is 67,108,864 pixels of four bytes each. A picture 32767 wide may be 2048 high (67,106,816
// pixels), but not 2049 (67,139,583).
constexpr qint64 maxPicturePixels = qint64(1) << 26;
// The view's geometry works in ints of pixels: beyond these scales a long trace overflows them.
constexpr double minPictureScale = 0.01;
constexpr double maxPictureScale = 100.0;

// The options that QGuiApplication and QApplication take for themselves.
struct QtGuiOption
{
    // Written without dashes, because the lookup strips one or two before comparing.
    const char *name;
    bool takesValue;
};

// takesValue decides how many arguments are skipped, so a wrong entry would either swallow a file
// name or leave an option's value behind to be taken for one.
const QtGuiOption qtGuiOptions[] = {
    {"platform", true},      {"display", true},
    {"style", true},         {"stylesheet", true},
    {"geometry", true},      {"qwindowgeometry", true},
    {"qwindowtitle", true},  {"qwindowicon", true},
    {"reverse", false},      {"session", true},
    {"name", true},          {"title", true},
    {"plugin", true},        {"platformpluginpath", true},
    {"platformtheme", true}, {"widgetcount", false},
    {"nograb", false},       {"dograb", false},
    {"sync", false},         {"visual", true},
    {"icon", true},          {"testability", false},
    {"qdevel", false},       {"qdebug", false},
};

// How many arguments a Qt GUI option spans at arg: 0 when it is none, 1 for
// the option alone (or with "=value"), 2 when its value is the next argument.
int qtGuiOptionSpan(const char *arg)
{
    // Also answers for an empty argument, whose first character is the terminating zero.
    if (arg[0] != '-')
        return 0;
    // One dash and two are treated alike, so -platform and --platform both match. For a lone "-"
    // or "--" the name is empty and matches nothing in the table.
    const char *name = arg + (arg[1] == '-' ? 2 : 1);
    const char *equals = std::strchr(name, '=');
    // Only the part before "=" is compared, and the lengths must agree, so an option that merely
    // begins with a known name is not mistaken for it.
    const std::size_t length = equals ? std::size_t(equals - name) : std::strlen(name);
    for (const QtGuiOption &option : qtGuiOptions) {
        if (std::strlen(option.name) != length || std::strncmp(option.name, name, length) != 0)
            continue;
        // With "=value" everything sits in one argument: --platform=offscreen spans 1, while
        // --platform followed by offscreen spans 2. A flag that takes no value but is given one,
        // such as --sync=1, is not recognised and is left for the parser to judge.
        if (equals)
            return option.takesValue ? 1 : 0;
        return option.takesValue ? 2 : 1;
    }
    return 0;
}

// A QCoreApplication leaves the GUI options in its arguments; the batch mode
// ignores them just as the window mode's QApplication consumes them.
QStringList withoutQtGuiOptions(const QStringList &arguments)
{
    QStringList result;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The program's own name is kept untouched. After "--" everything is a file name, even
        // when it looks like an option, so the rest is copied as it stands and the loop ends.
        if (i == 0 || argument == QLatin1String("--")) {
            result += argument;
            if (i > 0) {
                result += arguments.mid(i + 1);
                break;
            }
            continue;
        }
        // The span counts the option itself, hence the step of one less before the loop's own
        // increment. When a value is missing at the end, the index merely passes the last argument
        // and the loop stops.
        const int span = qtGuiOptionSpan(argument.toLocal8Bit().constData());
        if (span == 0)
            result += argument;
        else
            i += span - 1;
    }
    return result;
}

// Log lines are for developers, never for the user of the batch mode: its
// standard error carries exactly one line per refusal.
void quietMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // A fatal message still gets through, because Qt ends the process after it and the user would
    // otherwise see no reason.
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Silences Qt's log for as long as the object lives and puts the earlier handler back afterwards,
// on whichever path the scope is left.
class ScopedMessageHandler
{
public:
    ScopedMessageHandler()
    {
        // VELUTRA_DEBUG keeps Qt's own handler, for whoever investigates a file.
        if (!qEnvironmentVariableIsSet("VELUTRA_DEBUG")) {
            mPrevious = qInstallMessageHandler(quietMessageHandler);
            // Remembered apart from the handler, so the destructor restores only what this object
            // replaced and does nothing when the variable kept Qt's own handler.
            mInstalled = true;
        }
    }
    ~ScopedMessageHandler()
    {
        if (mInstalled)
            qInstallMessageHandler(mPrevious);
    }
    // A copy would put the earlier handler back a second time, perhaps while the original should
    // still be silencing.
    ScopedMessageHandler(const ScopedMessageHandler &) = delete;
    ScopedMessageHandler &operator=(const ScopedMessageHandler &) = delete;

private:
    QtMessageHandler mPrevious = nullptr;
    bool mInstalled = false;
};

// True while the parser may print Qt's help or version text and end the process itself.
bool parserMayEndTheProcess = false;

// Qt ends the process with status 0 after its help or version text, even when standard output
// could not take it (a full disk): told here, and the status made 1.
void checkParserOutput()
{
    // The flush matters: text may still wait in the buffer, and a full disk shows only when it is
    // written out. ferror() adds failures from earlier writes. Outside the parser's own exit the
    // flag is false and the status stays as it was.
    if (parserMayEndTheProcess && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::fprintf(stderr, "cannot write to standard output: %s\n", std::strerror(errno));
        // exit() must not be called again from a function that exit() is running, so the process
        // ends directly here. Functions registered earlier do not run any more, and standard
        // output has just been flushed.
        std::_Exit(1);
    }
}

// Appends the line break, so the texts passed in carry none.
void printError(const char *text)
{
    std::fprintf(stderr, "%s\n", text);
}

// The line of the printers' table that refuses a companion option beside an output that does
// not read it.
void printNeeds(BatchPrinter::Companion companion)
{
    printError(BatchPrinter::needsText(companion).constData());
}

// A trace that the printers can use, or null after telling the user why not. "-" is read
// from standard input, whose bytes are kept in standardInput.
std::unique_ptr<Trace> loadTrace(const QString &filename, QByteArray *standardInput)
{
    TraceLoader::Result loaded;
    if (filename == QLatin1String("-")) {
        QFile in;
        // If standard input cannot be opened, the buffer stays as the caller gave it and the
        // loader decides about that.
        if (in.open(stdin, QIODevice::ReadOnly))
            *standardInput = in.readAll();
        loaded = TraceLoader::load(*standardInput);
    } else {
        loaded = TraceLoader::load(filename);
    }
    // Both tests end in the same message: the bytes were not understood, or they gave a trace that
    // is not valid. Callers may use the result without testing isValid() again, until they change
    // the trace.
    if (!loaded.ok() || !loaded.trace->isValid()) {
        printError(notSupportedText);
        return nullptr;
    }
    // The move is written out because a member of a local object is not moved by a plain return,
    // and a unique_ptr cannot be copied.
    return std::move(loaded.trace);
}

// Pictures are the outputs that neither print nor write a file of their own: the window
// module draws them.
bool isPicture(const BatchPrinter &printer)
{
    // A new kind of printer that sets none of these three would be taken for a picture and handed
    // to the window module.
    return !printer.write && !printer.file && !printer.pairs;
}

// The order of the table decides, not that of the command line: of two outputs given, the one
// listed first is chosen. Null means that no option of the table is set, which callers have to
// test for.
const BatchPrinter *chosenPrinter(const QCommandLineParser &parser)
{
    int count = 0;
    const BatchPrinter *printers = BatchPrinter::table(&count);
    for (int i = 0; i < count; ++i) {
        if (parser.isSet(QLatin1String(printers[i].option)))
            return &printers[i];
    }
    return nullptr;
}

QCommandLineOption printerOption(const BatchPrinter &printer)
{
    const QString help = QCoreApplication::translate("CommandLineInterpreter", printer.help);
    // A valueName makes the parser expect a value after the option; without one it is a plain
    // flag. fileOption() reads the same field to learn that an output writes to a named file.
    if (printer.valueName)
        return QCommandLineOption(QLatin1String(printer.option), help,
                                  QLatin1String(printer.valueName));
    return QCommandLineOption(QLatin1String(printer.option), help);
}

// Quotes the value as it was typed. A width of 0, for instance, gives: invalid --width '0': a
// whole number of pixels from 1 to 32767.
void printInvalidValue(const char *option, const QString &value, const char *expected)
{
    std::fprintf(stderr, "invalid --%s '%s': %s\n", option, value.toLocal8Bit().constData(),
                 expected);
}

// The value of an integer option in [minimum, maximum]; false after a one-line error.
bool readInt(const QCommandLineParser &parser, const char *option, int minimum, int maximum,
             const char *expected, int *value)
{
    const QString name = QLatin1String(option);
    // An absent option is no mistake: *value keeps the default that the caller put there.
    if (!parser.isSet(name))
        return true;
    const QString text = parser.value(name);
    bool ok = false;
    // Base 10 is fixed, so "0x10" is refused and "010" means ten. A number too large for an int
    // clears ok instead of wrapping around, and the bounds on the next line are both allowed
    // values.
    const int number = text.toInt(&ok, 10);
    if (!ok || number < minimum || number > maximum) {
        printInvalidValue(option, text, expected);
        return false;
    }
    *value = number;
    return true;
}

// The option whose value names a file that the run writes: the chosen output's (--scf, --png,
// --svg) or --conflicts beside --consensus; null when the run writes no file.
const char *fileOption(const QCommandLineParser &parser, const BatchPrinter *chosen)
{
    // The returned text is the option's name, not the file's. It belongs to the printers' table or
    // is a literal, so the caller has nothing to free.
    if (chosen && chosen->valueName)
        return chosen->option;
    if (chosen && chosen->pairs && parser.isSet(QStringLiteral("conflicts")))
        return "conflicts";
    return nullptr;
}

// Whether the file an option names may be written over; false after a one-line refusal. A
// forgotten OUT makes the option take the first file name as its value, and that file is
// most often the raw trace.
bool mayWrite(const QCommandLineParser &parser, const char *option)
{
    const QString target = parser.value(QLatin1String(option));
    // An empty reason means the file may be written. The input names are passed along so that the
    // target can be judged against them.
    const QByteArray reason = OutputGuard::refusal(target, parser.positionalArguments());
    if (reason.isEmpty())
        return true;
    std::fprintf(stderr, "refusing to write --%s %s: %s\n", option,
                 target.toLocal8Bit().constData(), reason.constData());
    return false;
}

// The first argument (before "--") that is one of parser's long options written with one dash
// ("-fasta"), without its dash; empty when there is none. The parser would read it as the
// short options f, a, s, t, a. Probing parses again: the caller parses its own afterwards.
QString singleDashLongOption(QCommandLineParser *parser, const QStringList &arguments)
{
    // Starts after the program's name, and stops at "--" because what follows are file names.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        // A lone "-" and short options of one letter, such as -h, are shorter than three
        // characters and pass; anything with two dashes is already in the long form.
        if (argument.size() < 3 || argument.at(0) != QLatin1Char('-') ||
            argument.at(1) == QLatin1Char('-'))
            continue;
        // Takes the word up to "=", so -report-format=json is tried as --report-format.
        const QString word = argument.mid(1).section(QLatin1Char('='), 0, 0);
        // Parses a made-up command line holding just this word. If the parser does not call it
        // unknown, it is one of the declared long options; a missing value is a different error
        // and does not count here. A bundle of short options such as -hv becomes --hv, which is
        // unknown, and is left alone.
        parser->parse({arguments.first(), QStringLiteral("--") + word});
        if (parser->unknownOptionNames().isEmpty())
            return word;
    }
    return QString();
}

} // namespace

// Declares all options, then parses. The order matters: the probe for single dashes and the parser
// itself know only what was added before them. Help, version and parse errors end the process
// inside this constructor, so an object that exists has a valid command line.
CommandLineInterpreter::CommandLineInterpreter(QCoreApplication *app)
    : mApp(app)
{
    // All help texts go through the same translation context as those of the printers' table.
    const auto text = [](const char *source) {
        return QCoreApplication::translate("CommandLineInterpreter", source);
    };
    mParser.setApplicationDescription(QCoreApplication::applicationName());
    mParser.addHelpOption();
    mParser.addVersionOption();
    // The first three in the order users have always seen them, then every other output.
    const char *const firstOutputs[] = {"fasta", "tsv", "metadatas"};
    // The result of find() is used at once, so the three names must stay in the printers' table.
    for (const char *option : firstOutputs)
        mParser.addOption(printerOption(*BatchPrinter::find(QLatin1String(option))));
    int printerCount = 0;
    const BatchPrinter *printers = BatchPrinter::table(&printerCount);
    for (int i = 0; i < printerCount; ++i) {
        // Skips the three already declared, since the parser refuses a second option of the same
        // name. The texts are compared rather than the pointers, because equal literals need not
        // share an address.
        if (std::none_of(std::begin(firstOutputs), std::end(firstOutputs), [&](const char *option) {
                return std::strcmp(option, printers[i].option) == 0;
            }))
            mParser.addOption(printerOption(printers[i]));
    }
    mParser.addOption(QCommandLineOption(QStringLiteral("report-format"),
                                         text("format of --report: tsv (default) or json"),
                                         QStringLiteral("FMT")));
    mParser.addOption(
        QCommandLineOption(QStringLiteral("trim"),
                           text("cut low-quality ends before --fasta, --fastq, --tsv, --scf")));
    mParser.addOption(QCommandLineOption(QStringLiteral("trim-cutoff"),
                                         text("cutoff of --trim (default 0.05), implies --trim"),
                                         QStringLiteral("P")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("ref"),
        text("reference to check reads against: a FASTA file (its first record) or NAME@FILE"),
        QStringLiteral("FASTA")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("conflicts"),
        text("with --consensus, write the conflicts of each consensus as TSV to OUT (- for "
             "standard output)"),
        QStringLiteral("OUT")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("pair-pattern"),
        text("with --consensus, pair files whose names give this pattern's first group alike"),
        QStringLiteral("REGEX")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("secondary"),
        text("with --fasta or --fastq, write the IUPAC code of both peaks at every mixed base")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("secondary-ratio"),
        text("secondary over primary peak height from which a base is mixed (default 0.33), "
             "for --secondary, --peaks and --alleles; implies --secondary"),
        QStringLiteral("R")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("bam"),
        text("with --ref, write every read placed on the reference to OUT: SAM, BAM or CRAM "
             "by its suffix, sorted and indexed (- for SAM on standard output)"),
        QStringLiteral("OUT")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("vcf"),
        text("with --ref, write the variants of the reads to OUT, a column per sample: VCF, "
             "VCF.GZ or BCF by its suffix (- for VCF on standard output)"),
        QStringLiteral("OUT")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("html"),
        text("write the quality report of the files as one self-contained HTML page to OUT: "
             "plate map, table, plots (- for standard output)"),
        QStringLiteral("OUT")));
    mParser.addOption(QCommandLineOption(QStringLiteral("circular"),
                                         text("the --ref reference is circular (a plasmid)")));
    mParser.addOption(
        QCommandLineOption(QStringLiteral("no-trim"),
                           text("with --ref, align the whole read, not only its good part")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("call"),
        text("call bases, peak locations and quality values again from the signal")));
    mParser.addOption(QCommandLineOption(QStringLiteral("width"),
                                         text("picture width in pixels (default 1600)"),
                                         QStringLiteral("N")));
    mParser.addOption(QCommandLineOption(QStringLiteral("height"),
                                         text("picture height in pixels (default 400)"),
                                         QStringLiteral("N")));
    mParser.addOption(QCommandLineOption(QStringLiteral("scale"),
                                         text("pixels per sample of the picture (default 2.0)"),
                                         QStringLiteral("X")));
    mParser.addOption(QCommandLineOption(QStringLiteral("from"),
                                         text("first base of the picture (default 0)"),
                                         QStringLiteral("N")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("features"), text("list the features of a GenBank map as TSV, every record"),
        QStringLiteral("MAP")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("verify"),
        text("check a clone: align every read to the --ref map, give coverage, differences, "
             "consequences and a verdict (--fasta/--fastq: the consensus)")));
    mParser.addOption(QCommandLineOption(
        QStringLiteral("assemble"),
        text("join the reads into contigs without a reference, as FASTA (--fastq, --report)")));
    // Has to come before the parsing below, or the options of the editing mode would be refused as
    // unknown.
    EditRunner::addOptions(mParser);
    mParser.addPositionalArgument(QStringLiteral("file..."),
                                  text("ab1 or scf files, folders of them, or -"), QString());
    // Static, so the handler is registered once however many interpreters are made.
    static const bool checked = std::atexit(checkParserOutput) == 0;
    // Raised only when the handler is really registered, and lowered again after the parsing:
    // later exits of the program keep their own status.
    parserMayEndTheProcess = checked;
    // The GUI options have to go first, since they are not declared here and the parser would
    // refuse them.
    const QStringList arguments = withoutQtGuiOptions(mApp->arguments());
    const QString lookalike = singleDashLongOption(&mParser, arguments);
    if (!lookalike.isEmpty()) {
        const QByteArray word = lookalike.toLocal8Bit();
        std::fprintf(stderr, "unknown option '-%s': did you mean --%s?\n", word.constData(),
                     word.constData());
        // Stops here because the parser would otherwise split the word into short options and
        // complain about letters the user never meant.
        std::exit(EXIT_FAILURE);
    }
    // Parses afresh, which replaces whatever the probing left in the parser. For help, version or
    // a mistake this call does not return.
    mParser.process(arguments);
    parserMayEndTheProcess = false;
}

CommandLineInterpreter::~CommandLineInterpreter() = default;

// True as soon as one option is set. File names alone leave it false, and so do Qt's GUI options,
// which were removed before the parsing.
bool CommandLineInterpreter::needCLI() const
{
    const QStringList names = mParser.optionNames();
    for (const QString &name : names) {
        if (mParser.isSet(name))
            return true;
    }
    return false;
}

QString CommandLineInterpreter::filename() const
{
    // value(0) gives an empty string when no file was named, where at(0) would not allow an empty
    // list.
    return mParser.positionalArguments().value(0);
}

QStringList CommandLineInterpreter::filenames() const
{
    return mParser.positionalArguments();
}

// Picks the runner in a fixed order: the clone outputs, then --bam and --vcf, --html, the editing
// mode, and last the printers' table. For the table's outputs it fills mSettings, checks the
// companion options, and looks at the files at the end. A picture is not drawn here: true then
// means that mPicture holds the loaded trace.
bool CommandLineInterpreter::process()
{
    // Lives until this method returns, so the runners called below are silenced too.
    ScopedMessageHandler quiet;
    // Comes before the hand-over, because the runners that return early never reach the checks of
    // companion options further down.
    if (!refuseUnreadCompanions())
        return false;
    if (CloneRunner::wanted(mParser))
        return CloneRunner(mParser).run();
    if (mParser.isSet(QStringLiteral("bam")) || mParser.isSet(QStringLiteral("vcf")))
        return processGenome();
    if (mParser.isSet(QStringLiteral("html")))
        return processHtml();
    if (EditRunner::requested(mParser))
        return EditRunner::runCommandLine(mParser);
    const BatchPrinter *chosen = chosenPrinter(mParser);
    // Option mistakes are answered before the file is looked at, like the parser's own.
    const bool trim =
        mParser.isSet(QStringLiteral("trim")) || mParser.isSet(QStringLiteral("trim-cutoff"));
    if (!OptionRule::checkValue(mParser, "trim-cutoff"))
        return false;
    // Without the option mTrimCutoff keeps its initial value. The consensus and reference requests
    // below copy it, so it has to be settled before them.
    if (mParser.isSet(QStringLiteral("trim-cutoff")))
        mTrimCutoff = mParser.value(QStringLiteral("trim-cutoff")).toDouble();
    // Trimming changes what an output writes, so it means nothing without one. Whether the chosen
    // printer really trims is settled later by its trims field.
    if (trim && !chosen) {
        printNeeds(BatchPrinter::Trim);
        return false;
    }
    // The picture options are read for a picture; for any other output the rule check stands in
    // their place.
    if (chosen && isPicture(*chosen)) {
        if (!readPictureRequest())
            return false;
    } else if (!OptionRule::check(mParser, OptionRule::Pictures)) {
        return false;
    }
    mSettings.trim = trim;
    mSettings.trimCutoff = mTrimCutoff;
    mSettings.call = mParser.isSet(QStringLiteral("call"));
    if (mParser.isSet(QStringLiteral("report-format"))) {
        const QString format = mParser.value(QStringLiteral("report-format"));
        // Beside --consensus, the output that says what is written of each consensus decides.
        bool reportChosen = chosen && chosen->accepts(BatchPrinter::ReportFormat);
        int count = 0;
        const BatchPrinter *printers = BatchPrinter::table(&count);
        // Runs only beside a printer that pairs. There --consensus is the chosen output and
        // --report merely says what to write of it, so the loop looks for a set option that takes
        // a report format and may accompany a consensus.
        for (int i = 0; chosen && chosen->pairs && i < count; ++i)
            reportChosen = reportChosen ||
                (printers[i].accepts(BatchPrinter::ReportFormat) &&
                 printers[i].accepts(BatchPrinter::ConsensusOutput) &&
                 mParser.isSet(QLatin1String(printers[i].option)));
        if (!reportChosen) {
            printNeeds(BatchPrinter::ReportFormat);
            return false;
        }
        if (!OptionRule::checkValue(mParser, "report-format"))
            return false;
        mSettings.reportFormat = format == QLatin1String("json") ? ReportWriter::Format::Json
                                                                 : ReportWriter::Format::Tsv;
    }

    // The order is needed: readConsensusRequest() copies the cutoff and the report format set
    // above. The chain stops at the first refusal, so one mistake gives one message.
    if (!readConsensusRequest(chosen) || !readReference(chosen) || !readSecondaryRequest(chosen))
        return false;

    const char *const writes = fileOption(mParser, chosen);
    // Typing --scf read.ab1 alone makes read.ab1 the output name and leaves no input. The message
    // then explains the order of the two names rather than claiming that no file was given.
    if (mParser.positionalArguments().isEmpty()) {
        // The name given is taken as OUT: say what is missing rather than the file.
        if (writes)
            std::fprintf(stderr, "--%s needs an output name before the files: --%s OUT FILE\n",
                         writes, writes);
        else
            printError(notProvidedText);
        return false;
    }
    if (!chosen)
        return false;
    // Asked before any trace is loaded, so a refused target costs no work and nothing has been
    // touched.
    if (writes && !mayWrite(mParser, writes))
        return false;
    if (chosen->pairs)
        return ConsensusRunner(mConsensus).run(mParser.positionalArguments());
    // What remains without a write function is an output with a file of its own or a picture, and
    // both handle a single trace. A folder is refused too, even if it holds just one file.
    if (!chosen->write) {
        if (mParser.positionalArguments().size() > 1 || QFileInfo(filename()).isDir()) {
            std::fprintf(stderr, "--%s takes one file\n", chosen->option);
            return false;
        }
        // Standard input has no entry in the file system, so "-" is left out of both file tests.
        if (filename() != QLatin1String("-") && !QFile::exists(filename())) {
            printError(notExistingText);
            return false;
        }
        // A pipe that nobody writes to would hold the run for ever; "-" reads standard input.
        if (filename() != QLatin1String("-") && !QFileInfo(filename()).isFile()) {
            std::fprintf(stderr, "%s: not a regular file (use - for standard input)\n",
                         filename().toLocal8Bit().constData());
            return false;
        }
        return chosen->file ? printFile(*chosen) : printPicture();
    }
    return print(*chosen);
}

// Looks at the options alone. It does not tell whether process() succeeded, so a caller that wants
// to draw needs both answers.
bool CommandLineInterpreter::wantsPicture() const
{
    const BatchPrinter *chosen = chosenPrinter(mParser);
    return chosen && isPicture(*chosen);
}

// Collects the request in a local object and stores it in mPicture once all values have passed, so
// a refusal leaves the member as it was. Options that are absent keep the defaults of
// PictureRequest.
bool CommandLineInterpreter::readPictureRequest()
{
    PictureRequest request;
    // Of the two, the first in the printers' order is drawn, as for the other outputs.
    request.svg = !mParser.isSet(QStringLiteral("png"));
    // The value is the name of the picture's file, taken from the option that was chosen just
    // above.
    request.file = mParser.value(request.svg ? QStringLiteral("svg") : QStringLiteral("png"));
    if (!OptionRule::checkValue(mParser, request.svg ? "svg" : "png"))
        return false;
    const char *const side = "a whole number of pixels from 1 to 32767";
    // The three calls are chained so that the first bad value is the only one told.
    if (!readInt(mParser, "width", 1, maxPictureSide, side, &request.width) ||
        !readInt(mParser, "height", 1, maxPictureSide, side, &request.height) ||
        !readInt(mParser, "from", 0, std::numeric_limits<int>::max(), "a base index from 0 on",
                 &request.from))
        return false;
    // Two sides can each be allowed and still give too large an area: 20000 by 20000 is
    // 400,000,000 pixels, far above the 67,108,864 permitted. The product is taken in 64 bits to
    // match the limit.
    if (qint64(request.width) * request.height > maxPicturePixels) {
        std::fprintf(stderr, "a picture of %d x %d pixels is too large: at most %lld pixels\n",
                     request.width, request.height, static_cast<long long>(maxPicturePixels));
        return false;
    }
    if (mParser.isSet(QStringLiteral("scale"))) {
        const QString text = mParser.value(QStringLiteral("scale"));
        bool ok = false;
        // Any comparison with NaN is false, so the negated range test below refuses it, where
        // testing for "too small or too large" would let it through.
        const double scale = text.toDouble(&ok);
        // Written so that NaN fails too.
        if (!ok || !(scale >= minPictureScale && scale <= maxPictureScale)) {
            printInvalidValue("scale", text, "a number of pixels per sample from 0.01 to 100");
            return false;
        }
        request.scale = scale;
    }
    mPicture = request;
    return true;
}

// Without a pairing output it merely checks that no option of the consensus was given. With one it
// refuses outputs that cannot accompany it and then fills mConsensus, which stays unchanged after
// a refusal.
bool CommandLineInterpreter::readConsensusRequest(const BatchPrinter *chosen)
{
    if (!chosen || !chosen->pairs)
        return OptionRule::check(mParser, OptionRule::Consensus);
    // The outputs that say what is written of each consensus; the others have no meaning here.
    int count = 0;
    // Goes through the whole table rather than stopping at the chosen printer, since several
    // outputs may be set beside --consensus and each has to be one that it accepts.
    const BatchPrinter *printers = BatchPrinter::table(&count);
    for (int i = 0; i < count; ++i) {
        const char *option = printers[i].option;
        if (printers[i].pairs || !mParser.isSet(QLatin1String(option)))
            continue;
        if (!printers[i].accepts(BatchPrinter::ConsensusOutput)) {
            printError(chosen->refusalOf(option).constData());
            return false;
        }
    }
    if (mParser.isSet(QStringLiteral("ref")) && !chosen->accepts(BatchPrinter::Reference)) {
        printError(chosen->refusalOf("ref").constData());
        return false;
    }

    // Starts from the runner's defaults and carries over what process() has already read;
    // mSettings itself is not passed to the consensus runner.
    ConsensusRunner::Settings settings;
    settings.trimCutoff = mTrimCutoff;
    settings.call = mParser.isSet(QStringLiteral("call"));
    settings.reportFormat = mSettings.reportFormat;
    // --fastq wins over --report. With neither, the runner's default output stays.
    if (mParser.isSet(QStringLiteral("fastq")))
        settings.output = ConsensusRunner::Output::Fastq;
    else if (mParser.isSet(QStringLiteral("report")))
        settings.output = ConsensusRunner::Output::Report;
    if (mParser.isSet(QStringLiteral("conflicts"))) {
        const QString file = mParser.value(QStringLiteral("conflicts"));
        if (!OptionRule::checkValue(mParser, "conflicts") ||
            !OptionRule::check(mParser, OptionRule::Conflicts))
            return false;
        // With "-" the conflicts take the place of the output chosen above, because both would go
        // to standard output. With a file name they are written beside it, and the chosen output
        // stays.
        if (file == QLatin1String("-")) {
            settings.output = ConsensusRunner::Output::Conflicts;
        } else {
            settings.conflictsFile = file;
        }
    }
    if (mParser.isSet(QStringLiteral("pair-pattern"))) {
        const QString text = mParser.value(QStringLiteral("pair-pattern"));
        const QRegularExpression pattern(text);
        // Tested before the groups are counted: captureCount() is -1 for an invalid pattern, which
        // would hide the real error behind the wrong message.
        if (!pattern.isValid()) {
            printInvalidValue("pair-pattern", text, pattern.errorString().toUtf8().constData());
            return false;
        }
        // The first group is the part that paired names have in common. "^(.+)_[FR]$" has one
        // group and passes; "^.+_[FR]$" has none and is refused.
        if (pattern.captureCount() < 1) {
            printInvalidValue("pair-pattern", text, "it needs a capture group for the stem");
            return false;
        }
        settings.pattern = pattern;
    }
    mConsensus = settings;
    return true;
}

// Refuses companion options that the runner about to take the run would not read, so they are not
// silently ignored. It has a say only for the outputs with a runner of their own; for the others
// process() checks the same options itself.
bool CommandLineInterpreter::refuseUnreadCompanions()
{
    // The runner that takes the run, in the order process() hands it on; the genome-editing
    // runner checks every option itself.
    const OwnOutput *row = nullptr;
    for (const char *option : {"verify", "assemble", "features", "bam", "vcf", "html"}) {
        if (mParser.isSet(QLatin1String(option))) {
            // The first name found settles which output the refusal speaks for, so a change in the
            // order of this list changes the message when several are set.
            row = OwnOutput::find(option);
            break;
        }
    }
    if (!row)
        return true;
    const struct
    {
        BatchPrinter::Companion companion;
        // Room for two spellings of the same wish; an unused place is null and is skipped below.
        const char *options[2];
    } companions[] = {
        {BatchPrinter::Trim, {"trim", "trim-cutoff"}},
        {BatchPrinter::Secondary, {"secondary", nullptr}},
        {BatchPrinter::SecondaryRatio, {"secondary-ratio", nullptr}},
        {BatchPrinter::ReportFormat, {"report-format", nullptr}},
    };
    for (const auto &entry : companions) {
        // Asked per companion, so an output that accepts trimming accepts both of its options.
        if (row->accepts(entry.companion))
            continue;
        for (const char *option : entry.options) {
            if (option && mParser.isSet(QLatin1String(option))) {
                std::fprintf(stderr, "--%s cannot go with --%s\n", row->option, option);
                return false;
            }
        }
    }
    return true;
}

// Checks the options of --bam and --vcf together, since one run can write both files, and then
// starts GenomeRunner. All refusals about names come before the first input is opened.
bool CommandLineInterpreter::processGenome()
{
    // With both options set, --bam speaks for the pair in the message about a missing reference.
    const char *const option = mParser.isSet(QStringLiteral("bam")) ? "bam" : "vcf";
    const OwnOutput &row = *OwnOutput::find(option);
    if (row.runsOnlyWith(BatchPrinter::Reference) && !mParser.isSet(QStringLiteral("ref"))) {
        printError(row.missingText(BatchPrinter::Reference).constData());
        return false;
    }
    if (!OptionRule::check(mParser, OptionRule::Outputs) ||
        !OptionRule::check(mParser, OptionRule::Untrimmed))
        return false;
    GenomeRunner::Settings settings;
    settings.reference = mParser.value(QStringLiteral("ref"));
    settings.circular = mParser.isSet(QStringLiteral("circular"));
    settings.aligner.trim = !mParser.isSet(QStringLiteral("no-trim"));
    settings.aligner.trimCutoff = mTrimCutoff;
    // An option that is absent leaves its file name empty, which the tests below read as "not
    // wanted".
    for (const char *name : {"bam", "vcf"}) {
        if (!mParser.isSet(QLatin1String(name)))
            continue;
        if (!OptionRule::checkValue(mParser, name))
            return false;
        const QString value = mParser.value(QLatin1String(name));
        (std::strcmp(name, "bam") == 0 ? settings.bamFile : settings.vcfFile) = value;
    }
    // Two formats mixed on one stream could be read by nobody. One of them may still use "-" while
    // the other goes to a file.
    if (settings.bamFile == QLatin1String("-") && settings.vcfFile == QLatin1String("-")) {
        std::fprintf(stderr, "--bam and --vcf cannot both write to standard output\n");
        return false;
    }
    // The absolute forms are compared, so in the folder /data the names x.bam and /data/x.bam
    // count as the same file. The test is skipped for an empty name or "-", which stand for no
    // file.
    if (!settings.bamFile.isEmpty() && settings.bamFile != QLatin1String("-") &&
        QFileInfo(settings.bamFile).absoluteFilePath() ==
            QFileInfo(settings.vcfFile).absoluteFilePath()) {
        std::fprintf(stderr, "--bam and --vcf cannot write the same file\n");
        return false;
    }
    // The format goes by the name: a name of no known suffix is most often a mistake.
    const auto suffixed = [](const QString &file, const QStringList &suffixes) {
        // An output not asked for and standard output both pass, since neither has a suffix. Upper
        // and lower case are alike, so X.VCF.GZ is accepted.
        return file.isEmpty() || file == QLatin1String("-") ||
            std::any_of(suffixes.begin(), suffixes.end(), [&](const QString &suffix) {
                   return file.endsWith(suffix, Qt::CaseInsensitive);
               });
    };
    if (!suffixed(settings.bamFile, {".sam", ".bam", ".cram"})) {
        printInvalidValue("bam", settings.bamFile, "a name ending in .sam, .bam or .cram, or -");
        return false;
    }
    if (!suffixed(settings.vcfFile, {".vcf", ".vcf.gz", ".vcf.bgz", ".bcf"})) {
        printInvalidValue("vcf", settings.vcfFile,
                          "a name ending in .vcf, .vcf.gz, .vcf.bgz or .bcf, or -");
        return false;
    }
    // Comes after the name tests, so a target is judged for overwriting only once its name makes
    // sense.
    for (const char *name : {"bam", "vcf"}) {
        if (mParser.isSet(QLatin1String(name)) && !mayWrite(mParser, name))
            return false;
    }
    if (mParser.positionalArguments().isEmpty()) {
        printError(notProvidedText);
        return false;
    }
    settings.commandLine = QCoreApplication::arguments().join(QLatin1Char(' '));
    return GenomeRunner(settings).run(mParser.positionalArguments());
}

// Prepares the quality page: the target, the cutoff and, with --ref, something to place the reads
// on. A reference of genome scale fills settings.genome, any other one fills settings.aligner;
// without --ref neither is set here.
bool CommandLineInterpreter::processHtml()
{
    if (!OptionRule::check(mParser, OptionRule::Outputs) ||
        !OptionRule::checkValue(mParser, "html") ||
        !OptionRule::check(mParser, OptionRule::Aligner) ||
        !OptionRule::check(mParser, OptionRule::Untrimmed))
        return false;
    HtmlReportRunner::Settings settings;
    settings.file = mParser.value(QStringLiteral("html"));
    if (!mayWrite(mParser, "html"))
        return false;
    // process() hands over to this method before it reads the cutoff into mTrimCutoff, so the
    // option is read here, straight into the runner's settings. The aligner settings below take
    // the same value.
    if (!OptionRule::checkValue(mParser, "trim-cutoff"))
        return false;
    if (mParser.isSet(QStringLiteral("trim-cutoff")))
        settings.trimCutoff = mParser.value(QStringLiteral("trim-cutoff")).toDouble();
    if (mParser.isSet(QStringLiteral("ref")) &&
        GenomeReference::isGenomeScale(mParser.value(QStringLiteral("ref")))) {
        QString error;
        ReadAligner::Settings alignerSettings;
        alignerSettings.trim = !mParser.isSet(QStringLiteral("no-trim"));
        alignerSettings.trimCutoff = settings.trimCutoff;
        // Kept in a member because settings.genome is taken from it and is used until the runner
        // has finished.
        mGenome = std::make_unique<GenomeReference>();
        if (!mGenome->open(mParser.value(QStringLiteral("ref")),
                           mParser.isSet(QStringLiteral("circular")), alignerSettings, false,
                           &error)) {
            // An empty error text is not printed, which avoids a blank line on standard error.
            if (!error.isEmpty())
                std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return false;
        }
        settings.genome = mGenome->aligner();
    } else if (mParser.isSet(QStringLiteral("ref"))) {
        QString error;
        Reference reference = Reference::load(mParser.value(QStringLiteral("ref")), &error);
        // The second test is not reached when loading has failed, so the error still holds the
        // loader's message and not the aligner's.
        if (reference.isNull() || !ReadAligner::available(&error)) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return false;
        }
        reference.setCircular(mParser.isSet(QStringLiteral("circular")));
        ReadAligner::Settings alignerSettings;
        alignerSettings.trim = !mParser.isSet(QStringLiteral("no-trim"));
        alignerSettings.trimCutoff = settings.trimCutoff;
        mAligner = std::make_unique<ReadAligner>(reference, alignerSettings);
        // A plain pointer: mAligner keeps the ownership and has to outlive the run.
        settings.aligner = mAligner.get();
    }
    if (mParser.positionalArguments().isEmpty()) {
        printError(notProvidedText);
        return false;
    }
    settings.commandLine = QCoreApplication::arguments().join(QLatin1Char(' '));
    return HtmlReportRunner(settings).run(mParser.positionalArguments());
}

// Settles what reads are compared with and stores it in mSettings as either genome or aligner. It
// also returns true when no reference was given and none is needed.
bool CommandLineInterpreter::readReference(const BatchPrinter *chosen)
{
    const bool wanted = chosen && chosen->accepts(BatchPrinter::Reference);
    // Without --ref there are two ways to be wrong: an output that cannot run without a reference,
    // or an option that makes sense only beside one, which the rule check finds.
    if (!mParser.isSet(QStringLiteral("ref"))) {
        if (chosen && chosen->runsOnlyWith(BatchPrinter::Reference)) {
            std::fprintf(stderr, "--%s needs --ref\n", chosen->option);
            return false;
        }
        return OptionRule::check(mParser, OptionRule::Aligner);
    }
    // The opposite mistake: a reference was given, but no output is chosen that would read it.
    if (!wanted) {
        printNeeds(BatchPrinter::Reference);
        return false;
    }
    const bool untrimmed = mParser.isSet(QStringLiteral("no-trim"));
    if (!OptionRule::check(mParser, OptionRule::Untrimmed))
        return false;
    const QString referenceName = mParser.value(QStringLiteral("ref"));
    // The bytes of standard input can be read once, so only one side may claim them. The second
    // test finds the NAME@FILE form with "-" as its file, such as chr1@-.
    if ((referenceName == QLatin1String("-") || referenceName.endsWith(QLatin1String("@-"))) &&
        mParser.positionalArguments().contains(QStringLiteral("-"))) {
        printError("--ref - and the read - cannot both come from standard input");
        return false;
    }
    QString error;
    // A genome, or a file of several records: each read is placed on it rather than aligned to
    // the whole of it.
    if (GenomeReference::isGenomeScale(referenceName)) {
        ReadAligner::Settings settings;
        settings.trim = !untrimmed;
        settings.trimCutoff = mTrimCutoff;
        mGenome = std::make_unique<GenomeReference>();
        if (!mGenome->open(referenceName, mParser.isSet(QStringLiteral("circular")), settings,
                           false, &error)) {
            if (!error.isEmpty())
                std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return false;
        }
        if (!ReadAligner::available(&error)) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return false;
        }
        // Taken from the object that mGenome owns, so mGenome must not be reset while mSettings is
        // in use.
        mSettings.genome = mGenome->aligner();
        return true;
    }
    Reference reference = Reference::load(referenceName, &error);
    if (reference.isNull()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return false;
    }
    // Said once here, rather than as "no alignment" for every read.
    if (!ReadAligner::available(&error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return false;
    }
    // A GenBank map says itself whether it is circular.
    if (mParser.isSet(QStringLiteral("circular")))
        reference.setCircular(true);
    ReadAligner::Settings settings;
    settings.trim = !untrimmed;
    settings.trimCutoff = mTrimCutoff;
    mAligner = std::make_unique<ReadAligner>(reference, settings);
    // A plain pointer into what mAligner owns; copies of mSettings, such as the one print() makes,
    // share the same aligner.
    mSettings.aligner = mAligner.get();
    return true;
}

// Separates two wishes: writing codes for mixed bases, and the ratio that defines a mixed base.
// Some outputs read only the ratio, so each is checked against its own companion entry.
bool CommandLineInterpreter::readSecondaryRequest(const BatchPrinter *chosen)
{
    // False when no output is chosen, so both options are then refused with the table's usual
    // text.
    const auto chosenAccepts = [chosen](BatchPrinter::Companion companion) {
        return chosen && chosen->accepts(companion);
    };
    const bool letters = chosenAccepts(BatchPrinter::Secondary);
    const bool ratioSet = mParser.isSet(QStringLiteral("secondary-ratio"));
    // A consensus output answers with its own wording. When both options are set the ratio is the
    // one named, and a single line is printed.
    if (chosen && chosen->pairs && (ratioSet || mParser.isSet(QStringLiteral("secondary")))) {
        printError(chosen->refusalOf(ratioSet ? "secondary-ratio" : "secondary").constData());
        return false;
    }
    if (mParser.isSet(QStringLiteral("secondary")) && !letters) {
        printNeeds(BatchPrinter::Secondary);
        return false;
    }
    // For an output that accepts letters, a ratio of 0.5 alone also turns the letters on. For one
    // that accepts only the ratio, the value is stored and secondary stays false.
    if (ratioSet) {
        if (!chosenAccepts(BatchPrinter::SecondaryRatio)) {
            printNeeds(BatchPrinter::SecondaryRatio);
            return false;
        }
        const QString text = mParser.value(QStringLiteral("secondary-ratio"));
        bool ok = false;
        const double ratio = text.toDouble(&ok);
        // The number has to parse completely and lie in the permitted range; the default is
        // untouched by a refused value.
        if (!ok || !SecondaryCaller::isValidRatio(ratio)) {
            printInvalidValue("secondary-ratio", text, "a ratio above 0 and at most 1");
            return false;
        }
        mSettings.secondaryRatio = ratio;
    }
    // Like --trim-cutoff, the ratio alone asks for what it sets.
    mSettings.secondary = letters && (ratioSet || mParser.isSet(QStringLiteral("secondary")));
    // Mixed bases are found from the peak heights, so the loader must also deliver the peak
    // locations and the four channels, which plain sequence output can do without.
    if (mSettings.secondary)
        mSettings.moreContents = TraceFactory::Locations | TraceFactory::Channels;
    return true;
}

bool CommandLineInterpreter::print(const BatchPrinter &printer)
{
    // Works on a copy, so switching trimming off for a printer that does not trim leaves mSettings
    // as process() set it.
    BatchSettings settings = mSettings;
    settings.trim = settings.trim && printer.trims;
    return BatchRunner(printer, settings).run(mParser.positionalArguments());
}

// Writes one trace in a format that is built in memory and then saved as a whole. The steps depend
// on each other: bases and qualities are called first, because trimming needs qualities, and the
// format is built last from what trimming left.
bool CommandLineInterpreter::printFile(const BatchPrinter &printer)
{
    const QString path = mParser.value(QLatin1String(printer.option));
    if (!OptionRule::checkValue(mParser, printer.option))
        return false;
    QByteArray standardInput;
    std::unique_ptr<Trace> trace = loadTrace(filename(), &standardInput);
    if (!trace)
        return false;
    {
        QByteArray errors;
        // Quality values are supplied only when trimming is going to use them; otherwise a trace
        // without any is written without any, unless --call asks for new calls.
        BatchRunner::callBases(*trace, mSettings.call, mSettings.trim && printer.trims, filename(),
                               &errors);
        std::fputs(errors.constData(), stderr);
    }
    // The writer puts N for them, as every output does; said once.
    const int unwritable = CallLetters::unwritableCount(trace->sequence().byteArray());
    // The wording follows the count: "1 call that is no IUPAC letter" but "2 calls that are no
    // IUPAC letter".
    if (unwritable > 0)
        std::fprintf(stderr, "%s: %d call%s no IUPAC letter written as N\n",
                     filename().toLocal8Bit().constData(), unwritable,
                     unwritable == 1 ? " that is" : "s that are");
    if (mSettings.trim && printer.trims) {
        QByteArray errors;
        trace = BatchRunner::trimmed(std::move(trace), mSettings.trimCutoff, filename(), &errors);
        std::fputs(errors.constData(), stderr);
    }
    // "-" is standard output, as for --conflicts.
    const bool toStandardOutput = path == QLatin1String("-");
    // Tells the reason together with the target and returns false, so the steps below can refuse
    // in a single return statement.
    const auto refuse = [&](const QString &reason) {
        const QByteArray target =
            toStandardOutput ? QByteArrayLiteral("to standard output") : path.toLocal8Bit();
        std::fprintf(stderr, "cannot write %s: %s\n", target.constData(),
                     reason.toLocal8Bit().constData());
        return false;
    };
    // A file holds a read only with at least one base.
    if (!trace->isValid())
        return refuse(QStringLiteral("trimming kept no base"));
    // The format function reports failure through an empty result, which is why no bytes at all
    // count as an error and are never written.
    const QByteArray bytes = printer.file(*trace);
    if (bytes.isEmpty())
        return refuse(QStringLiteral("the read is too large for the format"));
    if (toStandardOutput) {
        const std::size_t size = std::size_t(bytes.size());
        // fwrite() may merely fill a buffer, so the flush is part of the test: a full disk often
        // shows only there. errno is read straight afterwards, before another call can change it.
        if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0)
            return refuse(QString::fromLocal8Bit(std::strerror(errno)));
        return true;
    }
    QString error;
    // refuse() runs only when saving failed, and its false then becomes the result.
    return AtomicFile::save(path, bytes, &error) || refuse(error);
}

// Uses mSettings as it stands and repeats none of the checks of process(). The lookup is used
// untested, so the table must keep an entry of this name; the same holds for the three methods
// below.
bool CommandLineInterpreter::printFasta()
{
    return print(*BatchPrinter::find(QStringLiteral("fasta")));
}

bool CommandLineInterpreter::printFastq()
{
    return print(*BatchPrinter::find(QStringLiteral("fastq")));
}

bool CommandLineInterpreter::printTsv()
{
    return print(*BatchPrinter::find(QStringLiteral("tsv")));
}

bool CommandLineInterpreter::printMetadatas()
{
    return print(*BatchPrinter::find(QStringLiteral("metadatas")));
}

bool CommandLineInterpreter::printPicture()
{
    QByteArray standardInput;
    std::unique_ptr<Trace> trace = loadTrace(filename(), &standardInput);
    if (!trace)
        return false;
    // Bases are counted from 0 here: of 500 bases, 499 is the last that can be asked for and 500
    // is refused. This can be checked only now, since the number of bases is known once the trace
    // is loaded.
    if (mPicture.from >= trace->baseCount()) {
        std::fprintf(stderr, "invalid --from %d: the trace has %d bases\n", mPicture.from,
                     trace->baseCount());
        return false;
    }
    // Hands the trace over to the request, which owns it from here on; the drawing happens outside
    // this class.
    mPicture.trace = std::move(trace);
    return true;
}

// Answers from the raw arguments alone and uses no parser, so it can be asked before any
// application object exists. The window is wanted when there is nothing but file names and Qt's
// GUI options: "-style fusion a.ab1" gives true, "--fasta a.ab1" gives false.
bool CommandLineInterpreter::wantsWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--") == 0)
            break;
        // A lone "-" is a file name, as for other tools.
        if (argument[0] != '-' || argument[1] == '\0')
            continue;
        const int span = qtGuiOptionSpan(argument);
        // The first option that is not Qt's settles it, known or not; the constructor's parser
        // judges it later.
        if (span == 0)
            return false;
        // Steps over the value of a GUI option, so a value that begins with a dash is not taken
        // for an option itself.
        i += span - 1;
    }
    return true;
}
