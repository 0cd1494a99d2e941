// A small issue of the real size and layout, built in the test, whose
// pixels say what they are: every glyph carries its own code as a bit
// pattern, every article page names its article and page, and each article
// picture is transparent (255) in its left half.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// The colour every glyph's drawn pixels use; the fixture background gives
// it (63, 0, 0), so a glyph's pixels stand out from black 0 and the white
// row colours 48..254.
inline constexpr uint8_t kFixtureInk = 15;

// Glyph g: line 0 holds g bit by bit (bit j in column j, ink for 1, 0 for 0),
// line 1 is ink from end to end, lines 2..15 are 0.
std::vector<uint8_t> FixtureFont();

// Article page k (1-based) of article a: line 0 starts with the bytes a and
// k, then "pg" and the two digits of k; every other line is spaces.
uint8_t FixturePageByte(uint8_t article, uint8_t page, uint32_t row, uint32_t column);

// Article picture b (0..2), 320x200: pixel (x, y) is 255 for x < 160, else
// b + 1 (drawn as colour 97 + b); palette entry i = (4i, 4b, 0) in the file.
uint8_t FixturePicturePixel(uint8_t picture, uint32_t x, uint32_t y);

// The whole archive, 1139016 bytes; the music regions are zero.
std::vector<uint8_t> FixtureArchive();

// Code of the glyph whose line 0 starts at (x, y) in a shot, from the ink
// pattern; ink is the colour of kFixtureInk as the shot shows it.
template <typename Image>
uint8_t GlyphCodeAt(const Image& image, int x, int y) {
    uint8_t code = 0;
    const uint8_t* ink = image.At(x, y + 1);
    for (int j = 0; j < 8; ++j) {
        const uint8_t* p = image.At(x + j, y);
        if (p[0] == ink[0] && p[1] == ink[1] && p[2] == ink[2]) code |= uint8_t(1 << j);
    }
    return code;
}

}  // namespace testsupport
