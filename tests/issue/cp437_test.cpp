// The code page 437 table: the glyphs of the screen's character set, both ways.
#include <gtest/gtest.h>

#include "cp437.h"

// A character without a glyph gives -1. Tab and line feed do so although glyphs 9 and 10 exist,
// since those codes are pictures here, not controls. Characters may share a glyph, as ß and β
// share 0xE1.
TEST(Cp437, TableOfCases) {
    struct Case {
        char32_t character;
        int glyph;
    };
    const Case cases[] = {
        {U'☺', 0x01}, {U'♥', 0x03}, {U'♪', 0x0D}, {U'►', 0x10}, {U'↑', 0x18}, {U'▼', 0x1F},
        {U' ', 0x20}, {U'A', 0x41}, {U'~', 0x7E}, {U'⌂', 0x7F}, {U'Ç', 0x80}, {U'ü', 0x81},
        {U'₧', 0x9E}, {U'½', 0xAB}, {U'«', 0xAE}, {U'░', 0xB0}, {U'│', 0xB3}, {U'╬', 0xCE},
        {U'█', 0xDB}, {U'▀', 0xDF}, {U'α', 0xE0}, {U'ß', 0xE1}, {U'µ', 0xE6}, {U'∞', 0xEC},
        {U'≡', 0xF0}, {U'°', 0xF8}, {U'■', 0xFE}, {U'\u00A0', 0xFF},
        // look-alikes drawn with the same glyph
        {U'β', 0xE1}, {U'μ', 0xE6}, {U'Ω', 0xEA}, {U'∑', 0xE4},
        // not in the code page
        {U'€', -1}, {U'—', -1}, {U'’', -1}, {U'\t', -1}, {U'\0', -1}, {U'\n', -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphFromUnicode(c.character), c.glyph) << "U+" << std::hex << static_cast<uint32_t>(c.character);
}

TEST(Cp437, EveryGlyphHasOneCharacterAndBack) {
    EXPECT_EQ(UnicodeFromGlyph(0), U'\0') << "glyph 0 stands for no character";
    // Starts at 1 because glyph 0 gives U+0000, for which GlyphFromUnicode answers -1. Coming back
    // to g also proves that no two glyphs give the same character.
    for (int g = 1; g < 256; ++g) {
        char32_t c = UnicodeFromGlyph(static_cast<uint8_t>(g));
        EXPECT_NE(c, U'\0') << g;
        EXPECT_EQ(GlyphFromUnicode(c), g) << g;
    }
}
