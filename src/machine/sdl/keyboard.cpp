// The keyboard controller, the INT 9 vector and the BIOS keyboard handler
// with its buffer of typed characters (the console keyboard), fed by the
// window's key events.
#include <bitset>
#include <deque>
#include <vector>

#include "machine/machine.h"
#include "machine/scan_codes.h"
#include "machine/sdl/scancode_map.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

uint8_t port60 = 0;            // the byte the controller holds
uint8_t port61 = 0;            // control port, as last written
bool bios_saw_prefix = false;  // the BIOS handler's memory of an E0h byte
std::deque<uint8_t> console_buffer;

// A key let go before the program could have looked: its bytes wait for
// the program's next frame (or the next turn of a spin), so a press as
// short as a synthetic event still shows in the key table once, as a
// human press of some 50 ms always did.
std::bitset<SDL_NUM_SCANCODES> made_since_look;
std::vector<uint8_t> held_bytes;

// Alt+Enter belongs to the window (full screen); the Enter press that
// toggled it, its repeats and its release are kept from the machine.
bool enter_taken_by_window = false;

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

// One keyboard interrupt per byte, the byte waiting in port 60h.
void DeliverKeyByte(uint8_t byte) {
    port60 = byte;
    if (vector) vector();
}

bool IsEnter(SDL_Scancode key) { return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER; }

}  // namespace

void KeyEvent(const SDL_KeyboardEvent& event) {
    const SDL_Scancode key = event.keysym.scancode;
    const bool down = event.type == SDL_KEYDOWN;
    if (IsEnter(key)) {
        if (down && !event.repeat && (event.keysym.mod & KMOD_ALT)) {
            enter_taken_by_window = true;
            ToggleFullScreen();
            return;
        }
        if (enter_taken_by_window) {
            if (!down) enter_taken_by_window = false;
            return;
        }
    }
    // An auto-repeat is one more make code, as the keyboard's typematic
    // repeat sends it.
    uint8_t bytes[kMaxKeyBytes];
    const size_t count = KeyboardBytes(key, down, bytes);
    if (count == 0) return;
    // Once one key's bytes wait, everything after them waits too: the
    // controller keeps their order.
    if (!held_bytes.empty() || (!down && made_since_look[key])) {
        held_bytes.insert(held_bytes.end(), bytes, bytes + count);
        return;
    }
    if (down) made_since_look[key] = true;
    for (size_t i = 0; i < count; ++i) DeliverKeyByte(bytes[i]);
}

void ProgramLooked() {
    made_since_look.reset();
    std::vector<uint8_t> bytes;
    bytes.swap(held_bytes);
    for (uint8_t byte : bytes) DeliverKeyByte(byte);
}

void RestoreBiosKeyboard() { vector = BiosKeyboardHandler; }
bool ConsoleBufferEmpty() { return console_buffer.empty(); }

uint8_t ConsoleBufferTake() {
    const uint8_t c = console_buffer.front();
    console_buffer.pop_front();
    return c;
}

}  // namespace machine::sdl

namespace machine {
using namespace machine::sdl;

InterruptHandler GetKeyboardVector() { return vector; }
void SetKeyboardVector(InterruptHandler handler) { vector = handler; }

uint8_t InPort(uint16_t port) {
    switch (port) {
        case 0x60: return port60;
        case 0x61: return port61;
        default: return 0xFF;  // nothing on the bus answers
    }
}

void OutPort(uint16_t port, uint8_t value) {
    // 61h keeps what is written (the acknowledge pulse on bit 7); 20h, the
    // end of interrupt, needs nothing: delivery waits for no one.
    if (port == 0x61) port61 = value;
}

}  // namespace machine
