/*
 * Turns a line of source text into glyph codes from left to right. At each position a {{XX}}
 * escape is tried first; anything else is decoded as UTF-8 and looked up in code page 437. Bad
 * UTF-8, a tab or a character without a glyph throws a BuildError that starts with where, so no
 * partial line is returned.
 */
#include "text_codec.h"

#include <cstdio>

#include "build_error.h"
#include "cp437.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One UTF-8 sequence starting at i; advances i. Rejects overlong forms,
// surrogates and truncated sequences.
char32_t DecodeUtf8(std::string_view s, size_t& i, const std::string& where) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t lead = byte(i);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) { ++i; return lead; }
    if ((lead & 0xE0) == 0xC0) { extra = 1; c = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; c = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; c = lead & 0x07; }
    else throw BuildError(where + ": not UTF-8 text");
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80)
            throw BuildError(where + ": not UTF-8 text");
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by the number of continuation bytes: C0 80 decodes to 0, which is below 80h, and is
    // refused as overlong.
    static const char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        throw BuildError(where + ": not UTF-8 text");
    i += extra + 1;
    return c;
}

}  // namespace

std::vector<uint8_t> GlyphsFromUtf8(std::string_view line, const std::string& where) {
    std::vector<uint8_t> glyphs;
    size_t i = 0;
    while (i < line.size()) {
        // The length test comes first because the checks after it read all six characters. A
        // malformed escape such as {{G1}} is no error: its characters are taken as ordinary text.
        if (line.size() >= i + 6 && line.substr(i, 2) == "{{" && line.substr(i + 4, 2) == "}}" &&
            HexDigit(line[i + 2]) >= 0 && HexDigit(line[i + 3]) >= 0) {
            glyphs.push_back(static_cast<uint8_t>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3])));
            i += 6;
            continue;
        }
        char32_t c = DecodeUtf8(line, i, where);
        if (c == U'\t') throw BuildError(where + ": a tab (tabs are not allowed; use spaces)");
        int glyph = GlyphFromUnicode(c);
        if (glyph < 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            throw BuildError(where + ": the character " + code + " is not in code page 437");
        }
        glyphs.push_back(static_cast<uint8_t>(glyph));
    }
    return glyphs;
}
