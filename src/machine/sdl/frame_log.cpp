// A record of retraces, mode sets and console keys on the steady clock, for
// the measuring scripts: frame pacing, idle cost, start-up latency.
#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// How long a line that tells only how a wait went may stay unwritten.
constexpr int64_t kRoutineLagNs = 250'000'000;

// The log's file and the lines not yet written to it. The lines are put
// together here and written with one call, without stdio: at rest the
// process wakes sixty times a second with every cache cold, and each
// line's trip through a stream (its lock, its buffer, its code) was paid
// from memory every time.
struct Log {
    int fd = -1;
    char pending[4096];
    size_t used = 0;
    int64_t written_ns = 0;
};

Log OpenLog() {
    Log log;
    const char* path = std::getenv("ZINDO_FRAME_LOG");
    if (path && *path) log.fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return log;
}

void WritePending(Log& log) {
    size_t done = 0;
    while (done < log.used) {
        const ssize_t wrote = write(log.fd, log.pending + done, log.used - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;  // what cannot be written is dropped: the run goes on
        done += size_t(wrote);
    }
    log.used = 0;
}

Log& TheLog() {
    static Log log = OpenLog();
    return log;
}

}  // namespace

void LogEvent(const char* what, long long value, int shown) {
    if (TheLog().fd >= 0) LogEventAt(NowNs(), what, value, shown);
}

void LogEventAt(int64_t now, const char* what, long long value, int shown) {
    Log& log = TheLog();
    if (log.fd < 0) return;
    constexpr size_t kLongestLine = 96;
    if (sizeof log.pending - log.used < kLongestLine) WritePending(log);
    char* const line = log.pending + log.used;
    char* at = std::to_chars(line, line + 24, static_cast<long long>(now)).ptr;
    *at++ = ' ';
    const size_t name = std::min<size_t>(std::strlen(what), 32);
    at = std::copy_n(what, name, at);
    *at++ = ' ';
    at = std::to_chars(at, at + 24, value).ptr;
    if (shown >= 0) {
        *at++ = ' ';
        at = std::to_chars(at, at + 12, shown).ptr;
    }
    *at++ = '\n';
    log.used += size_t(at - line);
    // Each line at once, as the scripts wait on what the reader shows. A
    // retrace that showed nothing new only says how a wait went: it goes out
    // with the next line that says more, or within a quarter of a second.
    // At rest every retrace is of that kind, and a write to a file (its
    // times, its journal) costs more than a retrace's own work. A retrace's
    // wake-up always goes out with its retrace's line.
    if (std::strcmp(what, "wake") == 0) return;
    if (shown == 0 && std::strcmp(what, "retrace") == 0 && now - log.written_ns < kRoutineLagNs) return;
    WritePending(log);
    log.written_ns = now;
}

}  // namespace machine::sdl
