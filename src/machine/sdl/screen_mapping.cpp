#include "machine/sdl/screen_mapping.h"

#include <algorithm>
#include <cstdint>

namespace machine::sdl {
namespace {

// Room left for the title bar and the panels of a desktop when a window is
// sized to the usable area: a window that fits exactly would be pushed off
// the bottom by its own frame.
constexpr int kFrameAllowance = 64;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

OutputRect Centred(int w, int h, int out_w, int out_h) {
    return OutputRect{(out_w - w) / 2, (out_h - h) / 2, w, h};
}

// The width of a 4:3 area h high, rounded to the nearest pixel.
int FourThirdsOf(int h) { return static_cast<int>((int64_t{h} * 4 + 1) / 3); }

// The whole multiple a screen side of `screen` pixels is enlarged by before
// it is filtered to `area`: exactly area / screen where that is whole, else
// the next larger one, so that the filter only ever shrinks (by less than
// two once the area is as large as the screen) and softens an edge by at
// most one output pixel.
int WholeMultipleFor(int screen, int area) { return std::max((area + screen - 1) / screen, 1); }

}  // namespace

OutputRect PlaceScreen(int screen_w, int screen_h, int out_w, int out_h) {
    if (screen_w <= 0 || screen_h <= 0 || out_w <= 0 || out_h <= 0) return OutputRect{};
    // The largest 4:3 area: as wide as the output unless that is too tall.
    int w = out_w;
    int h = static_cast<int>((int64_t{w} * 3 + 2) / 4);
    if (h > out_h) {
        h = out_h;
        w = std::min(FourThirdsOf(h), out_w);
    }
    return Centred(w, h, out_w, out_h);
}

Presentation Present(int screen_w, int screen_h, int out_w, int out_h, ScaleMode mode) {
    Presentation p;
    p.rect = PlaceScreen(screen_w, screen_h, out_w, out_h);
    if (p.rect.w <= 0 || p.rect.h <= 0) return p;
    if (mode == ScaleMode::kInteger) {
        // Rows of one whole height, the width the 4:3 of it; never so
        // narrow that columns of the screen would be lost.
        int ky = out_h / screen_h;
        while (ky >= 1 && FourThirdsOf(screen_h * ky) > out_w) --ky;
        if (ky >= 1 && FourThirdsOf(screen_h * ky) >= screen_w) p.rect = Centred(FourThirdsOf(screen_h * ky), screen_h * ky, out_w, out_h);
    }
    p.kx = WholeMultipleFor(screen_w, p.rect.w);
    p.ky = WholeMultipleFor(screen_h, p.rect.h);
    p.filtered = p.kx * screen_w != p.rect.w || p.ky * screen_h != p.rect.h;
    return p;
}

int OpeningScale(int usable_w, int usable_h) {
    const int scale = std::min(usable_w / 640, (usable_h - kFrameAllowance) / 480);
    return std::max(scale, 1);
}

ScreenPoint OutputToScreen(int px, int py, const OutputRect& rect, int screen_w, int screen_h) {
    if (rect.w <= 0 || rect.h <= 0) return ScreenPoint{};
    // The centre of the output pixel decides, so that at any scale each
    // screen pixel owns the output pixels drawn from it.
    const int64_t x = FloorDiv((2 * int64_t{px - rect.x} + 1) * screen_w, 2 * int64_t{rect.w});
    const int64_t y = FloorDiv((2 * int64_t{py - rect.y} + 1) * screen_h, 2 * int64_t{rect.h});
    return ScreenPoint{static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace machine::sdl
