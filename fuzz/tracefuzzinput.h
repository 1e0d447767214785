#ifndef VELUTRA_TRACEFUZZINPUT_H
#define VELUTRA_TRACEFUZZINPUT_H

#include "trace.h"
#include "tracefactory.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <memory>

// Takes a fuzz input the way a user's file is taken: as a file on disk, through the factory.
// The input's first four bytes are replaced by the reader's magic, so every run reaches that
// reader; the readers themselves read the magic only to log it, so a saved input replays the
// same way through the reader directly.
class TraceFuzzInput
{
public:
    explicit TraceFuzzInput(const QByteArray &magic)
        : mMagic(magic)
    {
        // Damaged files are logged; the log is noise at this rate.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        if (!mFile.open())
            std::abort();
    }

    void run(const uint8_t *data, size_t size)
    {
        QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
        bytes.replace(0, qMin(bytes.size(), mMagic.size()), mMagic);
        // Overwrite, then cut to length: truncating to zero first makes ext4 write the file
        // back to disk when the reader closes it, which cost more than the parse itself.
        if (!mFile.seek(0) || mFile.write(bytes) != bytes.size() || !mFile.flush() ||
            !mFile.resize(bytes.size()))
            std::abort();

        std::unique_ptr<Trace> trace(TraceFactory::createTrace(mFile.fileName()));
        if (!trace)
            std::abort(); // the magic is right: the factory must give a trace
        // Touch what the callers use, so a wrong size or index shows under the sanitizers.
        if (trace->isValid()) {
            qint64 sum = trace->length();
            for (int boundary : trace->shiftBaseLocations())
                sum += boundary;
            for (int score : trace->baseScores())
                sum += score;
            for (const QVariant &value : trace->metadatas())
                sum += value.toString().size();
            mSink += sum;
        }
    }

private:
    QByteArray mMagic;
    QTemporaryFile mFile;
    qint64 mSink = 0;
};

#endif
