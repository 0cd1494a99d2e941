// Where the card's screen lands in the window, and the mouse's way back.
#include <gtest/gtest.h>

#include <fstream>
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

// The numbers of the array that follows "key" in one case's object; none
// when the object has no such key.
std::vector<int> NumbersOf(const std::string& object, const std::string& key) {
    std::vector<int> numbers;
    const size_t at = object.find("\"" + key + "\"");
    if (at == std::string::npos) return numbers;
    const size_t open = object.find('[', at);
    const size_t close = object.find(']', open);
    std::istringstream list(object.substr(open + 1, close - open - 1));
    std::string number;
    while (std::getline(list, number, ',')) numbers.push_back(std::stoi(number));
    return numbers;
}

// The integer mode's cases are the ones that name their screen. Every case
// is a flat object holding "output" and "rect".
std::vector<PlaceCase> ReadPlacementCases(bool integer) {
    std::ifstream in(ZINDO_PLACEMENT_CASES);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::vector<PlaceCase> cases;
    for (size_t open = text.find('{', 1); open != std::string::npos; open = text.find('{', open + 1)) {
        const std::string object = text.substr(open, text.find('}', open) - open + 1);
        const std::vector<int> screen = NumbersOf(object, "screen");
        const std::vector<int> output = NumbersOf(object, "output");
        const std::vector<int> rect = NumbersOf(object, "rect");
        if (output.size() != 2 || rect.size() != 4 || (screen.size() == 2) != integer) continue;
        PlaceCase c;
        if (integer) {
            c.screen_w = screen[0];
            c.screen_h = screen[1];
        }
        c.out_w = output[0];
        c.out_h = output[1];
        c.expected = OutputRect{rect[0], rect[1], rect[2], rect[3]};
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
