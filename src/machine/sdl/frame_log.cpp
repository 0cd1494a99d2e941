// A record of retraces, mode sets and console keys on the steady clock, for
// the measuring scripts: frame pacing, idle cost, start-up latency.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// How long a line that tells only how a wait went may stay unwritten.
constexpr int64_t kRoutineLagNs = 100'000'000;

FILE* OpenLog() {
    const char* path = std::getenv("ZINDO_FRAME_LOG");
    if (!path || !*path) return nullptr;
    return std::fopen(path, "w");
}

}  // namespace

void LogEvent(const char* what, long long value, int shown) {
    static FILE* log = OpenLog();
    static int64_t written_ns = 0;
    if (!log) return;
    const int64_t now = NowNs();
    // Put together by hand rather than by printf, which would read its
    // format anew for each of the 120 lines a second at rest.
    char line[96];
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
    std::fwrite(line, 1, size_t(at - line), log);
    // Each line at once, as the scripts wait on what the reader shows. A
    // retrace that showed nothing new only says how a wait went: it goes out
    // with the next line that says more, or within a tenth of a second. At
    // rest every retrace is of that kind, and a write to a file was a fifth
    // of what a retrace cost. A retrace's wake-up always goes out with its
    // retrace's line.
    if (std::strcmp(what, "wake") == 0) return;
    if (shown == 0 && std::strcmp(what, "retrace") == 0 && now - written_ns < kRoutineLagNs) return;
    std::fflush(log);
    written_ns = now;
}

}  // namespace machine::sdl
