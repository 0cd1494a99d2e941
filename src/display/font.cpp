// The 8x16 glyph drawers. A glyph is 128 bytes of palette indices, 8 per
// line, written to the screen unchanged; on the banked screen a text cell
// never straddles two banks, so one bank selection serves all 16 lines.
#include "display/font.h"

#include <algorithm>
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

// A cell inside the window whole, line by line.
template <bool kKeyed>
void DrawCell(uint8_t* at, const uint8_t* source, uint8_t background) {
    for (unsigned line = 0; line < kGlyphLines; ++line) {
        uint8_t pixels[kGlyphWidth];
        const uint8_t* in = source + line * kGlyphWidth;
        for (unsigned x = 0; x < kGlyphWidth; ++x) pixels[x] = kKeyed && in[x] == 0 ? background : in[x];
        std::memcpy(at + line * kLineBytes, pixels, kGlyphWidth);
    }
}

// A glyph whose lines wrap the 16-bit window offset: each line's offset is
// the 16-bit sum again, so the lines past the window's end land at its
// start, as the segment arithmetic puts them.
template <bool kKeyed>
void DrawWrappingCell(uint8_t* window, uint16_t offset, const uint8_t* source, uint8_t background) {
    for (unsigned line = 0; line < kGlyphLines; ++line) {
        uint8_t pixels[kGlyphWidth];
        for (unsigned x = 0; x < kGlyphWidth; ++x) pixels[x] = kKeyed && source[x] == 0 ? background : source[x];
        std::memcpy(window + offset, pixels, kGlyphWidth);
        source += kGlyphWidth;
        offset = static_cast<uint16_t>(offset + kLineBytes);
    }
}

// One cell, its bank selected for it.
template <bool kKeyed>
void DrawOneCell(uint16_t column, uint16_t row, uint16_t code, uint8_t background) {
    SetBank(static_cast<uint8_t>(row / kRowsPerBank));
    uint8_t* window = machine::VideoWindow();
    const uint16_t offset = CellOffset(column, row);
    if (GlyphInWindow(offset))
        DrawCell<kKeyed>(window + offset, Glyph(code), background);
    else
        DrawWrappingCell<kKeyed>(window, offset, Glyph(code), background);
}

// The last cell offset whose 16 lines lie in the window unwrapped.
inline constexpr uint32_t kLastUnwrappedOffset =
    machine::kWindowBytes - (kGlyphLines - 1) * kLineBytes - kGlyphWidth;

// Two lines of one glyph, or one screen line of two neighbouring cells; and
// sixteen pixels. The compiler's vector extension, which GCC and Clang turn
// into the machine's vector instructions (or plain code where it has none).
typedef uint64_t Lines2 __attribute__((vector_size(16)));
typedef uint8_t Pixels16 __attribute__((vector_size(16)));

// Font pixels of value 0 take the background: where a pixel is 0, its or
// with the background is the background.
inline void Key(Lines2& lines, Pixels16 background) {
    const Pixels16 pixels = reinterpret_cast<Pixels16>(lines);
    lines = reinterpret_cast<Lines2>(pixels | (background & reinterpret_cast<Pixels16>(pixels == 0)));
}

// Cells cells from out on, none of whose lines wrap, in column order, two
// at a time: two lines of each glyph, read in one load, give two screen
// lines of 16 bytes. Each pair is whole before the next, since cells 128
// columns apart overlap a line lower and the later one must land on top.
template <bool kKeyed>
void DrawStretch(uint8_t* out, const uint8_t* codes, unsigned cells, uint8_t background) {
    const Pixels16 backgrounds = Pixels16{} + background;
    unsigned cell = 0;
    for (; cell + 2 <= cells; cell += 2) {
        const uint8_t* left = Glyph(codes[cell]);
        const uint8_t* right = Glyph(codes[cell + 1]);
        uint8_t* at = out + cell * kGlyphWidth;
        for (unsigned line = 0; line < kGlyphLines; line += 2) {
            Lines2 a, b;
            std::memcpy(&a, left + line * kGlyphWidth, sizeof a);
            std::memcpy(&b, right + line * kGlyphWidth, sizeof b);
            if (kKeyed) {
                Key(a, backgrounds);
                Key(b, backgrounds);
            }
            const Lines2 upper = __builtin_shufflevector(a, b, 0, 2);
            const Lines2 lower = __builtin_shufflevector(a, b, 1, 3);
            std::memcpy(at + line * kLineBytes, &upper, sizeof upper);
            std::memcpy(at + (line + 1) * kLineBytes, &lower, sizeof lower);
        }
    }
    if (cell < cells) DrawCell<kKeyed>(out + cell * kGlyphWidth, Glyph(codes[cell]), background);
}

// Every cell of a row lies in one bank, so the window is taken once. The
// bank is still selected once for each cell, as the cell drawers do, since
// the machine may count or trace the selections; with nothing else between
// them, making them all first changes nothing.
template <bool kKeyed>
void DrawRow(uint16_t row, uint16_t firstColumn, const uint8_t* codes, uint16_t count, uint8_t background) {
    if (count == 0) return;
    const uint8_t bank = static_cast<uint8_t>(row / kRowsPerBank);
    for (unsigned i = 0; i < count; ++i) SetBank(bank);
    uint8_t* window = machine::VideoWindow();
    for (unsigned i = 0; i < count;) {
        const uint16_t offset = CellOffset(static_cast<uint16_t>(firstColumn + i), row);
        if (!GlyphInWindow(offset)) {
            DrawWrappingCell<kKeyed>(window, offset, Glyph(codes[i]), background);
            ++i;
            continue;
        }
        // Offsets rise by 8 a cell up to the first cell that wraps.
        const unsigned unwrapped = (kLastUnwrappedOffset - offset) / kGlyphWidth + 1;
        const unsigned cells = std::min(count - i, unwrapped);
        DrawStretch<kKeyed>(window + offset, codes + i, cells, background);
        i += cells;
    }
}

}  // namespace

void DrawGlyph(uint16_t column, uint16_t row, uint16_t code) { DrawOneCell<false>(column, row, code, 0); }

// Font pixels of value 0 take the background colour: the menu rows draw with
// background 48 + row so that one palette entry highlights a whole row.
void DrawGlyphKeyed(uint16_t column, uint16_t row, uint16_t code, uint8_t background) {
    DrawOneCell<true>(column, row, code, background);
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

void DrawGlyphRow(uint16_t row, uint16_t firstColumn, const uint8_t* codes, uint16_t count) {
    DrawRow<false>(row, firstColumn, codes, count, 0);
}

void DrawGlyphRowKeyed(uint16_t row, uint16_t firstColumn, const uint8_t* codes, uint16_t count, uint8_t background) {
    DrawRow<true>(row, firstColumn, codes, count, background);
}
