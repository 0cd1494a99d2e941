// The window's key events, less the window's own keys, handed to the
// keyboard controller (pc/key_delivery.h).
#include "machine/machine.h"
#include "machine/pc/key_delivery.h"
#include "machine/sdl/scancode_map.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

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
    keyboard::DeliverKey(UsageOf(key), down);
}

}  // namespace machine::sdl
