#ifndef VELUTRA_OUTPUTGUARD_H
#define VELUTRA_OUTPUTGUARD_H

#include <QByteArray>
#include <QString>
#include <QStringList>

/// Keeps an output option from replacing the user's data: an option that takes a file name
/// swallows the next word of the command line when its name is forgotten, and that word is
/// most often a trace.
class OutputGuard
{
public:
    /// Why the output named target must not be written in a run over inputs (the names of the
    /// command line): it is one of them, or it exists and holds an ABIF or SCF trace. Empty when
    /// it may be written; "-" (standard output), devices and pipes always may.
    static QByteArray refusal(const QString &target, const QStringList &inputs);
};

#endif
