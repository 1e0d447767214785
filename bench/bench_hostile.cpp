// Companion of bench/hostile-inputs: writes the crafted files, and loads one of them through the
// factory with the contents a batch option needs, so that the script can time the load and
// take its peak memory as a process of its own.
//
//   bench_hostile write DIR          writes the files into DIR, one name a line on stdout
//   bench_hostile load FILE WHAT     WHAT: bases (--fasta), metadata (--metadatas), all
#include "hostiletracefiles.h"
#include "tracefactory.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

int writeFiles(const QString &dir)
{
    const struct
    {
        const char *name;
        QByteArray (*make)();
    } files[] = {
        {"large-directory.ab1", [] { return HostileTraceFiles::largeDirectoryAbif(); }},
        {"many-comment-lines.scf", [] { return HostileTraceFiles::manyCommentLinesScf(); }},
        {"shared-block.ab1", [] { return HostileTraceFiles::sharedBlockAbif(); }},
        {"shared-texts.ab1", [] { return HostileTraceFiles::sharedTextsAbif(); }},
        {"extreme-values.ab1", [] { return HostileTraceFiles::extremeValuesAbif(); }},
        {"extreme-peaks.scf", [] { return HostileTraceFiles::extremePeaksScf(); }},
    };
    for (const auto &file : files) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(file.name));
        if (!HostileTraceFiles::write(path, file.make())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", file.name);
    }
    return 0;
}

int loadFile(const QString &path, const char *what)
{
    TraceFactory::Contents contents = TraceFactory::AllContents;
    if (std::strcmp(what, "bases") == 0)
        contents = TraceFactory::Bases;
    else if (std::strcmp(what, "metadata") == 0)
        contents = TraceFactory::Metadata;
    const TraceFactory::LoadResult loaded = TraceFactory::load(path, contents);
    static const char *const errors[] = {"ok", "cannot open", "not a trace", "damaged"};
    std::printf("%s\n", errors[loaded.error]);
    return loaded.ok() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Limits and damage are logged; the status line says enough.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (argc == 3 && std::strcmp(argv[1], "write") == 0)
        return writeFiles(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "load") == 0)
        return loadFile(QString::fromLocal8Bit(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: bench_hostile write DIR | load FILE bases|metadata|all\n");
    return 2;
}
