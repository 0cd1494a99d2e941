#include "machine/sdl/scancode_map.h"

#include "machine/pc/key_map.h"

namespace machine::sdl {

// SDL numbers its scancodes by USB HID usage, the key map's own key.
size_t KeyboardBytes(SDL_Scancode key, bool down, uint8_t out[kMaxKeyBytes]) {
    if (key < 0 || key > 0xFFFF) return 0;
    return keymap::KeyboardBytes(static_cast<uint16_t>(key), down, out);
}

}  // namespace machine::sdl
