// The keyboard controller's side of a key for every machine with a real
// keyboard: what a PC/AT keyboard in its default translation sends on port
// 60h (scan code set 1) for a key named by its position. Positions are USB
// HID keyboard usages (page 07h), which is how SDL numbers its scancodes,
// and each also has the name a browser gives it in KeyboardEvent.code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace machine::keymap {

// Longest byte run one key event makes (Pause: E1 1D 45 E1 9D C5).
inline constexpr size_t kMaxKeyBytes = 6;

// HID usages of the keys that need a rule of their own.
inline constexpr uint16_t kUsageEnter = 0x28;
inline constexpr uint16_t kUsagePause = 0x48;
inline constexpr uint16_t kUsageKeypadEnter = 0x58;

// The bytes a key sends when it goes down (make, also each auto-repeat) or
// up (break: the make code with bit 7 set). Grey keys, the ones added by the
// 101-key layout, lead each code with E0h. Pause sends its whole sequence on
// the press and nothing on release, as the real key does. Returns the number
// of bytes written to out; 0 for a key the PC keyboard did not have.
size_t KeyboardBytes(uint16_t usage, bool down, uint8_t out[kMaxKeyBytes]);

// The usage of the key a browser names so ("KeyA", "ArrowUp", "Numpad8");
// 0 for a name of no key the PC keyboard had.
uint16_t UsageOfCodeName(std::string_view name);

}  // namespace machine::keymap
