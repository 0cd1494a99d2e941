// Empty stand-ins for the display procedures that later work fills in.
#include "display/font.h"
#include "display/frame_buffer.h"
#include "display/palette.h"

// Static storage starts these four at zero, and no function below changes them.
uint8_t ModeInfo[256];
FarPointer WindowFunction;
uint8_t VesaStatus[4];
uint8_t PaletteBuffer[768];

void InitVesa() {}
void SetBank(uint8_t) {}
void ClearScreen() {}
void DrawGlyph(uint16_t, uint16_t, uint16_t) {}
void DrawGlyphKeyed(uint16_t, uint16_t, uint16_t, uint8_t) {}
void DrawGlyph13(uint16_t, uint16_t, uint16_t) {}
void ClearPalette() {}
void UploadPalette() {}
void SetDacBlock() {}
void SetPaletteEntry(uint8_t, uint8_t, uint8_t, uint8_t) {}
void SetVideoMode(uint8_t) {}
// Returns at once whatever the count, so a loop that relies on it for timing runs unpaced.
void WaitRetrace(uint16_t) {}
// This fade and the three after it take no retraces and leave PaletteBuffer as it was.
void FadeInFromBlack(uint8_t, uint8_t, uint8_t, uint8_t) {}
void FadeOutToBlack(uint8_t, uint8_t, uint8_t, uint8_t) {}
void FadeInFromWhite(uint8_t, uint8_t, uint8_t, uint8_t) {}
void FadeOutToWhite(uint8_t, uint8_t, uint8_t, uint8_t) {}
