// Empty stand-ins for the input procedures that later work fills in.
#include "input/keyboard.h"
#include "input/mouse.h"

volatile uint8_t KeyTable[128];
machine::InterruptHandler SavedInt9 = nullptr;
uint8_t MousePresent, LeftButton, RightButton;
uint16_t MouseX, MouseY;
uint8_t CursorImage[256];
const uint8_t CursorPicture[256] = {};
const Hotspot HotspotTable[9] = {};

void ClearKeyTable() {}
void InstallKeyboard() {}
void RemoveKeyboard() {}
bool KeyboardInstalled() { return false; }
void KeyboardHandler() {}
uint16_t ResetMouse() { return 0; }
void SetMouseRange(uint16_t, uint16_t, uint16_t, uint16_t) {}
void HideMouse() {}
// Gives the same answer as GetMouseState in mouse.cpp without a driver: x 20, y 479, both buttons
// up. All four references are set, so a caller may pass uninitialised variables.
void GetMouseState(uint16_t& x, uint16_t& y, uint8_t& l, uint8_t& r) { x = 20; y = 479; l = r = 0; }
void DrawCursor(uint16_t, uint16_t) {}
void RestoreCursor() {}
uint8_t HitTest(uint16_t, uint16_t) { return 0; }
// Returns at once: no stub here ever sets a KeyTable entry or a button, so there is no release to
// wait for.
void WaitRelease(uint8_t) {}
