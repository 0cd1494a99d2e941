// The keyboard controller, the INT 9 vector and the BIOS keyboard handler
// with its buffer of typed characters (the console keyboard).
#include <deque>

#include "machine/headless/headless_state.h"
#include "machine/machine.h"
#include "machine/scan_codes.h"

namespace machine::headless {
namespace {

uint8_t port60 = 0;           // the byte the controller holds
uint8_t port61 = 0;           // control port, as last written
bool bios_saw_prefix = false; // the BIOS handler's memory of an E0h byte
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

void ResetKeyboard() {
    port60 = 0;
    port61 = 0;
    bios_saw_prefix = false;
    console_buffer.clear();
    vector = BiosKeyboardHandler;
}

void DeliverKeyByte(uint8_t byte) {
    port60 = byte;
    if (vector) vector();  // an empty vector: the byte is lost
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

void PressKey(uint8_t scan_code, bool down) {
    Event e;
    e.kind = Event::Kind::kKey;
    e.time_us = NowUs();
    e.code = scan_code;
    e.down = down;
    QueueEvent(e);
}

void TypeText(std::string_view text) {
    Event e;
    e.kind = Event::Kind::kType;
    e.time_us = NowUs();
    e.text = std::string(text);
    QueueEvent(e);
}

}  // namespace machine::headless

namespace machine {
using namespace machine::headless;

InterruptHandler GetKeyboardVector() { return vector; }

void SetKeyboardVector(InterruptHandler handler) {
    const bool was_bios = vector == BiosKeyboardHandler;
    const bool is_bios = handler == BiosKeyboardHandler;
    vector = handler;
    if (was_bios && !is_bios) TraceLine("keyboard install");
    if (!was_bios && is_bios) TraceLine("keyboard remove");
}

uint8_t InPort(uint16_t port) {
    switch (port) {
        case 0x60: return port60;
        case 0x61: return port61;
        default: return 0xFF;  // nothing on the bus answers
    }
}

void OutPort(uint16_t port, uint8_t value) {
    // 61h keeps what is written (the acknowledge pulse on bit 7); 20h, the
    // end of interrupt, needs nothing here: delivery waits for no one.
    if (port == 0x61) port61 = value;
}

void Poll() { AdvanceBy(100); }

}  // namespace machine
