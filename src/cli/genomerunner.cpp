#include "genomerunner.h"

#include "atomicfile.h"
#include "batchloader.h"
#include "batchrunner.h"
#include "genomealigner.h"
#include "genometools.h"
#include "modules.h"
#include "orderedpool.h"
#include "progressline.h"
#include "qualitytrimmer.h"
#include "readpairing.h"
#include "samwriter.h"
#include "secondarycaller.h"
#include "trace.h"
#include "variantcaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

extern "C" GenomeTools *velutraLinkedGenomeTools() __attribute__((weak));

namespace {

constexpr unsigned maxThreads = 8;
constexpr int resultsAheadPerThread = 4;

void printLine(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

QByteArray fileStart(const QString &path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// The record names of a FASTA file, in order, and whether it is small enough to be read whole.
QStringList recordNames(const QString &path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.startsWith('>'))
            continue;
        const QByteArray rest = line.mid(1).trimmed();
        int end = 0;
        while (end < rest.size() && !QChar::isSpace(uchar(rest.at(end))))
            ++end;
        names << QString::fromUtf8(rest.left(end));
    }
    return names;
}

// The genome-scale services, where this program was built with them; otherwise the program
// that was takes this run over (it does not return then), so that no other run pays for
// loading their libraries. Null after a message on standard error.
GenomeTools *genomeTools()
{
    if (velutraLinkedGenomeTools)
        return velutraLinkedGenomeTools();
    Velutra::execSibling("velutra-genome", QCoreApplication::arguments());
    return nullptr;
}

QString cacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("velutra"));
}

struct Placed
{
    QString name;
    QString sample;
    QByteArray bases;
    QVector<int> scores;
    QVector<SecondaryCaller::Call> calls;
    GenomePlacement placement;
    QByteArray errors;
    bool failed = false;
    bool loaded = false;
};

// The sample of a read that has no partner: the sample name it holds, else its file's base
// name. (Reads of one sample are found by their file names, as the consensus pairs them.)
QString sampleOf(const QString &path, const Trace &trace)
{
    for (const char *key : {"SMPL.1", "NAME"}) {
        const QString value = trace.value(QLatin1String(key)).toString().trimmed();
        if (!value.isEmpty())
            return value;
    }
    return ReadPairing::baseName(path);
}

bool writeText(const QString &path, const QByteArray &text)
{
    if (path == QLatin1String("-")) {
        const bool ok = std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout) ==
                std::size_t(text.size()) &&
            std::fflush(stdout) == 0;
        if (!ok)
            printLine(QStringLiteral("cannot write to standard output"));
        return ok;
    }
    QString error;
    if (!AtomicFile::save(path, text, &error)) {
        printLine(QStringLiteral("cannot write %1: %2").arg(path, error));
        return false;
    }
    return true;
}

bool plainText(const QString &path, const char *suffix)
{
    return path == QLatin1String("-") || path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

GenomeRunner::GenomeRunner(const Settings &settings)
    : mSettings(settings)
{ }

bool GenomeRunner::run(const QStringList &names)
{
    // The reference: NAME@FILE picks one record; a file of many records is searched whole.
    QString fileName = mSettings.reference;
    QString recordName;
    const int at = fileName.indexOf(QLatin1Char('@'));
    if (at > 0 && !QFileInfo::exists(fileName)) {
        recordName = fileName.left(at);
        fileName = fileName.mid(at + 1);
    }
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        printLine(QStringLiteral("cannot read reference file '%1': %2")
                      .arg(fileName, info.exists() ? QStringLiteral("not a regular file")
                                                   : QStringLiteral("no such file")));
        return false;
    }
    const bool compressed = fileStart(fileName, 2) == QByteArray("\x1f\x8b");
    const bool large = compressed || info.size() >= GenomeAligner::indexThreshold;
    const bool needsModule = large || !plainText(mSettings.bamFile, ".sam") ||
        !plainText(mSettings.vcfFile, ".vcf");
    GenomeTools *tools = needsModule ? genomeTools() : nullptr;
    if (needsModule && !tools)
        return false;

    std::unique_ptr<GenomeIndex> index;
    std::unique_ptr<GenomeAligner> aligner;
    if (large) {
        QString error;
        index = tools->open(fileName, cacheFolder(), nullptr, &error);
        if (!index) {
            printLine(error);
            return false;
        }
        if (!recordName.isEmpty()) {
            const QVector<GenomeContig> &contigs = index->contigs();
            if (std::none_of(contigs.begin(), contigs.end(),
                             [&](const GenomeContig &c) { return c.name == recordName; })) {
                printLine(QStringLiteral("reference file '%1' has no record named '%2'")
                              .arg(fileName, recordName));
                return false;
            }
        }
        aligner = std::make_unique<GenomeAligner>(index.get(), mSettings.aligner);
    } else {
        QVector<Reference> records;
        const QStringList wanted = recordName.isEmpty() ? recordNames(fileName) : QStringList{recordName};
        for (const QString &name : wanted.isEmpty() ? QStringList{QString()} : wanted) {
            QString error;
            QFile file(fileName);
            if (!file.open(QIODevice::ReadOnly)) {
                printLine(QStringLiteral("cannot read reference file '%1': %2")
                              .arg(fileName, file.errorString()));
                return false;
            }
            Reference record = Reference::read(&file, name, fileName, &error);
            if (record.isNull()) {
                printLine(error);
                return false;
            }
            record.setCircular(mSettings.circular);
            records.append(record);
        }
        aligner = std::make_unique<GenomeAligner>(records, mSettings.aligner);
    }
    QString whyNot;
    if (!ReadAligner::available(&whyNot)) {
        printLine(whyNot);
        return false;
    }

    QByteArray standardInput;
    const QVector<BatchRunner::Input> inputs = BatchRunner::expand(names, false, &standardInput);
    const bool wantsVariants = !mSettings.vcfFile.isEmpty();
    // A forward and a reverse read of one amplicon are one sample.
    QVector<QString> pairedSample(inputs.size());
    {
        QStringList files;
        QVector<int> indexes;
        for (int i = 0; i < inputs.size(); ++i) {
            if (inputs.at(i).error.isEmpty() && !inputs.at(i).standardInput) {
                files << inputs.at(i).path;
                indexes << i;
            }
        }
        for (const ReadPairing::Group &group : ReadPairing::byNames(files)) {
            if (group.members.size() < 2)
                continue;
            for (int member : group.members)
                pairedSample[indexes.at(member)] = group.name;
        }
    }
    const auto job = [&](int i) {
        const BatchRunner::Input &input = inputs.at(i);
        Placed placed;
        placed.name = input.name;
        if (!input.error.isEmpty()) {
            placed.errors = input.path.toUtf8() + ": " + input.error.toUtf8() + '\n';
            placed.failed = true;
            return placed;
        }
        TraceFactory::Contents contents = TraceFactory::Bases | TraceFactory::Scores |
            TraceFactory::Metadata;
        if (wantsVariants)
            contents |= TraceFactory::AllContents;
        const QStringList keys = {QStringLiteral("SMPL.1"), QStringLiteral("NAME")};
        const BatchLoader::Result loaded = input.standardInput
            ? BatchLoader::load(standardInput, contents, keys)
            : BatchLoader::load(input.path, contents, keys);
        if (!loaded.trace) {
            placed.errors = input.path.toUtf8() + ": " + loaded.failure() + '\n';
            placed.failed = true;
            return placed;
        }
        const Trace &trace = *loaded.trace;
        placed.loaded = true;
        placed.sample = pairedSample.at(i).isEmpty() ? sampleOf(input.path, trace)
                                                      : pairedSample.at(i);
        placed.bases = trace.sequence().byteArray();
        placed.scores = trace.baseScores();
        if (wantsVariants)
            placed.calls = SecondaryCaller::call(trace);
        placed.placement = aligner->place(trace);
        if (!placed.placement.placed)
            placed.errors = input.path.toUtf8() + ": no alignment: " +
                placed.placement.failure.toUtf8() + '\n';
        else if (placed.placement.repeat)
            placed.errors = input.path.toUtf8() + ": in a repeat, equally good at " +
                placed.placement.equalPlaces.join(QStringLiteral(", ")).toUtf8() + '\n';
        return placed;
    };

    QVector<SamWriter::Read> samReads;
    QVector<SamWriter::ReadGroup> groups;
    QSet<QString> groupIds;
    VariantCaller variants(*aligner);
    bool failed = false;
    // The alignments and variants are written after the last read.
    ProgressLine progress(inputs.size(), inputs.size(), true);
    const auto consume = [&](int i, Placed &placed) {
        if (!placed.errors.isEmpty()) {
            progress.hide();
            std::fwrite(placed.errors.constData(), 1, std::size_t(placed.errors.size()), stderr);
        }
        progress.step(i + 1);
        failed = failed || placed.failed;
        if (!placed.loaded)
            return;
        QString id = placed.name;
        for (int n = 2; groupIds.contains(id); ++n)
            id = placed.name + QLatin1Char('_') + QString::number(n);
        groupIds.insert(id);
        groups.append({id, placed.sample});
        SamWriter::Read read;
        read.name = id;
        read.readGroup = id;
        read.bases = placed.bases;
        read.scores = placed.scores;
        read.placement = placed.placement;
        samReads.append(read);
        if (wantsVariants)
            variants.add({placed.sample, placed.placement, placed.bases, placed.scores,
                          placed.calls});
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = int(std::min(cores, maxThreads));
    OrderedPool<Placed>(threads, threads * resultsAheadPerThread).run(inputs.size(), job, consume);
    progress.hide();

    const QString version = QCoreApplication::applicationVersion();
    if (!mSettings.bamFile.isEmpty()) {
        const QByteArray text =
            SamWriter::text(samReads, groups, *aligner, version, mSettings.commandLine);
        QString error;
        if (plainText(mSettings.bamFile, ".sam")) {
            failed = !writeText(mSettings.bamFile, text) || failed;
        } else if (!tools->writeAlignments(mSettings.bamFile, text, fileName, &error)) {
            printLine(error);
            failed = true;
        }
    }
    if (wantsVariants) {
        const QByteArray text = variants.vcf(version, fileName, mSettings.commandLine);
        QString error;
        if (plainText(mSettings.vcfFile, ".vcf")) {
            failed = !writeText(mSettings.vcfFile, text) || failed;
        } else if (!tools->writeVariants(mSettings.vcfFile, text, &error)) {
            printLine(error);
            failed = true;
        }
    }
    return !failed;
}
