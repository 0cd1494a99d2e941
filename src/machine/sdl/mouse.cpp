// The window's pointer as the mouse under the driver (mouse_driver.cpp):
// positions in screen pixels of the current mode, whatever the scale.
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// Until the person moves the mouse over the window, the pointer rests
// where a run without a mouse reports it (x 20, y 479): below the text
// area and clear of the screen buttons. Resting at the driver's centre,
// inside the text area, the menu would put its mark back under the
// pointer on every pass and the arrow keys would seem to do nothing.
constexpr int kRestX = 20, kRestY = 479;

int x = kRestX;  // screen pixels, before the driver's clamping
int y = kRestY;
uint16_t buttons = 0;  // bit 0 left, bit 1 right
// The host pointer is taken only once it has moved: a window that opens
// under a resting pointer hears of it (the pointer "enters"), at one spot.
bool person_moved = false;
bool first_seen = false;
int first_wx = 0, first_wy = 0;
// Presses not yet reported: a tap shorter than the program's poll interval
// (a touchpad's, or two events in one batch) still reads as down once.
uint16_t unreported_presses = 0;

}  // namespace

void MouseMoved(int wx, int wy) {
    if (!person_moved) {
        if (!first_seen) {
            first_seen = true;
            first_wx = wx;
            first_wy = wy;
        }
        if (wx == first_wx && wy == first_wy) return;
        person_moved = true;
    }
    const ScreenPoint p = WindowToScreen(wx, wy);
    x = p.x;
    y = p.y;
}

void MouseButton(uint8_t button, bool down, int wx, int wy) {
    person_moved = true;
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

// The driver's reset would centre the pointer; it rests instead until the
// person moves it (see kRestX).
void CentreMouse(int, int) {}

}  // namespace machine::backend
