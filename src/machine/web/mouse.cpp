// The page's pointer as the mouse under the driver (mouse_driver.cpp):
// positions in screen pixels of the current mode, whatever the canvas's
// scale (pc/host_pointer.h keeps them); the driver clamps them to the
// program's range. Until the person moves the mouse over the canvas, the
// pointer rests where the headless machine's does, so the keys work in the
// menu from the start and the menu looks as a replay of the same keys shows it.
#include "machine/backend.h"
#include "machine/pc/host_pointer.h"
#include "machine/web/web_machine.h"

namespace machine::web {

void MouseEvent(int px, int py, uint16_t now_down) {
    pointer::MoveTo(px, py);
    pointer::SetButtons(now_down);
}

}  // namespace machine::web

namespace machine::backend {

bool MousePresent() { return true; }

void ReadMouse(int& px, int& py, uint16_t& pressed) { pointer::Read(px, py, pressed); }

// The pointer is absolute: it stays where the person (or the rest) put it
// when the driver is reset.
void CentreMouse(int, int) {}

}  // namespace machine::backend
