// The 8x16 glyph drawers over FontBuffer.
#pragma once

#include <cstdint>

void DrawGlyph(uint16_t column, uint16_t row, uint16_t code);
void DrawGlyphKeyed(uint16_t column, uint16_t row, uint16_t code, uint8_t background);
void DrawGlyph13(uint16_t x, uint16_t y, uint16_t code);
