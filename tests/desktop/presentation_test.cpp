// How each screen is brought to the window's size: whole multiples first,
// a sharp-edged filter for the rest, and the enlarging loop itself.
#include <gtest/gtest.h>

#include <vector>

#include "machine/sdl/screen_mapping.h"
#include "machine/sdl/screen_scaler.h"

namespace {

using machine::sdl::EnlargeRows;
using machine::sdl::Present;
using machine::sdl::Presentation;
using machine::sdl::ScaleMode;

struct PresentCase {
    int screen_w, screen_h, out_w, out_h;
    ScaleMode mode;
    int x, y, w, h, kx, ky;
    bool filtered;
};

TEST(Presentation, EnlargesByWholeMultiplesBeforeAnyFilter) {
    const PresentCase cases[] = {
        // 640x480 at whole multiples needs no filter in either mode.
        {640, 480, 640, 480, ScaleMode::kSharp, 0, 0, 640, 480, 1, 1, false},
        {640, 480, 1280, 960, ScaleMode::kSharp, 0, 0, 1280, 960, 2, 2, false},
        {640, 480, 1920, 1080, ScaleMode::kInteger, 320, 60, 1280, 960, 2, 2, false},
        // 320x200 at 4:3: 4 times, then 800 rows filtered to 960 (rows
        // of 4 and 5 pixels without the filter).
        {320, 200, 1280, 960, ScaleMode::kSharp, 0, 0, 1280, 960, 4, 4, true},
        {320, 200, 2560, 1920, ScaleMode::kSharp, 0, 0, 2560, 1920, 8, 9, true},
        {320, 200, 1600, 1200, ScaleMode::kSharp, 0, 0, 1600, 1200, 5, 6, false},
        // Integer mode keeps every pixel a block of the same size.
        {320, 200, 1280, 960, ScaleMode::kInteger, 0, 80, 1280, 800, 4, 4, false},
        {320, 200, 2560, 1920, ScaleMode::kInteger, 0, 60, 2560, 1800, 8, 9, false},
        // The text screen, 720x400 at 4:3.
        {720, 400, 1440, 1080, ScaleMode::kSharp, 0, 0, 1440, 1080, 2, 2, true},
        {720, 400, 2160, 1620, ScaleMode::kInteger, 0, 10, 2160, 1600, 3, 4, false},
        // Smaller than the screen at 1x: integer mode cannot, so it filters.
        {720, 400, 640, 480, ScaleMode::kSharp, 0, 0, 640, 480, 1, 1, true},
        {720, 400, 640, 480, ScaleMode::kInteger, 0, 0, 640, 480, 1, 1, true},
    };
    for (const PresentCase& c : cases) {
        const Presentation p = Present(c.screen_w, c.screen_h, c.out_w, c.out_h, c.mode);
        const std::string what = std::to_string(c.screen_w) + "x" + std::to_string(c.screen_h) + " in " +
                                 std::to_string(c.out_w) + "x" + std::to_string(c.out_h) +
                                 (c.mode == ScaleMode::kSharp ? " sharp" : " integer");
        EXPECT_EQ(p.rect.x, c.x) << what;
        EXPECT_EQ(p.rect.y, c.y) << what;
        EXPECT_EQ(p.rect.w, c.w) << what;
        EXPECT_EQ(p.rect.h, c.h) << what;
        EXPECT_EQ(p.kx, c.kx) << what;
        EXPECT_EQ(p.ky, c.ky) << what;
        EXPECT_EQ(p.filtered, c.filtered) << what;
        // The enlarged picture never exceeds the area it is filtered to.
        EXPECT_LE(p.kx * c.screen_w, std::max(p.rect.w, c.screen_w)) << what;
        EXPECT_LE(p.ky * c.screen_h, std::max(p.rect.h, c.screen_h)) << what;
    }
}

TEST(Presentation, EnlargedPixelsAreEqualBlocks) {
    // 3x2 pixels, each its own colour, enlarged 3 across and 2 down into
    // rows wider than the picture (a texture's pitch).
    const int w = 3, h = 2, kx = 3, ky = 2;
    std::vector<uint8_t> rgb;
    for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), {uint8_t(10 * i), uint8_t(10 * i + 1), uint8_t(10 * i + 2)});
    const size_t pitch = size_t(w * kx + 5);
    std::vector<uint32_t> out(pitch * h * ky, 0xDEADBEEF);
    EnlargeRows(rgb.data(), w, 0, h, kx, ky, out.data(), pitch);
    for (int y = 0; y < h * ky; ++y) {
        for (size_t x = 0; x < pitch; ++x) {
            const uint32_t got = out[size_t(y) * pitch + x];
            if (x >= size_t(w * kx)) {
                EXPECT_EQ(got, 0xDEADBEEF) << "past the picture at " << x << "," << y;
                continue;
            }
            const int i = (y / ky) * w + int(x) / kx;
            const uint32_t want = uint32_t(10 * i) << 16 | uint32_t(10 * i + 1) << 8 | uint32_t(10 * i + 2);
            EXPECT_EQ(got, want) << x << "," << y;
        }
    }
    // Only the rows asked for are written.
    std::vector<uint32_t> part(pitch * h * ky, 0);
    EnlargeRows(rgb.data(), w, 1, 2, kx, ky, part.data(), pitch);
    EXPECT_EQ(part[0], 0u);
    EXPECT_EQ(part[pitch * ky], out[pitch * ky]);
}

}  // namespace

namespace {

using machine::sdl::DrawPresentation;

// Rows alternately white and black, 320x200 at 4:3 in 1280x960: each
// source row must cover the same area of the window (4.8 rows), where a
// plain stretch gives rows of 4 and 5; and columns stay exact blocks.
TEST(Presentation, SharpFilterGivesEveryRowTheSameHeight) {
    const int w = 320, h = 200, out_w = 1280, out_h = 960;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t v = y % 2 == 0 ? 255 : 0;
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = v;
            p[1] = v;
            p[2] = uint8_t(x);  // tells the columns apart
        }
    }
    const Presentation p = Present(w, h, out_w, out_h, ScaleMode::kSharp);
    ASSERT_TRUE(p.filtered);
    std::vector<uint32_t> out(size_t(out_w) * out_h, 0xDEADBEEF);
    int first = 0, end = 0;
    DrawPresentation(rgb.data(), w, h, p, 0, h, out.data(), size_t(out_w), first, end);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, out_h);
    std::vector<double> shade(static_cast<size_t>(out_h));
    for (int oy = 0; oy < out_h; ++oy) {
        const uint32_t* line = &out[size_t(oy) * out_w];
        for (int ox = 0; ox < out_w; ++ox) {
            ASSERT_EQ(line[ox] & 0xFF, uint32_t(ox / 4) & 0xFF) << "column " << ox << " row " << oy;
            ASSERT_EQ(line[ox] >> 16, (line[ox] >> 8) & 0xFF);
            ASSERT_EQ(line[ox] >> 16, line[0] >> 16) << "a row is one shade across";
        }
        shade[size_t(oy)] = double(line[0] >> 16) / 255.0;
    }
    // Runs of pure white and black rows with at most two blended rows at
    // each edge (the filter softens an edge by one enlarged row, 1.2 rows
    // here); a blend's white belongs to the white run beside it.
    std::vector<double> white_runs;
    double previous = -1, pending = 0;
    int blended = 0;
    for (int oy = 0; oy < out_h; ++oy) {
        const double v = shade[size_t(oy)];
        if (v != 0.0 && v != 1.0) {
            pending += v;
            ASSERT_LE(++blended, 2) << "an edge softer than the filter makes it, at row " << oy;
            continue;
        }
        if (v != previous) {
            if (v == 1.0) white_runs.push_back(pending);  // black, then white
            if (v == 0.0 && !white_runs.empty()) white_runs.back() += pending;  // white, then black
        } else {
            ASSERT_EQ(blended, 0) << "a blend inside a run at row " << oy;
        }
        if (v == 1.0) white_runs.back() += 1;
        previous = v;
        pending = 0;
        blended = 0;
    }
    ASSERT_EQ(white_runs.size(), size_t(h / 2));
    // 4.8 rows each, give or take what a linear filter spreads over an
    // edge; a plain stretch gives 4 and 5.
    for (size_t i = 1; i + 1 < white_runs.size(); ++i) EXPECT_NEAR(white_runs[i], 4.8, 0.45) << "white row " << 2 * i;
    // Only the rows a changed source row reaches are drawn again.
    std::vector<uint32_t> again(size_t(out_w) * out_h, 0);
    DrawPresentation(rgb.data(), w, h, p, 100, 101, again.data(), size_t(out_w), first, end);
    EXPECT_GE(first, 479);
    EXPECT_LE(end, 486);
    EXPECT_EQ(again[size_t(first - 1) * out_w], 0u);
    EXPECT_EQ(again[size_t(end) * out_w], 0u);
    for (int oy = first; oy < end; ++oy) EXPECT_EQ(again[size_t(oy) * out_w], out[size_t(oy) * out_w]) << oy;
}

}  // namespace
