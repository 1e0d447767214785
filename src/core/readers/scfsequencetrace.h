#ifndef VELUTRA_SCFSEQUENCETRACE_H
#define VELUTRA_SCFSEQUENCETRACE_H

#include "abstracttracereader.h"

#include <QByteArray>
#include <QList>

/// Reader of SCF files (version-2 and version-3 layouts).
///
/// The comment block is read up to MaxCommentLines lines; a warning tells when more were cut.
class ScfSequenceTrace : public AbstractTraceReader
{
public:
    /// The most comment lines read; real files hold a few dozen.
    static constexpr int MaxCommentLines = 65536;

    /// Reads the whole device (see AbstractTraceReader), which is closed afterwards.
    explicit ScfSequenceTrace(QIODevice *device,
                              TraceFactory::Contents contents = TraceFactory::AllContents,
                              const QStringList &metadataKeys = QStringList());
    /// Reads a whole file held in memory (see AbstractTraceReader).
    explicit ScfSequenceTrace(const QByteArray &bytes,
                              TraceFactory::Contents contents = TraceFactory::AllContents,
                              const QStringList &metadataKeys = QStringList());
    /// Reads the ranges of a paged file that the contents need (see AbstractTraceReader).
    explicit ScfSequenceTrace(PagedFile *file,
                              TraceFactory::Contents contents = TraceFactory::AllContents,
                              const QStringList &metadataKeys = QStringList());
    ~ScfSequenceTrace() override;

    /// The probability field (0 to 3: A, C, G, T) that holds the quality of a base called
    /// letter: the letter's own channel, for an ambiguity code or N the first channel of the
    /// code (R in A, Y in C, N in A), either case; -1 for a letter that is no nucleotide code.
    static int qualityChannel(char letter);

    /// The four version bytes of the header, as stored; fewer when the file is that short.
    QByteArray version() const { return mVersion; }
    /// True for files below version 3, whose samples and bases use the version-2 layout.
    bool isVersion2Layout() const { return mVersion2Layout; }
    /// Each letter's probability bytes (A, C, G, T), one per called base; empty unless the
    /// reader was asked for every content (the default).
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
