// The page's key events turned into what the keyboard controller sends:
// set-1 bytes, handed one interrupt each to whoever holds INT 9
// (bios_keyboard.cpp), in the order they were typed.
#include <bitset>
#include <vector>

#include "machine/pc/bios_keyboard.h"
#include "machine/pc/key_map.h"
#include "machine/web/web_machine.h"

namespace machine::web {
namespace {

// Usages reach 282 (Sleep, SDL's number for the consumer page's key).
constexpr size_t kUsages = 512;

// A key let go before the program could have looked: its bytes wait for
// the program's next frame (or the next turn of a spin), so a press as
// short as a synthetic event still shows in the key table once, as a
// human press of some 50 ms always did.
std::bitset<kUsages> made_since_look;
std::vector<uint8_t> held_bytes;

}  // namespace

void KeyEvent(uint16_t usage, bool down) {
    if (usage >= kUsages) return;
    // An auto-repeat is one more make code, as the keyboard's typematic
    // repeat sends it.
    uint8_t bytes[keymap::kMaxKeyBytes];
    const size_t count = keymap::KeyboardBytes(usage, down, bytes);
    if (count == 0) return;
    // Once one key's bytes wait, everything after them waits too: the
    // controller keeps their order.
    if (!held_bytes.empty() || (!down && made_since_look[usage])) {
        held_bytes.insert(held_bytes.end(), bytes, bytes + count);
        return;
    }
    if (down) made_since_look[usage] = true;
    for (size_t i = 0; i < count; ++i) keyboard::DeliverKeyByte(bytes[i]);
}

void ProgramLooked() {
    made_since_look.reset();
    std::vector<uint8_t> bytes;
    bytes.swap(held_bytes);
    for (uint8_t byte : bytes) keyboard::DeliverKeyByte(byte);
}

}  // namespace machine::web
