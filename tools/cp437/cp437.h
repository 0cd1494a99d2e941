// Code page 437 as the VGA font shows it: every one of the 256 glyph codes
// is a picture, so codes 01h..1Fh and 7Fh are the symbols the screen draws
// for them (smileys, card suits, arrows, the house), not control codes.
#pragma once

#include <cstdint>

// The character the font draws for each glyph code. Glyph 00h draws
// nothing and stands for no character: its entry is 0.
extern const char32_t kCp437ToUnicode[256];

// The glyph code of a character, or -1 when code page 437 has no glyph for
// it. A few characters that look the same as a glyph (Greek small beta for
// the sharp s at E1h, the micro sign's Greek twin, the ohm sign, the
// n-ary sum, the element-of sign) map to that glyph as well.
int GlyphFromUnicode(char32_t character);

// The character of a glyph code (0 for glyph 00h).
char32_t UnicodeFromGlyph(uint8_t glyph);
