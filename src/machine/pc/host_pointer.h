// A host's pointer as the mouse under the driver (mouse_driver.h): a
// position in screen pixels of the current mode, whatever the scale of the
// window or canvas, and the buttons. Every machine with a real pointer (the
// desktop's window, the web page) reports it so.
#pragma once

#include <cstdint>

namespace machine::pointer {

// Until the person moves the pointer, it rests where a run without a mouse
// reports it (x 20, y 479): below the text area and clear of the screen
// buttons. Resting at the driver's centre, inside the text area, the menu
// would put its mark back under the pointer on every pass and the arrow
// keys would seem to do nothing.
inline constexpr int kRestX = 20;
inline constexpr int kRestY = 479;

void MoveTo(int x, int y);

// The buttons down now, bit 0 left, bit 1 right. A press is remembered
// until it is read, so a click shorter than the program's poll interval
// (a touchpad's tap, two events in one batch) still reads as down once.
void SetButtons(uint16_t down);
uint16_t Buttons();

// The position and the buttons for the driver, with the presses not yet
// read; they count as read now.
void Read(int& x, int& y, uint16_t& buttons);

}  // namespace machine::pointer
