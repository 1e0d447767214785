#ifndef VELUTRA_TRACEFILEWRITER_H
#define VELUTRA_TRACEFILEWRITER_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <QtEndian>

/// Writes small ABIF and SCF files byte by byte, for tests that need a trace
/// file of a known content.
class TraceFileWriter
{
public:
    /// One ABIF directory entry with its data.
    struct AbifTag
    {
        QByteArray name;
        qint32 number;
        qint16 elementType;
        qint16 elementSize;
        QByteArray data;
    };

    /// Bytes of element type char (2).
    static AbifTag chars(const QByteArray &name, qint32 number, const QByteArray &bytes)
    {
        return {name, number, 2, 1, bytes};
    }

    /// A pString (18): length byte, then the text.
    static AbifTag pString(const QByteArray &name, qint32 number, const QByteArray &text)
    {
        return {name, number, 18, 1, char(text.size()) + text};
    }

    /// Signed 16-bit numbers (4).
    static AbifTag shorts(const QByteArray &name, qint32 number, const QVector<int> &values)
    {
        QByteArray data;
        for (const int value : values)
            appendBig<qint16>(data, qint16(value));
        return {name, number, 4, 2, data};
    }

    /// An ABIF file: a 128-byte header, the data of the entries, the directory last.
    static QByteArray abif(const QList<AbifTag> &tags)
    {
        constexpr int headerSize = 128;
        QByteArray data;
        QByteArray directory;
        for (const AbifTag &tag : tags) {
            const qint32 count = tag.data.size() / tag.elementSize;
            directory += tag.name.leftJustified(4, '\0', true);
            appendBig<qint32>(directory, tag.number);
            appendBig<qint16>(directory, tag.elementType);
            appendBig<qint16>(directory, tag.elementSize);
            appendBig<qint32>(directory, count);
            appendBig<qint32>(directory, tag.data.size());
            if (tag.data.size() <= 4) {
                // Small items live in the offset field itself.
                directory += tag.data.leftJustified(4, '\0');
            } else {
                appendBig<qint32>(directory, headerSize + data.size());
                data += tag.data;
            }
            appendBig<qint32>(directory, 0);
        }
        QByteArray file("ABIF");
        appendBig<qint16>(file, 101);
        file += "tdir";
        appendBig<qint32>(file, 1);
        appendBig<qint16>(file, 1023);
        appendBig<qint16>(file, 28);
        appendBig<qint32>(file, tags.size());
        appendBig<qint32>(file, directory.size());
        appendBig<qint32>(file, headerSize + data.size());
        appendBig<qint32>(file, 0);
        file = file.leftJustified(headerSize, '\0');
        return file + data + directory;
    }

    /// A complete ABIF trace: channels in the base order "GATC" (DATA.9 to
    /// DATA.12), the called bases with their locations and scores, and metadata.
    static QByteArray abifTrace(const QVector<QVector<int>> &gatc, const QByteArray &bases,
                                const QVector<int> &locations, const QByteArray &scores,
                                const QList<AbifTag> &metadata = {})
    {
        QList<AbifTag> tags {chars("FWO_", 1, "GATC")};
        for (int i = 0; i < gatc.size(); ++i)
            tags += shorts("DATA", 9 + i, gatc.at(i));
        tags += chars("PBAS", 1, bases);
        tags += shorts("PLOC", 1, locations);
        tags += chars("PCON", 1, scores);
        return abif(tags + metadata);
    }

    /// An SCF version 3.00 file with 2-byte samples; acgt holds the channels
    /// A, C, G, T of equal length; comments is the block without its final zero byte.
    static QByteArray scf(const QVector<QVector<int>> &acgt, const QByteArray &bases,
                          const QVector<int> &locations, const QByteArray &comments)
    {
        constexpr int headerSize = 128;
        const int samples = acgt.value(0).size();
        QByteArray sampleBlock;
        for (const QVector<int> &channel : acgt) {
            // Stored as second differences, wrapping at 16 bits.
            quint16 previous = 0;
            quint16 previousDelta = 0;
            for (const int value : channel) {
                const quint16 delta = quint16(quint16(value) - previous);
                appendBig<quint16>(sampleBlock, quint16(delta - previousDelta));
                previous = quint16(value);
                previousDelta = delta;
            }
        }
        QByteArray baseBlock;
        for (const int location : locations)
            appendBig<quint32>(baseBlock, quint32(location));
        for (const char channel : QByteArray("ACGT")) {
            for (const char base : bases)
                baseBlock += char(base == channel ? 40 : 1);
        }
        baseBlock += bases;
        baseBlock += QByteArray(3 * bases.size(), '\0');
        const QByteArray commentBlock = comments + '\0';

        QByteArray file(".scf");
        appendBig<quint32>(file, quint32(samples));
        appendBig<quint32>(file, headerSize);
        appendBig<quint32>(file, quint32(bases.size()));
        appendBig<quint32>(file, 0);
        appendBig<quint32>(file, 0);
        appendBig<quint32>(file, quint32(headerSize + sampleBlock.size()));
        appendBig<quint32>(file, quint32(commentBlock.size()));
        appendBig<quint32>(file, quint32(headerSize + sampleBlock.size() + baseBlock.size()));
        file += "3.00";
        appendBig<quint32>(file, 2);
        appendBig<quint32>(file, 0);
        appendBig<quint32>(file, 0);
        appendBig<quint32>(file, 0);
        file = file.leftJustified(headerSize, '\0');
        return file + sampleBlock + baseBlock + commentBlock;
    }

private:
    template<typename T> static void appendBig(QByteArray &out, T value)
    {
        char bytes[sizeof(T)];
        qToBigEndian(value, bytes);
        out.append(bytes, sizeof(T));
    }
};

#endif
