// The 8x16 glyph drawers. A glyph is 128 bytes of palette indices, 8 per
// line, written to the screen unchanged; on the banked screen a text cell
// never straddles two banks, so one bank selection serves all 16 lines.
#include "display/font.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "machine/machine.h"

uint8_t* FontBuffer = nullptr;

namespace {

inline constexpr unsigned kGlyphBytes = 128;
inline constexpr unsigned kGlyphWidth = 8;
inline constexpr unsigned kGlyphLines = 16;
inline constexpr unsigned kRowsPerBank = 4;
inline constexpr unsigned kRowBytes = kGlyphLines * kLineBytes;  // 16384
inline constexpr unsigned kMode13Width = 320;

const uint8_t* Glyph(uint16_t code) { return FontBuffer + code * kGlyphBytes; }

// The cell's top-left offset in the window, a 16-bit sum. Cell offsets are
// multiples of 8 and lines move by 1024, so a glyph line never runs off the
// window's end even for a column past 79.
uint16_t CellOffset(uint16_t column, uint16_t row) {
    return static_cast<uint16_t>(column * kGlyphWidth + (row % kRowsPerBank) * kRowBytes);
}

// Whether all 16 lines of a glyph at offset lie in the window without the
// 16-bit sum wrapping: then the lines are plain steps of 1024 bytes.
bool GlyphInWindow(uint16_t offset) {
    return uint32_t{offset} + (kGlyphLines - 1) * kLineBytes + kGlyphWidth <= machine::kWindowBytes;
}

}  // namespace

void DrawGlyph(uint16_t column, uint16_t row, uint16_t code) {
    SetBank(static_cast<uint8_t>(row / kRowsPerBank));
    uint8_t* window = machine::VideoWindow();
    const uint8_t* source = Glyph(code);
    uint16_t offset = CellOffset(column, row);
    if (GlyphInWindow(offset)) {
        uint8_t* out = window + offset;
        for (unsigned line = 0; line < kGlyphLines; ++line)
            std::memcpy(out + line * kLineBytes, source + line * kGlyphWidth, kGlyphWidth);
        return;
    }
    for (unsigned line = 0; line < kGlyphLines; ++line) {
        std::memcpy(window + offset, source, kGlyphWidth);
        source += kGlyphWidth;
        offset = static_cast<uint16_t>(offset + kLineBytes);
    }
}

// Font pixels of value 0 take the background colour: the menu rows draw with
// background 48 + row so that one palette entry highlights a whole row.
void DrawGlyphKeyed(uint16_t column, uint16_t row, uint16_t code, uint8_t background) {
    SetBank(static_cast<uint8_t>(row / kRowsPerBank));
    uint8_t* window = machine::VideoWindow();
    const uint8_t* source = Glyph(code);
    uint16_t offset = CellOffset(column, row);
    if (GlyphInWindow(offset)) {
        uint8_t* out = window + offset;
        for (unsigned line = 0; line < kGlyphLines; ++line) {
            uint8_t pixels[kGlyphWidth];
            const uint8_t* in = source + line * kGlyphWidth;
            for (unsigned x = 0; x < kGlyphWidth; ++x) pixels[x] = in[x] != 0 ? in[x] : background;
            std::memcpy(out + line * kLineBytes, pixels, kGlyphWidth);
        }
        return;
    }
    for (unsigned line = 0; line < kGlyphLines; ++line) {
        uint8_t pixels[kGlyphWidth];
        for (unsigned x = 0; x < kGlyphWidth; ++x) pixels[x] = source[x] != 0 ? source[x] : background;
        std::memcpy(window + offset, pixels, kGlyphWidth);
        source += kGlyphWidth;
        offset = static_cast<uint16_t>(offset + kLineBytes);
    }
}

// Mode 13h: 320 bytes a line in one 64 KB segment. The address of each byte
// is a 16-bit offset, so a glyph placed past the screen wraps inside the
// segment instead of leaving it.
void DrawGlyph13(uint16_t x, uint16_t y, uint16_t code) {
    uint8_t* window = machine::VideoWindow();
    const uint8_t* source = Glyph(code);
    for (unsigned line = 0; line < kGlyphLines; ++line) {
        const uint16_t offset = static_cast<uint16_t>((y + line) * kMode13Width + x);
        for (unsigned i = 0; i < kGlyphWidth; ++i) window[static_cast<uint16_t>(offset + i)] = source[i];
        source += kGlyphWidth;
    }
}
