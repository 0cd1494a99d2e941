// The title as zindo-replay runs it, over the archive built in
// title_archive.cpp: shots of the 320x200 screen and the order of its
// events in the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"
#include "title_archive.h"

namespace {

using namespace testsupport;

// A shot's pixel of colour index c of the picture's palette.
bool ShowsPicturePixel(const RgbImage& image, int x, int y) {
    static const std::vector<uint8_t> palette = titletest::PicturePalette();
    const uint8_t index = titletest::PicturePixel(x, y);
    for (int k = 0; k < 3; ++k) {
        const uint8_t c = palette[index * 3 + k];
        if (image.At(x, y)[k] != ((c << 2) | (c >> 4))) return false;
    }
    return true;
}

bool SameColumns(const RgbImage& a, const RgbImage& b, int first, int last) {
    for (int y = 0; y < a.height; ++y) {
        for (int x = first; x <= last; ++x) {
            for (int k = 0; k < 3; ++k) {
                if (a.At(x, y)[k] != b.At(x, y)[k]) return false;
            }
        }
    }
    return true;
}

// Every pixel of the window's rows first..last has one colour, the wiped
// window's colour 0.
bool WindowRowsUniform(const RgbImage& image, int first, int last) {
    const uint8_t* colour = image.At(200, first);
    for (int y = first; y <= last; ++y) {
        for (int x = 200; x < 320; ++x) {
            for (int k = 0; k < 3; ++k) {
                if (image.At(x, y)[k] != colour[k]) return false;
            }
        }
    }
    return true;
}

class TitleReplay : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.WriteFile("zelkofru.n", titletest::TitleArchive());
        dir_.WriteFile("frunzelk.o", std::string(16384, '\x90'));
        // Sound Blaster, 44 KHz, IRQ 7, port 220h; then the title until a
        // key at 3 s. The title's mode is set at time 0: a retrace every
        // 14286 us; the first frame with the whole palette at 486 ms, the wipe
        // from 500 ms, page 0 whole from 1929 ms.
        run_ = testsupport::RunReplay(dir_,
                                      "0 type 1942\n"
                                      "490 shot whole.png\n"
                                      "2000 shot page.png\n"
                                      "2900 shot later.png\n"
                                      "3000 type x\n",
                                      {"--limit", "4000"});
    }

    TempDir dir_;
    ReplayRun run_;
};

TEST_F(TitleReplay, PictureOutsideTheWindowStaysWhileThePageIsShown) {
    EXPECT_EQ(run_.exit_code, 3) << run_.err;  // the menu runs on until the limit
    RgbImage whole, page, later;
    ASSERT_TRUE(testsupport::ReadPng(dir_.Path("whole.png"), whole)) << run_.err;
    ASSERT_TRUE(testsupport::ReadPng(dir_.Path("page.png"), page));
    ASSERT_TRUE(testsupport::ReadPng(dir_.Path("later.png"), later));
    ASSERT_EQ(whole.width, 320);
    ASSERT_EQ(whole.height, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) ASSERT_TRUE(ShowsPicturePixel(whole, x, y)) << x << "," << y;
    }
    EXPECT_TRUE(SameColumns(whole, page, 0, 199));
    EXPECT_TRUE(SameColumns(whole, later, 0, 199));
    EXPECT_TRUE(SameColumns(page, later, 0, 319));  // page 0 stays whole
    // Above and below the text the window is wiped to one colour; before the
    // wipe it held the picture.
    EXPECT_TRUE(WindowRowsUniform(page, 0, 19));
    EXPECT_TRUE(WindowRowsUniform(page, 180, 199));
    EXPECT_FALSE(SameColumns(whole, page, 200, 319));
}

TEST_F(TitleReplay, RunsBetweenTheSetupAndThe640x480Mode) {
    // The events that are neither retraces nor uploads, in order.
    std::vector<std::string> events;
    for (const std::string& line : run_.trace) {
        const std::string event = EventOf(line);
        if (event.rfind("retrace", 0) != 0 && event.rfind("upload", 0) != 0) {
            events.push_back(event.substr(0, event.rfind("player", 0) == 0 ? 11 : std::string::npos));
        }
    }
    std::vector<std::string> prefix(events.begin(), events.begin() + std::min<size_t>(events.size(), 11));
    for (std::string& e : prefix) {
        if (e.rfind("module", 0) == 0) e = e.substr(0, e.rfind(' '));  // the bytes landed: the player's concern
    }
    const std::vector<std::string> expected = {
        "player 4001",
        "module 1010720 128296",
        "load 0 32768 32768",
        "mode 13",
        "dacblock",
        "load 717248 28798 28798",
        "player 0007",
        "player 0002",
        "player 0003",
        "mode 13",
        "module 746046 160462",
    };
    EXPECT_EQ(prefix, expected);
    const auto modes = run_.Events("mode");
    ASSERT_GE(modes.size(), 3u);
    EXPECT_EQ(EventOf(modes[2]), "mode 101");
}

TEST_F(TitleReplay, FadesAroundAPassLoopThatEndsWithTheFirstPassAfterTheKey) {
    size_t play = 0, stop = 0;
    for (size_t i = 0; i < run_.trace.size(); ++i) {
        const std::string event = EventOf(run_.trace[i]);
        if (event.rfind("player 0002", 0) == 0 && play == 0) play = i;
        if (event.rfind("player 0003", 0) == 0 && stop == 0) stop = i;
    }
    ASSERT_GT(play, 0u);
    ASSERT_GT(stop, play);
    // Between play and stop: 33 retraces each with an upload, the loop's
    // retraces, 33 more with their uploads.
    std::vector<std::string> between(run_.trace.begin() + static_cast<long>(play) + 1,
                                     run_.trace.begin() + static_cast<long>(stop));
    ASSERT_GE(between.size(), 4u * 33);
    for (size_t i = 0; i < 66; i += 2) {
        EXPECT_EQ(EventOf(between[i]).rfind("retrace", 0), 0u) << i;
        EXPECT_EQ(EventOf(between[i + 1]), "upload 0 256") << i;
        const size_t j = between.size() - 66 + i;
        EXPECT_EQ(EventOf(between[j]).rfind("retrace", 0), 0u) << j;
        EXPECT_EQ(EventOf(between[j + 1]), "upload 0 256") << j;
    }
    const std::vector<std::string> loop(between.begin() + 66, between.end() - 66);
    for (const std::string& line : loop) EXPECT_EQ(EventOf(line).rfind("retrace", 0), 0u) << line;
    // The key typed at 3000 ms is seen at the end of the first pass after it.
    ASSERT_GE(loop.size(), 101u);
    EXPECT_GE(TimeOf(loop.back()), 3000000u);
    EXPECT_LT(TimeOf(loop[loop.size() - 2]), 3000000u);
}

}  // namespace
