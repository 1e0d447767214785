#ifndef VELUTRA_BATCHPRINTER_H
#define VELUTRA_BATCHPRINTER_H

#include <QByteArray>
#include <QString>

class OutputBuffer;
class Trace;

/// One output option of the batch mode: the option, what it writes for each file and whether
/// --trim applies. The rows of table() are the batch outputs in their order of priority (when
/// several options are given the first row wins); adding an output is one row there.
struct BatchPrinter
{
    /// What a printer writes about one file.
    struct Record
    {
        QString name; ///< the record's name: "sequence" for a single file
        const Trace &trace;
    };
    using Writer = void (*)(const Record &record, OutputBuffer &out);
    /// The whole content of a file that an output writes to the name given as its value;
    /// empty when the trace cannot be written so.
    using FileWriter = QByteArray (*)(const Trace &trace);

    const char *option; ///< long name, without the dashes
    const char *help; ///< help text, translated in the context CommandLineInterpreter
    const char *valueName; ///< the option's value in the help ("OUT"); null when it takes none
    Writer write; ///< null for the pictures, which the window module draws, and for files
    bool trims; ///< whether --trim applies
    FileWriter file = nullptr; ///< for an output to the file named by the value, not stdout

    /// Every output option in order of priority.
    static const BatchPrinter *table(int *count);
    /// The row of an option; null when there is none.
    static const BatchPrinter *find(const QString &option);
};

#endif
