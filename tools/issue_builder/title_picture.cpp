// The title picture: a sun going down behind a grid that runs to the
// horizon, and the number in chrome. The strip on the right is
// wiped to colour 0 by the title sequence and then carries the title text.
#include <algorithm>
#include <cmath>
#include <string>

#include "canvas.h"
#include "pictures.h"

namespace {

enum : uint8_t {
    kNight = 0,        // behind the title text
    kSkyFirst = 1,     // 1..24: sky, top to horizon
    kSunFirst = 48,    // 48..63: sun, top to bottom
    kGridLine = 64,
    kFloorFirst = 65,  // 65..72: the floor, far to near
    kRidge = 73,
    kChromeFirst = 80, // 80..95: the letters, top to bottom
    kChromeEdge = 96,
};
constexpr int kHorizon = 130;

void Ramp(IndexedPicture& p, int first, int count, int r0, int g0, int b0, int r1, int g1, int b1) {
    for (int i = 0; i < count; ++i) {
        double t = count == 1 ? 0 : static_cast<double>(i) / (count - 1);
        SetColour(p, first + i, static_cast<int>(r0 + (r1 - r0) * t), static_cast<int>(g0 + (g1 - g0) * t),
                  static_cast<int>(b0 + (b1 - b0) * t));
    }
}

}  // namespace

IndexedPicture TitlePicture(const GlyphBits& font, int detail) {
    IndexedPicture p = BlankPicture(320, 200, kNight);
    SetColour(p, kNight, 0, 0, 8);
    Ramp(p, kSkyFirst, 24, 2, 0, 14, 44, 10, 36);
    // The title text: warm gold at the top of each glyph row to orange.
    Ramp(p, kFirstGlyphColour, 16, 63, 60, 36, 63, 34, 6);
    Ramp(p, kSunFirst, 16, 63, 60, 20, 63, 10, 40);
    SetColour(p, kGridLine, 20, 50, 63);
    Ramp(p, kFloorFirst, 8, 14, 2, 24, 4, 0, 10);
    SetColour(p, kRidge, 8, 2, 16);
    Ramp(p, kChromeFirst, 8, 30, 40, 63, 63, 63, 63);
    Ramp(p, kChromeFirst + 8, 8, 40, 20, 10, 63, 50, 30);
    SetColour(p, kChromeEdge, 4, 0, 12);

    const int skyBands = detail >= 2 ? 24 : 12;
    for (int y = 0; y < kHorizon; ++y)
        FillBox(p, 0, y, 319, y, static_cast<uint8_t>(kSkyFirst + y * skyBands / kHorizon * (24 / skyBands)));
    // The sun, cut by slits that widen towards the horizon.
    const double sunX = 100, sunY = 92, sunR = 52;
    for (int y = static_cast<int>(sunY - sunR); y < kHorizon; ++y) {
        double slitPhase = (y - 70) > 0 ? std::fmod((y - 70) * 1.0, 10.0) : 99;
        double slit = (y - 70) / 12.0;
        if (detail >= 1 && y > 70 && slitPhase < slit) continue;
        for (int x = 0; x < 320; ++x)
            if (std::hypot(x - sunX, y - sunY) <= sunR)
                Plot(p, x, y, static_cast<uint8_t>(kSunFirst + std::clamp((y - static_cast<int>(sunY - sunR)) * 16 / static_cast<int>(2 * sunR), 0, 15)));
    }
    // A dark ridge on the horizon.
    for (int x = 0; x < 320; ++x) {
        int top = kHorizon - static_cast<int>(6 + 5 * std::sin(x / 17.0) + 3 * std::sin(x / 5.0 + 1));
        FillBox(p, x, top, x, kHorizon - 1, kRidge);
    }
    // The floor and its grid, vanishing at the sun's foot.
    for (int y = kHorizon; y < 200; ++y)
        FillBox(p, 0, y, 319, y, static_cast<uint8_t>(kFloorFirst + (y - kHorizon) * 8 / (200 - kHorizon)));
    for (double z = 1.0; z < 40.0; z *= 1.28) {
        int y = kHorizon + static_cast<int>(70.0 / z * 1.0);
        if (y < 200) FillBox(p, 0, y, 319, y, kGridLine);
    }
    const int lines = detail >= 3 ? 13 : 9;
    for (int i = -lines; i <= lines; ++i)
        Line(p, static_cast<int>(sunX) + i * 4, kHorizon, static_cast<int>(sunX) + i * 60, 199, kGridLine);

    // The number of the issue in chrome letters, four times the font.
    const std::string number = "#05";
    const int scale = 4, x0 = 14, y0 = 8;
    DrawText(p, font, x0 + 3, y0 + 3, number, kChromeEdge, scale);
    IndexedPicture mask = BlankPicture(320, 200, 0);
    DrawText(mask, font, x0, y0, number, 1, scale);
    for (int row = 0; row < 16; ++row) {
        for (int y = y0 + row * scale; y < y0 + (row + 1) * scale; ++y)
            for (int x = 0; x < 320; ++x)
                if (mask.pixels[y * 320 + x]) Plot(p, x, y, static_cast<uint8_t>(kChromeFirst + row));
    }
    return p;
}
