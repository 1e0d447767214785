#ifndef VELUTRA_RUNNINGPROGRAM_H
#define VELUTRA_RUNNINGPROGRAM_H

#include <QProcess>
#include <QProcessEnvironment>

/// The program started in a real window for one end-to-end test: in the environment given, its
/// output forwarded to the test's, and stopped when the test ends, however it ends.
class RunningProgram : public QProcess
{
public:
    explicit RunningProgram(const QProcessEnvironment &environment)
    {
        setProcessEnvironment(environment);
        setProcessChannelMode(QProcess::ForwardedChannels);
    }
    ~RunningProgram() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished();
        }
    }
};

#endif
