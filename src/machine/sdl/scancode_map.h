// The keyboard controller's side of a key: what a PC/AT keyboard in its
// default translation sends on port 60h (scan code set 1) for a key that
// SDL names by its position (pc/key_map.h holds the table).
#pragma once

#include <SDL_scancode.h>

#include <cstddef>
#include <cstdint>

#include "machine/pc/key_map.h"

namespace machine::sdl {

// Longest byte run one key event makes (Pause: E1 1D 45 E1 9D C5).
inline constexpr size_t kMaxKeyBytes = keymap::kMaxKeyBytes;

// The key map's name of the key: SDL numbers its scancodes by USB HID
// usage. 0 (no key) for a number outside the usages.
uint16_t UsageOf(SDL_Scancode key);

// The bytes a key sends when it goes down (make, also each auto-repeat) or
// up (break: the make code with bit 7 set). Grey keys, the ones added by the
// 101-key layout, lead each code with E0h. Pause sends its whole sequence on
// the press and nothing on release, as the real key does. Returns the number
// of bytes written to out; 0 for a key the PC keyboard did not have.
size_t KeyboardBytes(SDL_Scancode key, bool down, uint8_t out[kMaxKeyBytes]);

}  // namespace machine::sdl
