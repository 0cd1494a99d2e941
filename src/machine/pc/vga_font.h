// The 8x16 font of the VGA BIOS, which draws the text mode's characters.
// The table is built into the machine from Debian's seabios video BIOS
// image, whose font source is in the public domain (the build generates
// vga_font.cpp from it).
#pragma once

#include <cstdint>

namespace machine::text {

inline constexpr int kGlyphRows = 16;

// 256 glyphs of 16 rows, code page 437 order; bit 7 of a row is its
// leftmost dot.
extern const uint8_t kVgaFont8x16[256 * kGlyphRows];

}  // namespace machine::text
