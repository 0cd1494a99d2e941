// The palette shadow, its uploads, the retrace wait, the mode switch, fades.
#pragma once

#include <cstdint>

extern uint8_t PaletteBuffer[768];  // 256 x (red, green, blue), 6-bit

void ClearPalette();
void UploadPalette();
void SetDacBlock();
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void SetVideoMode(uint8_t mode);
void WaitRetrace(uint16_t n);

void FadeInFromBlack(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
void FadeOutToBlack(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
void FadeInFromWhite(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
void FadeOutToWhite(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
