#include <gtest/gtest.h>

#include "machine/player/player.h"

namespace {

struct Case {
    uint16_t ax, bx;
    int rate_hz, channels;
};

// Device words as the setup sends them: 4001h, 4201h mono, C201h stereo,
// 8101h the wavetable card; BX = IRQ x 256 + rate code.
constexpr Case kCases[] = {
    {0x4001, 0x0701, 12000, 1}, {0x4001, 0x0703, 16000, 1}, {0x4201, 0x0509, 28000, 1},
    {0x4001, 0x0711, 44000, 1}, {0xC201, 0x0501, 12000, 2}, {0xC201, 0x0505, 16000, 2},
    {0xC201, 0x0211, 28000, 2}, {0xC201, 0x0521, 44000, 2}, {0x8101, 0x0011, 44100, 2},
    // codes off the ladder name no rate
    {0x4001, 0x0700, 0, 0},     {0x4001, 0x0702, 0, 0},     {0x4001, 0x0713, 0, 0},
    {0xC201, 0x0503, 0, 0},     {0xC201, 0x0525, 0, 0},
};

TEST(MixingFormat, RateCodesOfTheSetup) {
    for (const Case& c : kCases) {
        const machine::player::Format f = machine::player::FormatFromInit(c.ax, c.bx);
        EXPECT_EQ(f.rate_hz, c.rate_hz) << std::hex << c.ax << " " << c.bx;
        EXPECT_EQ(f.channels, c.channels) << std::hex << c.ax << " " << c.bx;
    }
}

TEST(MixingFormat, EveryOfferedRate) {
    for (int n = 0; n <= 8; ++n) {
        EXPECT_EQ(machine::player::FormatFromInit(0x4001, uint16_t(2 * n + 1)).rate_hz, 12000 + 4000 * n);
        EXPECT_EQ(machine::player::FormatFromInit(0xC201, uint16_t(4 * n + 1)).rate_hz, 12000 + 4000 * n);
    }
}

}  // namespace
