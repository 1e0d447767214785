#ifndef VELUTRA_TRACEFIXTURE_H
#define VELUTRA_TRACEFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QVector>

#include <array>
#include <optional>

/// Builds ABIF and SCF files in memory, for tests that need a trace file of a given shape.
///
/// The writers lay the files out as instruments do (ABIF: header, item data, directory last;
/// SCF: header, samples, base records, comments), and every count, size and offset can be
/// overridden to make a damaged file.
class TraceFixture
{
public:
    /// One ABIF directory entry. Data of 4 bytes or less is stored in the entry itself.
    struct AbifEntry
    {
        QByteArray name; ///< the tag name, padded with zero bytes to 4
        qint32 number = 1;
        qint16 elementType = 2;
        qint16 elementSize = 1;
        QByteArray data;
        std::optional<qint32> numElements; ///< default: data size / element size
        std::optional<qint32> dataSize; ///< default: the size of data
        std::optional<qint32> dataOffset; ///< default: where data is written (or the data itself)
    };

    /// The ABIF header fields around the directory.
    struct AbifOptions
    {
        QByteArray magic = "ABIF";
        qint16 version = 101;
        std::optional<qint32> rootCount; ///< default: the number of entries
        std::optional<qint32> rootOffset; ///< default: where the directory is written
    };

    /// An ABIF file with these entries, in this order.
    static QByteArray abif(const QList<AbifEntry> &entries, const AbifOptions &options);
    /// An ABIF file with these entries and the default header.
    static QByteArray abif(const QList<AbifEntry> &entries);
    /// Text of element type 2 (char), 3 (word), 18 (pString: length byte first) or 19 (cString:
    /// zero byte last); the length byte and zero byte are added here.
    static AbifEntry abifText(const QByteArray &name, qint32 number, const QByteArray &text,
                              qint16 elementType = 2);
    /// Signed 16-bit numbers (element type 4).
    static AbifEntry abifShorts(const QByteArray &name, qint32 number, const QVector<int> &values);
    /// Signed 32-bit numbers (element type 5).
    static AbifEntry abifLongs(const QByteArray &name, qint32 number, const QVector<int> &values);
    /// Single-precision floats (element type 7).
    static AbifEntry abifFloats(const QByteArray &name, qint32 number,
                                const QVector<float> &values);
    /// One date (element type 10): year, month, day.
    static AbifEntry abifDate(const QByteArray &name, qint32 number, int year, int month, int day);
    /// One time (element type 11): hour, minute, second, hundredths.
    static AbifEntry abifTime(const QByteArray &name, qint32 number, int hour, int minute,
                              int second, int hundredths);
    /// Any element type with raw data bytes.
    static AbifEntry abifRaw(const QByteArray &name, qint32 number, qint16 elementType,
                             qint16 elementSize, const QByteArray &data);

    /// The entries of a small valid trace: base order GATC, DATA.9 to DATA.12 of 12 samples,
    /// 3 bases "ACG" at 2, 6, 10 with scores 20, 30, 40, and a few metadata entries.
    static QList<AbifEntry> abifTraceEntries();
    /// abif() of abifTraceEntries().
    static QByteArray validAbif();
    /// A whole ABIF trace: base order GATC with the channels in that order (DATA.9 onwards),
    /// the called bases (PBAS.1, char), their locations (PLOC.1, shorts) and scores (PCON.1,
    /// one byte each), then the metadata entries.
    static QByteArray abifTrace(const QVector<QVector<int>> &gatc, const QByteArray &bases,
                                const QVector<int> &locations, const QByteArray &scores,
                                const QList<AbifEntry> &metadata = {});

    /// An SCF file. Samples are given as plain values; the writer codes them for the layout
    /// that the version selects (below 3: interleaved plain values, 12-byte base records;
    /// otherwise second differences per channel and base fields one after the other).
    struct ScfLayout
    {
        QByteArray version = "3.00";
        quint32 sampleSize = 2;
        std::array<QVector<int>, 4> samples; ///< channels A, C, G, T, of equal length
        QVector<quint32> peaks;
        std::array<QByteArray, 4> probabilities; ///< A, C, G, T, one byte per base
        QByteArray bases;
        QByteArray comments; ///< written with a terminating zero byte; none when empty
        bool basesBeforeSamples = false;
        std::optional<quint32> samplesCount;
        std::optional<quint32> samplesOffset;
        std::optional<quint32> basesCount;
        std::optional<quint32> basesOffset;
        std::optional<quint32> commentsSize;
        std::optional<quint32> commentsOffset;
    };

    /// The SCF file that the header fields and layout describe.
    static QByteArray scf(const ScfLayout &layout);
    /// A small valid trace: 10 samples a channel, 3 bases "ACG", comments NAME and LANE.
    static ScfLayout scfTraceLayout(const QByteArray &version = "3.00");
    /// scf() of scfTraceLayout(version).
    static QByteArray validScf(const QByteArray &version = "3.00");
    /// A version-3.00 SCF trace with 2-byte samples: channels A, C, G, T of equal length, the
    /// called bases with their peaks (a probability of 40 for the called letter, 1 for the
    /// others) and the comment lines (the zero byte is added).
    static QByteArray scfTrace(const QVector<QVector<int>> &acgt, const QByteArray &bases,
                               const QVector<int> &locations, const QByteArray &comments);
};

#endif
