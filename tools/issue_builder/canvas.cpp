/*
 * Draws into the row-by-row pixel array of an IndexedPicture, one colour index per byte.
 * BlankPicture makes the picture and fixes its size; shapes and text then write over it, a later
 * call covering an earlier one. They reach the pixels through Plot or FillBox, which do the
 * clipping, so coordinates may lie outside the picture.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IndexedPicture BlankPicture(int width, int height, uint8_t colour) {
    IndexedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * height, colour);
    return picture;
}

void SetColour(IndexedPicture& picture, int index, int red, int green, int blue) {
    const int components[3] = {red, green, blue};
    for (int k = 0; k < 3; ++k) {
        int v = std::clamp(components[k], 0, 63);
        // The top two of the six bits are repeated at the bottom, so 63 becomes 252 | 3 = 255 and
        // 46 becomes 184 | 2 = 186; shifting 186 right by two gives 46 again.
        picture.palette[3 * index + k] = static_cast<uint8_t>(v << 2 | v >> 4);
    }
}

void Plot(IndexedPicture& picture, int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    picture.pixels[static_cast<size_t>(y) * picture.width + x] = colour;
}

void FillBox(IndexedPicture& picture, int x1, int y1, int x2, int y2, uint8_t colour) {
    // The bounds are clamped before the loops, so a box wholly outside the picture, or one with
    // its corners reversed, draws nothing.
    for (int y = std::max(y1, 0); y <= std::min(y2, picture.height - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, picture.width - 1); ++x)
            picture.pixels[static_cast<size_t>(y) * picture.width + x] = colour;
}

void FrameBox(IndexedPicture& picture, int x1, int y1, int x2, int y2, uint8_t colour) {
    FillBox(picture, x1, y1, x2, y1, colour);
    FillBox(picture, x1, y2, x2, y2, colour);
    FillBox(picture, x1, y1, x1, y2, colour);
    FillBox(picture, x2, y1, x2, y2, colour);
}

void FillDisc(IndexedPicture& picture, double cx, double cy, double radius, uint8_t colour) {
    for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y)
        for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) Plot(picture, x, y, colour);
}

void Ring(IndexedPicture& picture, double cx, double cy, double radius, double width, uint8_t colour) {
    for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y)
        for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x) {
            // The band reaches inwards from the radius: radius 6 and width 1.5 colour the pixels
            // with 4.5 < d <= 6.
            double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            if (d <= radius && d > radius - width) Plot(picture, x, y, colour);
        }
}

void Line(IndexedPicture& picture, int x1, int y1, int x2, int y2, uint8_t colour) {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // Bresenham's error term, with dy kept negative so that one loop serves every slope. From
    // (0,0) to (3,1) err starts at 3 - 1 = 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
    int err = dx + dy;
    for (;;) {
        Plot(picture, x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

void DrawText(IndexedPicture& picture, const GlyphBits& font, int x, int y, std::string_view glyphs,
              uint8_t colour, int scale) {
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Where char is signed, a code such as 0xfe would be negative without this cast and index
        // before the font.
        uint8_t g = static_cast<uint8_t>(glyphs[i]);
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col)
                if (font[g * 16 + row] & (0x80 >> col))
                    FillBox(picture, x + (static_cast<int>(i) * 8 + col) * scale, y + row * scale,
                            x + (static_cast<int>(i) * 8 + col) * scale + scale - 1, y + row * scale + scale - 1,
                            colour);
    }
}

int TextWidth(std::string_view glyphs, int scale) { return static_cast<int>(glyphs.size()) * 8 * scale; }
