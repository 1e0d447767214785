#ifndef VELUTRA_ABIFSEQUENCETRACE_H
#define VELUTRA_ABIFSEQUENCETRACE_H

#include "abstracttracereader.h"

#include <QByteArray>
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
    /// Reads the whole device (see AbstractTraceReader).
    explicit AbifSequenceTrace(QIODevice *device);
    /// Reads a whole file held in memory (see AbstractTraceReader).
    explicit AbifSequenceTrace(const QByteArray &bytes);
    ~AbifSequenceTrace() override;

    /// The file's version field (101 for current instruments); 0 when the file is too short.
    int version() const { return mVersion; }
    /// The directory keys ("NAME.number"), in QString order.
    QStringList keys() const { return mDirs.keys(); }
    /// The decoded value of the entry "NAME.number"; invalid when absent.
    QVariant data(const QString &key);
    /// The 28-byte directory entry at a file offset; fields past the end of the file read as 0.
    AbifDir dirFromOffset(int offset);
    /// An entry decoded by its element type; invalid for a type that is not decoded. While
    /// loading, *decoded (when given) is false for an entry skipped because the file's entries
    /// ask for more data than it holds.
    QVariant fromDir(const AbifDir &dir, bool *decoded = nullptr);
    /// The only element of a one-element list, otherwise the whole list.
    QVariant reduce(QList<QVariant> &list);

protected:
    void readDictionnaries();
    void readTraces();
    void readBaseCalls();
    void readBaseLocations();
    void readConfScores();
    bool loadData();

private:
    // The item bytes of an entry, a view into mBuffer; *complete is false when the file ends
    // before dataSize bytes.
    QByteArray itemBytes(const AbifDir &dir, bool *complete = nullptr) const;
    // itemBytes() charged to the decoding budget while loading; empty (and damaged) beyond it.
    // An entry past the budget marks the reader damaged while the trace's own tags are read;
    // later ones are only skipped (*withinBudget false).
    QByteArray loadItem(const AbifDir &dir, bool *complete = nullptr, bool *withinBudget = nullptr);
    // Whether an entry decodes to a list, told from its type and size without decoding it.
    bool isList(const AbifDir &dir) const;
    // The entry of a tag that the trace is built from; a tag missing from a directory that
    // the file cut short marks the reader damaged.
    QMap<QString, AbifDir>::const_iterator findTraceTag(const QString &key);
    // The entry as a list of ints (channels, peak locations), one element included; marks the
    // reader damaged when the file cuts the entry short.
    QVector<int> intList(const QString &key);

    QByteArray mBuffer;
    qint64 mDecodeBudget = -1; // bytes left to decode while loading; -1: no limit
    bool mDirectoryCut = false; // the root count asks for more entries than the file holds
    bool mBudgetCostsTrace = true; // whether running out of budget damages the trace

    int mVersion = 0;
    AbifDir mRootDir;
    QMap<QString, AbifDir> mDirs;
};

#endif
