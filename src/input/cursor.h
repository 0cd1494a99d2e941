// The cursor the program draws itself into the banked screen, over a saved
// copy of the pixels under it.
#pragma once

#include <cstdint>

extern uint8_t CursorImage[256];
extern const uint8_t CursorPicture[256];  // the built-in table InitBrowserState copies

void DrawCursor(uint16_t x, uint16_t y);
void RestoreCursor();
