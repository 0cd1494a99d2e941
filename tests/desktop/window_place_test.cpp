// Where the window opens: the remembered place only on a display that is
// still there, and the whole window kept on that display's usable area.
#include <gtest/gtest.h>

#include <vector>

#include "machine/sdl/window_place.h"

namespace {

using machine::sdl::DesktopArea;

// A laptop's screen with a panel along its top, and a second screen to its
// right, taller and a little lower.
const std::vector<DesktopArea> kTwoScreens = {{0, 32, 1366, 736}, {1366, 100, 1920, 1080}};

TEST(WindowPlace, OnlyAPlaceOnADisplaysUsableAreaIsUsed) {
    const struct {
        int x, y;
        int display;  // -1: none, the window is centred
    } cases[] = {
        {100, 80, 0},      {0, 32, 0},        {1365, 767, 0},    {1366, 100, 1},   {3285, 1179, 1},
        {100, 10, -1},     // under the panel
        {-50, 200, -1},    // left of every screen
        {1400, 50, -1},    // above the second screen's top
        {3286, 500, -1},   // right of the second screen
        {1366, 1180, -1},  // below it
        {5000, 5000, -1},  // a screen that was unplugged
    };
    for (const auto& c : cases) {
        EXPECT_EQ(machine::sdl::DisplayAt(kTwoScreens, c.x, c.y), c.display) << c.x << "," << c.y;
    }
    EXPECT_EQ(machine::sdl::DisplayAt({}, 0, 0), -1);
}

TEST(WindowPlace, TheWholeWindowIsKeptOnTheArea) {
    const DesktopArea laptop = kTwoScreens[0], second = kTwoScreens[1];
    const struct {
        DesktopArea area;
        int w, h, x, y;
        int kept_x, kept_y;
    } cases[] = {
        {laptop, 640, 480, 100, 80, 100, 80},      // fits where it was
        {laptop, 640, 480, 726, 288, 726, 288},    // touching both far edges
        {laptop, 640, 480, 1000, 700, 726, 288},   // pulled back left and up
        {laptop, 640, 480, 1000, 40, 726, 40},     // only left
        {laptop, 1366, 736, 300, 300, 0, 32},      // as large as the area
        {laptop, 1600, 900, 300, 300, 0, 32},      // larger: its corner on the area
        {second, 1280, 960, 3000, 1000, 2006, 220},
        {second, 1280, 960, 1400, 120, 1400, 120},
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        machine::sdl::KeepOnArea(c.area, c.w, c.h, x, y);
        EXPECT_EQ(x, c.kept_x) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
        EXPECT_EQ(y, c.kept_y) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
    }
}

}  // namespace
