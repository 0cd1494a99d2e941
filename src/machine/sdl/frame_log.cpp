// A record of retraces, mode sets and console keys on the steady clock, for
// the measuring scripts: frame pacing, idle cost, start-up latency.
#include <cstdio>
#include <cstdlib>

#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

FILE* OpenLog() {
    const char* path = std::getenv("ZINDO_FRAME_LOG");
    if (!path || !*path) return nullptr;
    return std::fopen(path, "w");
}

}  // namespace

void LogEvent(const char* what, long long value, int shown) {
    static FILE* log = OpenLog();
    if (!log) return;
    if (shown < 0) {
        std::fprintf(log, "%lld %s %lld\n", static_cast<long long>(NowNs()), what, value);
    } else {
        std::fprintf(log, "%lld %s %lld %d\n", static_cast<long long>(NowNs()), what, value, shown);
    }
    // Each line at once: the scripts wait on what the reader shows.
    std::fflush(log);
}

}  // namespace machine::sdl
