#include "machine/sdl/retrace_clock.h"

namespace machine::sdl {

namespace {
constexpr int64_t kNsPerSecond = 1'000'000'000;
}

int64_t RetraceTimeNs(const RetraceGrid& grid, int64_t k) {
    // k x 1e9 stays far below 2^63 for any run shorter than centuries.
    return grid.start_ns + k * kNsPerSecond / grid.rate_hz;
}

int64_t NextRetrace(const RetraceGrid& grid, int64_t now_ns) {
    if (now_ns < grid.start_ns) return 1;
    int64_t k = (now_ns - grid.start_ns) * grid.rate_hz / kNsPerSecond;
    while (RetraceTimeNs(grid, k) <= now_ns) ++k;
    while (k > 1 && RetraceTimeNs(grid, k - 1) > now_ns) --k;
    return k < 1 ? 1 : k;
}

}  // namespace machine::sdl
