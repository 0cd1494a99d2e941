// The mouse driver (INT 33h) on the window's pointer: positions in screen
// pixels of the current mode, clamped to the range the program set.
#include <algorithm>

#include "machine/machine.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

int x = 0;  // screen pixels, before clamping
int y = 0;
uint16_t buttons = 0;  // bit 0 left, bit 1 right
// Presses not yet reported: a tap shorter than the program's poll interval
// (a touchpad's, or two events in one batch) still reads as down once.
uint16_t unreported_presses = 0;
uint16_t x_min = 0, x_max = 639;
uint16_t y_min = 0, y_max = 199;

uint16_t Clamp(int v, uint16_t lo, uint16_t hi) {
    return static_cast<uint16_t>(std::clamp(v, int{lo}, int{hi}));
}

void Reset() {
    // A driver's reset centres the pointer in the full range of the mode
    // (640 wide even in mode 13h, as the drivers of the day counted it).
    int w = 0, h = 0;
    ScreenSize(w, h);
    x_min = 0;
    x_max = 639;
    y_min = 0;
    y_max = static_cast<uint16_t>(h == 480 ? 479 : 199);
    x = (x_max + 1) / 2;
    y = (y_max + 1) / 2;
}

}  // namespace

void MouseMoved(int wx, int wy) {
    const ScreenPoint p = WindowToScreen(wx, wy);
    x = p.x;
    y = p.y;
}

void MouseButton(uint8_t button, bool down, int wx, int wy) {
    MouseMoved(wx, wy);
    const uint16_t bit = button == SDL_BUTTON_LEFT ? 1 : button == SDL_BUTTON_RIGHT ? 2 : 0;
    buttons = down ? (buttons | bit) : (buttons & ~bit);
    if (down) unreported_presses |= bit;
}

}  // namespace machine::sdl

namespace machine {
using namespace machine::sdl;

void MouseCall(Registers& r) {
    switch (r.ax) {
        case 0:
            Reset();
            r.ax = 0xFFFF;
            r.bx = 2;
            break;
        case 3:
            ProgramPoll();
            r.bx = buttons | unreported_presses;
            unreported_presses = 0;
            r.cx = Clamp(x, x_min, x_max);
            r.dx = Clamp(y, y_min, y_max);
            break;
        case 7:
            x_min = std::min(r.cx, r.dx);
            x_max = std::max(r.cx, r.dx);
            break;
        case 8:
            y_min = std::min(r.cx, r.dx);
            y_max = std::max(r.cx, r.dx);
            break;
        default:  // 1 and 2: the driver's own cursor is never shown here
            break;
    }
}

}  // namespace machine
