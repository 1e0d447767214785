#ifndef VELUTRA_SCFSEQUENCETRACE_H
#define VELUTRA_SCFSEQUENCETRACE_H

#include "abstracttracereader.h"

#include <QByteArray>
#include <QList>

/// Reader of SCF files (version-2 and version-3 layouts).
class ScfSequenceTrace : public AbstractTraceReader
{
public:
    explicit ScfSequenceTrace(QIODevice *device);
    ~ScfSequenceTrace() override;

    const QHash<QChar, QVector<int>> &datas() const override { return mDatas; }
    const Sequence &sequence() const override { return mSequence; }
    const QVector<int> &baseLocations() const override { return mBaseLocations; }
    const QVector<int> &baseScores() const override { return mBaseScores; }
    const QHash<QString, QVariant> &metadatas() const override { return mMetadatas; }

    /// The four version bytes of the header, as stored; fewer when the file is that short.
    QByteArray version() const { return mVersion; }
    /// True for files below version 3, whose samples and bases use the version-2 layout.
    bool isVersion2Layout() const { return mVersion2Layout; }
    /// True when the header, the samples or the base records ran past the end of the file;
    /// the trace results are then left empty.
    bool isDamaged() const { return mDamaged; }
    /// Each letter's probability bytes (A, C, G, T), one per called base.
    const QHash<QChar, QList<unsigned char>> &probabilities() const { return mProbabilities; }

protected:
    bool load();
    void readHeader();
    void readMetadatas();
    void readBases();
    template<typename T> void readTraces();

private:
    // One comment line: a key=value pair with a single = becomes a metadata item.
    void addComment(const QByteArray &line);
    // Whether count records of recordSize bytes from offset lie inside the file.
    bool fits(quint64 offset, quint64 count, quint64 recordSize) const;

    QByteArray mBuffer;
    bool mVersion2Layout = false;
    bool mDamaged = false;
    QHash<QChar, QVector<int>> mDatas;
    Sequence mSequence;
    QVector<int> mBaseLocations;
    QVector<int> mBaseScores;
    QHash<QString, QVariant> mMetadatas;
    QHash<QChar, QList<unsigned char>> mProbabilities;

    quint32 mMagic = 0;
    quint32 mSamples = 0;
    quint32 mSamplesOffset = 0;
    quint32 mBases = 0;
    quint32 mBasesLeftClip = 0;
    quint32 mBasesRightClip = 0;
    quint32 mBasesOffset = 0;
    quint32 mCommentsSize = 0;
    quint32 mCommentsOffset = 0;
    QByteArray mVersion;
    quint32 mSampleSize = 0;
    quint32 mCodeSet = 0;
    quint32 mPrivateSize = 0;
    quint32 mPrivateOffset = 0;
};

#endif
