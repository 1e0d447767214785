/*
 * Defines the program's logging categories, each letting messages through from warning level up by
 * default.
 */
#include "logcategories.h"

Q_LOGGING_CATEGORY(lcCore, "velutra.core", QtWarningMsg)
Q_LOGGING_CATEGORY(lcReaders, "velutra.readers", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCli, "velutra.cli", QtWarningMsg)
Q_LOGGING_CATEGORY(lcView, "velutra.view", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWindow, "velutra.window", QtWarningMsg)
