#ifndef VELUTRA_TILEDREAD_H
#define VELUTRA_TILEDREAD_H

// Long reads for the benchmarks: 3730.ab1 of the corpus repeated end to end, built when a
// benchmark runs (never committed). Real instruments stop near 20,000 samples; the tiled reads
// show how a cost grows with the read when nothing else changes.

#include "trace.h"
#include "tracefactory.h"
#include "tracefixture.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <memory>

namespace TiledRead {

/// The corpus read that is tiled.
inline QString sourceFile()
{
    return QStringLiteral(VELUTRA_CORPUS_DIR "/3730.ab1");
}

/// The source read repeated copies times: channels, base calls, locations and scores; null when
/// the corpus is not at hand.
inline std::unique_ptr<Trace> trace(int copies)
{
    std::unique_ptr<Trace> source(TraceFactory::createTrace(sourceFile()));
    if (!source || !source->isValid())
        return nullptr;
    const int samples = source->length();
    QHash<QChar, QVector<int>> datas;
    for (auto it = source->datas().constBegin(); it != source->datas().constEnd(); ++it) {
        QVector<int> channel;
        channel.reserve(it->size() * copies);
        for (int k = 0; k < copies; ++k)
            channel += *it;
        datas.insert(it.key(), channel);
    }
    QVector<int> locations;
    QVector<int> scores;
    QByteArray bases;
    for (int k = 0; k < copies; ++k) {
        for (int location : source->baseLocations())
            locations.append(location + k * samples);
        scores += source->baseScores();
        bases += source->sequence().byteArray();
    }
    return std::make_unique<Trace>(datas, locations, scores, Sequence(bases),
                                   QHash<QString, QVariant>());
}

/// trace(copies) as an SCF version 3 file at path (SCF, because ABIF stores peak positions in
/// 16 bits, which a tiled read outgrows); false when the corpus is not at hand or the file
/// cannot be written.
inline bool writeScf(int copies, const QString &path)
{
    const std::unique_ptr<Trace> read = trace(copies);
    if (!read)
        return false;
    TraceFixture::ScfLayout layout;
    const char letters[] = {'A', 'C', 'G', 'T'};
    for (int c = 0; c < 4; ++c) {
        // SCF samples are unsigned; a baseline below 0 would wrap to a spike.
        layout.samples[c] = read->datas().value(QLatin1Char(letters[c]));
        for (int &value : layout.samples[c])
            value = std::max(value, 0);
    }
    layout.bases = read->sequence().byteArray();
    for (int location : read->baseLocations())
        layout.peaks.append(static_cast<quint32>(location));
    for (int c = 0; c < 4; ++c)
        layout.probabilities[c] = QByteArray(layout.bases.size(), '\0');
    for (int i = 0; i < layout.bases.size(); ++i) {
        const char *letter = std::find(letters, letters + 4, layout.bases.at(i));
        if (letter != letters + 4)
            layout.probabilities[letter - letters][i] =
                static_cast<char>(read->baseScores().value(i));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = TraceFixture::scf(layout);
    return file.write(bytes) == bytes.size();
}

} // namespace TiledRead

#endif
