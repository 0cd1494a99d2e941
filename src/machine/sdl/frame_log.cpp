// A record of retraces, mode sets and console keys on the steady clock, for
// the measuring scripts: frame pacing, idle cost, start-up latency.
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    // Each line at once, as the scripts wait on what the reader shows; but a
    // retrace's wake-up is always followed by the retrace's own line, so it
    // goes out with that one, in one write instead of two every frame.
    if (std::strcmp(what, "wake") != 0) std::fflush(log);
}

}  // namespace machine::sdl
