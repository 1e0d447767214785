#ifndef VELUTRA_GENOMETESTDATA_H
#define VELUTRA_GENOMETESTDATA_H

#include "testfiles.h"
#include "tracefixture.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QVector>

/// Planted truth for the genome tests: random genomes and reads of known bases.
namespace GenomeTestData {

inline QByteArray randomBases(QRandomGenerator &random, int length)
{
    static const char letters[] = "ACGT";
    QByteArray bases(length, 'A');
    for (char &c : bases)
        c = letters[random.bounded(4)];
    return bases;
}

using TestFiles::reverseComplement;

/// A clean ABIF read of these bases, all at quality 40: one peak a base, ten samples apart.
inline QByteArray abifRead(const QByteArray &bases, const QByteArray &sample = "S1")
{
    constexpr int spacing = 10;
    const int samples = bases.size() * spacing + spacing;
    QVector<QVector<int>> gatc(4, QVector<int>(samples, 0));
    QVector<int> locations;
    const QByteArray order = "GATC";
    for (int i = 0; i < bases.size(); ++i) {
        const int at = spacing / 2 + i * spacing;
        locations << at;
        const int channel = order.indexOf(bases.at(i));
        if (channel < 0)
            continue;
        for (int d = -4; d <= 4; ++d) {
            if (at + d >= 0 && at + d < samples)
                gatc[channel][at + d] = 1000 - 110 * d * d;
        }
    }
    QList<TraceFixture::AbifEntry> metadata;
    metadata << TraceFixture::abifText("SMPL", 1, sample, 18);
    return TraceFixture::abifTrace(gatc, bases, locations, QByteArray(bases.size(), char(40)),
                                   metadata);
}

} // namespace GenomeTestData

#endif
