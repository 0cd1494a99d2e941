#include "export_text.h"

#include <cstring>

#include "cp437.h"
#include "resources/page_format.h"

void AppendGlyphUtf8(uint8_t glyph, std::string& out) {
    const char32_t c = glyph == 0 ? U' ' : UnicodeFromGlyph(glyph);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Code page 437 lies wholly in the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string GlyphsToUtf8(const uint8_t* glyphs, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) AppendGlyphUtf8(glyphs[i], out);
    return out;
}

// A line's kept part is a prefix of its 80 characters and ends in a glyph
// that is no blank, so the file cannot hold a longer prefix of the same
// line followed by CR LF: the longest one that fits is the line.
bool ExportToText(const uint8_t* pages, int32_t page_count, std::string_view exported,
                  std::string& text) {
    text.clear();
    size_t at = 0;
    for (int32_t p = 1; p <= page_count; ++p) {
        for (uint32_t r = 0; r < kLinesPerPage; ++r) {
            const uint8_t* line = pages + PageCharOffset(static_cast<uint32_t>(p), r, 0);
            size_t kept = kColumnsPerLine;
            for (; kept > 0; --kept) {
                if (at + kept + 2 > exported.size()) continue;
                if (std::memcmp(exported.data() + at, line, kept) != 0) continue;
                if (exported[at + kept] == '\r' && exported[at + kept + 1] == '\n') break;
            }
            if (kept == 0) return false;
            for (size_t i = 0; i < kept; ++i) AppendGlyphUtf8(line[i], text);
            text += '\n';
            at += kept + 2;
        }
    }
    return at == exported.size();
}
