// The three modules: their own length from the header, zeros after it up
// to the region's end, and at least a minute of music before the song
// loops, as libopenmpt plays them.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>

#include <set>
#include <string>

#include "issue_files.h"

namespace {

using issue_files::kRegions;

// Header, patterns up to the highest the order list names, sample data.
size_t ModuleLength(const std::vector<uint8_t>& m) {
    size_t samples = 0;
    for (int i = 0; i < 31; ++i) {
        size_t at = 20 + 30 * i + 22;
        samples += 2 * static_cast<size_t>(m[at] << 8 | m[at + 1]);
    }
    int highest = 0;
    for (int i = 0; i < 128; ++i) highest = std::max<int>(highest, m[952 + i]);
    return 1084 + 1024 * static_cast<size_t>(highest + 1) + samples;
}

TEST(Music, ThreeModulesOfAMinuteOrMore) {
    std::set<std::string> names;
    for (int region = 7; region <= 9; ++region) {
        SCOPED_TRACE(kRegions[region].name);
        std::vector<uint8_t> m = issue_files::Slice(kRegions[region]);
        ASSERT_EQ(m.size(), kRegions[region].length);
        EXPECT_EQ(std::string(m.begin() + 1080, m.begin() + 1084), "M.K.");
        size_t length = ModuleLength(m);
        ASSERT_LE(length, m.size());
        for (size_t i = length; i < m.size(); ++i) ASSERT_EQ(m[i], 0) << "padding at " << i;
        names.insert(std::string(m.begin(), m.begin() + 20));

        openmpt_module* module = openmpt_module_create_from_memory2(m.data(), length, nullptr, nullptr, nullptr,
                                                                    nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(module, nullptr);
        EXPECT_GE(openmpt_module_get_duration_seconds(module), 60.0);
        EXPECT_EQ(openmpt_module_get_num_channels(module), 4);
        EXPECT_GE(openmpt_module_get_num_samples(module), 6) << "drums, bass, melody and chords";
        // Drums, bass, melody and chords each sound on their channel.
        float loudest[4] = {};
        std::vector<int16_t> frames(2 * 960);
        for (int chunk = 0; chunk < 50 * 40; ++chunk) {
            if (openmpt_module_read_interleaved_stereo(module, 48000, 960, frames.data()) == 0) break;
            for (int c = 0; c < 4; ++c)
                loudest[c] = std::max(loudest[c], openmpt_module_get_current_channel_vu_mono(module, c));
        }
        for (int c = 0; c < 4; ++c) EXPECT_GT(loudest[c], 0.1f) << "channel " << c;
        const char* type = openmpt_module_get_metadata(module, "type");
        EXPECT_STREQ(type, "mod");
        openmpt_free_string(type);
        openmpt_module_destroy(module);
    }
    EXPECT_EQ(names.size(), 3u) << "three different pieces";
}

}  // namespace
