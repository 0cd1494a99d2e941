// The title sequence on the headless machine, over the archive built in
// title_archive.cpp, watched frame by frame.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/browser_state.h"
#include "app/title_sequence.h"
#include "display/palette.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "resources/archive.h"
#include "resources/issue_tables.h"
#include "sound/quick_setup.h"
#include "support/headless_run.h"
#include "support/png_read.h"
#include "support/temp_dir.h"
#include "title_archive.h"

namespace {

namespace fs = std::filesystem;
namespace headless = machine::headless;
using namespace titletest;

constexpr int kWindowLeft = 200;
constexpr int kWindowWidth = 120;
constexpr uint64_t kRetraceUs = 14286;

// Retraces counted from the mode set that opens the title: the fade-in
// takes 1..33, the first pass 34, its wipe 35..134; page 0 is first shown
// whole at 135, and each further page 381 retraces later.
constexpr uint32_t kFadeRetraces = 33;
constexpr uint32_t kFirstWipe = kFadeRetraces + 2;
constexpr uint32_t kFirstPageShown = kFadeRetraces + 102;
constexpr uint32_t kPageRetraces = 381;

using Window = std::array<uint8_t, kWindowWidth * kHeight>;

// The window as a page leaves it: colour 0 but for 10 lines of 14 glyphs.
Window PageImage(int page) {
    Window window{};
    for (int line = 0; line < 10; ++line) {
        for (int column = 0; column < 14; ++column) {
            const int code = TitleTextTable[page * 10 + line][1 + column];
            for (int i = 0; i < 16; ++i) {
                for (int x = 0; x < 8; ++x) {
                    window[(20 + 16 * line + i) * kWindowWidth + 8 * column + x] = FontPixel(code, i * 8 + x);
                }
            }
        }
    }
    return window;
}

// What each retrace showed, counted from the title's mode set.
struct Shown {
    int page = -1;                 // the page image the window equals, or -1
    bool pictureIntact = false;    // columns 0..199 are the picture
    std::array<uint8_t, kHeight> windowRows{};  // per row of the window: 1 all 0, 2 all picture, 0 else
    std::vector<uint8_t> dac;
};
constexpr uint8_t kRowWiped = 1;
constexpr uint8_t kRowPicture = 2;

uint32_t firstRetrace = 0;  // RetraceCount() when the title began
std::vector<Window> pageImages;
std::vector<uint8_t> pictureScreen;
std::vector<Shown> shown;  // index = retrace - firstRetrace - 1

void Observe(uint32_t retrace, const headless::Frame& frame) {
    if (retrace <= firstRetrace) return;
    const uint8_t* screen = headless::VideoMemory();
    static const uint8_t zeros[kWindowWidth] = {};
    Shown s;
    s.dac = frame.dac;
    Window window;
    s.pictureIntact = true;
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = screen + y * kWidth;
        const uint8_t* picture = pictureScreen.data() + y * kWidth;
        std::memcpy(window.data() + y * kWindowWidth, row + kWindowLeft, kWindowWidth);
        s.pictureIntact = s.pictureIntact && std::memcmp(row, picture, kWindowLeft) == 0;
        s.windowRows[y] = std::memcmp(row + kWindowLeft, zeros, kWindowWidth) == 0 ? kRowWiped
                          : std::memcmp(row + kWindowLeft, picture + kWindowLeft, kWindowWidth) == 0
                              ? kRowPicture
                              : 0;
    }
    for (size_t p = 0; p < pageImages.size(); ++p) {
        if (window == pageImages[p]) {
            s.page = static_cast<int>(p);
            break;
        }
    }
    shown.push_back(std::move(s));
}

class TitleSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::current_path();
        dir_.WriteFile(kArchiveName, TitleArchive());
        fs::current_path(dir_.path());

        headless::Options options;
        options.limit_ms = 120000;
        testsupport::FreshMachine(options);
        SoundConfig = {};
        SoundConfig.device = kNoSound;  // the title runs the same without music
        AllocatePictureScratch();
        LoadFont();

        pageImages.clear();
        for (int p = 0; p < 12; ++p) pageImages.push_back(PageImage(p));
        pictureScreen.resize(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) pictureScreen[y * kWidth + x] = PicturePixel(x, y);
        }
        shown.clear();
        firstRetrace = headless::RetraceCount();
        startUs_ = headless::NowUs();
        headless::SetRetraceObserver(Observe);
    }

    void TearDown() override {
        headless::SetRetraceObserver(nullptr);
        headless::SetExitHook(nullptr);
        FreeBuffers();
        fs::current_path(home_);
    }

    // A key typed in the middle of the given retrace interval (counted from
    // the title's start); the title then runs to its end.
    void KeyAt(double retrace) {
        const uint64_t ms = (startUs_ + static_cast<uint64_t>(retrace * kRetraceUs)) / 1000;
        std::string error;
        ASSERT_TRUE(headless::LoadScript(std::to_string(ms) + " type x\n", error)) << error;
    }

    void Run() {
        const int code = testsupport::RunUntilExit(TitleSequence);
        ASSERT_EQ(code, -1) << "the title ended the program";
    }

    // Retraces of the pass loop: those between the fade-in and the fade-out.
    size_t LoopRetraces() const { return shown.size() - 2 * kFadeRetraces; }

    const Shown& At(uint32_t retrace) const { return shown.at(retrace - 1); }

    testsupport::TempDir dir_;
    fs::path home_;
    uint64_t startUs_ = 0;
};

TEST_F(TitleSequenceTest, OpensInMode13hWithABlackPaletteAndTheTitlePicture) {
    headless::TypeText("q");
    Run();
    std::vector<std::string> events;
    for (const std::string& line : headless::TraceLines()) {
        const std::string event = line.substr(line.find(' ') + 1);
        if (event.rfind("retrace", 0) != 0 && event.rfind("upload", 0) != 0) events.push_back(event);
    }
    ASSERT_GE(events.size(), 3u);
    const size_t at = events.size() - 3;  // LoadFont's read comes before
    EXPECT_EQ(events[at], "mode 13");
    EXPECT_EQ(events[at + 1], "dacblock");
    EXPECT_EQ(events[at + 2], "load 717248 28798 28798");
    // The picture's palette, in 6-bit components, is the buffer's again after the fades.
    EXPECT_EQ(std::vector<uint8_t>(PaletteBuffer, PaletteBuffer + 768), PicturePalette());
}

TEST_F(TitleSequenceTest, KeyBeforeTheFirstPassStillShowsTheFirstWipeAndPage) {
    headless::TypeText("q");
    Run();
    // 33 fade-in states, the first pass with its 100-retrace wipe, 33
    // fade-out states.
    ASSERT_EQ(shown.size(), 2 * kFadeRetraces + 101);
    EXPECT_EQ(At(kFirstPageShown - 1).page, -1);
    for (uint32_t r = kFirstPageShown; r <= shown.size(); ++r) EXPECT_EQ(At(r).page, 0) << r;
    EXPECT_FALSE(machine::ConsoleKeyWaiting());  // the key was read and dropped
}

// Each fade pass uploads right after its retrace, so a frame shows the
// state uploaded one retrace earlier.
TEST_F(TitleSequenceTest, FadesInAndOutOverThirtyThreeStates) {
    headless::TypeText("q");
    Run();
    ASSERT_EQ(shown.size(), 2 * kFadeRetraces + 101);
    const std::vector<uint8_t> palette = PicturePalette();
    const std::vector<uint8_t> black(768, 0);
    EXPECT_EQ(At(1).dac, black);
    // The fade-in leaves its last colour at its value from the first state.
    std::vector<uint8_t> first = black;
    std::copy(palette.end() - 3, palette.end(), first.end() - 3);
    EXPECT_EQ(At(2).dac, first);
    EXPECT_NE(At(kFadeRetraces).dac, palette);
    EXPECT_EQ(At(kFadeRetraces + 1).dac, palette);
    // The fade-out's first state is still the whole palette, its 33rd black.
    const uint32_t fadeOut = static_cast<uint32_t>(shown.size()) - kFadeRetraces + 1;
    EXPECT_EQ(At(fadeOut + 1).dac, palette);
    EXPECT_NE(At(fadeOut + 2).dac, palette);
    EXPECT_NE(At(fadeOut + kFadeRetraces - 1).dac, black);
    EXPECT_EQ(std::vector<uint8_t>(headless::Dac(), headless::Dac() + 768), black);
    size_t uploads = 0;
    for (const std::string& line : headless::TraceLines()) uploads += line.find(" upload 0 256") != std::string::npos;
    EXPECT_EQ(uploads, 2u * kFadeRetraces);
}

TEST_F(TitleSequenceTest, WipesEvenRowsDownAndOddRowsUpOnePairPerRetrace) {
    headless::TypeText("q");
    Run();
    for (uint32_t j = 0; j < 100; ++j) {
        const Shown& s = At(kFirstWipe + j);
        for (int i = 0; i < 100; ++i) {
            const uint8_t expected = static_cast<uint32_t>(i) < j ? kRowWiped : kRowPicture;
            ASSERT_EQ(s.windowRows[2 * i], expected) << "retrace " << kFirstWipe + j << " row " << 2 * i;
            ASSERT_EQ(s.windowRows[199 - 2 * i], expected) << "retrace " << kFirstWipe + j << " row " << 199 - 2 * i;
        }
    }
}

// The long run is looked at through shots at the retraces that matter
// rather than frame by frame.
uint8_t ShownComponent(uint8_t index, int k) {
    static const std::vector<uint8_t> palette = PicturePalette();
    const uint8_t c = palette[index * 3 + k];
    return static_cast<uint8_t>((c << 2) | (c >> 4));
}

bool WindowShowsPage(const testsupport::RgbImage& image, const Window& page) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWindowWidth; ++x) {
            for (int k = 0; k < 3; ++k) {
                if (image.At(kWindowLeft + x, y)[k] != ShownComponent(page[y * kWindowWidth + x], k)) return false;
            }
        }
    }
    return true;
}

bool PictureShownLeftOfWindow(const testsupport::RgbImage& image) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWindowLeft; ++x) {
            for (int k = 0; k < 3; ++k) {
                if (image.At(x, y)[k] != ShownComponent(PicturePixel(x, y), k)) return false;
            }
        }
    }
    return true;
}

TEST_F(TitleSequenceTest, ShowsAPageEvery381RetracesAndCyclesBackToPageZero) {
    headless::SetRetraceObserver(nullptr);
    const uint32_t thirteenth = kFirstPageShown + 12 * kPageRetraces;
    std::string script;
    const auto shotAt = [&](uint32_t retrace) {
        // The first retrace at or after this millisecond is the one asked for.
        const uint64_t ms = (startUs_ + retrace * kRetraceUs) / 1000;
        const std::string name = "r" + std::to_string(retrace) + ".png";
        script += std::to_string(ms) + " shot " + name + "\n";
        return name;
    };
    struct Look {
        std::string shot;
        int page;  // the page the window shows whole, or -1 for a wipe under way
    };
    std::vector<Look> looks;
    for (uint32_t k = 0; k <= 12; ++k) {
        const uint32_t r = kFirstPageShown + k * kPageRetraces;
        looks.push_back({shotAt(r - 1), -1});
        looks.push_back({shotAt(r), static_cast<int>(k % 12)});
        if (k < 12) looks.push_back({shotAt(r + 280), static_cast<int>(k)});
    }
    std::string error;
    ASSERT_TRUE(headless::LoadScript(script, error)) << error;
    KeyAt(thirteenth + 10.5);
    Run();
    EXPECT_EQ(headless::RetraceCount() - firstRetrace, thirteenth + 11 + kFadeRetraces);

    for (const Look& look : looks) {
        testsupport::RgbImage image;
        ASSERT_TRUE(testsupport::ReadPng(dir_.Path(look.shot), image)) << look.shot;
        EXPECT_TRUE(PictureShownLeftOfWindow(image)) << look.shot;
        for (int p = 0; p < 12; ++p) {
            if (p == look.page) {
                EXPECT_TRUE(WindowShowsPage(image, pageImages[p])) << look.shot << " page " << p;
            } else if (look.page == -1) {
                EXPECT_FALSE(WindowShowsPage(image, pageImages[p])) << look.shot << " page " << p;
            }
        }
    }
}

// The key is looked at only after a pass's counter step: a wipe that has
// begun runs to its end and its page is drawn before the title ends.
struct KeyCase {
    const char* name;
    double retrace;         // when the key is typed
    uint32_t lastLoopRetrace;
    int lastPage;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class TitleKeyTest : public TitleSequenceTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TitleKeyTest, EndsAfterThePassThatSeesTheKey) {
    const KeyCase& c = GetParam();
    KeyAt(c.retrace);
    Run();
    ASSERT_EQ(shown.size(), c.lastLoopRetrace + kFadeRetraces);
    EXPECT_EQ(At(c.lastLoopRetrace + 1).page, c.lastPage);
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleKeyTest,
                         ::testing::Values(KeyCase{"DuringFadeIn", 10.5, 134, 0},
                                           KeyCase{"DuringFirstWipe", 80.5, 134, 0},
                                           KeyCase{"BetweenPages", 300.5, 301, 0},
                                           KeyCase{"DuringSecondWipe", 450.5, 515, 1},
                                           KeyCase{"AtTheLastPassBeforeAWipe", 414.5, 415 + 100, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
