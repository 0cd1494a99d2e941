/*
 * Checks how many bytes ModuleOwnLength claims for a ProTracker module at the start of a larger
 * buffer. The tests build modules with TinyModule, pad, retag or cut them, and compare the answer
 * with header, stored patterns and sample bytes added up.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "machine/player/module_length.h"
#include "player/tiny_module.h"

namespace {

using machine::player::ModuleOwnLength;

constexpr size_t kPattern4 = 64 * 4 * 4;

TEST(ModuleLength, ProTrackerHeaderGivesItsOwnLength) {
    std::vector<uint8_t> m = TinyModule();
    const size_t own = m.size();
    m.resize(own + 5000, 0xA5);
    EXPECT_EQ(ModuleOwnLength(m.data(), m.size()), own);
    EXPECT_EQ(own, 1084 + kPattern4 + kTinySampleBytes);
}

// Patterns named only past the song's end are stored all the same.
TEST(ModuleLength, OrdersPastTheSongsEndCount) {
    // The highest order entry, 2, means three patterns although the song plays one entry: 1084 + 3
    // * 1024 + 32 = 4188.
    std::vector<uint8_t> m = TinyModule({0, 2}, 1, 3);
    const size_t own = m.size();
    m.resize(own + 9000, 0x11);
    EXPECT_EQ(ModuleOwnLength(m.data(), m.size()), 1084 + 3 * kPattern4 + kTinySampleBytes);
}

TEST(ModuleLength, ChannelCountFromTheSignature) {
    struct Case {
        const char* tag;
        size_t channels;
    };
    const Case cases[] = {{"M.K.", 4}, {"M!K!", 4}, {"FLT4", 4}, {"FLT8", 8},
                          {"6CHN", 6}, {"8CHN", 8}, {"12CH", 12}, {"32CH", 32}};
    for (const Case& c : cases) {
        std::vector<uint8_t> m = TinyModule();
        std::memcpy(&m[1080], c.tag, 4);
        // Room for the largest reading: 32CH needs 1084 + 8192 + 32 = 9308 bytes, more than
        // TinyModule stores.
        m.resize(300000, 0);
        EXPECT_EQ(ModuleOwnLength(m.data(), m.size()), 1084 + 64 * 4 * c.channels + kTinySampleBytes) << c.tag;
    }
}

TEST(ModuleLength, WithoutAStatedLengthTheWholeSpace) {
    // No known tag at offset 1080, so the given size comes back.
    std::vector<uint8_t> junk(262144, 0x5A);
    EXPECT_EQ(ModuleOwnLength(junk.data(), junk.size()), junk.size());
    std::vector<uint8_t> m = TinyModule();
    EXPECT_EQ(ModuleOwnLength(m.data(), 1000), 1000u);             // shorter than a header
    EXPECT_EQ(ModuleOwnLength(m.data(), m.size() - 1), m.size() - 1);  // cut short: never more than given
}

}  // namespace
