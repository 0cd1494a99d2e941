// The polled mouse, the drawn cursor, the screen buttons, the release wait.
#pragma once

#include <cstdint>

extern uint8_t MousePresent;
extern uint16_t MouseX;
extern uint16_t MouseY;
extern uint8_t LeftButton;
extern uint8_t RightButton;

extern uint8_t CursorImage[256];
extern const uint8_t CursorPicture[256];  // the built-in table InitBrowserState copies

struct Hotspot { uint16_t x1, y1, x2, y2; };
extern const Hotspot HotspotTable[9];     // hotspots 1..9 at indices 0..8

uint16_t ResetMouse();
void SetMouseRange(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax);
void HideMouse();
void GetMouseState(uint16_t& x, uint16_t& y, uint8_t& left, uint8_t& right);
void DrawCursor(uint16_t x, uint16_t y);
void RestoreCursor();
uint8_t HitTest(uint16_t x, uint16_t y);
void WaitRelease(uint8_t scanCode);
