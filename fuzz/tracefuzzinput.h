#ifndef VELUTRA_TRACEFUZZINPUT_H
#define VELUTRA_TRACEFUZZINPUT_H

#include "pagedfile.h"
#include "quietmessages.h"
#include "trace.h"
#include "tracefactory.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Takes a fuzz input the way the program takes a file: through the factory, here from a
// buffer in memory. The input's first four bytes are replaced by the reader's magic, so every
// run reaches that reader; the readers themselves read the magic only to log it, so a saved
// input replays the same way through the reader directly.
template<typename Reader> class TraceFuzzInput
{
public:
    explicit TraceFuzzInput(const QByteArray &magic)
        : mMagic(magic)
    {
        quietMessages();
    }

    void run(const uint8_t *data, size_t size)
    {
        // Most inputs keep the magic of their seed: those are read where they lie, not copied
        // (a copy of a whole file is a fresh block of memory for every input).
        const char *chars = reinterpret_cast<const char *>(data);
        QByteArray bytes;
        if (size >= size_t(mMagic.size()) &&
            memcmp(chars, mMagic.constData(), mMagic.size()) == 0) {
            bytes = QByteArray::fromRawData(chars, int(size));
        } else {
            bytes = QByteArray(chars, int(size));
            bytes.replace(0, qMin(bytes.size(), mMagic.size()), mMagic);
        }
        QBuffer buffer(&bytes);
        TraceFactory::LoadResult loaded = TraceFactory::load(&buffer);
        std::unique_ptr<Trace> trace = std::move(loaded.trace);
        if (!trace)
            std::abort(); // the magic is right: the factory must give a trace
        // Whether a file holds a trace does not depend on what is decoded of it, and a trace
        // said to be whole is valid. Read 16 bytes at a time as parsing asks for them (a byte
        // not asked for reads as 0), the bases and scores are those of the whole file. (A byte
        // at a time walks a flag per byte for each range: most of an input's time on a
        // directory of thousands of entries.)
        QBuffer again(&bytes);
        again.open(QIODevice::ReadOnly);
        PagedFile paged(&again, 16);
        const Reader basesOnly(&paged, TraceFactory::Bases | TraceFactory::Scores);
        const bool basesOk = !basesOnly.isDamaged() && basesOnly.holdsValidTrace();
        if (basesOk != loaded.ok() || trace->isValid() != loaded.ok())
            std::abort();
        if (loaded.ok() &&
            (basesOnly.sequence().byteArray() != trace->sequence().byteArray() ||
             basesOnly.baseScores() != trace->baseScores()))
            std::abort();
        // Touch what the callers use, so a wrong size or index shows under the sanitizers.
        if (trace->isValid()) {
            qint64 sum = trace->length();
            for (int boundary : trace->shiftBaseLocations())
                sum += boundary;
            for (int score : trace->baseScores())
                sum += score;
            // A text's first and last characters, which a wrong size would put out of bounds;
            // other values are numbers, dates and times held in the value itself, whose
            // formatting as text would only test the library's.
            for (const QVariant &value : trace->metadatas()) {
                if (value.userType() == QMetaType::QString) {
                    const QString text = value.toString();
                    sum += text.size();
                    if (!text.isEmpty())
                        sum += text.front().unicode() + text.back().unicode();
                } else {
                    sum += value.userType();
                }
            }
            mSink += sum;
        }
    }

private:
    QByteArray mMagic;
    qint64 mSink = 0;
};

#endif
