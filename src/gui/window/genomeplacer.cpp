/*
 * Places a read on a genome by running a batch program as a child process and turning the SAM text
 * it prints into a stretch of reference bases. Control runs through place: it writes the trace to
 * a temporary SCF file, starts program() on it and waits in a nested event loop, then gives
 * standard output to fromSam and standard error to reasonIn. Each failure comes back as a Place
 * with placed false and a reason in failure. The program's path is the one state kept between
 * calls, so setProgram has to come before the place call it is meant for.
 */
#include "genomeplacer.h"

#include "genomealigner.h"
#include "scfwriter.h"
#include "trace.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString &programPath()
{
    static QString path;
    return path;
}

// The dialog appears only when the work lasts long enough to be noticed.
constexpr int dialogDelayMs = 400;
// How long a search that is cancelled may take to stop before it is killed.
constexpr int stopWaitMs = 2000;

// Reads the first bytes of path; empty when it cannot be read.
QByteArray fileStart(const QString &path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// What the batch program said about the read on standard error, without the file's name.
QString reasonIn(const QByteArray &errors)
{
    // Trimmed first, or the newline at the end would leave an empty last line for the fallback
    // below to return.
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    for (const QByteArray &line : lines) {
        // Skipping two characters drops the colon and space, so "read.scf: in a repeat, x" becomes
        // "in a repeat, x", the beginning that place tests for.
        for (const char *marker : {": no alignment: ", ": in a repeat, "}) {
            const int at = line.indexOf(marker);
            if (at >= 0)
                return QString::fromUtf8(line.mid(at + 2)).trimmed();
        }
    }
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last()).trimmed();
}

} // namespace

QString GenomePlacer::Place::name() const
{
    // A fixed locale keeps the commas whatever the user's settings. The end is inclusive and
    // counted from 1: start 99 with 50 bases reads 100–149.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("%1:%2\u2013%3")
        .arg(contig, english.toString(start + 1), english.toString(start + bases.size()));
}

bool GenomePlacer::isGenomeSized(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // The two bytes open any gzip file, bgzip included; the size of a compressed file says little
    // about how many bases it holds.
    if (info.size() >= GenomeAligner::indexThreshold || fileStart(path, 2) == "\x1f\x8b")
        return true;
    // A small file: several records make it a genome of contigs, which are all searched.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    int records = 0;
    while (!file.atEnd()) {
        if (file.readLine().startsWith('>') && ++records > 1)
            return true;
    }
    return false;
}

QString GenomePlacer::program()
{
    return programPath().isEmpty() ? QCoreApplication::applicationFilePath() : programPath();
}

void GenomePlacer::setProgram(const QString &path)
{
    programPath() = path;
}

// Rebuilds the reference in two passes: CIGAR lays out the read's letters and leaves gaps for
// deletions, then MD overwrites mismatches and fills the gaps. With SEQ ACGTA, CIGAR 2M1D3M and MD
// 2^T1C1, the first pass gives AC, a gap and GTA; the second puts T in the gap and C over the
// read's T, giving ACTGCA. A record whose CIGAR and MD disagree is refused rather than half
// rebuilt.
GenomePlacer::Place GenomePlacer::fromSam(const QByteArray &sam)
{
    Place place;
    QByteArray record;
    for (const QByteArray &line : sam.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('@')) {
            record = line;
            break;
        }
    }
    const QList<QByteArray> fields = record.split('\t');
    // A SAM record has 11 mandatory fields; a text with headers alone leaves record empty and ends
    // here too.
    if (fields.size() < 11) {
        place.failure = QCoreApplication::translate("GenomePlacer", "no alignment");
        return place;
    }
    const int flag = fields.at(1).toInt();
    if (flag & 4) {
        place.failure = QCoreApplication::translate("GenomePlacer", "no alignment");
        return place;
    }
    QByteArray md;
    for (int i = 11; i < fields.size(); ++i) {
        if (fields.at(i).startsWith("MD:Z:"))
            md = fields.at(i).mid(5);
    }
    const QByteArray cigar = fields.at(5);
    const QByteArray seq = fields.at(9).toUpper();
    const auto broken = [&place]() {
        place.failure =
            QCoreApplication::translate("GenomePlacer", "the place found cannot be read");
        return place;
    };
    if (md.isEmpty() || cigar == "*" || seq == "*")
        return broken();
    // The reference along the alignment: the read's letters where it matches, a gap to fill
    // from MD where the read lacks bases.
    QByteArray bases;
    int readAt = 0;
    qint64 length = 0;
    for (const char c : cigar) {
        if (c >= '0' && c <= '9') {
            length = length * 10 + (c - '0');
            // Tested after every digit, so that length can neither overflow nor ask for a huge gap
            // in case 'D', and still fits an int when it is converted.
            if (length > seq.size() + (qint64(1) << 24))
                return broken();
            continue;
        }
        switch (c) {
        case 'M':
        case '=':
        case 'X':
            if (readAt + length > seq.size())
                return broken();
            bases += seq.mid(readAt, int(length));
            readAt += int(length);
            break;
        // Inserted and soft-clipped bases are in SEQ but not in the reference: they are stepped
        // over and add nothing.
        case 'I':
        case 'S':
            readAt += int(length);
            break;
        case 'D':
            // A zero byte marks a reference base still unknown; the MD pass must replace each one.
            bases += QByteArray(int(length), '\0');
            break;
        case 'H':
        case 'P':
            break;
        default: // 'N' skips reference that is not known here
            return broken();
        }
        length = 0;
    }
    // MD: runs of matches, the reference letter of each mismatch, ^ and the deleted letters.
    int refAt = 0;
    int run = 0;
    // Set by ^ and cleared by the next digit, which is why MD writes a 0 between a deletion and a
    // mismatch right after it, as in 2^T0C1.
    bool deletion = false;
    // Goes one step past the end: the '\0' taken there makes the loop consume the last run of
    // matches before it stops.
    for (int i = 0; i <= md.size(); ++i) {
        const char c = i < md.size() ? md.at(i) : '\0';
        if (c >= '0' && c <= '9') {
            run = run * 10 + (c - '0');
            deletion = false;
            continue;
        }
        for (; run > 0; --run, ++refAt) {
            if (refAt >= bases.size() || bases.at(refAt) == '\0')
                return broken();
        }
        if (c == '\0')
            break;
        if (c == '^') {
            deletion = true;
            continue;
        }
        // A deleted letter must fall on a gap and a mismatch on a base copied from the read;
        // anything else means that MD and CIGAR describe different alignments.
        if (refAt >= bases.size() || (deletion != (bases.at(refAt) == '\0')))
            return broken();
        bases[refAt++] = char(QChar::toUpper(uint(uchar(c))));
    }
    // MD has to account for the whole stretch, neither more nor less, with no gap left unfilled.
    if (refAt != bases.size() || bases.contains('\0'))
        return broken();
    place.placed = true;
    place.contig = QString::fromUtf8(fields.at(2));
    // SAM counts positions from 1, Place from 0.
    place.start = fields.at(3).toLongLong() - 1;
    place.reverse = flag & 16;
    place.bases = bases;
    return place;
}

GenomePlacer::Place GenomePlacer::place(const QString &genome, const Trace &trace, QWidget *parent)
{
    Place failed;
    // Declared before the process, so destroyed after it: the read's file stays until the program
    // is gone.
    QTemporaryDir folder;
    const QString readPath = folder.filePath(QStringLiteral("read.scf"));
    QFile readFile(readPath);
    const QByteArray scf = ScfWriter::toBytes(trace);
    // The flush brings out write errors, such as a full disk, that buffering would otherwise hide
    // until after this test.
    if (!folder.isValid() || !readFile.open(QIODevice::WriteOnly) ||
        readFile.write(scf) != scf.size() || !readFile.flush()) {
        failed.failure =
            QCoreApplication::translate("GenomePlacer", "cannot write the read for the search");
        return failed;
    }
    readFile.close();

    QProcess process;
    QProgressDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("GenomePlacer", "Large reference"));
    dialog.setLabelText(
        QCoreApplication::translate("GenomePlacer",
                                    "Finding the read in %1 (an index is built on first use)...")
            .arg(QFileInfo(genome).fileName()));
    dialog.setRange(0, 0);
    dialog.setMinimumDuration(0);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.hide();
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &dialog, &QProgressDialog::show);

    QEventLoop loop;
    bool cancelled = false;
    // The flag is set before the program is stopped, since its end quits the loop and must then be
    // taken for a cancel. The wait blocks the window for at most stopWaitMs.
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&]() {
        cancelled = true;
        // Asked first, so that the program removes an index it was writing.
        process.terminate();
        if (!process.waitForFinished(stopWaitMs))
            process.kill();
    });
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    // A program that never started emits no finished signal, so without this the loop would wait
    // forever. Other errors, such as a crash, are left to finished.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(
        program(),
        {QStringLiteral("--ref"), genome, QStringLiteral("--bam"), QStringLiteral("-"), readPath});
    later.start(dialogDelayMs);
    // When the start fails at once, loop.quit() has already run with no effect, as the loop was
    // not yet running; entering it now would never return.
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
        loop.exec();
    later.stop();
    dialog.hide();
    // Reached when something other than the program's end stopped the loop, such as the
    // application quitting.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    // Looked at before the exit status, or a program stopped by Cancel would be reported as a
    // failed search.
    if (cancelled) {
        failed.cancelled = true;
        failed.failure = QCoreApplication::translate("GenomePlacer", "cancelled");
        return failed;
    }
    if (process.error() == QProcess::FailedToStart) {
        failed.failure = QCoreApplication::translate("GenomePlacer", "cannot run %1: %2")
                             .arg(program(), process.errorString());
        return failed;
    }
    const QByteArray errors = process.readAllStandardError();
    const QByteArray sam = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        failed.failure = reasonIn(errors);
        if (failed.failure.isEmpty())
            failed.failure = QCoreApplication::translate("GenomePlacer", "the search failed");
        return failed;
    }
    const QString said = reasonIn(errors);
    // Checked although the program succeeded: whatever record it printed is then left unread.
    if (said.startsWith(QLatin1String("in a repeat"))) {
        // Equally good places: choosing one would be a guess.
        failed.failure = QCoreApplication::translate("GenomePlacer", "the read lies %1").arg(said);
        return failed;
    }
    Place place = fromSam(sam);
    // The program's own words are more exact than the general reason from fromSam; for a read that
    // was placed they are ignored.
    if (!place.placed && !said.isEmpty())
        place.failure = said;
    return place;
}
