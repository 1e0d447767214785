#include "alleleseparator.h"
#include "channelpeaks.h"
#include "quietmessages.h"
#include "secondarycaller.h"
#include "trace.h"
#include "tracefactory.h"

#include <QBuffer>
#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// The peaks, secondary calls and alleles of a read, as the window and the batch compute them,
// on any trace a file gives (the input's magic decides its format): one table row per called
// base, peaks inside their channel, letters of the alphabet, alleles that start at their
// breakpoint inside the read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = quietMessages();
    Q_UNUSED(quiet);
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    TraceFactory::LoadResult loaded =
        TraceFactory::load(&buffer,
                           TraceFactory::Bases | TraceFactory::Scores | TraceFactory::Locations |
                               TraceFactory::Channels);
    if (!loaded.ok() || !loaded.trace->isValid())
        return 0;
    const Trace &trace = *loaded.trace;

    const QVector<ChannelPeaks::Base> peaks = ChannelPeaks::measure(trace);
    if (peaks.size() != trace.baseLocations().size())
        std::abort();
    for (const ChannelPeaks::Base &base : peaks) {
        for (int c = 0; c < ChannelPeaks::channelCount; ++c) {
            const int samples = trace.data(QLatin1Char(ChannelPeaks::letters()[c])).size();
            if (base.location[c] < -1 || base.location[c] >= samples)
                std::abort();
        }
    }

    const QVector<SecondaryCaller::Call> calls =
        SecondaryCaller::call(trace, peaks, SecondaryCaller::defaultRatio);
    if (calls.size() != peaks.size())
        std::abort();
    for (const SecondaryCaller::Call &call : calls) {
        if (!std::strchr("ACGTN", call.primary) ||
            (call.secondary != 0 && !std::strchr("ACGT", call.secondary)))
            std::abort();
    }
    if (SecondaryCaller::mixedSequence(trace, calls).size() != trace.sequence().length())
        std::abort();

    const AlleleSeparator::Result alleles = AlleleSeparator::separate(trace, peaks, calls);
    if (alleles.found &&
        (alleles.breakpoint < 0 || alleles.breakpoint >= trace.sequence().length() ||
         alleles.allele1.isEmpty() || alleles.allele2.isEmpty()))
        std::abort();
    return 0;
}
