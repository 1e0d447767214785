#ifndef VELUTRA_QUIETMESSAGES_H
#define VELUTRA_QUIETMESSAGES_H

#include <QString>
#include <QtGlobal>

// Damaged input is logged; the log is noise at the rate of a fuzzer. Returns true, so that a
// target can call it once from a static initializer.
inline bool quietMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return true;
}

#endif
