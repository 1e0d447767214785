#include "htsgenometools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <htslib/faidx.h>
#include <htslib/hts.h>
#include <htslib/hts_log.h>
#include <htslib/sam.h>
#include <htslib/vcf.h>
#include <minimap.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

// Where the indexes of a reference go when its folder cannot take them: a name made from the
// reference's absolute path, size and time, so a changed file gets a new index.
QString cachedName(const QString &path, const QString &cacheFolder, const QString &suffix)
{
    const QFileInfo info(path);
    const QByteArray key = local(info.absoluteFilePath()) + '\0' + QByteArray::number(info.size()) +
        '\0' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    const QByteArray hash =
        QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
    return QDir(cacheFolder)
        .filePath(info.fileName() + QLatin1Char('.') + QString::fromLatin1(hash) + suffix);
}

bool folderWritable(const QString &path)
{
    return access(local(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}

// Whether index is there and not older than the file it indexes.
QString temporaryBeside(const QString &path);

// The index file being written, removed when the process is stopped by a signal (Ctrl+C, or
// the window's Cancel) so that no half-written file is left beside the reference.
char buildingIndex[4096];

extern "C" void removeBuildingIndex(int number)
{
    if (buildingIndex[0] != '\0')
        unlink(buildingIndex);
    std::signal(number, SIG_DFL);
    std::raise(number);
}

// Watches the signals that stop a run while file is written; a null file ends the watch.
void watchBuildingIndex(const QByteArray &file)
{
    static const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
    static struct sigaction before[3];
    if (file.isNull()) {
        for (int i = 0; i < 3; ++i)
            sigaction(stopSignals[i], &before[i], nullptr);
        buildingIndex[0] = '\0';
        return;
    }
    if (file.size() >= int(sizeof(buildingIndex)))
        return;
    std::memcpy(buildingIndex, file.constData(), std::size_t(file.size()) + 1);
    struct sigaction action = {};
    action.sa_handler = removeBuildingIndex;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        sigaction(stopSignals[i], &action, &before[i]);
}

bool freshIndex(const QString &index, const QString &of)
{
    const QFileInfo indexInfo(index);
    return indexInfo.isFile() && indexInfo.size() > 0 &&
        indexInfo.lastModified() >= QFileInfo(of).lastModified();
}

class HtsGenomeIndex : public GenomeIndex
{
public:
    ~HtsGenomeIndex() override
    {
        if (mMinimap)
            mm_idx_destroy(mMinimap);
        if (mFai)
            fai_destroy(mFai);
    }

    bool open(const QString &path, const QString &cacheFolder,
              const GenomeTools::Progress &progress, QString *error)
    {
        if (!QFileInfo(path).isFile()) {
            setError(error,
                     QStringLiteral("cannot read reference file '%1': %2")
                         .arg(path,
                              QFileInfo::exists(path) ? QStringLiteral("not a regular file")
                                                      : QStringLiteral("no such file")));
            return false;
        }
        if (!openFasta(path, cacheFolder, error))
            return false;
        if (progress && !progress(0.0)) {
            setError(error, QStringLiteral("cancelled"));
            return false;
        }
        if (!openMinimap(path, cacheFolder, error))
            return false;
        if (progress)
            progress(1.0);
        return true;
    }

    const QVector<GenomeContig> &contigs() const override { return mContigs; }

    QByteArray fetch(int contig, qint64 start, qint64 end) const override
    {
        if (contig < 0 || contig >= mContigs.size())
            return QByteArray();
        start = std::max<qint64>(0, start);
        end = std::min<qint64>(mContigs.at(contig).length, end);
        if (end <= start)
            return QByteArray();
        hts_pos_t length = 0;
        char *bases = nullptr;
        {
            // A FASTA index reads through one file handle: one reader at a time.
            const std::lock_guard<std::mutex> lock(mFetchLock);
            bases = faidx_fetch_seq64(mFai, mNames.at(contig).constData(), start, end - 1, &length);
        }
        if (!bases || length <= 0) {
            std::free(bases);
            return QByteArray();
        }
        QByteArray out(bases, int(length));
        std::free(bases);
        for (char &c : out) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
        return out;
    }

    QVector<GenomeHit> candidates(const QByteArray &bases) const override
    {
        QVector<GenomeHit> hits;
        if (!mMinimap || bases.isEmpty())
            return hits;
        mm_tbuf_t *buffer = mm_tbuf_init();
        int count = 0;
        mm_reg1_t *regions = mm_map(mMinimap, bases.size(), bases.constData(), &count, buffer,
                                    &mMapOptions, nullptr);
        for (int i = 0; i < count; ++i) {
            const mm_reg1_t &region = regions[i];
            GenomeHit hit;
            hit.contig = mContigOfMinimap.value(region.rid, -1);
            hit.start = region.rs;
            hit.end = region.re;
            hit.reverse = region.rev;
            hit.score = region.score;
            hit.mapq = int(region.mapq);
            if (hit.contig >= 0)
                hits.append(hit);
            std::free(region.p);
        }
        std::free(regions);
        mm_tbuf_destroy(buffer);
        std::stable_sort(hits.begin(), hits.end(),
                         [](const GenomeHit &a, const GenomeHit &b) { return a.score > b.score; });
        return hits;
    }

    QString indexPath() const override { return mIndexPath; }

private:
    bool openFasta(const QString &path, const QString &cacheFolder, QString *error)
    {
        const QByteArray file = local(path);
        // Beside the file when its index is there or can be made there, else in the cache.
        const QString besideFai = path + QStringLiteral(".fai");
        if (QFileInfo::exists(besideFai) || folderWritable(path))
            mFai = fai_load3(file.constData(), nullptr, nullptr, FAI_CREATE);
        if (!mFai && !cacheFolder.isEmpty() && QDir().mkpath(cacheFolder)) {
            const QByteArray fai = local(cachedName(path, cacheFolder, QStringLiteral(".fai")));
            const QByteArray gzi = local(cachedName(path, cacheFolder, QStringLiteral(".gzi")));
            mFai = fai_load3(file.constData(), fai.constData(), gzi.constData(), FAI_CREATE);
        }
        if (!mFai) {
            setError(error,
                     QStringLiteral("cannot read reference file '%1': not a FASTA file "
                                    "that can be indexed (plain or bgzip-compressed)")
                         .arg(path));
            return false;
        }
        const int count = faidx_nseq(mFai);
        for (int i = 0; i < count; ++i) {
            const char *name = faidx_iseq(mFai, i);
            mNames.append(QByteArray(name));
            mContigs.append({QString::fromUtf8(name), qint64(faidx_seq_len(mFai, name))});
        }
        if (mContigs.isEmpty()) {
            setError(error, QStringLiteral("reference file '%1' holds no record").arg(path));
            return false;
        }
        return true;
    }

    bool openMinimap(const QString &path, const QString &cacheFolder, QString *error)
    {
        mm_verbose = 1;
        mm_idxopt_t indexOptions;
        mm_set_opt(nullptr, &indexOptions, &mMapOptions);
        // Sanger reads are accurate over their good part: the sparse seeds of accurate long
        // reads (k 19, w 19) find them, with an index about half the size of the default
        // one's, whose loading is most of a run. Secondary places are kept so that a repeat
        // can be told.
        mm_set_opt("map-hifi", &indexOptions, &mMapOptions);
        mMapOptions.flag &= ~int64_t(MM_F_NO_PRINT_2ND);
        QString mmi = path + QStringLiteral(".mmi");
        if (!freshIndex(mmi, path) && !folderWritable(path)) {
            QDir().mkpath(cacheFolder);
            mmi = cachedName(path, cacheFolder, QStringLiteral(".mmi"));
        }
        const bool fresh = freshIndex(mmi, path);
        const QByteArray source = local(fresh ? mmi : path);
        // A new index is written beside its place and renamed when whole: a build that is
        // stopped (a cancelled search) leaves no truncated index to be read next time.
        const QString building = temporaryBeside(mmi);
        const QByteArray output = local(building);
        mm_idx_reader_t *reader = mm_idx_reader_open(source.constData(), &indexOptions,
                                                     fresh ? nullptr : output.constData());
        if (!reader) {
            // The folder may have turned read-only: build in memory only.
            reader = mm_idx_reader_open(local(path).constData(), &indexOptions, nullptr);
        }
        if (!reader) {
            setError(error, QStringLiteral("cannot index reference file '%1'").arg(path));
            return false;
        }
        const int threads = int(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
        if (!fresh)
            watchBuildingIndex(output);
        mMinimap = mm_idx_reader_read(reader, threads);
        mm_idx_reader_close(reader);
        if (!fresh) {
            if (mMinimap && QFileInfo(building).isFile())
                std::rename(local(building).constData(), local(mmi).constData());
            QFile::remove(building);
            watchBuildingIndex(QByteArray());
        }
        if (!mMinimap) {
            setError(error, QStringLiteral("cannot index reference file '%1'").arg(path));
            return false;
        }
        mIndexPath = mmi;
        mm_mapopt_update(&mMapOptions, mMinimap);
        QHash<QByteArray, int> byName;
        for (int i = 0; i < mNames.size(); ++i)
            byName.insert(mNames.at(i), i);
        for (uint32_t rid = 0; rid < mMinimap->n_seq; ++rid)
            mContigOfMinimap.insert(int(rid),
                                    byName.value(QByteArray(mMinimap->seq[rid].name), -1));
        return true;
    }

    faidx_t *mFai = nullptr;
    mm_idx_t *mMinimap = nullptr;
    mm_mapopt_t mMapOptions;
    QVector<GenomeContig> mContigs;
    QVector<QByteArray> mNames;
    QHash<int, int> mContigOfMinimap;
    QString mIndexPath;
    mutable std::mutex mFetchLock;
};

// A name beside path for writing a new file that then replaces path whole.
QString temporaryBeside(const QString &path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".%1.velutra-%2.tmp")
                                           .arg(info.fileName())
                                           .arg(QCoreApplication::applicationPid()));
}

bool hasSuffix(const QString &path, const char *suffix)
{
    return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// Where the header of a text ends: after the last of its first lines that begin with marker.
int headerEndOf(const QByteArray &text, char marker)
{
    int end = 0;
    while (end < text.size() && text.at(end) == marker) {
        const int next = text.indexOf('\n', end);
        end = next < 0 ? text.size() : next + 1;
    }
    return end;
}

// Hands each non-empty line of text from from on to take, until it returns false; false then.
template<typename Take> bool eachLine(const QByteArray &text, int from, Take take)
{
    kstring_t line = KS_INITIALIZE;
    bool ok = true;
    int at = from;
    while (ok && at < text.size()) {
        int next = text.indexOf('\n', at);
        if (next < 0)
            next = text.size();
        ks_clear(&line);
        kputsn(text.constData() + at, size_t(next - at), &line);
        at = next + 1;
        if (line.l > 0)
            ok = take(&line);
    }
    ks_free(&line);
    return ok;
}

// After a whole file was written to target (written tells whether it was): puts it in place of
// path, or removes it. kind names the text in the failure ("SAM", "VCF").
bool putInPlace(const QString &target, const QString &path, bool written, const char *kind,
                QString *error)
{
    const bool standardOutput = target == QLatin1String("-");
    if (!written) {
        if (!standardOutput)
            QFile::remove(target);
        setError(error,
                 QStringLiteral("cannot write %1: a record is not valid %2")
                     .arg(path, QLatin1String(kind)));
        return false;
    }
    if (standardOutput)
        return true;
    if (std::rename(local(target).constData(), local(path).constData()) != 0) {
        QFile::remove(target);
        setError(error,
                 QStringLiteral("cannot write %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

} // namespace

HtsGenomeTools *HtsGenomeTools::instance()
{
    // Failures are told by the caller in one line of its own, not by htslib's log.
    static const bool quiet = (hts_set_log_level(HTS_LOG_OFF), true);
    Q_UNUSED(quiet)
    static HtsGenomeTools tools;
    return &tools;
}

std::unique_ptr<GenomeIndex> HtsGenomeTools::open(const QString &path, const QString &cacheFolder,
                                                  const Progress &progress, QString *error)
{
    auto index = std::make_unique<HtsGenomeIndex>();
    if (!index->open(path, cacheFolder, progress, error))
        return nullptr;
    return index;
}

bool HtsGenomeTools::writeAlignments(const QString &path, const QByteArray &samText,
                                     const QString &referencePath, QString *error)
{
    const bool cram = hasSuffix(path, ".cram");
    const bool bam = hasSuffix(path, ".bam");
    const QString target = path == QLatin1String("-") ? path : temporaryBeside(path);
    const char *mode = cram ? "wc" : (bam ? "wb" : "w");

    // The header is the text up to the first line that is no header line.
    const int headerEnd = headerEndOf(samText, '@');
    sam_hdr_t *header = sam_hdr_parse(size_t(headerEnd), samText.constData());
    if (!header) {
        setError(error, QStringLiteral("cannot write %1: the header is not valid SAM").arg(path));
        return false;
    }
    samFile *out = sam_open(local(target).constData(), mode);
    if (!out) {
        sam_hdr_destroy(header);
        setError(error,
                 QStringLiteral("cannot write %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    if (cram && hts_set_fai_filename(out, local(referencePath).constData()) != 0) {
        sam_close(out);
        sam_hdr_destroy(header);
        QFile::remove(target);
        setError(
            error,
            QStringLiteral("cannot write %1: CRAM needs the reference's .fai index").arg(path));
        return false;
    }
    bam1_t *record = bam_init1();
    bool ok =
        sam_hdr_write(out, header) == 0 && eachLine(samText, headerEnd, [&](kstring_t *line) {
            return sam_parse1(line, header, record) >= 0 && sam_write1(out, header, record) >= 0;
        });
    bam_destroy1(record);
    ok = sam_close(out) == 0 && ok;
    sam_hdr_destroy(header);
    if (!putInPlace(target, path, ok, "SAM", error))
        return false;
    if (target == QLatin1String("-"))
        return true;
    if ((bam || cram) && sam_index_build(local(path).constData(), 0) != 0) {
        setError(error, QStringLiteral("cannot write the index of %1").arg(path));
        return false;
    }
    return true;
}

bool HtsGenomeTools::writeVariants(const QString &path, const QByteArray &vcfText, QString *error)
{
    const bool bcf = hasSuffix(path, ".bcf");
    const bool gz = hasSuffix(path, ".vcf.gz") || hasSuffix(path, ".vcf.bgz");
    const QString target = path == QLatin1String("-") ? path : temporaryBeside(path);
    const char *mode = bcf ? "wb" : (gz ? "wz" : "w");

    const int headerEnd = headerEndOf(vcfText, '#');
    QByteArray headerText = vcfText.left(headerEnd);
    bcf_hdr_t *header = bcf_hdr_init("r");
    if (!header || bcf_hdr_parse(header, headerText.data()) != 0) {
        if (header)
            bcf_hdr_destroy(header);
        setError(error, QStringLiteral("cannot write %1: the header is not valid VCF").arg(path));
        return false;
    }
    htsFile *out = hts_open(local(target).constData(), mode);
    if (!out) {
        bcf_hdr_destroy(header);
        setError(error,
                 QStringLiteral("cannot write %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    bcf1_t *record = bcf_init();
    bool ok =
        bcf_hdr_write(out, header) == 0 && eachLine(vcfText, headerEnd, [&](kstring_t *line) {
            return vcf_parse(line, header, record) == 0 && bcf_write(out, header, record) == 0;
        });
    bcf_destroy(record);
    ok = hts_close(out) == 0 && ok;
    bcf_hdr_destroy(header);
    if (!putInPlace(target, path, ok, "VCF", error))
        return false;
    if (target == QLatin1String("-"))
        return true;
    if ((bcf || gz) && bcf_index_build3(local(path).constData(), nullptr, bcf ? 14 : 0, 1) != 0) {
        setError(error, QStringLiteral("cannot write the index of %1").arg(path));
        return false;
    }
    return true;
}
