// The font: the 8x16 VGA glyphs of a video BIOS image, as the
// archive holds them (one byte per pixel, a palette index).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// 256 glyphs of 16 rows of 8 bits (bit 7 the leftmost pixel), in code
// page 437 order.
using GlyphBits = std::array<uint8_t, 256 * 16>;

// Finds the 8x16 table in a ROM image by the shape of 'A' (the 8x8 and
// 8x14 tables have other shapes, and the table's place differs from build
// to build), checks it against the blank glyph 0 and the shapes of 'B',
// and returns it. Throws BuildError when the image holds no such table.
GlyphBits FindVgaFont(const std::vector<uint8_t>& rom, const std::string& name);
GlyphBits ReadVgaFont(const std::filesystem::path& romPath);

// The font region: glyph g at g x 128, row i at 8 i; a set pixel of row i
// has colour 32 + i (a shade per row), a clear one colour 0.
std::array<uint8_t, 32768> ColouredFont(const GlyphBits& glyphs);

inline constexpr uint8_t kFirstGlyphColour = 32;
