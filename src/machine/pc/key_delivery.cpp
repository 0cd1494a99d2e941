// The order and the holding back of a host's key bytes.
#include "machine/pc/key_delivery.h"

#include <bitset>
#include <vector>

#include "machine/pc/bios_keyboard.h"
#include "machine/pc/key_map.h"

namespace machine::keyboard {
namespace {

// Usages reach 282 (Sleep, on the consumer page as SDL numbers it).
constexpr size_t kUsages = 512;

// A key let go before the program could have looked: its bytes wait for
// the program's next frame (or the next turn of a spin), so a press as
// short as a synthetic event still shows in the key table once, as a
// human press of some 50 ms always did.
std::bitset<kUsages> made_since_look;
std::vector<uint8_t> held_bytes;

}  // namespace

void DeliverKey(uint16_t usage, bool down) {
    if (usage >= kUsages) return;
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
    for (size_t i = 0; i < count; ++i) DeliverKeyByte(bytes[i]);
}

bool ProgramLooked() {
    made_since_look.reset();
    std::vector<uint8_t> bytes;
    bytes.swap(held_bytes);
    for (uint8_t byte : bytes) DeliverKeyByte(byte);
    return !bytes.empty();
}

}  // namespace machine::keyboard
