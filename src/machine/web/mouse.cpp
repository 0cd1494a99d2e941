// The page's pointer as the mouse under the driver (mouse_driver.cpp):
// positions in screen pixels of the current mode, whatever the canvas's
// scale; the driver clamps them to the program's range.
#include "machine/backend.h"
#include "machine/web/web_machine.h"

namespace machine::web {
namespace {

// Until the person moves the mouse over the canvas, the pointer rests
// where the headless machine's does (x 20, y 479): below the text area and
// clear of the screen buttons, so the keys work in the menu from the start
// and the menu looks as a replay of the same keys shows it.
constexpr int kRestX = 20, kRestY = 479;

int x = kRestX;
int y = kRestY;
uint16_t buttons = 0;  // bit 0 left, bit 1 right
// Presses not yet reported: a click shorter than the program's poll
// interval still reads as down once.
uint16_t unreported_presses = 0;

}  // namespace

void MouseEvent(int px, int py, uint16_t now_down) {
    x = px;
    y = py;
    unreported_presses |= now_down & ~buttons;
    buttons = now_down;
}

}  // namespace machine::web

namespace machine::backend {
using namespace machine::web;

bool MousePresent() { return true; }

void ReadMouse(int& px, int& py, uint16_t& pressed) {
    px = x;
    py = y;
    pressed = buttons | unreported_presses;
    unreported_presses = 0;
}

// The pointer is absolute: it stays where the person (or the rest) put it
// when the driver is reset.
void CentreMouse(int, int) {}

}  // namespace machine::backend
