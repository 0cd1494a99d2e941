// The start-up's screen as zindo-replay shows it: the background picture of
// a test archive, decoded here by a decoder of the test's own, through its
// palette with colours 48..254 white and 255 black; and the fades around the
// browsing phase in the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "resources/archive.h"
#include "support/browse_script.h"
#include "support/issue_fixture.h"
#include "support/png_read.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

constexpr uint64_t kRetraceUs = 16667;  // 60 Hz in the 640x480 mode

// Bands of 32 pixels whose values run through all 256 (255, the transparent
// colour, included), with a speckle of single pixels: values of 192 and up
// need a run code of one.
uint8_t BackgroundPixel(uint32_t x, uint32_t y) {
    if ((x * 7 + y * 13) % 97 == 0) return uint8_t(200 + y % 50);
    return uint8_t(x / 32 + (y / 16) * 20 + y % 3);
}

uint8_t PaletteByte(uint32_t i) { return uint8_t(i * 37 + i / 3); }  // 8-bit, as the file holds it

// The background as a PCX of exactly the background's size: palette last.
std::vector<uint8_t> BackgroundFile() {
    std::vector<uint8_t> file(128, 0);
    file[0] = 10;
    for (uint32_t y = 0; y < 480; ++y) {
        for (uint32_t x = 0; x < 640;) {
            const uint8_t v = BackgroundPixel(x, y);
            uint32_t run = 1;
            while (x + run < 640 && run < 63 && BackgroundPixel(x + run, y) == v) ++run;
            if (run > 1 || v >= 0xC0) file.push_back(uint8_t(0xC0 | run));
            file.push_back(v);
            x += run;
        }
    }
    EXPECT_LE(file.size(), kBackgroundBytes - 769);
    file.resize(kBackgroundBytes - 769, 0);
    file.push_back(0x0C);
    for (uint32_t i = 0; i < 768; ++i) file.push_back(PaletteByte(i));
    return file;
}

// The screen the start-up should show, from the archive's bytes: runs and
// single pixels of 640-byte lines, 255 left at the cleared screen's 0; the
// palette's 6-bit colours 0..47 from the file's end, 48..254 white, 255 black.
std::vector<uint8_t> ExpectedRgb(const std::vector<uint8_t>& file) {
    std::vector<uint8_t> index(640 * 480);
    size_t read = 128;
    for (uint32_t y = 0; y < 480; ++y) {
        for (uint32_t x = 0; x < 640;) {
            uint8_t code = file[read++];
            uint32_t n = 1;
            if (code >= 0xC0) {
                n = code & 0x3F;
                code = file[read++];
            }
            for (uint32_t k = 0; k < n && x < 640; ++k, ++x) index[y * 640 + x] = code == 255 ? 0 : code;
        }
    }
    uint8_t dac[768] = {};
    for (uint32_t i = 0; i < 48 * 3; ++i) dac[i] = file[file.size() - 768 + i] >> 2;
    std::memset(dac + 48 * 3, 63, 207 * 3);
    std::vector<uint8_t> rgb;
    for (const uint8_t v : index)
        for (int k = 0; k < 3; ++k) rgb.push_back(uint8_t(dac[v * 3 + k] << 2 | dac[v * 3 + k] >> 4));
    return rgb;
}

std::string Script(const std::string& extra) {
    // "5": no sound; a key ends the title; Esc in the menu.
    std::vector<std::string> lines = {"0 type 5", "4000 type x", "9000 key Esc down", "9040 key Esc up"};
    if (!extra.empty()) lines.push_back(extra);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return std::stoull(a) < std::stoull(b); });
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class StartupReplay : public testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> archive = testsupport::FixtureArchive();
        background_ = BackgroundFile();
        std::copy(background_.begin(), background_.end(), archive.begin() + kBackgroundPosition);
        dir_.WriteFile("zelkofru.n", archive);
        dir_.WriteFile("frunzelk.o", std::vector<uint8_t>(16384, 0xCB));
    }
    static uint64_t VesaModeSetUs(const ReplayRun& run) {
        for (const std::string& line : run.trace)
            if (EventOf(line) == "mode 101") return TimeOf(line);
        ADD_FAILURE() << "the 640x480 mode was never set";
        return 0;
    }
    TempDir dir_;
    std::vector<uint8_t> background_;
};

TEST_F(StartupReplay, ShotAfterTheFadeInIsTheBackgroundThroughItsPalette) {
    const ReplayRun first = testsupport::RunReplay(dir_, Script(""), {"--no-mouse"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    // The fade-in's 33 passes wait for retraces 1..33 of the mode; its last
    // upload is shown at retrace 34, the first wait of the menu page's fade.
    const uint64_t t0 = VesaModeSetUs(first);
    const uint64_t shotMs = (t0 + 33 * kRetraceUs) / 1000 + 1;
    ASSERT_LE((t0 + 33 * kRetraceUs), shotMs * 1000);
    ASSERT_LE(shotMs * 1000, t0 + 34 * kRetraceUs);

    const ReplayRun run = testsupport::RunReplay(dir_, Script(std::to_string(shotMs) + " shot start.png"),
                                                 {"--no-mouse"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    RgbImage shot;
    ASSERT_TRUE(testsupport::ReadPng(dir_.Path("start.png"), shot)) << run.err;
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    const std::vector<uint8_t> expected = ExpectedRgb(background_);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(0, std::memcmp(shot.At(x, y), &expected[(y * 640 + x) * 3], 3)) << x << "," << y;
}

TEST_F(StartupReplay, BlackThenBackgroundThenFadeInAndAFadeOutAtTheEnd) {
    const ReplayRun run = testsupport::RunReplay(dir_, Script(""), {"--no-mouse"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> events;
    for (const std::string& line : run.trace) events.push_back(EventOf(line));
    const auto mode = std::find(events.begin(), events.end(), "mode 101");
    ASSERT_NE(mode, events.end());
    // Black palette by the BIOS, the background read, then the 33 passes.
    ASSERT_GT(events.end() - mode, 3);
    const std::vector<std::string> start(mode, mode + 3);
    EXPECT_EQ(start, (std::vector<std::string>{"mode 101", "dacblock",
                                                "load " + std::to_string(kBackgroundPosition) + " 43394 43394"}));
    long passes = 0;
    auto at = mode + 3;
    for (; at + 1 < events.end() && at->rfind("retrace", 0) == 0 && *(at + 1) == "upload 0 256"; at += 2) ++passes;
    // The fade-in, then the first menu page's fade out to white and back in
    // (9 passes each), with nothing between them.
    EXPECT_EQ(passes, 33 + 9 + 9);

    // Shutdown: after the keyboard handler goes, 33 passes to black, then text mode.
    const auto removed = std::find(events.begin(), events.end(), "keyboard remove");
    ASSERT_NE(removed, events.end());
    passes = 0;
    at = removed + 1;
    for (; at + 1 < events.end() && at->rfind("retrace", 0) == 0 && *(at + 1) == "upload 0 256"; at += 2) ++passes;
    EXPECT_EQ(passes, 33);
    ASSERT_LT(at, events.end());
    EXPECT_EQ(*at, "mode 3");
    EXPECT_EQ(events.back(), "exit 0");
}

}  // namespace
