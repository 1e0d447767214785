#ifndef VELUTRA_HOSTILETRACEFILES_H
#define VELUTRA_HOSTILETRACEFILES_H

#include <QByteArray>
#include <QString>

/// Crafted trace files no instrument writes: directories, comment blocks and shared data at a
/// scale past the readers' limits, and values at the ends of the int range. They are built in
/// memory when a test or benchmark runs (the large ones are tens of megabytes) rather than
/// kept in the project. Each holds the small trace of TraceFixture, so what is not hostile in
/// it reads as that trace: bases "ACG" and, for ABIF, the metadata item SMPL.1 "sample one".
class HostileTraceFiles
{
public:
    /// The fixture's ABIF trace, its directory grown to entries in all with four-byte texts
    /// stored in the entries themselves (CMNT.1, CMNT.2, ...). 2.4 million entries make a file
    /// of 64 MiB.
    static QByteArray largeDirectoryAbif(int entries = 2400000);
    /// The fixture's SCF trace with lines comment lines "Kn=v", n counting from 1: 1.6 million
    /// lines make 16 MiB of comments.
    static QByteArray manyCommentLinesScf(int lines = 1600000);
    /// An ABIF trace of three bases whose four channels DATA.9 to DATA.12 all point at one
    /// block of blockBytes bytes of 16-bit samples: 48 MiB give 24 million samples a channel.
    static QByteArray sharedBlockAbif(int blockBytes = 48 * 1024 * 1024);
    /// The fixture's ABIF trace and texts TEXT.1 to TEXT.texts that all point at one block of
    /// blockBytes bytes: 300 texts of 20,000 bytes ask for 6 MB from a file of 30 kB, past the
    /// decoding limit, so that most are skipped.
    static QByteArray sharedTextsAbif(int texts = 300, int blockBytes = 20000);
    /// The fixture's ABIF trace with base locations -2^31, 6 and 2^31-1 (PLOC.1 as 32-bit
    /// numbers) and channel A (DATA.10) reaching both ends of the int range.
    static QByteArray extremeValuesAbif();
    /// The fixture's SCF trace with the peaks 0xFFFFFFFF, 5 and 0x80000000, which read as -1, 5
    /// and -2^31.
    static QByteArray extremePeaksScf();
    /// Writes bytes to the file at path; false when that fails.
    static bool write(const QString &path, const QByteArray &bytes);
};

#endif
