// The mouse driver on INT 33h. The script gives the pointer's position; the
// driver reports it inside the range the program set, as a driver keeps its
// pointer inside that range.
#include <algorithm>

#include "machine/headless/headless_state.h"
#include "machine/machine.h"

namespace machine::headless {
namespace {

// The range a driver starts with after its reset: the 640x200 virtual
// screen of the text and 320x200 modes.
constexpr uint16_t kResetMaxX = 639;
constexpr uint16_t kResetMaxY = 199;

uint16_t pointer_x = 320, pointer_y = 100;  // as the script last put it
bool left_down = false, right_down = false;
uint16_t min_x = 0, max_x = kResetMaxX;
uint16_t min_y = 0, max_y = kResetMaxY;

}  // namespace

void ResetMouse() {
    pointer_x = 320;
    pointer_y = 100;
    left_down = right_down = false;
    min_x = min_y = 0;
    max_x = kResetMaxX;
    max_y = kResetMaxY;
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

namespace machine {
using namespace machine::headless;

void MouseCall(Registers& r) {
    const bool present = CurrentOptions().mouse;
    if (r.ax == 3) AdvanceBy(100);  // a poll
    // Without a driver the INT 33h vector leads to an IRET: every register
    // comes back as it went in, so the reset answers AX = 0 only because
    // the caller asked with AX = 0.
    if (!present) return;
    switch (r.ax) {
        case 0:
            r.ax = 0xFFFF;
            r.bx = 2;  // two buttons
            min_x = min_y = 0;
            max_x = kResetMaxX;
            max_y = kResetMaxY;
            break;
        case 3:
            r.bx = uint16_t((left_down ? 1 : 0) | (right_down ? 2 : 0));
            r.cx = std::clamp(pointer_x, min_x, max_x);
            r.dx = std::clamp(pointer_y, min_y, max_y);
            break;
        case 7:
            min_x = std::min(r.cx, r.dx);
            max_x = std::max(r.cx, r.dx);
            break;
        case 8:
            min_y = std::min(r.cx, r.dx);
            max_y = std::max(r.cx, r.dx);
            break;
        default:
            break;  // 2 (hide the driver's cursor): nothing is drawn here anyway
    }
}

}  // namespace machine
