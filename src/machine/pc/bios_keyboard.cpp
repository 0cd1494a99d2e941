// The keyboard controller, the INT 9 vector and the BIOS keyboard handler.
#include "machine/pc/bios_keyboard.h"

#include <deque>

#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/pc/scan_codes.h"

namespace machine::keyboard {
namespace {

uint8_t port60 = 0;            // the byte the controller holds
uint8_t port61 = 0;            // control port, as last written
bool bios_saw_prefix = false;  // the BIOS handler's memory of an E0h byte
std::deque<uint8_t> console_buffer;

// The BIOS handler on INT 9: buffers the character of a make code that has
// one; break codes, prefixes and the grey keys give none.
void BiosKeyboardHandler() {
    const uint8_t byte = InPort(0x60);
    if (byte == kScanPrefixExtended) {
        bios_saw_prefix = true;
        return;
    }
    const bool after_prefix = bios_saw_prefix;
    bios_saw_prefix = false;
    if (after_prefix || (byte & kScanBreakBit)) return;
    const uint8_t character = ConsoleCharacterOfMakeCode(byte);
    if (character) console_buffer.push_back(character);
}

InterruptHandler vector = BiosKeyboardHandler;

}  // namespace

void Reset() {
    port60 = 0;
    port61 = 0;
    bios_saw_prefix = false;
    console_buffer.clear();
    vector = BiosKeyboardHandler;
}

void DeliverKeyByte(uint8_t byte) {
    port60 = byte;
    if (vector) vector();
}

void BufferConsoleCharacter(uint8_t character) { console_buffer.push_back(character); }
bool ConsoleBufferEmpty() { return console_buffer.empty(); }

uint8_t ConsoleBufferTake() {
    const uint8_t c = console_buffer.front();
    console_buffer.pop_front();
    return c;
}

bool RestoreBiosKeyboard() {
    if (vector == BiosKeyboardHandler) return false;
    SetKeyboardVector(BiosKeyboardHandler);
    return true;
}

bool KeyboardHandlerInstalled() { return vector != BiosKeyboardHandler; }

}  // namespace machine::keyboard

namespace machine {

InterruptHandler GetKeyboardVector() { return keyboard::vector; }

void SetKeyboardVector(InterruptHandler handler) {
    const bool was_bios = keyboard::vector == keyboard::BiosKeyboardHandler;
    const bool is_bios = handler == keyboard::BiosKeyboardHandler;
    keyboard::vector = handler;
    if (was_bios && !is_bios) backend::Trace("keyboard install");
    if (!was_bios && is_bios) backend::Trace("keyboard remove");
}

uint8_t InPort(uint16_t port) {
    switch (port) {
        case 0x60: return keyboard::port60;
        case 0x61: return keyboard::port61;
        default: return 0xFF;  // nothing on the bus answers
    }
}

void OutPort(uint16_t port, uint8_t value) {
    // 61h keeps what is written (the acknowledge pulse on bit 7); 20h, the
    // end of interrupt, needs nothing here: delivery waits for no one.
    if (port == 0x61) keyboard::port61 = value;
}

}  // namespace machine
