// The window's pointer as the mouse under the driver (mouse_driver.cpp):
// positions in screen pixels of the current mode, whatever the scale.
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

int x = 0;  // screen pixels, before the driver's clamping
int y = 0;
uint16_t buttons = 0;  // bit 0 left, bit 1 right
// Presses not yet reported: a tap shorter than the program's poll interval
// (a touchpad's, or two events in one batch) still reads as down once.
uint16_t unreported_presses = 0;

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

namespace machine::backend {
using namespace machine::sdl;

bool MousePresent() { return true; }

void ReadMouse(int& px, int& py, uint16_t& pressed) {
    px = x;
    py = y;
    pressed = buttons | unreported_presses;
    unreported_presses = 0;
}

// The window's pointer is where the driver's reset puts it until the host
// pointer first moves over the window.
void CentreMouse(int cx, int cy) {
    x = cx;
    y = cy;
}

}  // namespace machine::backend
