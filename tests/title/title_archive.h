// An archive for the title built in the test: a font and a title picture
// in which no pixel has colour 0, so that every wiped row and every drawn
// glyph can be told apart from what was there before.
#pragma once

#include <cstdint>
#include <vector>

namespace titletest {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

inline uint8_t PicturePixel(int x, int y) { return static_cast<uint8_t>(1 + (y + x / 32) % 190); }
inline uint8_t FontPixel(int code, int k) { return static_cast<uint8_t>(1 + (code * 7 + k) % 255); }
inline uint8_t PaletteByte(int i) { return static_cast<uint8_t>((i * 37) & 0xFF); }

// The picture's palette as the DAC takes it, 6-bit components.
std::vector<uint8_t> PicturePalette();

// The whole archive: the font at its place, the title picture at its own,
// zeros everywhere else.
std::vector<uint8_t> TitleArchive();

}  // namespace titletest
