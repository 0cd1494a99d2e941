// Where the card's screen lands in the window, and the mouse's way back.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "machine/sdl/screen_mapping.h"

namespace {

using machine::sdl::OpeningScale;
using machine::sdl::OutputRect;
using machine::sdl::OutputToScreen;
using machine::sdl::PlaceScreen;
using machine::sdl::Present;
using machine::sdl::ScaleMode;
using machine::sdl::ScreenPoint;

// The cases the web page's layout is tested against too: under "cases"
// {"output": [w, h], "rect": [x, y, w, h]}, the same for every mode of
// the card; under "integer_cases" the desktop's integer mode, each with
// its "screen": [w, h] first.
struct PlaceCase {
    int screen_w = 0, screen_h = 0, out_w = 0, out_h = 0;
    OutputRect expected;
};

// The integer mode's cases are the ones that name their screen.
std::vector<PlaceCase> ReadPlacementCases(bool integer) {
    std::ifstream in(ZINDO_PLACEMENT_CASES);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string part = whole.str();
    const std::regex one(
        R"(\{\s*(?:"screen":\s*\[(\d+),\s*(\d+)\],\s*)?"output":\s*\[(\d+),\s*(\d+)\],\s*"rect":\s*\[(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\]\s*\})");
    std::vector<PlaceCase> cases;
    for (auto it = std::sregex_iterator(part.begin(), part.end(), one); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched != integer) continue;
        auto number = [&](int i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
        PlaceCase c;
        c.screen_w = number(1);
        c.screen_h = number(2);
        c.out_w = number(3);
        c.out_h = number(4);
        c.expected = OutputRect{number(5), number(6), number(7), number(8)};
        cases.push_back(c);
    }
    return cases;
}

TEST(ScreenMapping, PlacesEveryModeAsTheSharedTableSays) {
    const std::vector<PlaceCase> sharp = ReadPlacementCases(false);
    ASSERT_GE(sharp.size(), 20u) << ZINDO_PLACEMENT_CASES;
    const int screens[][2] = {{640, 480}, {320, 200}, {720, 400}};
    for (const PlaceCase& c : sharp) {
        for (const auto& screen : screens) {
            const OutputRect r = Present(screen[0], screen[1], c.out_w, c.out_h, ScaleMode::kSharp).rect;
            EXPECT_EQ(r, c.expected) << screen[0] << "x" << screen[1] << " in " << c.out_w << "x" << c.out_h
                                     << " sharp: got " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            EXPECT_EQ(PlaceScreen(screen[0], screen[1], c.out_w, c.out_h), c.expected);
        }
    }
    const std::vector<PlaceCase> integer = ReadPlacementCases(true);
    ASSERT_GE(integer.size(), 20u) << ZINDO_PLACEMENT_CASES;
    for (const PlaceCase& c : integer) {
        const OutputRect r = Present(c.screen_w, c.screen_h, c.out_w, c.out_h, ScaleMode::kInteger).rect;
        EXPECT_EQ(r, c.expected) << c.screen_w << "x" << c.screen_h << " in " << c.out_w << "x" << c.out_h
                                 << " integer: got " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(ScreenMapping, OpensAtTheLargestMultipleThatFitsWithItsFrame) {
    const struct {
        int w, h, scale;
    } cases[] = {{1024, 768, 1}, {1280, 1024, 2}, {1920, 1080, 2}, {1920, 1200, 2},
                 {2560, 1440, 2}, {3840, 2160, 4}, {800, 500, 1}, {320, 240, 1}};
    for (const auto& c : cases) EXPECT_EQ(OpeningScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

struct PointCase {
    int px, py;
    OutputRect rect;
    int screen_w, screen_h;
    ScreenPoint expected;
};

TEST(ScreenMapping, MapsOutputPixelsToScreenPixelsAlsoOverTheBars) {
    const OutputRect twice = {0, 0, 1280, 960};
    const OutputRect boxed = {320, 60, 1280, 960};
    const OutputRect title = {0, 0, 640, 480};
    const PointCase cases[] = {
        {0, 0, twice, 640, 480, {0, 0}},
        {1, 1, twice, 640, 480, {0, 0}},
        {2, 3, twice, 640, 480, {1, 1}},
        {1279, 959, twice, 640, 480, {639, 479}},
        {320, 60, boxed, 640, 480, {0, 0}},
        {319, 59, boxed, 640, 480, {-1, -1}},
        {0, 0, boxed, 640, 480, {-160, -30}},
        {1600, 1020, boxed, 640, 480, {640, 480}},
        {1919, 1079, boxed, 640, 480, {799, 509}},
        {0, 0, title, 320, 200, {0, 0}},
        {3, 3, title, 320, 200, {1, 1}},
        {639, 479, title, 320, 200, {319, 199}},
    };
    for (const PointCase& c : cases) {
        const ScreenPoint p = OutputToScreen(c.px, c.py, c.rect, c.screen_w, c.screen_h);
        EXPECT_EQ(p.x, c.expected.x) << c.px << "," << c.py;
        EXPECT_EQ(p.y, c.expected.y) << c.px << "," << c.py;
    }
}

TEST(ScreenMapping, EveryOutputPixelDrawnFromAScreenPixelMapsBackToIt) {
    // Nearest-pixel scaling draws output pixel p from screen pixel
    // floor((p + 0.5) x screen / rect); the mouse must agree with it.
    const struct {
        int screen_w, screen_h, out_w, out_h;
    } sizes[] = {{640, 480, 1920, 1080}, {640, 480, 500, 400}, {320, 200, 1920, 1080}, {320, 200, 1021, 767}};
    for (const auto& s : sizes) {
        const OutputRect r = PlaceScreen(s.screen_w, s.screen_h, s.out_w, s.out_h);
        for (int px = r.x; px < r.x + r.w; ++px) {
            const int drawn_from = static_cast<int>((2.0 * (px - r.x) + 1) * s.screen_w / (2.0 * r.w));
            ASSERT_EQ(OutputToScreen(px, r.y, r, s.screen_w, s.screen_h).x, drawn_from) << px;
        }
        EXPECT_EQ(OutputToScreen(r.x + r.w - 1, r.y + r.h - 1, r, s.screen_w, s.screen_h).y, s.screen_h - 1);
    }
}

}  // namespace
