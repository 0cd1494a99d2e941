// Text from the host (a folder's name, a reason from a library) as the
// text screen can show it: the screen draws code page 437 glyphs, the host
// speaks UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace machine::sdl {

// Each character of the UTF-8 text as its code page 437 glyph, where the
// font has one; '?' for a character it has not, a control character and a
// byte that is no part of a UTF-8 character. ASCII stays as it is.
std::string ScreenTextOf(std::string_view utf8);

}  // namespace machine::sdl
