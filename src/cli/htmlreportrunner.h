#ifndef VELUTRA_HTMLREPORTRUNNER_H
#define VELUTRA_HTMLREPORTRUNNER_H

#include "qualitytrimmer.h"

#include <QString>
#include <QStringList>

class GenomeAligner;
class ReadAligner;

/// Writes the HTML report of a plate (--html OUT): every read named, in parallel, then one
/// self-contained page. A progress line goes to standard error while the reads are read, when
/// that is a terminal and the run has more than a few files.
class HtmlReportRunner
{
public:
    struct Settings
    {
        QString file; ///< OUT; "-" for standard output
        double trimCutoff = QualityTrimmer::defaultCutoff;
        const ReadAligner *aligner = nullptr; ///< --ref: the report's reference columns
        const GenomeAligner *genome = nullptr; ///< --ref of genome size: the same, placed
        QString commandLine;
    };

    explicit HtmlReportRunner(const Settings &settings);

    /// False after any failure (a file that could not be read still gets its row), each told in
    /// one line on standard error.
    bool run(const QStringList &names);

private:
    Settings mSettings;
};

#endif
