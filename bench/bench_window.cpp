// Window start-up as the user sees it: the time from starting a viewer on a trace file to the
// window being mapped and to its first picture being complete, measured from outside the
// process on the X server (so that any viewer can be measured the same way), with the peak
// resident memory of the process at that moment.
//
// usage: bench_window [--runs N] [--peer COMMAND] [--keep DIR]
//
// Reads: 3730.ab1 of the corpus, and the same read tiled to 10x and 100x its samples, written as
// SCF files into a temporary directory (or DIR) when the benchmark starts. Velutra and the peer
// (default trev, when it is installed) run alternately, N rounds per read (default 15), each in
// its own process with a settings store of its own. The run needs an X server without a window
// manager (Xvfb) in DISPLAY. Prints the medians per read and the median of the rounds' ratios.
//
// The picture counts as complete at the last change of the screen's pixels (the X Damage
// extension on the root window) before it stays unchanged for kQuietMs; a viewer that paints in
// several passes is measured to its last one.

#include "tiledread.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kQuietMs = 400; // the screen unchanged this long ends the picture
constexpr int kTimeoutMs = 20000; // a viewer that shows nothing by then is reported as failed

using Clock = std::chrono::steady_clock;

struct Sample
{
    double mappedMs = -1;
    double paintedMs = -1;
    double peakMiB = -1;
};

double since(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The peak resident set (VmHWM) of a running process, in MiB; -1 when it cannot be read.
double processPeakMiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The largest peak resident set among pid and its descendants: a viewer started through a
// shell script runs in a child of the shell.
double peakResidentMiB(pid_t pid)
{
    std::vector<pid_t> tree = {pid};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (bool grown = true; grown;) {
        grown = false;
        for (const QString &entry : entries) {
            bool isNumber = false;
            const pid_t candidate = entry.toInt(&isNumber);
            if (!isNumber || std::find(tree.begin(), tree.end(), candidate) != tree.end())
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // pid (name) state ppid ...: the name may hold spaces, so count from its ')'.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (std::find(tree.begin(), tree.end(), fields.value(1).toInt()) != tree.end()) {
                tree.push_back(candidate);
                grown = true;
            }
        }
    }
    double peak = -1;
    for (pid_t member : tree)
        peak = std::max(peak, processPeakMiB(member));
    return peak;
}

class Screen
{
public:
    Screen()
    {
        mConnection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(mConnection))
            return;
        mRoot = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data->root;
        const xcb_query_extension_reply_t *damage =
            xcb_get_extension_data(mConnection, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        mDamageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        xcb_damage_query_version_reply_t *version = xcb_damage_query_version_reply(
            mConnection, xcb_damage_query_version(mConnection, 1, 1), nullptr);
        free(version);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(mConnection, mRoot, XCB_CW_EVENT_MASK, &mask);
        mDamage = xcb_generate_id(mConnection);
        xcb_damage_create(mConnection, mDamage, mRoot, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(mConnection);
        mUsable = true;
    }
    ~Screen()
    {
        if (mConnection)
            xcb_disconnect(mConnection);
    }
    bool usable() const { return mUsable; }

    // Runs argv, waits for its window and picture, ends it.
    Sample measure(const std::vector<std::string> &argv, const QString &configHome)
    {
        drain();
        Sample sample;
        const Clock::time_point start = Clock::now();
        const pid_t pid = fork();
        if (pid > 0)
            setpgid(pid, pid);
        if (pid == 0) {
            // A group of its own, so that a viewer started through a shell script ends with it.
            setpgid(0, 0);
            setenv("XDG_CONFIG_HOME", configHome.toLocal8Bit().constData(), 1);
            std::vector<char *> args;
            for (const std::string &arg : argv)
                args.push_back(const_cast<char *>(arg.c_str()));
            args.push_back(nullptr);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            execvp(args[0], args.data());
            _exit(127);
        }
        Clock::time_point mapped;
        Clock::time_point lastChange;
        bool isMapped = false;
        bool changed = false;
        const int fd = xcb_get_file_descriptor(mConnection);
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (since(start, now) > kTimeoutMs)
                break;
            if (changed && since(lastChange, now) >= kQuietMs)
                break;
            while (xcb_generic_event_t *event = xcb_poll_for_event(mConnection)) {
                const Clock::time_point at = Clock::now();
                const int type = event->response_type & 0x7f;
                if (type == XCB_MAP_NOTIFY && !isMapped) {
                    isMapped = true;
                    mapped = at;
                } else if (type == mDamageEvent && isMapped) {
                    changed = true;
                    lastChange = at;
                }
                if (type == mDamageEvent) {
                    xcb_damage_subtract(mConnection, mDamage, XCB_NONE, XCB_NONE);
                    xcb_flush(mConnection);
                }
                free(event);
            }
            pollfd wait = {fd, POLLIN, 0};
            poll(&wait, 1, 10);
        }
        if (changed) {
            sample.mappedMs = since(start, mapped);
            sample.paintedMs = since(start, lastChange);
            sample.peakMiB = peakResidentMiB(pid);
        }
        kill(-pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        drain();
        return sample;
    }

private:
    // Lets the screen settle and forgets what happened on it so far.
    void drain()
    {
        xcb_flush(mConnection);
        usleep(100 * 1000);
        while (xcb_generic_event_t *event = xcb_poll_for_event(mConnection)) {
            if ((event->response_type & 0x7f) == mDamageEvent)
                xcb_damage_subtract(mConnection, mDamage, XCB_NONE, XCB_NONE);
            free(event);
        }
        xcb_flush(mConnection);
    }

    xcb_connection_t *mConnection = nullptr;
    xcb_window_t mRoot = 0;
    xcb_damage_damage_t mDamage = 0;
    int mDamageEvent = -1;
    bool mUsable = false;
};

double median(std::vector<double> values)
{
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool onPath(const std::string &command)
{
    const std::string probe = "command -v '" + command + "' >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 15;
    std::string peer = "trev";
    QString keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--peer")
            peer = argv[i + 1];
        else if (option == "--keep")
            keep = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr,
                     "bench_window: needs an X server in DISPLAY (Xvfb, no window "
                     "manager)\n");
        return 2;
    }
    Screen screen;
    if (!screen.usable()) {
        std::fprintf(stderr, "bench_window: the X server has no Damage extension\n");
        return 2;
    }
    if (!QFile::exists(TiledRead::sourceFile())) {
        std::fprintf(stderr, "bench_window: the corpus is not at hand\n");
        return 2;
    }
    const bool withPeer = !peer.empty() && onPath(peer);
    QTemporaryDir temporary;
    const QString dir = keep.isEmpty() ? temporary.path() : keep;
    QDir().mkpath(dir);
    const QString config = dir + QStringLiteral("/config");
    QDir().mkpath(config);

    struct Read
    {
        const char *name;
        QString path;
    };
    std::vector<Read> reads = {{"1x (3730.ab1)", TiledRead::sourceFile()}};
    for (int copies : {10, 100}) {
        const QString path = dir + QStringLiteral("/tiled%1x.scf").arg(copies);
        if (!TiledRead::writeScf(copies, path)) {
            std::fprintf(stderr, "bench_window: cannot write %s\n", qPrintable(path));
            return 2;
        }
        reads.push_back({copies == 10 ? "10x" : "100x", path});
    }

    std::printf("%-14s %10s %10s %8s", "read", "mapped ms", "painted ms", "MiB");
    if (withPeer)
        std::printf(" | %-6s %10s %10s %8s | %s", peer.c_str(), "mapped ms", "painted ms", "MiB",
                    "painted ratio");
    std::printf("\n");
    for (const Read &read : reads) {
        const std::string file = read.path.toStdString();
        std::vector<double> ourMapped, ourPainted, ourPeak, peerMapped, peerPainted, peerPeak,
            ratios;
        for (int round = 0; round < runs; ++round) {
            const Sample ours = screen.measure({VELUTRA_EXECUTABLE, file}, config);
            ourMapped.push_back(ours.mappedMs);
            ourPainted.push_back(ours.paintedMs);
            ourPeak.push_back(ours.peakMiB);
            if (withPeer) {
                const Sample theirs = screen.measure({peer, file}, config);
                peerMapped.push_back(theirs.mappedMs);
                peerPainted.push_back(theirs.paintedMs);
                peerPeak.push_back(theirs.peakMiB);
                if (ours.paintedMs > 0 && theirs.paintedMs > 0)
                    ratios.push_back(ours.paintedMs / theirs.paintedMs);
            }
        }
        std::printf("%-14s %10.1f %10.1f %8.1f", read.name, median(ourMapped), median(ourPainted),
                    median(ourPeak));
        if (withPeer)
            std::printf(" | %-6s %10.1f %10.1f %8.1f | %.2f", peer.c_str(), median(peerMapped),
                        median(peerPainted), median(peerPeak), median(ratios));
        std::printf("\n");
        std::fflush(stdout);
    }
    if (!withPeer)
        std::printf("(%s is not installed: no peer figures)\n", peer.c_str());
    return 0;
}
