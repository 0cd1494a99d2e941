// The 8x16 glyph drawers over FontBuffer.
#pragma once

#include <cstdint>

inline constexpr uint32_t kFontBufferBytes = 32768;
extern uint8_t* FontBuffer;  // 256 glyphs of 8x16 palette-index pixels

void DrawGlyph(uint16_t column, uint16_t row, uint16_t code);
void DrawGlyphKeyed(uint16_t column, uint16_t row, uint16_t code, uint8_t background);
void DrawGlyph13(uint16_t x, uint16_t y, uint16_t code);

// count cells of one text row from firstColumn on, cell i showing codes[i]:
// the screen, the bank selections and what the machine sees of them exactly
// as DrawGlyph (DrawGlyphKeyed) called for each cell in turn, a column past
// 65535 wrapping to 0 as the 16-bit column does.
void DrawGlyphRow(uint16_t row, uint16_t firstColumn, const uint8_t* codes, uint16_t count);
void DrawGlyphRowKeyed(uint16_t row, uint16_t firstColumn, const uint8_t* codes, uint16_t count, uint8_t background);
