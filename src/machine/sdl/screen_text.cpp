#include "machine/sdl/screen_text.h"

#include <cstdint>

#include "cp437.h"

namespace machine::sdl {
namespace {

// The character at text[at], its length in bytes in length; -1 for a byte
// that starts no well-formed character (length 1 then).
int64_t NextCharacter(std::string_view text, size_t at, size_t& length) {
    const uint8_t first = uint8_t(text[at]);
    length = 1;
    if (first < 0x80) return first;
    size_t count = 0;
    char32_t c = 0;
    if ((first & 0xE0) == 0xC0) {
        count = 2, c = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        count = 3, c = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        count = 4, c = first & 0x07;
    } else {
        return -1;
    }
    if (at + count > text.size()) return -1;
    for (size_t i = 1; i < count; ++i) {
        const uint8_t next = uint8_t(text[at + i]);
        if ((next & 0xC0) != 0x80) return -1;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and what lies past Unicode are no characters.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[count] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    length = count;
    return c;
}

}  // namespace

std::string ScreenTextOf(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        size_t length = 1;
        const int64_t c = NextCharacter(utf8, at, length);
        at += length;
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            continue;
        }
        const int glyph = c >= 0x80 ? GlyphFromUnicode(char32_t(c)) : -1;
        out += glyph > 0 ? char(glyph) : '?';
    }
    return out;
}

}  // namespace machine::sdl
