#ifndef VELUTRA_ABIFSEQUENCETRACE_H
#define VELUTRA_ABIFSEQUENCETRACE_H

#include "abstracttracereader.h"

#include <QList>
#include <QMap>
#include <QStringList>

/// One 28-byte ABIF directory entry, and the file offset it was read from.
struct AbifDir
{
    QString name;
    qint32 number = 0;
    qint16 elementType = 0;
    qint16 elementSize = 0;
    qint32 numElements = 0;
    qint32 dataSize = 0;
    qint32 dataOffset = 0;
    qint32 dataHandle = 0;
    qint32 offset = 0;
};

/// Reader of ABIF (.ab1) files.
class AbifSequenceTrace : public AbstractTraceReader
{
public:
    explicit AbifSequenceTrace(QIODevice *device);
    ~AbifSequenceTrace() override;

    const QHash<QChar, QVector<int>> &datas() const override { return mDatas; }
    const Sequence &sequence() const override { return mSequence; }
    const QVector<int> &baseLocations() const override { return mBaseLocations; }
    const QVector<int> &baseScores() const override { return mBaseScores; }
    const QHash<QString, QVariant> &metadatas() const override { return mMetadatas; }

    int version() const { return mVersion; }
    QStringList keys() const { return mDirs.keys(); }
    /// The decoded value of the entry "NAME.number"; invalid when absent.
    QVariant data(const QString &key);
    AbifDir dirFromOffset(int offset);
    QVariant fromDir(const AbifDir &dir);
    QVariant reduce(QList<QVariant> &list);

protected:
    void readDictionnaries();
    void readTraces();
    void readBaseCalls();
    void readBaseLocations();
    void readConfScores();
    bool loadData();

private:
    QHash<QChar, QVector<int>> mDatas;
    Sequence mSequence;
    QVector<int> mBaseLocations;
    QVector<int> mBaseScores;
    QHash<QString, QVariant> mMetadatas;
    int mVersion = 0;
    AbifDir mRootDir;
    QMap<QString, AbifDir> mDirs;
};

#endif
