// The palette shadow and its uploads to the DAC.
#pragma once

#include <cstdint>

extern uint8_t PaletteBuffer[768];  // 256 x (red, green, blue), 6-bit

void ClearPalette();
void UploadPalette();
void SetDacBlock();
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
