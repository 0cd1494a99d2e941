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
        // Elsewhere it fills the 4:3 area too: enlarged past it, then shrunk.
        {640, 480, 1366, 768, ScaleMode::kSharp, 171, 0, 1024, 768, 2, 2, true},
        {640, 480, 1920, 1080, ScaleMode::kSharp, 240, 0, 1440, 1080, 3, 3, true},
        // 320x200 at 4:3: 4 times across, 5 times down shrunk to 960 (rows
        // of 4 and 5 pixels without the filter).
        {320, 200, 1280, 960, ScaleMode::kSharp, 0, 0, 1280, 960, 4, 5, true},
        {320, 200, 2560, 1920, ScaleMode::kSharp, 0, 0, 2560, 1920, 8, 10, true},
        {320, 200, 1600, 1200, ScaleMode::kSharp, 0, 0, 1600, 1200, 5, 6, false},
        // Integer mode keeps every row the same height, in a 4:3 area.
        {320, 200, 1280, 960, ScaleMode::kInteger, 106, 80, 1067, 800, 4, 4, true},
        {320, 200, 2560, 1920, ScaleMode::kInteger, 80, 60, 2400, 1800, 8, 9, true},
        {320, 200, 1600, 1200, ScaleMode::kInteger, 0, 0, 1600, 1200, 5, 6, false},
        // The text screen, 720x400 at 4:3.
        {720, 400, 1440, 1080, ScaleMode::kSharp, 0, 0, 1440, 1080, 2, 3, true},
        {720, 400, 1280, 960, ScaleMode::kInteger, 106, 80, 1067, 800, 2, 2, true},
        {720, 400, 2160, 1620, ScaleMode::kInteger, 13, 10, 2133, 1600, 3, 4, true},
        // Smaller than the screen at 1x: integer mode cannot, so it filters.
        {720, 400, 640, 480, ScaleMode::kSharp, 0, 0, 640, 480, 1, 2, true},
        {720, 400, 640, 480, ScaleMode::kInteger, 0, 0, 640, 480, 1, 2, true},
        // Integer mode never narrows the text screen below its 720 columns.
        {720, 400, 1366, 768, ScaleMode::kInteger, 171, 0, 1024, 768, 2, 2, true},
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
        // The enlarged picture is the smallest whole multiple that covers
        // the area: the filter only shrinks, by less than two.
        EXPECT_GE(p.kx * c.screen_w, p.rect.w) << what;
        EXPECT_GE(p.ky * c.screen_h, p.rect.h) << what;
        EXPECT_LT((p.kx - 1) * c.screen_w, p.rect.w) << what;
        EXPECT_LT((p.ky - 1) * c.screen_h, p.rect.h) << what;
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

// Stripes two pixels wide, alternately white and black, rows or columns:
// each stripe must cover the same length of the window (twice the area's
// length over the screen's), where a plain stretch gives lengths that
// differ by a whole pixel, with at most one blended output pixel at each
// edge. (Two pixels, so that a stripe is wider than its two edges even
// where the screen is shrunk.)
struct StripeCase {
    int w, h, out_w, out_h;
    ScaleMode mode;
};

// The white stripes' lengths along one axis, reading output line 0 of the
// other; fails when an edge is softer than one pixel.
std::vector<double> WhiteStripes(const std::vector<uint32_t>& out, int out_w, const Presentation& p, bool rows) {
    const int length = rows ? p.rect.h : p.rect.w;
    std::vector<double> runs;
    double previous = -1, pending = 0;
    int blended = 0;
    for (int i = 0; i < length; ++i) {
        const uint32_t pixel = rows ? out[size_t(p.rect.y + i) * out_w + size_t(p.rect.x)]
                                    : out[size_t(p.rect.y) * out_w + size_t(p.rect.x + i)];
        const double v = double(pixel >> 16) / 255.0;
        if (v != 0.0 && v != 1.0) {
            pending += v;
            EXPECT_LE(++blended, 1) << "an edge softer than one pixel at " << i;
            continue;
        }
        if (v != previous) {
            if (v == 1.0) runs.push_back(pending);
            if (v == 0.0 && !runs.empty()) runs.back() += pending;
        } else {
            EXPECT_EQ(blended, 0) << "a blend inside a stripe at " << i;
        }
        if (v == 1.0) runs.back() += 1;
        previous = v;
        pending = 0;
        blended = 0;
    }
    return runs;
}

TEST(Presentation, SharpFilterGivesEveryRowAndColumnTheSameSize) {
    const StripeCase cases[] = {
        {320, 200, 1280, 960, ScaleMode::kSharp},   {320, 200, 1366, 768, ScaleMode::kSharp},
        {320, 200, 1021, 767, ScaleMode::kSharp},   {640, 480, 1366, 768, ScaleMode::kSharp},
        {640, 480, 1920, 1080, ScaleMode::kSharp},  {640, 480, 1021, 767, ScaleMode::kSharp},
        {720, 400, 1366, 768, ScaleMode::kSharp},   {720, 400, 1920, 1080, ScaleMode::kSharp},
        {720, 400, 1021, 767, ScaleMode::kSharp},   {720, 400, 1920, 1080, ScaleMode::kInteger},
        {320, 200, 1280, 960, ScaleMode::kInteger},
    };
    for (const StripeCase& c : cases) {
        for (const bool rows : {true, false}) {
            const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " in " +
                                     std::to_string(c.out_w) + "x" + std::to_string(c.out_h) +
                                     (c.mode == ScaleMode::kSharp ? " sharp" : " integer") +
                                     (rows ? " rows" : " columns");
            SCOPED_TRACE(what);
            std::vector<uint8_t> rgb(size_t(c.w) * c.h * 3);
            for (int y = 0; y < c.h; ++y) {
                for (int x = 0; x < c.w; ++x) {
                    const uint8_t v = (rows ? y : x) / 2 % 2 == 0 ? 255 : 0;
                    uint8_t* px = &rgb[(size_t(y) * c.w + x) * 3];
                    px[0] = px[1] = px[2] = v;
                }
            }
            const Presentation p = Present(c.w, c.h, c.out_w, c.out_h, c.mode);
            // Every mode fills a 4:3 area.
            EXPECT_NEAR(double(p.rect.w) / p.rect.h, 4.0 / 3.0, 0.005);
            std::vector<uint32_t> out(size_t(c.out_w) * c.out_h, 0xDEADBEEF);
            int first = 0, end = 0;
            DrawPresentation(rgb.data(), c.w, c.h, p, 0, c.h, out.data(), size_t(c.out_w), first, end);
            EXPECT_EQ(first, p.rect.y);
            EXPECT_EQ(end, p.rect.y + p.rect.h);
            const std::vector<double> runs = WhiteStripes(out, c.out_w, p, rows);
            const int screen = rows ? c.h : c.w;
            ASSERT_EQ(runs.size(), size_t(screen / 4));
            const double each = 2.0 * double(rows ? p.rect.h : p.rect.w) / screen;
            // Give or take what a linear filter spreads over an edge; a
            // plain stretch is a whole pixel off somewhere.
            for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], each, 0.45) << "white stripe " << i;
        }
    }
}

// Only the output rows a changed source row reaches are drawn again.
TEST(Presentation, DrawsAgainOnlyWhatAChangedRowReaches) {
    const int w = 320, h = 200, out_w = 1280, out_h = 960;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 / 3);
    const Presentation p = Present(w, h, out_w, out_h, ScaleMode::kSharp);
    ASSERT_TRUE(p.filtered);
    std::vector<uint32_t> out(size_t(out_w) * out_h, 0xDEADBEEF);
    int first = 0, end = 0;
    DrawPresentation(rgb.data(), w, h, p, 0, h, out.data(), size_t(out_w), first, end);
    std::vector<uint32_t> again(size_t(out_w) * out_h, 0);
    DrawPresentation(rgb.data(), w, h, p, 100, 101, again.data(), size_t(out_w), first, end);
    EXPECT_GE(first, 479);
    EXPECT_LE(end, 486);
    EXPECT_EQ(again[size_t(first - 1) * out_w], 0u);
    EXPECT_EQ(again[size_t(end) * out_w], 0u);
    for (int oy = first; oy < end; ++oy) EXPECT_EQ(again[size_t(oy) * out_w], out[size_t(oy) * out_w]) << oy;
}

}  // namespace
