// The keys of a PC/AT keyboard in scan-code set 1, as the keyboard
// controller hands them to INT 9: the names a replay script uses for them,
// and the character the BIOS keyboard handler makes of a make code.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine {

// The prefix byte the controller sends before each byte of a grey key.
inline constexpr uint8_t kScanPrefixExtended = 0xE0;
// Bit 7 of a byte marks a break code (key released).
inline constexpr uint8_t kScanBreakBit = 0x80;

struct KeyName {
    std::string_view name;  // as a script names the key
    uint8_t code;           // make code, set 1
    bool extended;          // sent after the E0h prefix (the grey cursor keys)
    uint8_t character;      // what the BIOS handler puts in its buffer; 0 = none
};

// Finds a key by its script name (letters match in either case). False for
// a name that is not in the table.
bool KeyByName(std::string_view name, KeyName& key);

// The character the BIOS keyboard handler buffers for a make code that came
// without a prefix: digits, lower-case letters (no shift key is ever held),
// Esc 27, Enter 13, Space 32, the keypad's digits, point and signs as with
// Num Lock on (its arrows are the grey keys, behind a prefix); 0 for every
// other code.
uint8_t ConsoleCharacterOfMakeCode(uint8_t code);

}  // namespace machine
