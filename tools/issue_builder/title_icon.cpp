#include "title_icon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCropColumns = 240;
constexpr int kCropLines = 200;

// The palette holds 6-bit DAC values shifted left by two; the screen shows
// each as (c << 2) | (c >> 4), so white is 255 and not 252.
double ShownComponent(uint8_t stored) {
    const int dac = stored >> 2;
    return (dac << 2) | (dac >> 4);
}

// How much of source cell [cell, cell + 1) lies in [from, to).
double Overlap(int cell, double from, double to) {
    return std::max(0.0, std::min<double>(cell + 1, to) - std::max<double>(cell, from));
}

// The share of the pixel inside the rounded square, from a 4x4 grid of
// samples, so the curve is smooth at 16 pixels as well as at 256.
double CornerCoverage(int x, int y, int size) {
    const double radius = size / 6.0;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            const double cx = std::clamp(px, radius, size - radius);
            const double cy = std::clamp(py, radius, size - radius);
            if (std::hypot(px - cx, py - cy) <= radius) ++inside;
        }
    return inside / 16.0;
}

}  // namespace

IconImage TitleIcon(const IndexedPicture& title, int size) {
    IconImage icon{size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    const double stepX = static_cast<double>(kCropColumns) / size;
    const double stepY = static_cast<double>(kCropLines) / size;
    for (int y = 0; y < size; ++y) {
        const double top = y * stepY, bottom = (y + 1) * stepY;
        for (int x = 0; x < size; ++x) {
            const double left = x * stepX, right = (x + 1) * stepX;
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int sy = static_cast<int>(top); sy < std::min<double>(bottom, kCropLines); ++sy) {
                const double wy = Overlap(sy, top, bottom);
                for (int sx = static_cast<int>(left); sx < std::min<double>(right, kCropColumns); ++sx) {
                    const double w = wy * Overlap(sx, left, right);
                    const uint8_t index = title.pixels[static_cast<size_t>(sy) * title.width + sx];
                    for (int c = 0; c < 3; ++c) sum[c] += w * ShownComponent(title.palette[index * 3 + c]);
                    weight += w;
                }
            }
            uint8_t* out = &icon.rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::lround(sum[c] / weight));
            out[3] = static_cast<uint8_t>(std::lround(255 * CornerCoverage(x, y, size)));
        }
    }
    return icon;
}
