#ifndef VELUTRA_LOGCATEGORIES_H
#define VELUTRA_LOGCATEGORIES_H

#include <QLoggingCategory>

// The program's logging categories. Debug lines are off unless turned on, for example with
// QT_LOGGING_RULES="velutra.*.debug=true"; warnings and critical lines stay on.
Q_DECLARE_LOGGING_CATEGORY(lcCore) // velutra.core: sequences, traces and their edits
Q_DECLARE_LOGGING_CATEGORY(lcReaders) // velutra.readers: ABIF and SCF parsing
Q_DECLARE_LOGGING_CATEGORY(lcCli) // velutra.cli: the batch mode
Q_DECLARE_LOGGING_CATEGORY(lcView) // velutra.view: the trace view and its search bar
Q_DECLARE_LOGGING_CATEGORY(lcWindow) // velutra.window: the window, its panels and dialogs

#endif
