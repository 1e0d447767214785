/*
 * Holds the table of option rules and the generic code that tests a parsed command line against
 * it. check() walks the rows of one stage and prints the line of the first one broken;
 * checkValue() does the same for the value of a single option. Both leave the test to breach(),
 * which answers with the text made by line(), or with nothing when the rule is kept. A new
 * restriction of a known kind therefore needs only a new row.
 */
#include "optionrules.h"

#include "batchprinter.h"

#include <QCommandLineParser>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Row order matters: within a stage the first broken row is the one told. --edit-sheet with
// --edit, for instance, passes the OnlyWith row, whose list holds both, and is refused by the
// Excludes row after it. Name lists shorter than maxOptions are filled up with nulls, which end
// the loops over them, and a row without a last field has a null value.
const OptionRule rules[] = {
    // The runner that takes the run refuses the outputs it does not write, in the order
    // process() hands the run on.
    {OptionRule::Excludes,
     OptionRule::Outputs,
     {"features"},
     {"verify", "assemble"},
     true,
     "cannot go with %o"},
    {OptionRule::OnlyItsOutputs, OptionRule::Outputs, {"features"}, {}, false, "cannot go with %o"},
    // A map's features are listed as the map has them: no reference, no alignment.
    {OptionRule::Excludes,
     OptionRule::Outputs,
     {"features"},
     {"ref", "circular", "no-trim"},
     false,
     "cannot go with %o"},
    {OptionRule::Excludes,
     OptionRule::Outputs,
     {"verify"},
     {"assemble"},
     false,
     "cannot go with %o"},
    {OptionRule::OnlyItsOutputs, OptionRule::Outputs, {"verify"}, {}, false, "cannot go with %o"},
    // Reads joined without a reference: the one given is for checking them against.
    {OptionRule::Excludes,
     OptionRule::Outputs,
     {"assemble"},
     {"ref"},
     false,
     "cannot go with %o: use --verify"},
    {OptionRule::Excludes,
     OptionRule::Outputs,
     {"assemble"},
     {"circular", "no-trim"},
     false,
     "cannot go with %o"},
    {OptionRule::OnlyItsOutputs, OptionRule::Outputs, {"assemble"}, {}, false, "cannot go with %o"},
    {OptionRule::OnlyItsOutputs,
     OptionRule::Outputs,
     {"bam", "vcf"},
     {},
     false,
     "goes with no other output option but --bam and --vcf"},
    {OptionRule::OnlyItsOutputs,
     OptionRule::Outputs,
     {"html"},
     {},
     false,
     "goes with no other output option"},
    {OptionRule::Needs,
     OptionRule::Outputs,
     {"guide", "donor", "max-shift", "pam", "pam-side", "cut-offset", "edit-window"},
     {"edit", "base-edits", "edit-sheet"},
     false,
     "needs %o"},
    // The analyses print their own tables: no other option goes with them.
    {OptionRule::OnlyWith,
     OptionRule::Outputs,
     {"edit", "base-edits", "edit-sheet"},
     {"edit", "base-edits", "edit-sheet", "guide", "donor", "max-shift", "pam", "pam-side",
      "cut-offset", "report-format", "edit-window"},
     false,
     "cannot go with %o"},
    {OptionRule::Excludes,
     OptionRule::Outputs,
     {"edit-sheet"},
     {"base-edits", "edit"},
     false,
     "cannot go with %o"},

    {OptionRule::Excludes,
     OptionRule::EditSheet,
     {"edit-sheet"},
     {"guide", "donor"},
     true,
     "takes the guide and donor from the sheet"},
    {OptionRule::Excludes,
     OptionRule::BaseEdits,
     {"base-edits"},
     {"donor", "max-shift", "pam", "pam-side", "cut-offset"},
     false,
     "cannot go with %o"},
    {OptionRule::Needs, OptionRule::EditWindow, {"edit-window"}, {"base-edits"}, false, "needs %o"},

    {OptionRule::Needs,
     OptionRule::Pictures,
     {"width", "height", "scale", "from"},
     {"png", "svg"},
     true,
     "need %o"},
    {OptionRule::Needs,
     OptionRule::Consensus,
     {"conflicts", "pair-pattern"},
     {"consensus"},
     false,
     "needs %o"},
    {OptionRule::Excludes,
     OptionRule::Conflicts,
     {"conflicts"},
     {"fasta", "fastq", "report"},
     false,
     "takes standard output: it cannot go with %o",
     "-"},
    {OptionRule::Needs, OptionRule::Aligner, {"circular", "no-trim"}, {"ref"}, true, "need %o"},
    {OptionRule::Excludes,
     OptionRule::Untrimmed,
     {"no-trim"},
     {"trim", "trim-cutoff"},
     true,
     "cannot go with %o"},

    {OptionRule::NeedsValue,
     OptionRule::Values,
     {"html", "bam", "vcf", "scf", "png", "svg"},
     {},
     false,
     "a file name"},
    {OptionRule::NeedsValue,
     OptionRule::Values,
     {"conflicts"},
     {},
     false,
     "a file name, or - for standard output"},
    {OptionRule::NeedsValue, OptionRule::Values, {"edit"}, {}, false, "a control read"},
    {OptionRule::ValueIn,
     OptionRule::Values,
     {"report-format"},
     {"tsv", "json"},
     false,
     "tsv or json"},
    {OptionRule::Probability,
     OptionRule::Values,
     {"trim-cutoff"},
     {},
     false,
     "a probability above 0 and below 1"},
};

bool isSet(const QCommandLineParser &parser, const char *option)
{
    return parser.isSet(QLatin1String(option));
}

// Stops at the first null or after maxOptions entries, so a completely filled list needs no
// terminator.
bool contains(const char *const *list, const char *option)
{
    for (int i = 0; i < OptionRule::maxOptions && list[i]; ++i) {
        if (std::strcmp(list[i], option) == 0)
            return true;
    }
    return false;
}

// "--a", "--a or --b", "--a, --b or --c" (with conjunction "or"; "and" alike).
QByteArray listOf(const char *const *list, const char *conjunction)
{
    QList<QByteArray> names;
    for (int i = 0; i < OptionRule::maxOptions && list[i]; ++i)
        names << QByteArray("--") + list[i];
    if (names.isEmpty())
        return QByteArray();
    // The last name is split off to follow the conjunction: edit, base-edits and edit-sheet become
    // "--edit, --base-edits or --edit-sheet". A single name stands alone, without a conjunction.
    const QByteArray last = names.takeLast();
    return names.isEmpty() ? last : names.join(", ") + ' ' + conjunction + ' ' + last;
}

} // namespace

QByteArray OptionRule::line(const char *subject, const char *other) const
{
    // Value rules have a form of their own: other is the text the user gave, shown in quotes even
    // when empty, and words says what was expected.
    if (isAboutValues())
        return QByteArray("invalid --") + subject + " '" + (other ? other : "") + "': " + words;
    // The plural wording of such rows needs all subjects: "--circular and --no-trim need --ref",
    // even when only one of them was given.
    QByteArray text =
        kind == Needs && namesAll ? listOf(subjects, "and") : QByteArray("--") + subject;
    // A rule tied to a value shows it: "--conflicts - takes standard output: it cannot go with
    // --fasta".
    if (value)
        text += QByteArray(" ") + value;
    // What is needed is any one of the others; what is refused, the one given or all of them.
    QByteArray named;
    if (kind == Needs || (kind == Excludes && namesAll))
        named = listOf(others, "or");
    else if (other)
        named = QByteArray("--") + other;
    return text + ' ' + QByteArray(words).replace("%o", named);
}

// Looks for a subject the rule applies to, then tests by kind. Without such a subject the rule is
// kept, whatever else is given.
QByteArray OptionRule::breach(const QCommandLineParser &parser) const
{
    const char *subject = nullptr;
    // Takes the first subject in the row's order, not the command line's, and tests only that one.
    // Where the row names a value, a subject with another value is passed over: --conflicts with a
    // file name does not trigger the "-" rule.
    for (int i = 0; i < maxOptions && subjects[i] && !subject; ++i) {
        if (isSet(parser, subjects[i]) &&
            (!value || parser.value(QLatin1String(subjects[i])) == QLatin1String(value)))
            subject = subjects[i];
    }
    if (!subject)
        return QByteArray();
    switch (kind) {
    case Excludes:
        for (int i = 0; i < maxOptions && others[i]; ++i) {
            if (isSet(parser, others[i]))
                return line(subject, others[i]);
        }
        return QByteArray();
    case Needs:
        // One of the others is enough. With --guide alone the loop finds none, and the line reads
        // "--guide needs --edit, --base-edits or --edit-sheet".
        for (int i = 0; i < maxOptions && others[i]; ++i) {
            if (isSet(parser, others[i]))
                return QByteArray();
        }
        return line(subject, nullptr);
    case OnlyItsOutputs:
    case OnlyWith: {
        const OwnOutput *own = OwnOutput::find(subject);
        // A subject without a row, or whose row lists no outputs, gets an empty list, so every
        // other output option is refused beside it.
        const QStringList outputs = own && own->outputs ? own->outputs() : QStringList();
        // In the order of the command line, as the user wrote them.
        for (const QString &name : parser.optionNames()) {
            const QByteArray option = name.toLatin1();
            if (!parser.isSet(name) || option == subject)
                continue;
            // OnlyWith refuses whatever is missing from its list, output or not. OnlyItsOutputs
            // looks at output options alone and lets the rest pass, leaving them to other rows.
            const bool refused = kind == OnlyWith
                ? !contains(others, option.constData())
                : isOutput(option.constData()) && !outputs.contains(name);
            if (refused)
                return line(subject, option.constData());
        }
        return QByteArray();
    }
    case NeedsValue:
    case ValueIn:
    case Probability: {
        const QString text = parser.value(QLatin1String(subject));
        // This is the whole test for NeedsValue; the two other kinds replace the result with their
        // own.
        bool kept = !text.isEmpty();
        if (kind == ValueIn)
            kept = contains(others, text.toUtf8().constData());
        if (kind == Probability) {
            const double number = text.toDouble(&kept);
            // Written so that NaN fails too.
            kept = kept && number > 0.0 && number < 1.0;
        }
        return kept ? QByteArray() : line(subject, text.toLocal8Bit().constData());
    }
    }
    return QByteArray();
}

// The table is static: the caller must not free it, and count must point to an int.
const OptionRule *OptionRule::table(int *count)
{
    *count = int(std::size(rules));
    return rules;
}

// Stops at the first broken rule, so the user gets one line at a time, and the caller has to end
// the run on false.
bool OptionRule::check(const QCommandLineParser &parser, Stage stage)
{
    for (const OptionRule &rule : rules) {
        if (rule.stage != stage)
            continue;
        const QByteArray text = rule.breach(parser);
        if (!text.isEmpty()) {
            std::fprintf(stderr, "%s\n", text.constData());
            return false;
        }
    }
    return true;
}

// An option that is not given passes, as does one that no value rule names.
bool OptionRule::checkValue(const QCommandLineParser &parser, const char *option)
{
    if (!isSet(parser, option))
        return true;
    for (const OptionRule &rule : rules) {
        if (!rule.isAboutValues() || !contains(rule.subjects, option))
            continue;
        // The first given of the rule's subjects is this one: each is asked for itself.
        OptionRule alone = rule;
        // breach() would test only the first given subject of a shared row: with both --html and
        // --png set, asking about png would test html. The copy names just this option and leaves
        // the table untouched.
        std::fill(std::begin(alone.subjects), std::end(alone.subjects), nullptr);
        alone.subjects[0] = option;
        const QByteArray text = alone.breach(parser);
        if (!text.isEmpty()) {
            std::fprintf(stderr, "%s\n", text.constData());
            return false;
        }
    }
    return true;
}

// Takes the long name without dashes, as the rows do.
bool OptionRule::isOutput(const char *option)
{
    return BatchPrinter::find(QLatin1String(option)) || OwnOutput::find(option);
}
