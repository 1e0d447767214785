#ifndef VELUTRA_METADATASUMMARY_H
#define VELUTRA_METADATASUMMARY_H

#include <QString>
#include <QVector>

class Trace;

/// The few facts of a read's metadata that a biologist looks for first: sample, instrument,
/// run, chemistry, basecaller and capillary, gathered from the ABIF tags or, for SCF files,
/// from the usual comment keys (NAME, MACH, MODL, SRCE, RUND, DATE, DYEP, BCAL, VER2, LANE,
/// SPAC).
class MetadataSummary
{
public:
    struct Item
    {
        QString label; ///< what the value is, translated ("Sample name")
        QString value; ///< as shown: dates and times as 2009-12-12 09:56:53
        QString source; ///< the metadata keys the value comes from ("RUND.1, RUNT.1", "NAME")
    };

    /// The items in a fixed order (sample, instrument, model, serial number, run and collection
    /// times, dye set, mobility file, basecaller and its version, capillary, spacing); an item
    /// whose keys are absent or empty is left out, so a read without metadata gives none.
    static QVector<Item> items(const Trace &trace);
};

#endif
