// The polled mouse driver and the wait for a key and the button to come up.
#pragma once

#include <cstdint>

extern uint8_t MousePresent;
extern uint16_t MouseX;
extern uint16_t MouseY;
extern uint8_t LeftButton;
extern uint8_t RightButton;

uint16_t ResetMouse();
void SetMouseRange(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax);
void HideMouse();
void GetMouseState(uint16_t& x, uint16_t& y, uint8_t& left, uint8_t& right);
void WaitRelease(uint8_t scanCode);
