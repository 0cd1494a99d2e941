// The polled mouse driver and the wait for a key and the button to come up.
#include "input/mouse.h"

#include "input/keyboard.h"
#include "machine/machine.h"

namespace {

// INT 33h functions.
constexpr uint16_t kMouseReset = 0;
constexpr uint16_t kMouseHide = 2;
constexpr uint16_t kMouseState = 3;
constexpr uint16_t kMouseRangeX = 7;
constexpr uint16_t kMouseRangeY = 8;

// Without a driver the position stays below the text area (y 479), so the
// menu's row-follows-mouse never fires and no hotspot is ever pressed.
constexpr uint16_t kNoMouseX = 20;
constexpr uint16_t kNoMouseY = 479;

}  // namespace

uint8_t MousePresent;
uint16_t MouseX;
uint16_t MouseY;
uint8_t LeftButton;
uint8_t RightButton;

uint16_t ResetMouse() {
    machine::Registers r;
    r.ax = kMouseReset;
    machine::MouseCall(r);
    return r.ax;
}

// The driver's answers to the range and hide calls are not examined.
void SetMouseRange(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax) {
    if (!MousePresent) return;
    machine::Registers r;
    r.ax = kMouseRangeX;
    r.cx = xmin;
    r.dx = xmax;
    machine::MouseCall(r);
    r = {};
    r.ax = kMouseRangeY;
    r.cx = ymin;
    r.dx = ymax;
    machine::MouseCall(r);
}

void HideMouse() {
    if (!MousePresent) return;
    machine::Registers r;
    r.ax = kMouseHide;
    machine::MouseCall(r);
}

void GetMouseState(uint16_t& x, uint16_t& y, uint8_t& left, uint8_t& right) {
    if (!MousePresent) {
        x = kNoMouseX;
        y = kNoMouseY;
        left = 0;
        right = 0;
        return;
    }
    machine::Registers r;
    r.ax = kMouseState;
    machine::MouseCall(r);
    x = r.cx;
    y = r.dx;
    left = r.bx & 1;
    right = (r.bx >> 1) & 1;
}

// Holds until the key's entry and the left button are both up; the right
// button does not hold it. The cursor stays where it was drawn. Reading the
// mouse is the poll that lets the keyboard bytes in; without a driver there
// is nothing to read, so the spin polls the machine itself.
void WaitRelease(uint8_t scanCode) {
    do {
        GetMouseState(MouseX, MouseY, LeftButton, RightButton);
        if (!MousePresent) machine::Poll();
    } while (KeyTable[scanCode] != 0 || LeftButton != 0);
}
