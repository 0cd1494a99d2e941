// The retrace grid on the steady clock.
#include <gtest/gtest.h>

#include "machine/sdl/retrace_clock.h"

namespace {

using machine::sdl::NextRetrace;
using machine::sdl::RetraceGrid;
using machine::sdl::RetraceTimeNs;

// Checks both directions of the retrace grid: a time gives the number of the next retrace, and
// that number gives its time. Retrace k falls at start + k x 1'000'000'000 / rate, rounded down to
// a whole nanosecond. Numbers begin at 1, even for a time before the grid's start.
TEST(RetraceClock, WaitsEndAtTheNextGridPointStrictlyAfterNow) {
    const RetraceGrid at70 = {1'000, 70};
    const RetraceGrid at60 = {5'000'000'000, 60};
    const struct {
        RetraceGrid grid;
        int64_t now_ns;
        int64_t k;
        int64_t time_ns;
    } cases[] = {
        {at70, 1'000, 1, 1'000 + 14'285'714},
        {at70, 0, 1, 1'000 + 14'285'714},                 // before the mode set
        {at70, 1'000 + 14'285'713, 1, 1'000 + 14'285'714},
        {at70, 1'000 + 14'285'714, 2, 1'000 + 28'571'428},  // on a retrace: the next one
        {at70, 1'000 + 1'000'000'000, 71, 1'000 + 1'014'285'714},
        {at60, 5'000'000'000, 1, 5'016'666'666},
        {at60, 5'016'666'667, 2, 5'033'333'333},
        {at60, 6'000'000'000, 61, 6'016'666'666},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextRetrace(c.grid, c.now_ns), c.k) << c.now_ns;
        EXPECT_EQ(RetraceTimeNs(c.grid, c.k), c.time_ns) << c.now_ns;
    }
}

TEST(RetraceClock, AnHourOfRetracesDoesNotDrift) {
    const RetraceGrid grid = {123, 70};
    // A period rounded to 14'285'714 ns and added 252'000 times would end 72'000 ns early.
    EXPECT_EQ(RetraceTimeNs(grid, 70 * 3600), 123 + int64_t{3600} * 1'000'000'000);
    const RetraceGrid vesa = {0, 60};
    EXPECT_EQ(RetraceTimeNs(vesa, 60 * 3600), int64_t{3600} * 1'000'000'000);
    // Every period is the rate's period to within a nanosecond.
    for (int64_t k = 1; k < 1000; ++k) {
        // Retraces 2, 3 and 4 fall 28'571'428, 42'857'142 and 57'142'857 ns after the start, so
        // the gaps are 14'285'714, then 14'285'715.
        const int64_t period = RetraceTimeNs(grid, k + 1) - RetraceTimeNs(grid, k);
        EXPECT_TRUE(period == 14'285'714 || period == 14'285'715) << k;
    }
}

}  // namespace
