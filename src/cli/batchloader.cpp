/*
 * Every load, whether from a path, a native file name or bytes in memory, goes through TraceLoader
 * and then one shared step that replaces unwritable calls, so the three entries treat letters and
 * warnings alike.
 */
#include "batchloader.h"

#include "callletters.h"
#include "trace.h"

namespace {

// A call that is no IUPAC code (a line break, a '>', a byte of no character) is written as N
// by every output; said once for the file.
BatchLoader::Result writeCallsAsCodes(BatchLoader::Result result)
{
    // A failed load goes back as it came, before its trace is dereferenced.
    if (!result.ok())
        return result;
    const QByteArray &letters = result.trace->sequence().byteArray();
    const int count = CallLetters::unwritableCount(letters);
    if (count == 0)
        return result;
    const Trace &trace = *result.trace;
    Sequence sequence = trace.sequence();
    sequence.setByteArray(CallLetters::writable(letters));
    // The new trace is complete before the assignment frees the old one, to which trace and
    // letters still refer; past this statement neither may be used.
    result.trace = std::make_unique<Trace>(trace.datas(), trace.baseLocations(), trace.baseScores(),
                                           sequence, trace.metadatas());
    // Joins the warnings the load already gave: ACG>T has count 1 and takes the singular text.
    result.warnings += count == 1
        ? QStringLiteral("1 call that is no IUPAC letter written as N")
        : QStringLiteral("%1 calls that are no IUPAC letter written as N").arg(count);
    return result;
}

} // namespace

BatchLoader::Result BatchLoader::load(const QString &path, TraceFactory::Contents contents,
                                      const QStringList &metadataKeys)
{
    return writeCallsAsCodes(TraceLoader::load(path, contents, metadataKeys));
}

BatchLoader::Result BatchLoader::loadFile(const QByteArray &nativePath,
                                          TraceFactory::Contents contents,
                                          const QStringList &metadataKeys)
{
    return writeCallsAsCodes(TraceLoader::loadFile(nativePath, contents, metadataKeys));
}

BatchLoader::Result BatchLoader::load(const QByteArray &bytes, TraceFactory::Contents contents,
                                      const QStringList &metadataKeys)
{
    return writeCallsAsCodes(TraceLoader::load(bytes, contents, metadataKeys));
}
