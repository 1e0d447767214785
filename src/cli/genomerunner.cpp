/*
 * Places sequencing reads on a reference and gathers the placements into alignment and variant
 * output. GenomeReference decides how the reference is held, either as an index opened by the
 * genome services or as records loaded into memory, and gives out one GenomeAligner for both
 * cases. GenomeRunner::run opens the reference, expands the inputs, and has a pool of threads load
 * and place each read into a Placed. The consume step then collects SAM reads, read groups and
 * variants from these. Both output texts are built after the pool has finished, and are either
 * written as they are or passed to the genome services for the other formats.
 */
#include "genomerunner.h"

#include "alleleseparator.h"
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

// A weak symbol has a null address when nothing linked in defines it, so this program links
// without the genome services and genomeTools() can test the address before calling.
extern "C" GenomeTools *velutraLinkedGenomeTools() __attribute__((weak));

namespace {

// The upper bound on worker threads: a machine with 16 cores still gets 8, one with 4 gets 4.
constexpr unsigned maxThreads = 8;
constexpr int resultsAheadPerThread = 4;

// The text is an argument of the format, not the format itself, so a percent sign in a file name
// is printed as it stands.
void printLine(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// A file that cannot be opened gives an empty array, just as an empty file does, and a short file
// gives fewer bytes than asked for. Callers compare beginnings, so both cases simply fail to
// match.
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
        // The name ends at the first white space: ">chr1 primary" gives "chr1". A header with
        // nothing after the ">" still adds an empty name, so the size of the list is the number of
        // headers.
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

// Empty when the platform names no cache location. Joining onto an empty base would give a
// relative path and put the cache in the working directory.
QString cacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("velutra"));
}

// What one job hands to consume. The two flags are separate: loaded means there are bases to
// write, failed makes the run fail. A read that loads but finds no place has loaded set and failed
// unset, and errors may hold a mere notice.
struct Placed
{
    QString name;
    QString sample;
    QByteArray bases;
    QVector<int> scores;
    QVector<SecondaryCaller::Call> calls;
    GenomePlacement placement;
    // A heterozygous indel: its two alleles, each placed as a read.
    bool heterozygousIndel = false;
    QByteArray allele1;
    QByteArray allele2;
    GenomePlacement placement1;
    GenomePlacement placement2;
    QByteArray errors;
    bool failed = false;
    bool loaded = false;
};

// The sample of a read that has no partner: the sample name it holds, else its file's base
// name. (Reads of one sample are found by their file names, as the consensus pairs them.)
QString sampleOf(const QString &path, const Trace &trace)
{
    // The keys are tried in this order, and a value of white space only counts as missing, so a
    // blank SMPL.1 falls through to NAME.
    for (const char *key : {"SMPL.1", "NAME"}) {
        const QString value = trace.value(QLatin1String(key)).toString().trimmed();
        if (!value.isEmpty())
            return value;
    }
    return ReadPairing::baseName(path);
}

// Returns false after telling the reason, so callers only need to record the failure.
bool writeText(const QString &path, const QByteArray &text)
{
    if (path == QLatin1String("-")) {
        // The flush belongs to the test: fwrite may only fill the buffer, and a full disk or
        // closed pipe then shows up when the buffer is written out.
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

// Whether run writes its text directly. Case is ignored, so OUT.SAM is plain, and standard output
// is plain for either suffix. A name such as out.bam goes through the genome services.
bool plainText(const QString &path, const char *suffix)
{
    return path == QLatin1String("-") || path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

namespace {

// A reference named by argument: its file, and the record NAME@FILE chooses (empty for all).
void splitArgument(const QString &argument, QString *fileName, QString *recordName)
{
    *fileName = argument;
    recordName->clear();
    const int at = argument.indexOf(QLatin1Char('@'));
    if (at > 0 && !QFileInfo::exists(argument)) {
        *recordName = argument.left(at);
        *fileName = argument.mid(at + 1);
    }
}

} // namespace

// Defined here because the header only declares GenomeIndex and GenomeAligner, and unique_ptr
// needs the complete types to destroy them.
GenomeReference::GenomeReference() = default;
GenomeReference::~GenomeReference() = default;

// The tests run from cheap to costly: the file's kind, its first 256 bytes, its size, and only
// then a pass through its lines.
bool GenomeReference::isGenomeScale(const QString &argument)
{
    QString fileName;
    QString recordName;
    splitArgument(argument, &fileName, &recordName);
    const QFileInfo info(fileName);
    if (argument == QLatin1String("-") || !info.isFile())
        return false;
    const QByteArray start = fileStart(fileName, 256);
    // These two bytes begin gzip data. What is inside is not examined here.
    if (start.startsWith("\x1f\x8b"))
        return true;
    // Annotated maps are read whole, as ever; what is no FASTA gets the FASTA reader's words.
    if (!Reference::looksLikeFasta(start))
        return false;
    // This is the file's size in bytes, header lines and line ends included, which spares counting
    // bases. It comes before the record test, so NAME@FILE in a large file is genome scale too.
    if (info.size() >= GenomeAligner::indexThreshold)
        return true;
    // Reads the file to its end, which is affordable because larger files have returned above.
    // With a record chosen, the file is not read at all.
    return recordName.isEmpty() && recordNames(fileName).size() > 1;
}

// The error pointer must not be null. Members are filled in along the way, so after false the
// object may be partly set and its aligner should not be used.
bool GenomeReference::open(const QString &argument, bool circular,
                           const ReadAligner::Settings &settings, bool needsTools, QString *error)
{
    QString recordName;
    splitArgument(argument, &mFileName, &recordName);
    const QFileInfo info(mFileName);
    if (!info.isFile()) {
        *error = QStringLiteral("cannot read reference file '%1': %2")
                     .arg(mFileName,
                          info.exists() ? QStringLiteral("not a regular file")
                                        : QStringLiteral("no such file"));
        return false;
    }
    // The size of a compressed file says little about how many bases it holds, so such a file
    // takes the index path however small it is.
    const bool compressed = fileStart(mFileName, 2) == QByteArray("\x1f\x8b");
    const bool large = compressed || info.size() >= GenomeAligner::indexThreshold;
    if (large || needsTools) {
        mTools = genomeTools();
        if (!mTools) {
            error->clear(); // told already
            return false;
        }
    }
    if (large) {
        mIndex = mTools->open(mFileName, cacheFolder(), nullptr, error);
        if (!mIndex)
            return false;
        // The aligner keeps to an index it does not own. mIndex is declared before mAligner in the
        // class and is therefore destroyed after it; that order must stay.
        mAligner = std::make_unique<GenomeAligner>(mIndex.get(), settings);
        if (!recordName.isEmpty()) {
            const QVector<GenomeContig> &contigs = mIndex->contigs();
            int chosen = -1;
            // The loop runs to the end, so among contigs of the same name the last is chosen.
            for (int c = 0; c < contigs.size(); ++c) {
                if (contigs.at(c).name == recordName)
                    chosen = c;
            }
            if (chosen < 0) {
                *error = QStringLiteral("reference file '%1' has no record named '%2'")
                             .arg(mFileName, recordName);
                return false;
            }
            mAligner->setOnlyContig(chosen);
        }
        return true;
    }
    QVector<Reference> records;
    const QStringList wanted =
        recordName.isEmpty() ? recordNames(mFileName) : QStringList {recordName};
    // Each record is loaded by its own NAME@FILE argument, so a file with records a and b is
    // loaded twice. If no header was found, one empty name stands in and the file is loaded by its
    // plain name, which is how an annotated map gets through.
    for (const QString &name : wanted.isEmpty() ? QStringList {QString()} : wanted) {
        QFile file(mFileName);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read reference file '%1': %2")
                         .arg(mFileName, file.errorString());
            return false;
        }
        file.close();
        // Through the reader of --ref, so that an annotated map keeps its own topology.
        Reference record = Reference::load(
            name.isEmpty() ? mFileName : name + QLatin1Char('@') + mFileName, error);
        if (record.isNull())
            return false;
        // Only ever switches circularity on; without the option a record keeps the topology it was
        // loaded with.
        if (circular)
            record.setCircular(true);
        records.append(record);
    }
    mAligner = std::make_unique<GenomeAligner>(records, settings);
    return true;
}

GenomeRunner::GenomeRunner(const Settings &settings)
    : mSettings(settings)
{ }

bool GenomeRunner::run(const QStringList &names)
{
    const bool needsTools =
        !plainText(mSettings.bamFile, ".sam") || !plainText(mSettings.vcfFile, ".vcf");
    GenomeReference reference;
    QString openError;
    if (!reference.open(mSettings.reference, mSettings.circular, mSettings.aligner, needsTools,
                        &openError)) {
        if (!openError.isEmpty())
            printLine(openError);
        return false;
    }
    // Null when a small reference was opened without needing the services. It is used below only
    // for an output that is not plain, and such an output made open obtain them.
    GenomeTools *tools = reference.tools();
    const GenomeAligner *aligner = reference.aligner();
    const QString fileName = reference.fileName();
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
        // Failed inputs and standard input take no part in pairing, so positions in files differ
        // from those in inputs, and indexes maps them back. If input 1 of 0 to 2 is unreadable,
        // files holds inputs 0 and 2, and member 1 of a group means input 2.
        QStringList files;
        QVector<int> indexes;
        for (int i = 0; i < inputs.size(); ++i) {
            if (inputs.at(i).error.isEmpty() && !inputs.at(i).standardInput) {
                files << inputs.at(i).path;
                indexes << i;
            }
        }
        for (const ReadPairing::Group &group : ReadPairing::byNames(files)) {
            // A read alone in its group keeps an empty entry, which makes the job ask sampleOf
            // instead.
            if (group.members.size() < 2)
                continue;
            for (int member : group.members)
                pairedSample[indexes.at(member)] = group.name;
        }
    }
    // Runs on the pool's threads. It reads the captured inputs, names and aligner and writes only
    // to its own Placed, so it needs no lock; shared results are changed in consume.
    const auto job = [&](int i) {
        const BatchRunner::Input &input = inputs.at(i);
        Placed placed;
        placed.name = input.name;
        if (!input.error.isEmpty()) {
            placed.errors = input.path.toUtf8() + ": " + input.error.toUtf8() + '\n';
            placed.failed = true;
            return placed;
        }
        // The signal too: a read without quality values gets the caller's, as in every other
        // alignment of the batch mode.
        TraceFactory::Contents contents = TraceFactory::Bases | TraceFactory::Scores |
            TraceFactory::Metadata | TraceFactory::Locations | TraceFactory::Channels;
        const QStringList keys = {QStringLiteral("SMPL.1"), QStringLiteral("NAME")};
        BatchLoader::Result loaded = input.standardInput
            ? BatchLoader::load(standardInput, contents, keys)
            : BatchLoader::load(input.path, contents, keys);
        if (!loaded.trace) {
            placed.errors = input.path.toUtf8() + ": " + loaded.failure() + '\n';
            placed.failed = true;
            return placed;
        }
        // Must come before the bases and scores are copied and the read is placed, since it may
        // change the trace.
        BatchRunner::callBases(*loaded.trace, false, true, input.path, &placed.errors);
        const Trace &trace = *loaded.trace;
        placed.loaded = true;
        placed.sample =
            pairedSample.at(i).isEmpty() ? sampleOf(input.path, trace) : pairedSample.at(i);
        placed.bases = trace.sequence().byteArray();
        placed.scores = trace.baseScores();
        placed.placement = aligner->place(trace);
        if (wantsVariants) {
            placed.calls = SecondaryCaller::call(trace);
            const AlleleSeparator::Result alleles = AlleleSeparator::separate(trace);
            if (alleles.found && placed.placement.placed) {
                placed.placement1 = aligner->place(alleles.allele1, trace.baseScores());
                placed.placement2 = aligner->place(alleles.allele2, trace.baseScores());
                // The alleles count only if both found a place. Otherwise the flag stays false and
                // consume hands the read over whole, with its secondary calls.
                placed.heterozygousIndel = placed.placement1.placed && placed.placement2.placed;
                placed.allele1 = alleles.allele1;
                placed.allele2 = alleles.allele2;
            }
        }
        // Neither message sets failed: a read without a place, or with several, is still passed on
        // to the output and does not fail the run.
        if (!placed.placement.placed)
            placed.errors +=
                input.path.toUtf8() + ": no alignment: " + placed.placement.failure.toUtf8() + '\n';
        else if (placed.placement.repeat)
            placed.errors += input.path.toUtf8() + ": in a repeat, equally good at " +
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
    // Appends to the containers above without a lock, so it relies on being called for one result
    // at a time.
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
        // Read group identifiers must be unique in a SAM header, while input names may repeat.
        // Three inputs named "a" become "a", "a_2" and "a_3".
        for (int n = 2; groupIds.contains(id); ++n)
            id = placed.name + QLatin1Char('_') + QString::number(n);
        groupIds.insert(id);
        // Each read has its own group, but the reads of a pair share the sample.
        groups.append({id, placed.sample});
        SamWriter::Read read;
        read.name = id;
        read.readGroup = id;
        read.bases = placed.bases;
        read.scores = placed.scores;
        read.placement = placed.placement;
        samReads.append(read);
        // A read goes in either as two alleles or as one read, never as both, so its evidence is
        // not entered twice. The alleles carry no secondary calls.
        if (wantsVariants && placed.heterozygousIndel)
            variants.addAlleles(
                {placed.sample, placed.placement1, placed.allele1, placed.scores, {}},
                {placed.sample, placed.placement2, placed.allele2, placed.scores, {}});
        else if (wantsVariants)
            variants.add(
                {placed.sample, placed.placement, placed.bases, placed.scores, placed.calls});
    };
    // hardware_concurrency may return 0 when the number is unknown; one thread is used then.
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
            // The write stands first in the expression so that it happens even when a read has
            // already failed; the other way round, short-circuiting would skip it.
            failed = !writeText(mSettings.bamFile, text) || failed;
        } else if (!tools->writeAlignments(mSettings.bamFile, text, fileName, &error)) {
            printLine(error);
            failed = true;
        }
    }
    // Reached even when the alignments could not be written, so one failed output does not cost
    // the other.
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
