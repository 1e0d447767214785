#ifndef VELUTRA_OPTIONRULES_H
#define VELUTRA_OPTIONRULES_H

#include <QByteArray>

class QCommandLineParser;

/// The rules by which options of the batch mode go together or not, as data: which outputs
/// exclude each other, which options exclude or need each other, which cannot take an empty
/// value. One generic checker makes each rule's line; the runs check the rules of a stage where
/// they always did, so that of two mistakes the same one is told first.
struct OptionRule
{
    enum Kind {
        /// The subject cannot go with the others: "--verify cannot go with --assemble".
        Excludes,
        /// The subject needs one of the others: "--conflicts needs --consensus".
        Needs,
        /// The subject goes with no output option but those its OwnOutput row takes: "--html
        /// goes with no other output option".
        OnlyItsOutputs,
        /// The subject goes with no option but the others: "--edit cannot go with --ref".
        OnlyWith,
        /// The subject's value cannot be empty: "invalid --html '': a file name".
        NeedsValue,
        /// The subject's value is one of the others: "invalid --report-format 'x': tsv or
        /// json".
        ValueIn,
        /// The subject's value is a probability strictly between 0 and 1: "invalid
        /// --trim-cutoff '1': a probability above 0 and below 1".
        Probability,
    };
    /// Where in the run the rule is checked.
    enum Stage {
        Outputs, ///< before a runner of its own starts: the outputs and the analyses
        EditSheet, ///< --edit-sheet, after the guides are read
        BaseEdits, ///< --base-edits, after its one guide is checked
        EditWindow, ///< --edit-window, before its value is read
        Pictures, ///< the picture options, before the picture is asked for
        Consensus, ///< the options of --consensus, before the outputs beside it
        Conflicts, ///< --conflicts beside --consensus
        Aligner, ///< the aligner's options without --ref
        Untrimmed, ///< --no-trim, once the aligner is made
        Values, ///< the rows about values, checked by option with checkValue()
    };
    static constexpr int maxOptions = 12;

    Kind kind;
    Stage stage;
    const char *subjects[maxOptions]; ///< long names without dashes; the rest null
    const char *others[maxOptions];
    /// Whether the line names the whole list (all others of Excludes, all subjects of Needs)
    /// rather than the one given.
    bool namesAll;
    /// What follows the subject's name, %o standing for the other named: the rule's own
    /// words; for the rules about values what the value should be.
    const char *words;
    /// The rule holds only when the subject has this value ("-"); null for any.
    const char *value = nullptr;

    /// The line of the rule, subject and other being the ones given (for a line that names
    /// the whole list, any of it; for a rule about values, other is the value given).
    QByteArray line(const char *subject, const char *other) const;
    /// Whether the rule is about the subject's value (NeedsValue, ValueIn, Probability).
    bool isAboutValues() const
    {
        return kind == NeedsValue || kind == ValueIn || kind == Probability;
    }
    /// The line for the command line when it breaks the rule; empty when it keeps it.
    QByteArray breach(const QCommandLineParser &parser) const;

    /// Every rule, in the order they are checked within their stage.
    static const OptionRule *table(int *count);
    /// Checks the rules of stage in their order: false after the line of the first one broken.
    static bool check(const QCommandLineParser &parser, Stage stage);
    /// Checks the rules about the value of option, when it is given: false after the line of
    /// the first one broken.
    static bool checkValue(const QCommandLineParser &parser, const char *option);
    /// Every output option: the printers' rows and the outputs of their own.
    static bool isOutput(const char *option);
};

#endif
