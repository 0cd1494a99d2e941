// The vertical retrace of the emulated card on the host's steady clock. A
// mode set starts a grid of retraces at a fixed rate; a wait ends at the
// next grid point, so fades and timed sequences run at the speed of the
// monitor the program was made for, whatever the host does in between.
#pragma once

#include <cstdint>

namespace machine::sdl {

struct RetraceGrid {
    int64_t start_ns = 0;  // the mode set; retrace k falls at start + k periods
    int rate_hz = 70;
};

// The time of retrace k (k >= 1) of the grid, computed from the start so
// that rounding never accumulates into drift.
int64_t RetraceTimeNs(const RetraceGrid& grid, int64_t k);

// The number k of the first retrace strictly after now_ns (at least 1).
int64_t NextRetrace(const RetraceGrid& grid, int64_t now_ns);

}  // namespace machine::sdl
