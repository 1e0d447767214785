#include "callletters.h"
#include "quietmessages.h"
#include "scfwriter.h"
#include "trace.h"
#include "tracefactory.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QVector>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A trace of any format (the input's magic decides), written as SCF and read again, is the
// same read: the same calls (a call that is no IUPAC letter as N) and base locations, the same
// samples and qualities within what SCF holds (samples 0..65535, qualities 0..255 in the called
// letter's channel, the four channels padded to the longest), and every comment line written comes
// back as metadata. The SCF written for the read again is the same file, comments aside (their
// order changes once the usual SCF keys are keys of the read).
std::unique_ptr<Trace> load(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    TraceFactory::LoadResult loaded = TraceFactory::load(&buffer);
    if (!loaded.ok())
        return nullptr;
    return std::move(loaded.trace);
}

QByteArray withoutComments(const QByteArray &scf, const Trace &trace)
{
    return scf.left(scf.size() - ScfWriter::comments(trace).size() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = quietMessages();
    Q_UNUSED(quiet);
    const std::unique_ptr<Trace> original =
        load(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    if (!original || !original->isValid())
        return 0;
    const QByteArray written = ScfWriter::toBytes(*original);
    if (written.isEmpty())
        return 0; // too large for SCF: said so, nothing written
    const std::unique_ptr<Trace> again = load(written);
    if (!again || !again->isValid())
        std::abort();

    // A call that is no IUPAC letter is written as N, as by every writer.
    const QByteArray letters = CallLetters::writable(original->sequence().byteArray());
    if (again->sequence().byteArray() != letters ||
        again->baseLocations() != original->baseLocations())
        std::abort();

    int samples = 0;
    for (const char c : {'A', 'C', 'G', 'T'})
        samples = qMax(samples, original->data(QLatin1Char(c)).size());
    for (const char c : {'A', 'C', 'G', 'T'}) {
        const QVector<int> from = original->data(QLatin1Char(c));
        const QVector<int> back = again->data(QLatin1Char(c));
        if (back.size() != samples)
            std::abort();
        for (int i = 0; i < samples; ++i) {
            const int expected = i < from.size() ? qBound(0, from.at(i), 65535) : 0;
            if (back.at(i) != expected)
                std::abort();
        }
    }

    const QVector<int> &scores = original->baseScores();
    const QVector<int> &scoresBack = again->baseScores();
    if (scoresBack.size() != letters.size())
        std::abort();
    for (int i = 0; i < letters.size(); ++i) {
        const char letter = letters.at(i);
        if (letter != 'A' && letter != 'C' && letter != 'G' && letter != 'T')
            continue;
        const int expected = i < scores.size() ? qBound(0, scores.at(i), 255) : 0;
        if (scoresBack.at(i) != expected)
            std::abort();
    }

    const QByteArray comments = ScfWriter::comments(*original);
    for (const QByteArray &line : comments.split('\n')) {
        if (line.isEmpty())
            continue;
        const int equals = line.indexOf('=');
        const QString key = QString::fromUtf8(line.left(equals));
        if (again->value(key).toString() != QString::fromUtf8(line.mid(equals + 1)))
            std::abort();
    }

    if (withoutComments(ScfWriter::toBytes(*again), *again) != withoutComments(written, *original))
        std::abort();
    return 0;
}
