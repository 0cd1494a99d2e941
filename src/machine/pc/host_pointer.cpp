// The host pointer's last position and its buttons, with the presses the
// driver has not yet read.
#include "machine/pc/host_pointer.h"

namespace machine::pointer {
namespace {

int x = kRestX;  // screen pixels, before the driver's clamping
int y = kRestY;
uint16_t buttons = 0;
uint16_t unread_presses = 0;

}  // namespace

void MoveTo(int to_x, int to_y) {
    x = to_x;
    y = to_y;
}

void SetButtons(uint16_t down) {
    unread_presses |= down & ~buttons;
    buttons = down;
}

uint16_t Buttons() { return buttons; }

void Read(int& at_x, int& at_y, uint16_t& pressed) {
    at_x = x;
    at_y = y;
    pressed = buttons | unread_presses;
    unread_presses = 0;
}

}  // namespace machine::pointer
