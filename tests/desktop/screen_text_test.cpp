// Host text (UTF-8) as the text screen shows it, in code page 437.
#include <gtest/gtest.h>

#include <string>

#include "machine/sdl/screen_text.h"

namespace {

using machine::sdl::ScreenTextOf;

TEST(ScreenText, UnicodeBecomesTheGlyphsOfCodePage437OrAQuestionMark) {
    const struct {
        std::string utf8, screen;
    } cases[] = {
        {"/home/ana/issue", "/home/ana/issue"},
        {"B\xC3\xBC" "cher", "B\x81" "cher"},               // u with diaeresis: 81h
        {"Stra\xC3\x9F" "e", "Stra\xE1" "e"},               // sharp s: E1h
        {"caf\xC3\xA9 \xC2\xBD", "caf\x82 \xAB"},           // e acute 82h, one half ABh
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                 // no glyph in the font
        {"\xF0\x9F\x93\x81 x", "? x"},                      // a four-byte character
        {"a\tb\x7F", "a?b?"},                               // control characters
        {"\xFF\xC3", "??"},                                 // no UTF-8 at all, a cut character
        {"\xC0\xAF", "??"},                                 // an overlong slash
        {"\xED\xA0\x80", "???"},                            // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenTextOf(c.utf8), c.screen) << c.utf8;
}

}  // namespace
