// Where the card's screen lands in the window, and the mouse's way back.
#include <gtest/gtest.h>

#include "machine/sdl/screen_mapping.h"

namespace {

using machine::sdl::OpeningScale;
using machine::sdl::OutputRect;
using machine::sdl::OutputToScreen;
using machine::sdl::PlaceScreen;
using machine::sdl::ScreenPoint;

struct PlaceCase {
    int screen_w, screen_h, out_w, out_h;
    OutputRect expected;
};

TEST(ScreenMapping, PlacesBothModesOnAFourByThreeMonitor) {
    const PlaceCase cases[] = {
        // 640x480: whole multiples, centred.
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {640, 480, 1280, 960, {0, 0, 1280, 960}},
        {640, 480, 800, 600, {80, 60, 640, 480}},
        {640, 480, 1920, 1080, {320, 60, 1280, 960}},
        {640, 480, 1279, 2000, {319, 760, 640, 480}},
        // Smaller than one multiple: shrunk, still 4:3.
        {640, 480, 500, 400, {0, 12, 500, 375}},
        {640, 480, 400, 200, {66, 0, 267, 200}},
        // 320x200: tall pixels stretched to the largest 4:3 area.
        {320, 200, 640, 480, {0, 0, 640, 480}},
        {320, 200, 1920, 1080, {240, 0, 1440, 1080}},
        {320, 200, 800, 480, {80, 0, 640, 480}},
        {320, 200, 1000, 1000, {0, 125, 1000, 750}},
        // Nothing to draw into.
        {640, 480, 0, 0, {0, 0, 0, 0}},
    };
    for (const PlaceCase& c : cases) {
        const OutputRect r = PlaceScreen(c.screen_w, c.screen_h, c.out_w, c.out_h);
        EXPECT_EQ(r.x, c.expected.x) << c.screen_w << " in " << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.y, c.expected.y) << c.screen_w << " in " << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.w, c.expected.w) << c.screen_w << " in " << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.h, c.expected.h) << c.screen_w << " in " << c.out_w << "x" << c.out_h;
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
