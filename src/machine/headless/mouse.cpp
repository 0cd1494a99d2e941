// The mouse as the script moves it: the position and buttons of the latest
// mouse event, read by the driver (mouse_driver.cpp) at each poll.
#include "machine/backend.h"
#include "machine/headless/headless_state.h"
#include "machine/machine.h"
#include "machine/pc/mouse_driver.h"

namespace machine::headless {
namespace {

// Until the script moves it, the pointer rests where a keyboard-only run
// reports it (x 20, y 479): below the text area and clear of the screen
// buttons, so a script that never touches the mouse marks no menu line.
constexpr uint16_t kRestX = 20, kRestY = 479;

uint16_t pointer_x = kRestX, pointer_y = kRestY;  // as the script last put it
bool left_down = false, right_down = false;

}  // namespace

void ResetMouse() {
    mouse::Reset();
    pointer_x = kRestX;
    pointer_y = kRestY;
    left_down = right_down = false;
}

void SetMouseState(uint16_t x, uint16_t y, bool left, bool right) {
    if (!CurrentOptions().mouse) return;
    pointer_x = x;
    pointer_y = y;
    left_down = left;
    right_down = right;
}

void MoveMouse(uint16_t x, uint16_t y, bool left, bool right) {
    Event e;
    e.kind = Event::Kind::kMouse;
    e.time_us = NowUs();
    e.x = x;
    e.y = y;
    e.left = left;
    e.right = right;
    QueueEvent(e);
}

}  // namespace machine::headless

namespace machine::backend {
using namespace machine::headless;

bool MousePresent() { return CurrentOptions().mouse; }

void ReadMouse(int& x, int& y, uint16_t& buttons) {
    x = pointer_x;
    y = pointer_y;
    buttons = uint16_t((left_down ? 1 : 0) | (right_down ? 2 : 0));
}

// The script gives the pointer absolutely: the driver reports where the
// script put it, reset or not.
void CentreMouse(int, int) {}

}  // namespace machine::backend
