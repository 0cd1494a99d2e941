// The window's pointer as the mouse under the driver (mouse_driver.cpp):
// positions in screen pixels of the current mode, whatever the scale
// (pc/host_pointer.h keeps them).
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/pc/host_pointer.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// The host pointer is taken only once it has moved: a window that opens
// under a resting pointer hears of it (the pointer "enters"), at one spot,
// and the pointer keeps its rest (pointer::kRestX) until then.
bool person_moved = false;
bool first_seen = false;
int first_wx = 0, first_wy = 0;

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
    pointer::MoveTo(p.x, p.y);
}

void MouseButton(uint8_t button, bool down, int wx, int wy) {
    person_moved = true;
    MouseMoved(wx, wy);
    const uint16_t bit = button == SDL_BUTTON_LEFT ? 1 : button == SDL_BUTTON_RIGHT ? 2 : 0;
    const uint16_t buttons = pointer::Buttons();
    pointer::SetButtons(down ? (buttons | bit) : (buttons & ~bit));
}

}  // namespace machine::sdl

namespace machine::backend {

bool MousePresent() { return true; }

void ReadMouse(int& px, int& py, uint16_t& pressed) { pointer::Read(px, py, pressed); }

// The driver's reset would centre the pointer; it rests instead until the
// person moves it (see pointer::kRestX).
void CentreMouse(int, int) {}

}  // namespace machine::backend
