#ifndef VELUTRA_MODULES_H
#define VELUTRA_MODULES_H

#include <QStringList>

namespace Velutra {

/// The entry named symbol of the module named module ("libvelutra_window.so"): beside the
/// executable in the build tree, under lib/velutra once installed. The module stays loaded until
/// the process ends. Null after a message on standard error.
void *moduleEntry(const char *module, const char *symbol);

/// Runs the program named program in place of this process, with these arguments (the first
/// is the program's name): beside the executable in the build tree, under lib/velutra once
/// installed. Returns only when it cannot, after a message on standard error.
void execSibling(const char *program, const QStringList &arguments);

} // namespace Velutra

#endif
