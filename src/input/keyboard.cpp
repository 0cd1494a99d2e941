// The key state table and the INT 9 handler that feeds it.
#include "input/keyboard.h"

#include <cstring>

namespace {

// Keyboard controller data port, its control port (bit 7 strobes the
// acknowledge) and the interrupt controller's command port.
constexpr uint16_t kPortKeyboardData = 0x60;
constexpr uint16_t kPortKeyboardControl = 0x61;
constexpr uint16_t kPortInterruptController = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;

bool installed = false;

}  // namespace

// One byte per scan code, written only by KeyboardHandler and read afresh
// by every test of the loops (hence volatile: the spins end because the
// handler changes an entry between two reads).
volatile uint8_t KeyTable[128];
machine::InterruptHandler SavedInt9 = nullptr;

void ClearKeyTable() {
    for (auto& entry : KeyTable) entry = 0;
}

// The table is not cleared here: a key already held keeps reading 0 until
// its next make code arrives.
void InstallKeyboard() {
    SavedInt9 = machine::GetKeyboardVector();
    machine::SetKeyboardVector(KeyboardHandler);
    installed = true;
}

void RemoveKeyboard() {
    machine::SetKeyboardVector(SavedInt9);
    installed = false;
}

bool KeyboardHandlerInstalled() { return installed; }

// Every byte is stored by the same rule, prefixes included: E0h clears
// entry 60h and E1h entry 61h, and the byte after an E0h prefix lands under
// its own code, so the grey cursor keys share the keypad's entries. The
// previous handler is never chained: keys never reach the BIOS buffer.
void KeyboardHandler() {
    const uint8_t b = machine::InPort(kPortKeyboardData);
    KeyTable[b & 0x7F] = (b & 0x80) ^ 0x80;
    const uint8_t v = machine::InPort(kPortKeyboardControl);
    machine::OutPort(kPortKeyboardControl, v | 0x80);
    machine::OutPort(kPortKeyboardControl, (v | 0x80) & 0x7F);
    machine::OutPort(kPortInterruptController, kEndOfInterrupt);
}
