// The driver's calls and its range: the driver keeps the pointer it reports
// inside the range the program set, wherever the mouse itself went.
#include "machine/pc/mouse_driver.h"

#include <algorithm>

#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/pc/video_card.h"

namespace machine::mouse {
namespace {

constexpr uint16_t kResetMaxX = 639;
constexpr uint16_t kResetMaxY = 199;

uint16_t min_x = 0, max_x = kResetMaxX;
uint16_t min_y = 0, max_y = kResetMaxY;

uint16_t Clamp(int v, uint16_t lo, uint16_t hi) {
    return static_cast<uint16_t>(std::clamp(v, int{lo}, int{hi}));
}

void ResetDriver() {
    // A reset sets the full range of the mode: 640 wide even in mode 13h
    // and text mode (the drivers of the day counted that way), 200 lines
    // high except in the 480-line mode. The pointer goes to its middle.
    int width = 0, height = 0;
    card::ScreenSize(width, height);
    min_x = min_y = 0;
    max_x = kResetMaxX;
    max_y = height == 480 ? 479 : kResetMaxY;
    backend::CentreMouse((max_x + 1) / 2, (max_y + 1) / 2);
}

}  // namespace

void Reset() {
    min_x = min_y = 0;
    max_x = kResetMaxX;
    max_y = kResetMaxY;
}

}  // namespace machine::mouse

namespace machine {

void MouseCall(Registers& r) {
    if (r.ax == 3) Poll();  // a read of the mouse is a poll like any other
    // Without a driver the INT 33h vector leads to an IRET: every register
    // comes back as it went in, so the reset answers AX = 0 only because
    // the caller asked with AX = 0.
    if (!backend::MousePresent()) return;
    switch (r.ax) {
        case 0:
            mouse::ResetDriver();
            r.ax = 0xFFFF;
            r.bx = 2;  // two buttons
            break;
        case 3: {
            int x = 0, y = 0;
            uint16_t buttons = 0;
            backend::ReadMouse(x, y, buttons);
            r.bx = buttons;
            r.cx = mouse::Clamp(x, mouse::min_x, mouse::max_x);
            r.dx = mouse::Clamp(y, mouse::min_y, mouse::max_y);
            break;
        }
        case 7:
            mouse::min_x = std::min(r.cx, r.dx);
            mouse::max_x = std::max(r.cx, r.dx);
            break;
        case 8:
            mouse::min_y = std::min(r.cx, r.dx);
            mouse::max_y = std::max(r.cx, r.dx);
            break;
        default:
            break;  // 1 and 2: the driver's own cursor is never shown here
    }
}

}  // namespace machine
