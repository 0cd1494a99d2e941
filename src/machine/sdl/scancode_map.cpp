/*
 * Narrows an SDL scancode to 16 bits, out-of-range ones becoming 0, before the key map gives its
 * bytes.
 */
#include "machine/sdl/scancode_map.h"

#include "machine/pc/key_map.h"

namespace machine::sdl {

uint16_t UsageOf(SDL_Scancode key) { return key < 0 || key > 0xFFFF ? 0 : static_cast<uint16_t>(key); }

size_t KeyboardBytes(SDL_Scancode key, bool down, uint8_t out[kMaxKeyBytes]) {
    return keymap::KeyboardBytes(UsageOf(key), down, out);
}

}  // namespace machine::sdl
