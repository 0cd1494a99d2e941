// The window's key events turned into what the keyboard controller sends:
// set-1 bytes, handed one interrupt each to whoever holds INT 9
// (bios_keyboard.cpp), in the order they were typed.
#include <bitset>
#include <vector>

#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"
#include "machine/sdl/scancode_map.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// A key let go before the program could have looked: its bytes wait for
// the program's next frame (or the next turn of a spin), so a press as
// short as a synthetic event still shows in the key table once, as a
// human press of some 50 ms always did.
std::bitset<SDL_NUM_SCANCODES> made_since_look;
std::vector<uint8_t> held_bytes;

// Alt+Enter belongs to the window (full screen); the Enter press that
// toggled it, its repeats and its release are kept from the machine.
bool enter_taken_by_window = false;

bool IsEnter(SDL_Scancode key) { return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER; }

// The host's screenshot key: the program has no use for F12 (its keys are
// F1 to F3), so taking it from the machine changes nothing it does.
constexpr SDL_Scancode kScreenshotKey = SDL_SCANCODE_F12;

}  // namespace

void KeyEvent(const SDL_KeyboardEvent& event) {
    const SDL_Scancode key = event.keysym.scancode;
    const bool down = event.type == SDL_KEYDOWN;
    if (key == kScreenshotKey) {
        if (down && !event.repeat) TakeScreenshot();
        return;
    }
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
    for (size_t i = 0; i < count; ++i) keyboard::DeliverKeyByte(bytes[i]);
}

void ProgramLooked() {
    made_since_look.reset();
    std::vector<uint8_t> bytes;
    bytes.swap(held_bytes);
    for (uint8_t byte : bytes) keyboard::DeliverKeyByte(byte);
}

}  // namespace machine::sdl
